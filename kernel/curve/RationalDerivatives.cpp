/*
 * Evaluates a homogeneous quadratic with its derivatives, then turns homogeneous derivatives into
 * Cartesian ones. It does this by solving the Leibniz rule H⁽ᵏ⁾ = Σ C(k, j)·w⁽ᵏ⁻ʲ⁾·P⁽ʲ⁾ for P⁽ᵏ⁾,
 * order by order.
 */
#include "kernel/curve/RationalDerivatives.h"

#include <cmath>
#include <vector>

#include "kernel/curve/NumericSolvers.h"
#include "kernel/curve/Tolerance.h"
#include "kernel/curve/Vector2D.h"

void HomogeneousQuadraticDerivatives(const HomogeneousPoint& A0, const HomogeneousPoint& A1, const HomogeneousPoint& A2, double t,
                                     int n, HomogeneousPoint* H)
{
    if (n < 0)
        return;
    // Horner form of A0 + A1·t + A2·t² for each coordinate.
    H[0] = HomogeneousPoint{A0.x + t * (A1.x + t * A2.x), A0.y + t * (A1.y + t * A2.y), A0.w + t * (A1.w + t * A2.w)};
    if (n >= 1)
        H[1] = HomogeneousPoint{A1.x + 2.0 * t * A2.x, A1.y + 2.0 * t * A2.y, A1.w + 2.0 * t * A2.w};
    if (n >= 2)
        H[2] = HomogeneousPoint{2.0 * A2.x, 2.0 * A2.y, 2.0 * A2.w};
    for (int k = 3; k <= n; ++k)
        H[k] = HomogeneousPoint{0.0, 0.0, 0.0};
}

bool RationalDerivatives(const HomogeneousPoint* H, int n, Point2D* out)
{
    if (n < 0)
        return true;
    double w0 = H[0].w;
    if (std::fabs(w0) <= KernelTol)
        return false;
    // A table of (n + 1)² entries, where C(k, j) is read at k·(n + 1) + j.
    std::vector<double> binomial(static_cast<size_t>((n + 1) * (n + 1)));
    BuildBinomialTable(n + 1, binomial.data());
    for (int k = 0; k <= n; ++k) {
        double x = H[k].x;
        double y = H[k].y;
        // Each lower-order point already found is subtracted, weighted by C(k, j)·H[k − j].w.
        // Example for n = 1: P′ = (H1.xy − H1.w·P) / w0.
        for (int j = 0; j < k; ++j) {
            double c = binomial[static_cast<size_t>(k * (n + 1) + j)] * H[k - j].w;
            x -= c * out[j].x;
            y -= c * out[j].y;
        }
        out[k] = Point2D{x / w0, y / w0};
    }
    return true;
}
