#pragma once
// Helpers shared by the curve kernel's tests: a fixture that owns the curves a test makes, points
// on curves and arc bodies, and a point check.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "kernel/curve/ArcGeometry.h"
#include "kernel/curve/CurveRecord.h"
#include "kernel/curve/Vector2D.h"

// Owns the curves a test makes.
struct CurveFixture : ::testing::Test {
    std::vector<CurveRecord*> made;
    CurveRecord* Keep(CurveRecord* c)
    {
        EXPECT_NE(c, nullptr);
        made.push_back(c);
        return c;
    }
    void TearDown() override
    {
        for (CurveRecord* c : made)
            FreeCurve(c);
    }
};

// The curve's point at t in segment 0 (NaN where it has none).
inline Point2D At(const CurveRecord* c, double t)
{
    Point2D p{NAN, NAN};
    CurvePointAt(c, CurveParam{t, 0}, &p);
    return p;
}

// The arc from p0 to p1 with bulge b.
inline ArcGeometry Body(Point2D p0, double b, Point2D p1)
{
    ArcGeometry body;
    SetArcFromBulge(p0, p1, b, &body);
    return body;
}

inline ArcGeometry Circle(Point2D c, double r)
{
    ArcGeometry body;
    SetCircleGeometry(c, r, &body);
    return body;
}

inline Point2D At(const ArcGeometry& body, double t)
{
    Point2D p;
    ArcPointAndDerivative(body, t, &p, nullptr);
    return p;
}

inline void ExpectPoint(const Point2D& p, double x, double y, double tolerance = 1e-12)
{
    EXPECT_NEAR(p.x, x, tolerance);
    EXPECT_NEAR(p.y, y, tolerance);
}
