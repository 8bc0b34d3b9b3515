#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "kernel/curve/ArcGeometry.h"
#include "kernel/curve/KernelList.h"
#include "kernel/curve/LineGeometry.h"
#include "kernel/curve/Tolerance.h"
#include "kernel/region/ConvexOffset.h"
#include "kernel/region/OffsetOptions.h"
#include "kernel/region/PointLocation.h"
#include "kernel/region/RegionBuild.h"
#include "kernel/region/RegionOffset.h"
#include "tests/kernel/region/RegionTestSupport.h"
#include "tests/kernel/region/TestShapes.h"

namespace {

using ConvexOffsets = RegionFixture;

// A loop of the contour's records, in their order.
LoopRecord* LoopOf(const Contour& contour)
{
    KernelList* edges = NewList();
    for (const Segment& s : contour.segments)
        AppendItem(edges, NewEdge(nullptr, CurveOf(s), 1));
    LoopRecord* loop = NewLoop(nullptr, edges);
    UpdateLoopClosed(loop);
    return loop;
}

std::vector<Point2D> EllipsePoints(int n, Point2D centre, double a, double b, double turn, std::mt19937* random)
{
    std::vector<double> angles;
    std::uniform_real_distribution<double> unit(0.0, 2.0 * M_PI);
    for (int i = 0; i < n; ++i)
        angles.push_back(random != nullptr ? unit(*random) : 2.0 * M_PI * i / n);
    std::sort(angles.begin(), angles.end());
    angles.erase(std::unique(angles.begin(), angles.end()), angles.end());
    std::vector<Point2D> points;
    for (double t : angles) {
        double x = a * std::cos(t);
        double y = b * std::sin(t);
        points.push_back(Point2D{centre.x + x * std::cos(turn) - y * std::sin(turn), centre.y + x * std::sin(turn) + y * std::cos(turn)});
    }
    return points;
}

// A rectangle whose sides are cut at random points: joints straight but for the rounding.
std::vector<Point2D> CutRectangle(double x0, double y0, double x1, double y1, int cuts, std::mt19937& random)
{
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    Point2D corners[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    std::vector<Point2D> points;
    for (int side = 0; side < 4; ++side) {
        const Point2D& p = corners[side];
        const Point2D& q = corners[(side + 1) % 4];
        std::vector<double> at;
        for (int i = 0; i < cuts; ++i)
            at.push_back(unit(random));
        std::sort(at.begin(), at.end());
        points.push_back(p);
        for (double t : at)
            points.push_back(Point2D{p.x + t * (q.x - p.x), p.y + t * (q.y - p.y)});
    }
    return points;
}

// A star polygon that winds twice round its centre, turning left at every point.
std::vector<Point2D> Pentagram(Point2D centre, double r)
{
    std::vector<Point2D> points;
    for (int i = 0; i < 5; ++i) {
        double a = 4.0 * M_PI * i / 5.0 + 0.1;
        points.push_back(Point2D{centre.x + r * std::cos(a), centre.y + r * std::sin(a)});
    }
    return points;
}

struct ConvexCase {
    std::string name;
    Contour contour;
    bool convex; // the shortcut is expected to take its outward offsets
};

std::vector<ConvexCase> ConvexCases()
{
    std::mt19937 random(20261214);
    double b = std::tan(M_PI / 8);
    std::vector<ConvexCase> cases;
    for (int n : {3, 4, 7, 50, 1000, 50000})
        cases.push_back({"regular " + std::to_string(n), PolygonContour(EllipsePoints(n, {1.5, -2.0}, 10.0, 10.0, 0.3, nullptr)), true});
    for (int n : {5, 60, 5000})
        cases.push_back({"random ellipse " + std::to_string(n), PolygonContour(EllipsePoints(n, {-40.0, 25.0}, 30.0, 4.0, 0.7, &random)), true});
    cases.push_back({"far ellipse", PolygonContour(EllipsePoints(400, {700.0, -900.0}, 50.0, 20.0, 1.1, &random)), true});
    cases.push_back({"cut rectangle", PolygonContour(CutRectangle(0.3, 0.1, 17.9, 6.7, 40, random)), true});
    cases.push_back({"rounded rectangle", RoundedRectangle(0, 0, 14, 8, 2), true});
    cases.push_back({"slot", Contour{{Line({0, 0}, {10, 0}), Arc({10, 0}, {10, 4}, 1), Line({10, 4}, {0, 4}), Arc({0, 4}, {0, 0}, 1)}}, true});
    cases.push_back({"lens", Contour{{Arc({0, 0}, {8, 1}, 0.3), Arc({8, 1}, {0, 0}, 0.45)}}, true});
    cases.push_back({"arcs and lines", Contour{{Line({0, 0}, {6, 0}), Arc({6, 0}, {9, 3}, b), Line({9, 3}, {8, 6}), Arc({8, 6}, {1, 5}, 0.2),
                                                Line({1, 5}, {0, 0})}},
                     true});
    cases.push_back({"half disc", Contour{{Line({-5, 0}, {5, 0}), Arc({5, 0}, {-5, 0}, 1)}}, true});
    cases.push_back({"three-quarter arc", Contour{{Arc({0, 0}, {0.5, 0}, 2.0), Line({0.5, 0}, {0, 0})}}, true});
    cases.push_back({"whole circle", Contour{{Circle({3, 4}, 5)}}, true});
    // Not convex: these take the general path, and must come out the same.
    // Convex too, but an arc this near a whole circle is followed too coarsely to tell how far
    // its tangent turns.
    cases.push_back({"nearly whole arc", Contour{{Arc({0, 0}, {0.5, 0}, 20.0), Line({0.5, 0}, {0, 0})}}, false});
    cases.push_back({"pentagram", PolygonContour(Pentagram({0, 0}, 10)), false});
    cases.push_back({"star", Star(7, 6.0, 2.5).contours[0], false});
    cases.push_back({"reversing", PolygonContour({{0, 0}, {10, 0}, {10, 5}, {10, 2}, {0, 5}}), false});
    cases.push_back({"concave arc", Contour{{Line({0, 0}, {10, 0}), Arc({10, 0}, {10, 8}, 0.4), Arc({10, 8}, {0, 8}, -0.3), Line({0, 8}, {0, 0})}},
                     false});
    return cases;
}

TEST_F(ConvexOffsets, ConvexLoopsOffsetAwayFromTheirInsideByTheirPerimeterAndADisc)
{
    // Each shape offset away from its inside (outwards, and as a hole of a region shrinking by
    // the distance: turned round, then offset into its own inside), at distances from 1e-6 to far
    // beyond its size: with round corners a convex shape's offset is one loop enclosing its area,
    // its perimeter times the distance and a disc of that radius (the parallel body's area); sharp
    // and cut corners enclose at least that. The convex shapes take their raw chain whole, the
    // others do not.
    for (const ConvexCase& c : ConvexCases()) {
        const double area = std::fabs(c.contour.Area());
        const double length = ContourLength(c.contour);
        for (bool hole : {false, true}) {
            int shortcuts = 0;
            for (double d : {1e-6, 1e-3, 0.5, 1.0, 3.0, 100.0, 5000.0}) {
                if (c.contour.segments.size() > 10000 && d != 1.0 && d != 1e-6)
                    continue;
                const double grown = area + length * d + M_PI * d * d;
                for (uint8_t style : {0, 1, 2}) {
                    SCOPED_TRACE(c.name + (hole ? " as a hole" : "") + " by " + std::to_string(d) + " style " + std::to_string(style));
                    LoopRecord* loop = Keep(LoopOf(c.contour));
                    ASSERT_TRUE(loop->closed);
                    OffsetOptions* options = NewOffsetOptionsWithStyle(nullptr, style);
                    shortcuts += OffsetIsRawChain(loop, d, options) ? 1 : 0;
                    if (hole)
                        ReverseLoop(loop);
                    KernelList* offset = OffsetLoop(loop, hole ? -d : d, options, nullptr);
                    ASSERT_NE(offset, nullptr);
                    if (c.convex) {
                        EXPECT_EQ(offset->count, 1);
                        if (offset->count != 1) { FreeListAndItems(offset, FreeLoop); FreeOffsetOptions(options); continue; }
                        const double enclosed = std::fabs(LoopSignedArea(static_cast<LoopRecord*>(offset->first->item)));
                        const double slack = 1e-9 * grown + 1e-9;
                        if (style == 0) {
                            EXPECT_NEAR(enclosed, grown, slack);
                        } else {
                            EXPECT_GE(enclosed, grown - slack);
                        }
                    }
                    FreeListAndItems(offset, FreeLoop);
                    FreeOffsetOptions(options);
                }
            }
            if (c.convex) {
                EXPECT_GT(shortcuts, 0) << c.name;
            } else {
                EXPECT_EQ(shortcuts, 0) << c.name;
            }
        }
    }
}

// A loop whose lines run out and back along themselves (a spike outside it, a slit into it)
// bounds what it bounds without them, and is offset as that: grown by d with round corners, the
// spikeless polygon's area, its perimeter times d and a disc of radius d; shrunk by e, with any
// corners, A - P e + e² Σ cot(θ/2) over its corners (θ the inside angle).
TEST_F(ConvexOffsets, SpikesBoundNothing)
{
    struct Case {
        const char* name;
        std::vector<Point2D> drawn;
        std::vector<Point2D> bounded;
    };
    const std::vector<Case> cases = {
        {"spike out", {{0, 0}, {10, 0}, {10, 5}, {10, 2}, {0, 5}}, {{0, 0}, {10, 0}, {10, 2}, {0, 5}}},
        {"spike out past its base", {{0, 0}, {10, 0}, {10, 5}, {10, 2}, {0, 5}, {0, 3}}, {{0, 0}, {10, 0}, {10, 2}, {0, 5}}},
        {"slit in", {{0, 0}, {10, 0}, {10, 8}, {6, 8}, {6, 3}, {6, 8}, {0, 8}}, {{0, 0}, {10, 0}, {10, 8}, {0, 8}}},
        {"slit at the start", {{6, 3}, {6, 8}, {0, 8}, {0, 0}, {10, 0}, {10, 8}, {6, 8}}, {{0, 8}, {0, 0}, {10, 0}, {10, 8}}},
    };
    for (double tolerance : TestTolerances())
        for (const Case& c : cases) {
            SetKernelTolerance(tolerance);
            double area = 0.0;
            double perimeter = 0.0;
            double cot = 0.0;
            size_t n = c.bounded.size();
            for (size_t i = 0; i < n; ++i) {
                const Point2D& a = c.bounded[(i + n - 1) % n];
                const Point2D& b = c.bounded[i];
                const Point2D& q = c.bounded[(i + 1) % n];
                area += 0.5 * (b.x * q.y - q.x * b.y);
                perimeter += std::hypot(q.x - b.x, q.y - b.y);
                double inside = std::acos(((a.x - b.x) * (q.x - b.x) + (a.y - b.y) * (q.y - b.y)) /
                                          (std::hypot(a.x - b.x, a.y - b.y) * std::hypot(q.x - b.x, q.y - b.y)));
                cot += 1.0 / std::tan(0.5 * inside);
            }
            for (double d : {1e-3, 0.5, 1.0, 3.0, -0.5, -1.0})
                for (uint8_t style : {0, 1}) {
                    SCOPED_TRACE(testing::Message() << c.name << " by " << d << " style " << int(style) << " at " << tolerance);
                    LoopRecord* loop = Keep(LoopOf(PolygonContour(c.drawn)));
                    OffsetOptions* options = NewOffsetOptionsWithStyle(nullptr, style);
                    KernelList* offset = OffsetLoop(loop, d, options, nullptr);
                    FreeOffsetOptions(options);
                    ASSERT_NE(offset, nullptr);
                    EXPECT_EQ(offset->count, 1);
                    double enclosed = offset->count > 0 ? LoopSignedArea(static_cast<LoopRecord*>(offset->first->item)) : 0.0;
                    FreeListAndItems(offset, FreeLoop);
                    if (d < 0)
                        EXPECT_NEAR(enclosed, area + perimeter * d + d * d * cot, 1e-9);
                    else if (style == 0)
                        EXPECT_NEAR(enclosed, area + perimeter * d + M_PI * d * d, 1e-9);
                    else
                        EXPECT_GE(enclosed, area + perimeter * d + M_PI * d * d - 1e-9);
                }
        }
    SetKernelTolerance(1e-12);
}

// The same with arcs: an arc run out from a corner and back over itself (the back run in one
// record or in two, or running past the arc's start), and a slit drawn as an arc into the material
// and back, bound what the rectangle bounds. A loop that is all arc, out and back, bounds nothing:
// its offset is nothing at all, or a failure, and never a stray piece of the arc.
TEST_F(ConvexOffsets, ArcSpikesBoundNothing)
{
    // The rectangle 10 x 8, with its corners as drawn.
    const Point2D a{0, 0}, b{10, 0}, c{10, 8}, e{0, 8};
    const Point2D out{13, 11};
    const double bulge = 0.35;
    // The point of the spike's arc at a third of its sweep, for the runs in two records.
    Contour spike{{Arc(c, out, bulge)}};
    std::vector<Point2D> third = spike.Polygon(3);
    const Point2D m = third[1];
    const double backRest = std::tan(4.0 * std::atan(bulge) * (2.0 / 3.0) / 4.0);
    const double backThird = std::tan(4.0 * std::atan(bulge) / 3.0 / 4.0);
    struct Case {
        const char* name;
        Contour drawn;
    };
    const std::vector<Case> cases = {
        {"arc spike out", Contour{{Line(a, b), Line(b, c), Arc(c, out, bulge), Arc(out, c, -bulge), Line(c, e), Line(e, a)}}},
        {"arc spike back in two records",
         Contour{{Line(a, b), Line(b, c), Arc(c, out, bulge), Arc(out, m, -backRest), Arc(m, c, -backThird), Line(c, e), Line(e, a)}}},
        {"arc spike at the start", Contour{{Arc(out, c, -bulge), Line(c, e), Line(e, a), Line(a, b), Line(b, c), Arc(c, out, bulge)}}},
        {"arc slit in", Contour{{Line(a, b), Line(b, c), Line(c, {5, 8}), Arc({5, 8}, {5, 3}, 0.4), Arc({5, 3}, {5, 8}, -0.4), Line({5, 8}, e),
                                 Line(e, a)}}},
    };
    const double area = 80.0;
    const double perimeter = 36.0;
    for (double tolerance : TestTolerances())
        for (const Case& k : cases)
            for (double d : {1e-3, 0.5, 1.0, 3.0, -0.5, -1.0})
                for (uint8_t style : {0, 1}) {
                    SCOPED_TRACE(testing::Message() << k.name << " by " << d << " style " << int(style) << " at " << tolerance);
                    SetKernelTolerance(tolerance);
                    LoopRecord* loop = Keep(LoopOf(k.drawn));
                    OffsetOptions* options = NewOffsetOptionsWithStyle(nullptr, style);
                    KernelList* offset = OffsetLoop(loop, d, options, nullptr);
                    FreeOffsetOptions(options);
                    EXPECT_NE(offset, nullptr);
                    if (offset == nullptr)
                        continue;
                    EXPECT_EQ(offset->count, 1);
                    double enclosed = offset->count > 0 ? LoopSignedArea(static_cast<LoopRecord*>(offset->first->item)) : 0.0;
                    FreeListAndItems(offset, FreeLoop);
                    if (d < 0)
                        EXPECT_NEAR(enclosed, area + perimeter * d + 4.0 * d * d, 1e-9);
                    else if (style == 0)
                        EXPECT_NEAR(enclosed, area + perimeter * d + M_PI * d * d, 1e-9);
                    else
                        EXPECT_NEAR(enclosed, area + perimeter * d + 4.0 * d * d, 1e-9);
                }
    // All spike: out and back in two records, or out in two and back in one.
    const std::vector<Contour> flat = {Contour{{Arc(c, out, bulge), Arc(out, c, -bulge)}},
                                       Contour{{Arc(c, m, backThird), Arc(m, out, backRest), Arc(out, c, -bulge)}}};
    for (double tolerance : TestTolerances())
        for (const Contour& drawn : flat)
            for (double d : {0.5, -0.5}) {
                SCOPED_TRACE(testing::Message() << drawn.segments.size() << " records by " << d << " at " << tolerance);
                SetKernelTolerance(tolerance);
                LoopRecord* loop = Keep(LoopOf(drawn));
                KernelList* offset = OffsetLoop(loop, d, nullptr, nullptr);
                if (offset != nullptr) {
                    EXPECT_EQ(offset->count, 0);
                }
                FreeListAndItems(offset, FreeLoop);
            }
    SetKernelTolerance(1e-12);
}

TEST_F(ConvexOffsets, ClosingTheGapsOfALoopWhoseEdgesMeetMovesNoVertex)
{
    // Random points on a long thin ellipse give edges down to a fraction of a micrometre beside
    // ones a thousand times longer; under the tolerance of a far offset, a corner drawn at such a
    // joint would move its vertex by up to the tolerance and turn the short edge into a right turn.
    std::mt19937 random(83);
    std::vector<Point2D> points = EllipsePoints(5000, {-40.0, 25.0}, 30.0, 4.0, 0.7, &random);
    LoopRecord* loop = Keep(LoopOf(PolygonContour(points)));
    ScopedTolerance far(ToleranceForMagnitude(5070.0));
    CloseLoopGaps(loop, ChainGap());
    ASSERT_EQ(loop->edges->count, static_cast<int>(points.size()));
    size_t i = 0;
    for (KernelListNode* n = loop->edges->first; n != nullptr; n = n->next, ++i) {
        Point2D p;
        ASSERT_TRUE(EdgeStartPoint(static_cast<EdgeRecord*>(n->item), &p));
        EXPECT_EQ(p.x, points[i].x) << i;
        EXPECT_EQ(p.y, points[i].y) << i;
    }
}

} // namespace
