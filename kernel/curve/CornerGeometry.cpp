/*
 * Allocates, copies and frees corner bodies through the kernel allocator and evaluates them: every
 * parameter maps to the vertex, and a tangent exists only at the span ends t = 0 and t = 1.
 */
#include "kernel/curve/CornerGeometry.h"

#include <cmath>

#include "kernel/curve/KernelMemory.h"
#include "kernel/curve/Tolerance.h"

CornerGeometry* NewCornerGeometry(const Point2D& vertex, const Point2D& entering, const Point2D& leaving)
{
    // A failed allocation returns null with no field set, so CopyCornerGeometry can return null
    // too.
    auto* corner = static_cast<CornerGeometry*>(KernelAlloc(sizeof(CornerGeometry)));
    if (corner != nullptr) {
        corner->vertex = vertex;
        corner->entering = entering;
        corner->leaving = leaving;
    }
    return corner;
}

CornerGeometry* CopyCornerGeometry(const CornerGeometry& corner)
{
    return NewCornerGeometry(corner.vertex, corner.entering, corner.leaving);
}

void FreeCornerGeometry(CornerGeometry* corner)
{
    KernelFree(corner);
}

static bool CornerTangent(const CornerGeometry& corner, double t, Point2D* tangent)
{
    // Only parameters within KernelTol of 0 or 1 have a tangent; t = 0.5 returns false and leaves
    // *tangent untouched.
    if (std::fabs(t) <= KernelTol)
        *tangent = corner.entering;
    else if (std::fabs(t - 1.0) <= KernelTol)
        *tangent = corner.leaving;
    else
        return false;
    return true;
}

bool EvaluateCornerGeometry(const CornerGeometry& corner, double t, int n, Point2D* out)
{
    if (n >= 0)
        out[0] = corner.vertex;
    // On a false return out[0] already holds the vertex.
    if (n >= 1 && !CornerTangent(corner, t, &out[1]))
        return false;
    // Second and higher derivatives are zero because the point never moves.
    for (int k = 2; k <= n; ++k)
        out[k] = Point2D{0.0, 0.0};
    return true;
}

bool CornerPointAndTangent(const CornerGeometry& corner, double t, Point2D* point, Point2D* tangent)
{
    if (point != nullptr)
        *point = corner.vertex;
    if (tangent != nullptr)
        return CornerTangent(corner, t, tangent);
    return true;
}
