/*
 * Finds a circle tangent to three curves by Newton's method. Lines and circular arcs are held as
 * 3-component vectors, but the solver uses only x and y. Point and derivative evaluators are
 * picked through tables by kind. Each round, QvCreArc3CrvNw evaluates each curve at its parameter
 * and forms six residuals, three for lying on the circle and three for tangency. It then solves
 * the 6×6 Jacobian system with SolveLinearSystemGaussJordan and updates the radius, centre and
 * parameters. The starting values come in through the in/out arguments.
 */
#include "kernel/curve/TangentSolver.h"

#include <cfloat>
#include <cmath>

namespace {

void LinePoint(const SolverCurve& c, double t, double out[3])
{
    // P + t·U, so t 0 is P and t 1 is P + U.
    for (int k = 0; k < 3; ++k)
        out[k] = c.P[k] + t * c.U[k];
}

void LineDerivative(const SolverCurve& c, double, double out[3])
{
    for (int k = 0; k < 3; ++k)
        out[k] = c.U[k];
}

void LineSecondDerivative(const SolverCurve&, double, double out[3])
{
    for (int k = 0; k < 3; ++k)
        out[k] = 0.0;
}

void SolverArcPoint(const SolverCurve& c, double t, double out[3])
{
    // The angle moves linearly from a0 to a1 as t goes from 0 to 1. Example: a0 0, a1 π/2 and t
    // 0.5 give the angle π/4.
    double a = c.a0 + (c.a1 - c.a0) * t;
    double ca = std::cos(a);
    double sa = std::sin(a);
    for (int k = 0; k < 3; ++k)
        out[k] = c.P[k] + c.r * (ca * c.U[k] + sa * c.V[k]);
}

void ArcDerivative(const SolverCurve& c, double t, double out[3])
{
    double span = c.a1 - c.a0;
    double a = c.a0 + span * t;
    double ca = std::cos(a);
    double sa = std::sin(a);
    // The chain rule brings in the factor span = a1 − a0.
    for (int k = 0; k < 3; ++k)
        out[k] = span * c.r * (-sa * c.U[k] + ca * c.V[k]);
}

void ArcSecondDerivative(const SolverCurve& c, double t, double out[3])
{
    double span = c.a1 - c.a0;
    double a = c.a0 + span * t;
    double ca = std::cos(a);
    double sa = std::sin(a);
    // Scaled by span², and pointing from the curve back towards the centre P.
    for (int k = 0; k < 3; ++k)
        out[k] = -span * span * c.r * (ca * c.U[k] + sa * c.V[k]);
}

using Evaluator = void (*)(const SolverCurve&, double, double[3]);
const Evaluator SolverPointTable[3] = {LinePoint, SolverArcPoint, LinePoint};
const Evaluator SolverDerivTable[3] = {LineDerivative, ArcDerivative, LineDerivative};
const Evaluator SolverDeriv2Table[3] = {LineSecondDerivative, ArcSecondDerivative, LineSecondDerivative};

// Kinds outside 0..2 are evaluated as lines.
int Slot(const SolverCurve& c)
{
    // Only kind 1 selects the arc evaluators.
    return c.kind == 1 ? 1 : 0;
}

} // namespace

void SolverCurvePoint(const SolverCurve& c, double t, double out[3])
{
    SolverPointTable[Slot(c)](c, t, out);
}

void SolverCurveDerivative(const SolverCurve& c, double t, double out[3])
{
    SolverDerivTable[Slot(c)](c, t, out);
}

void SolverCurveSecondDerivative(const SolverCurve& c, double t, double out[3])
{
    SolverDeriv2Table[Slot(c)](c, t, out);
}

// Gauss–Jordan elimination with partial pivoting on n rows of width m; the columns after n are
// right-hand sides. On success those columns hold the solutions. It returns -1 when the best pivot
// falls below the tolerance, 1 when |det| exceeds DBL_MAX (det is then reported as 0), and 0
// otherwise.
int SolveLinearSystemGaussJordan(double* M, int n, int m, double* determinant, double pivotTolerance)
{
    double det = 1.0;
    bool overflow = false;
    for (int i = 0; i < n; ++i) {
        int h = i;
        double best = std::fabs(M[i * m + i]);
        for (int r = i + 1; r < n; ++r) {
            double v = std::fabs(M[r * m + i]);
            if (v > best) {
                best = v;
                h = r;
            }
        }
        // Written as a negation so that a NaN pivot also fails.
        if (!(best >= pivotTolerance))
            return -1;
        if (h != i) {
            for (int c = 0; c < m; ++c) {
                double tmp = M[i * m + c];
                M[i * m + c] = M[h * m + c];
                M[h * m + c] = tmp;
            }
            // Each row swap flips the sign of the determinant.
            det = -det;
        }
        double pivot = M[i * m + i];
        if (!overflow) {
            det *= pivot;
            // Once it has overflowed, the determinant is no longer tracked.
            if (std::fabs(det) > DBL_MAX) {
                det = 0.0;
                overflow = true;
            }
        }
        // Columns before i are already zero in this row, so the scaling starts at the pivot.
        for (int c = i; c < m; ++c)
            M[i * m + c] /= pivot;
        // Column i is cleared in every other row, above as well as below, so the first n columns
        // end as the identity.
        for (int j = 0; j < n; ++j) {
            if (j == i)
                continue;
            double factor = M[j * m + i];
            if (factor == 0.0)
                continue;
            for (int c = 0; c < m; ++c)
                M[j * m + c] -= factor * M[i * m + c];
        }
    }
    *determinant = overflow ? 0.0 : det;
    return overflow ? 1 : 0;
}

int QvCreArc3CrvNw(const SolverCurve& c1, const SolverCurve& c2, const SolverCurve& c3, double* radius, double centre[3],
                   double* t1, double* t2, double* t3, double tolerance, int32_t* status)
{
    const SolverCurve* curves[3] = {&c1, &c2, &c3};
    double R = *radius;
    double cx = centre[0];
    double cy = centre[1];
    double t[3] = {*t1, *t2, *t3};
    int result = TangentNotConverged;

    // Twenty rounds of evaluation, test and update; the state after the twentieth update is
    // not tested again, so it stays "not converged".
    for (int iteration = 0; iteration < 20; ++iteration) {
        double P[3][3], D[3][3], E[3][3];
        double Q[3][2];
        double F[6];
        for (int i = 0; i < 3; ++i) {
            SolverCurvePoint(*curves[i], t[i], P[i]);
            SolverCurveDerivative(*curves[i], t[i], D[i]);
            SolverCurveSecondDerivative(*curves[i], t[i], E[i]);
            Q[i][0] = P[i][0] - cx;
            Q[i][1] = P[i][1] - cy;
            // F[i] = R² − |Q|² is zero when the point lies on the circle. F[3 + i] = Q·D is zero
            // when the curve's tangent is perpendicular to the radius, that is, at tangency.
            F[i] = R * R - (Q[i][0] * Q[i][0] + Q[i][1] * Q[i][1]);
            F[3 + i] = Q[i][0] * D[i][0] + Q[i][1] * D[i][1];
        }
        bool converged = true;
        for (int i = 0; i < 3; ++i) {
            // The radial residuals use the given tolerance, while tangency uses a fixed 0.001. A
            // NaN residual counts as not converged.
            if (!(std::fabs(F[i]) < tolerance) || !(std::fabs(F[3 + i]) < 0.001))
                converged = false;
        }
        if (converged) {
            bool inside = true;
            for (int i = 0; i < 3; ++i)
                if (!(t[i] >= 0.0 && t[i] <= 1.0))
                    inside = false;
            // A radius that is not positive takes priority over a parameter outside 0..1.
            result = inside ? TangentSolved : TangentParamOutside;
            if (!(R > 0.0))
                result = TangentNonPositiveRadius;
            break;
        }

        // J·Δ = -F, columns R, Cx, Cy, t1, t2, t3 and the right-hand side.
        double M[6 * 7];
        for (int k = 0; k < 6 * 7; ++k)
            M[k] = 0.0;
        // Jacobian rows, with Q = P − c. For the radial row F[i], ∂/∂R = 2R, ∂/∂c = 2Q and ∂/∂tᵢ =
        // −2Q·D. For the tangency row F[3 + i], ∂/∂c = −D and ∂/∂tᵢ = Q·E + |D|².
        for (int i = 0; i < 3; ++i) {
            double* row = M + i * 7;
            row[0] = 2.0 * R;
            row[1] = 2.0 * Q[i][0];
            row[2] = 2.0 * Q[i][1];
            row[3 + i] = -2.0 * (Q[i][0] * D[i][0] + Q[i][1] * D[i][1]);
            row[6] = -F[i];
            double* row2 = M + (3 + i) * 7;
            row2[1] = -D[i][0];
            row2[2] = -D[i][1];
            row2[3 + i] = Q[i][0] * E[i][0] + Q[i][1] * E[i][1] + D[i][0] * D[i][0] + D[i][1] * D[i][1];
            row2[6] = -F[3 + i];
        }
        double det = 0.0;
        // Both a pivot failure and a determinant overflow end the iteration as TangentSingular,
        // keeping the values from the previous update.
        if (SolveLinearSystemGaussJordan(M, 6, 7, &det, 1e-14) != 0) {
            result = TangentSingular;
            break;
        }
        // After elimination, column 6 holds the Newton step Δ.
        R += M[0 * 7 + 6];
        cx += M[1 * 7 + 6];
        cy += M[2 * 7 + 6];
        for (int i = 0; i < 3; ++i)
            t[i] += M[(3 + i) * 7 + 6];
    }

    *radius = R;
    // The last iterate is written back whatever the status, so the caller can read it even after a
    // failure.
    centre[0] = cx;
    centre[1] = cy;
    *t1 = t[0];
    *t2 = t[1];
    *t3 = t[2];
    *status = result;
    return result;
}
