/*
 * Builds tangent lines into a bounded list that drops appends which are not finite or do not fit.
 * TangentsPointCircle gives the tangents from a point to a circle, and CommonTangent gives one
 * common tangent per sign pair of radii; the caller combines their results.
 */
#include "drafting/TangentLines.h"

#include "model/Geometry.h"

#include <cmath>

void TangentLineList::Append(double x1, double y1, double x2, double y2)
{
    if (count >= MaxTangentLines || !Finite(x1, y1) || !Finite(x2, y2)) return;
    items[static_cast<std::size_t>(count)] = {x1, y1, x2, y2, 0.0};
    ++count;
}

void TangentsPointCircle(double px, double py, double cx, double cy, double r, TangentLineList& out)
{
    const double ux = cx - px, uy = cy - py;
    const double d2 = ux * ux + uy * uy;
    const double nx = -uy, ny = ux; // u turned by +90°
    const double t = d2 - r * r;
    if (d2 < GeometryTolerance || t < -GeometryTolerance) return;
    if (t < GeometryTolerance) { // P on the circle: the tangent at P
        // n has length d, and d is about r here, so the segment runs about 100 to either side of
        // P.
        const double k = 100.0 * r / d2;
        out.Append(px + k * nx, py + k * ny, px - k * nx, py - k * ny);
        return;
    }
    const double s = std::sqrt(t);
    // For example, with P=(0,0), C=(5,0) and r=3: t=16, along=0.36 and across=0.48, so the first
    // touching point is (3.2, 2.4), which lies 3 from C and 4 from P.
    const double along = r * r / d2, across = r * s / d2;
    out.Append(px, py, cx - along * ux + across * nx, cy - along * uy + across * ny);
    out.Append(px, py, cx - along * ux - across * nx, cy - along * uy - across * ny);
}

void CommonTangent(double cx1, double cy1, double rho1, double cx2, double cy2, double rho2, TangentLineList& out)
{
    const double ux = cx1 - cx2, uy = cy1 - cy2;
    const double d2 = ux * ux + uy * uy;
    if (d2 < GeometryTolerance) return;
    const double dr = rho1 - rho2;
    const double q = d2 - dr * dr;
    if (q <= GeometryTolerance) return;
    const double s = std::sqrt(q);
    // n is a unit vector (|n|² = (dr² + q)/d² = 1) and u·n = -dr, so C1 + rho1·n and C2 + rho2·n
    // lie on one line perpendicular to n, which touches both circles.
    const double nx = (-dr * ux + s * -uy) / d2, ny = (-dr * uy + s * ux) / d2;
    out.Append(cx1 + rho1 * nx, cy1 + rho1 * ny, cx2 + rho2 * nx, cy2 + rho2 * ny);
}
