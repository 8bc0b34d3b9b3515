#include "kernel/curve/Tolerance.h"

#include <cmath>

double KernelEps = 1e-11;
double KernelTol = 1e-12;
double KernelFineTol = 1e-14;

void SetKernelTolerance(double tolerance)
{
    KernelEps = KernelEps * tolerance / KernelTol;
    KernelTol = tolerance;
    KernelFineTol = 0.01 * tolerance;
}

void SetKernelEpsRatio(double ratio)
{
    KernelEps = ratio * KernelTol;
}

double GetKernelTolerance()
{
    return KernelTol;
}

double GetKernelEpsRatio()
{
    return KernelEps / KernelTol;
}

bool IsZeroEps(double x)
{
    return std::fabs(x) <= KernelEps;
}

bool IsZeroTol(double x)
{
    return std::fabs(x) <= KernelTol;
}
