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

// The tolerance of work on coordinates up to the given magnitude: KernelTol, or more far from the
// origin, where a rounding step of the coordinates outgrows it, so that points a few rounding
// steps apart are one.
double ToleranceForMagnitude(double magnitude);

// Sets the process-wide tolerances for a step and puts back exactly what was there on every way
// out.
class ScopedTolerance {
public:
    explicit ScopedTolerance(double tolerance);
    ~ScopedTolerance();
    ScopedTolerance(const ScopedTolerance&) = delete;
    ScopedTolerance& operator=(const ScopedTolerance&) = delete;

private:
    double eps_;
    double tol_;
    double fine_;
};
