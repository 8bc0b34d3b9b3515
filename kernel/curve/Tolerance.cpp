/*
 * Keeps the three process-wide tolerances in step: setting KernelTol rescales KernelEps to keep
 * their ratio and resets KernelFineTol, and ScopedTolerance saves all three on construction and
 * writes them back in its destructor.
 */
#include "kernel/curve/Tolerance.h"

#include <cmath>
#include <limits>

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

double ToleranceForMagnitude(double magnitude)
{
    // How many rounding steps of the largest coordinate the tolerance spans at least.
    const double roundingSteps = 16.0;
    // With 1e6 as magnitude: 16 · 1e6 · 2.22e-16 ≈ 3.6e-9, above the default KernelTol of 1e-12,
    // so that larger value is returned.
    return std::fmax(KernelTol, roundingSteps * magnitude * std::numeric_limits<double>::epsilon());
}

ScopedTolerance::ScopedTolerance(double tolerance) : eps_(KernelEps), tol_(KernelTol), fine_(KernelFineTol)
{
    if (tolerance != KernelTol)
        SetKernelTolerance(tolerance);
}

ScopedTolerance::~ScopedTolerance()
{
    KernelEps = eps_;
    KernelTol = tol_;
    KernelFineTol = fine_;
}
