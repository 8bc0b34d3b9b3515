#pragma once
// Newton solver for a circle touching three elements (lines, circles or arcs; points are passed
// as tiny circles). It allocates nothing: callers run it thousands of times per command.
#include <cstdint>

// Element description filled by the caller (z components are carried but not used).
//   kind 0 or 2, line: point P + t·U (U is the direction, not normalised).
//   kind 1, arc: P + r·(cos a·U + sin a·V) with a = a0 + (a1 - a0)·t.
struct SolverCurve {
    int32_t kind;
    double P[3];
    double U[3];
    double V[3];
    double r;
    double a0;
    double a1;
};

// Status codes of the solver.
enum : int {
    TangentSolved = 0,           // converged, every t in [0, 1], radius > 0
    TangentParamOutside = 1,     // converged, some t outside [0, 1]
    TangentNotConverged = -1,    // 20 iterations without convergence
    TangentSingular = -2,        // singular linear system
    TangentNonPositiveRadius = -3 // converged with a radius <= 0
};

// Radius, centre (x, y, z; z untouched) and the three parameters are the start on entry and the
// last iterate on return, whatever the status. The status is returned and written.
int QvCreArc3CrvNw(const SolverCurve& c1, const SolverCurve& c2, const SolverCurve& c3, double* radius, double centre[3],
                   double* t1, double* t2, double* t3, double tolerance, int32_t* status);

// Gauss-Jordan reduction of an n×m row-major matrix: 0 on success (row i holds 1 in column i and
// the solution in column m-1), 1 when the determinant overflowed (reported as 0), -1 when a pivot
// column has no entry of magnitude at least the tolerance.
int SolveLinearSystemGaussJordan(double* matrix, int n, int m, double* determinant, double pivotTolerance);

// The evaluators by kind (point, first and second derivative; x, y, z).
void SolverCurvePoint(const SolverCurve& c, double t, double out[3]);
void SolverCurveDerivative(const SolverCurve& c, double t, double out[3]);
void SolverCurveSecondDerivative(const SolverCurve& c, double t, double out[3]);
