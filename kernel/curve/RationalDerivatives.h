#pragma once
// Derivatives of rational curves from their homogeneous form.

struct Point2D;

// A homogeneous point (x, y, w).
struct HomogeneousPoint {
    double x;
    double y;
    double w;
};

// Power-basis quadratic A0 + A1·t + A2·t²: its value and derivatives up to order n in H[0..n].
void HomogeneousQuadraticDerivatives(const HomogeneousPoint& A0, const HomogeneousPoint& A1, const HomogeneousPoint& A2, double t,
                                     int n, HomogeneousPoint* H);
// Cartesian point and derivatives up to order n from H[0..n] by the quotient rule; false when
// |H[0].w| <= KernelTol.
bool RationalDerivatives(const HomogeneousPoint* H, int n, Point2D* out);
