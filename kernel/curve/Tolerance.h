#pragma once
// Process-wide tolerances of both geometry kernels.

// Point and length tolerance.
extern double KernelEps;
// Parameter, angle and relative tolerance.
extern double KernelTol;
// Convergence threshold of the fillet refinement's parameter steps.
extern double KernelFineTol;

// Scales KernelEps with the new tolerance (the ratio KernelEps / KernelTol stays) and sets
// KernelTol and KernelFineTol (0.01 of it).
void SetKernelTolerance(double tolerance);
void SetKernelEpsRatio(double ratio);
double GetKernelTolerance();
double GetKernelEpsRatio();
bool IsZeroEps(double x);
bool IsZeroTol(double x);
