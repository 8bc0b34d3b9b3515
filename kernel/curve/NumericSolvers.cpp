/*
 * Numeric tools for the curve kernels: roots of linear and quadratic equations in power and
 * Bernstein form, 2×2 and 3×3 linear systems, the circle through three points, a binomial table
 * and small array helpers. The solvers return a count and write roots only when they find them; -1
 * marks coefficients that all vanish, so every value solves the equation. SolveQuadratic falls
 * back to SolveLinear, and CircleThroughThreePoints builds on Solve2x2.
 */
#include "kernel/curve/NumericSolvers.h"

#include <cmath>
#include <limits>

#include "kernel/curve/Tolerance.h"
#include "kernel/curve/Vector2D.h"

// Solves a·x + b = 0; e.g. a = 2, b = 4 gives -2. With a negligible, 0 means no root and -1 every
// x.
int SolveLinear(double a, double b, double* root, int* flag)
{
    if (std::fabs(a) > KernelEps) {
        *root = -b / a;
        if (flag != nullptr)
            *flag = 1;
        return 1;
    }
    if (flag != nullptr)
        *flag = 0;
    return std::fabs(b) > KernelEps ? 0 : -1;
}

// Divides a, b and c by the sum of their magnitudes. False, with both multiplicities 0, when
// they all vanish (every value is a root).
static bool ScaleCoefficients(double& a, double& b, double& c, int32_t multiplicities[2])
{
    // Makes the later KernelTol tests relative; e.g. 2, -6, 4 become 1/6, -1/2, 1/3.
    double s = std::fabs(a) + std::fabs(b) + std::fabs(c);
    if (s <= KernelEps) {
        multiplicities[0] = 0;
        multiplicities[1] = 0;
        return false;
    }
    a /= s;
    b /= s;
    c /= s;
    return true;
}

int SolveQuadratic(double a, double b, double c, double roots[2], int32_t multiplicities[2])
{
    if (!ScaleCoefficients(a, b, c, multiplicities))
        return -1;
    if (std::fabs(a) <= KernelTol) {
        int n = SolveLinear(b, c, &roots[0]);
        if (n == 1)
            multiplicities[0] = 1;
        return n;
    }
    // w = b / 2 gives the quarter discriminant; for x² - 3x + 2, scaled as above, w = -1/4, disc =
    // 1/144, q = 1/12, roots 1 and 2.
    if (std::fabs(b) > KernelTol) {
        double w = b / 2.0;
        double disc = w * w - a * c;
        if (std::fabs(disc) < 0.5 * std::fabs(a) * KernelTol) {
            roots[0] = -w / a;
            multiplicities[0] = 2;
            return 1;
        }
        if (disc < 0.0)
            return 0;
        double q = std::sqrt(disc);
        double r1 = (-w - q) / a;
        double r2 = (q - w) / a;
        // Roots go out ascending whatever the sign of a.
        if (a > 0.0) {
            roots[0] = r1;
            roots[1] = r2;
        } else {
            roots[0] = r2;
            roots[1] = r1;
        }
        multiplicities[0] = 1;
        multiplicities[1] = 1;
        return 2;
    }
    // With b negligible: a double root at 0 when c is too, none when a and c share a sign, else
    // ±sqrt(-c / a).
    if (std::fabs(c) <= KernelTol) {
        roots[0] = 0.0;
        multiplicities[0] = 2;
        return 1;
    }
    if ((c > 0.0) == (a > 0.0))
        return 0;
    double r = std::sqrt(-c / a);
    roots[0] = -r;
    roots[1] = r;
    multiplicities[0] = 1;
    multiplicities[1] = 1;
    return 2;
}

namespace {

// A root within KernelTol of an end of the span 0..1 is put on it.
double SnapToSpanEnds(double t)
{
    if (std::fabs(t) <= KernelTol)
        return 0.0;
    if (std::fabs(t - 1.0) <= KernelTol)
        return 1.0;
    return t;
}

} // namespace

int SolveBernsteinQuadratic(double a, double b, double c, double roots[2], int32_t multiplicities[2], double zero)
{
    multiplicities[0] = 0;
    multiplicities[1] = 0;
    if (std::fabs(a) + std::fabs(b) + std::fabs(c) <= zero)
        return -1;
    // The power form A·t² + B·t + C. A value below the rounding of the coefficients' sums is no
    // value at all; every other one is compared in the coefficients' own units.
    double A = a - 2.0 * b + c;
    // From expanding a·(1-t)² + 2b·t·(1-t) + c·t².
    double B = 2.0 * (b - a);
    double C = a;
    double noise = 8.0 * std::numeric_limits<double>::epsilon() * std::fmax(std::fabs(a), std::fmax(std::fabs(b), std::fabs(c)));
    int count = 0;
    if (std::fabs(A) <= noise) {
        if (std::fabs(B) <= noise)
            return 0;
        roots[0] = -C / B;
        multiplicities[0] = 1;
        count = 1;
    } else {
        double h = 0.5 * B;
        double disc = h * h - A * C;
        // E.g. a = 1, b = -1, c = 1 gives A = 4, h = -2, disc = 0: a double root at 0.5, where the
        // value is 0.25 - 0.5 + 0.25 = 0.
        if (std::fabs(disc) <= std::fabs(A) * zero) {
            // The extreme value -disc / A lies within zero of 0: the curves touch there.
            roots[0] = -h / A;
            multiplicities[0] = 2;
            count = 1;
        } else if (disc < 0.0) {
            return 0;
        } else {
            // Without cancellation: the larger root from q, the other from the product C / A.
            double q = -(h + std::copysign(std::sqrt(disc), h));
            // disc exceeds |A|·zero here, so q is nonzero.
            double r1 = q / A;
            double r2 = C / q;
            roots[0] = std::fmin(r1, r2);
            roots[1] = std::fmax(r1, r2);
            multiplicities[0] = 1;
            multiplicities[1] = 1;
            count = 2;
        }
    }
    // Roots are not limited to 0..1, only snapped onto its ends; two snapped onto the same end
    // become one double root.
    for (int i = 0; i < count; ++i)
        roots[i] = SnapToSpanEnds(roots[i]);
    if (count == 2 && roots[0] == roots[1]) {
        multiplicities[0] = 2;
        count = 1;
    }
    return count;
}

int Solve2x2(double a, double b, double c, double d, double e, double f, double minDet, double* x, double* y)
{
    // Cramer's rule for a·x + b·y + c = 0, d·x + e·y + f = 0; below minDet nothing is written.
    double det = a * e - b * d;
    if (std::fabs(det) < minDet)
        return 0;
    *x = -(c * e - b * f) / det;
    *y = -(a * f - c * d) / det;
    return 1;
}

static double Det3(const double m[9])
{
    return m[0] * (m[4] * m[8] - m[5] * m[7]) - m[1] * (m[3] * m[8] - m[5] * m[6]) + m[2] * (m[3] * m[7] - m[4] * m[6]);
}

bool Solve3x3(const double matrix[9], const double rhs[3], double solution[3])
{
    double det = Det3(matrix);
    if (std::fabs(det) <= KernelEps)
        return false;
    double result[3];
    // Cramer's rule, column col replaced by rhs; results are held until all three are done, so
    // solution may be rhs itself.
    for (int col = 0; col < 3; ++col) {
        double m[9];
        for (int i = 0; i < 9; ++i)
            m[i] = matrix[i];
        for (int row = 0; row < 3; ++row)
            m[row * 3 + col] = rhs[row];
        result[col] = Det3(m) / det;
    }
    for (int i = 0; i < 3; ++i)
        solution[i] = result[i];
    return true;
}

int CircleThroughThreePoints(const Point2D& p1, const Point2D& p2, const Point2D& p3, double d, Point2D* centre, double* radius)
{
    double cx = 0.0;
    double cy = 0.0;
    double n1 = p1.x * p1.x + p1.y * p1.y;
    double n2 = p2.x * p2.x + p2.y * p2.y;
    double n3 = p3.x * p3.x + p3.y * p3.y;
    // The centre satisfies 2(p2 - p1)·c = |p2|² - |p1|² and likewise for p3.
    if (Solve2x2(2.0 * (p2.x - p1.x), 2.0 * (p2.y - p1.y), -(n2 - n1), 2.0 * (p3.x - p1.x), 2.0 * (p3.y - p1.y), -(n3 - n1),
                 1e-15, &cx, &cy) == 0) {
        // Collinear or coincident points: a coincident pair leaves a circle on the other two as
        // diameter, three coincident points give their centroid, and three distinct points give 0
        // with nothing written.
        double d12 = Distance2D(p1, p2);
        double d13 = Distance2D(p1, p3);
        double d23 = Distance2D(p2, p3);
        if (d12 > d) {
            if (d13 <= d) {
                cx = (p1.x + p2.x) / 2.0;
                cy = (p1.y + p2.y) / 2.0;
            } else if (d23 > d) {
                return 0; // three distinct points on a line
            } else {
                cx = (p1.x + p3.x) / 2.0;
                cy = (p1.y + p3.y) / 2.0;
            }
        } else if (d13 > d || d23 > d) {
            cx = (p1.x + p3.x) / 2.0;
            cy = (p1.y + p3.y) / 2.0;
        } else {
            cx = (p1.x + p2.x + p3.x) / 3.0;
            cy = (p1.y + p2.y + p3.y) / 3.0;
        }
    }
    centre->x = cx;
    centre->y = cy;
    *radius = std::hypot(p1.x - cx, p1.y - cy);
    return 1;
}

void BuildBinomialTable(int n, double* table)
{
    for (int i = 0; i < n; ++i) {
        // Row i holds C(i, j) for j ≤ i, filled inward from both ends; e.g. row 3's 1 3 3 1 gives
        // 1 4 6 4 1. Entries past the diagonal are not written.
        double* row = table + i * n;
        row[0] = 1.0;
        row[i] = 1.0;
        if (i < 2)
            continue;
        const double* above = table + (i - 1) * n;
        for (int j = 1, k = i - 1; j <= k; ++j, --k) {
            row[j] = above[j - 1] + above[j];
            row[k] = row[j];
        }
    }
}

double MaxAbsValue(const double* values, int n)
{
    // A null array gives 1.0; n ≤ 0 gives 0.
    if (values == nullptr)
        return 1.0;
    double m = 0.0;
    for (int i = 0; i < n; ++i)
        m = std::fmax(m, std::fabs(values[i]));
    return m;
}

double* CopyDoubles(const double* source, int n, double* destination)
{
    for (int i = 0; i < n; ++i)
        destination[i] = source[i];
    return destination;
}

void OrderPair(double a, double b, double* low, double* high)
{
    if (a >= b) {
        *low = b;
        *high = a;
    } else {
        *low = a;
        *high = b;
    }
}

int SwapDoubleArrays(double* a, double* b, int n)
{
    for (int i = 0; i < n; ++i) {
        double t = a[i];
        a[i] = b[i];
        b[i] = t;
    }
    return n;
}

bool IntervalsOverlap(double a0, double a1, double b0, double b1)
{
    // Closed intervals, each low end first, overlap when they meet within KernelEps.
    return !(b0 - KernelEps > a1 || a0 - KernelEps > b1);
}
