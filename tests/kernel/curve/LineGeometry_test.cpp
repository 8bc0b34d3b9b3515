/*
 * Tests segment geometry: crossings of unbounded lines and of spans, overlaps of collinear
 * segments, projection, offset, span boxes and lengths, sorting of intersection arrays, and bodies
 * taken from a pool. Intersection returns 1 for a crossing, 0 for parallel lines and -1 for
 * collinear ones.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "kernel/curve/BoundingBox.h"
#include "kernel/curve/LineGeometry.h"

namespace {

TEST(LineGeometry, CrossingParallelAndCollinear)
{
    const LineGeometry a{{0, -1}, {0, 1}};
    const LineGeometry b{{-1, 0}, {1, 0}};
    double tA = 0, tB = 0;
    Point2D p;
    int32_t type = 0;
    uint8_t flag = 9;
    // The flag starts at 9, so reading 0 shows that the call writes it.
    ASSERT_EQ(IntersectLineGeometries(a, b, &tA, &tB, &p, &type, &flag), 1);
    EXPECT_DOUBLE_EQ(tA, 0.5);
    EXPECT_DOUBLE_EQ(tB, 0.5);
    EXPECT_EQ(type, IntersectTransversal);
    EXPECT_EQ(flag, 0);
    // Extended beyond the spans: still a crossing, which the span test refuses.
    const LineGeometry c{{2, -1}, {2, 1}};
    // The lines are treated as unbounded, so c meets b's line at tB = 1.5, beyond b's end.
    EXPECT_EQ(IntersectLineGeometries(c, b, &tA, &tB, &p, &type, nullptr), 1);
    EXPECT_DOUBLE_EQ(tB, 1.5);
    EXPECT_EQ(IntersectLineGeometriesInSpans(c, 0, 1, b, 0, 1, &tA, &tB, &p, &type), 0);
    // Widening b's span to 1.5 lets the span test accept that crossing.
    EXPECT_EQ(IntersectLineGeometriesInSpans(c, 0, 1, b, 0, 1.5, &tA, &tB, &p, &type), 1);
    EXPECT_EQ(IntersectLineGeometries(a, c, &tA, &tB, &p, &type, nullptr), 0);
    EXPECT_EQ(IntersectLineGeometries(b, b, &tA, &tB, &p, &type, nullptr), -1);
}

struct OverlapCase {
    const char* name;
    LineGeometry a, b;
    int count;
    double tA[2], tB[2];
    // In the table, the two ends of a common part have type -2, and a single touching point has
    // type -1.
    int32_t types[2];
};

TEST(LineGeometry, OverlapTable)
{
    const OverlapCase cases[] = {
        {"partial", {{0, 0}, {2, 0}}, {{1, 0}, {3, 0}}, 2, {0.5, 1}, {0, 0.5}, {-2, -2}},
        {"touch end to start", {{0, 0}, {1, 0}}, {{1, 0}, {2, 0}}, 1, {1, 0}, {0, 0}, {-1, 0}},
        {"touch start to end", {{1, 0}, {2, 0}}, {{0, 0}, {1, 0}}, 1, {0, 0}, {1, 0}, {-1, 0}},
        {"touch end to end", {{0, 0}, {1, 0}}, {{2, 0}, {1, 0}}, 1, {1, 0}, {1, 0}, {-1, 0}},
        {"opposite, contained", {{0, 0}, {4, 0}}, {{3, 0}, {1, 0}}, 2, {0.25, 0.75}, {1, 0}, {-2, -2}},
        {"same segment", {{0, 0}, {0, 2}}, {{0, 0}, {0, 2}}, 2, {0, 1}, {0, 1}, {-2, -2}},
        {"apart", {{0, 0}, {1, 0}}, {{2, 0}, {3, 0}}, 0, {0, 0}, {0, 0}, {0, 0}},
    };
    for (const OverlapCase& c : cases) {
        SCOPED_TRACE(c.name);
        double tA[2], tB[2];
        Point2D points[2];
        int32_t types[2];
        int n = OverlapLineLine(c.a, 0, 1, c.b, 0, 1, tA, tB, points, types);
        ASSERT_EQ(n, c.count);
        for (int i = 0; i < n; ++i) {
            EXPECT_NEAR(tA[i], c.tA[i], 1e-15);
            EXPECT_NEAR(tB[i], c.tB[i], 1e-15);
            EXPECT_EQ(types[i], c.types[i]);
            Point2D expected;
            // Each reported point must equal a evaluated at its tA; only x is compared.
            InterpolatePoints(c.a.P0, c.a.P1, tA[i], &expected);
            EXPECT_NEAR(points[i].x, expected.x, 1e-15);
        }
    }
}

TEST(LineGeometry, ProjectionOffsetAndBoxes)
{
    const LineGeometry line{{0, 0}, {1, 0}};
    LineGeometry out;
    // An offset of 2 moves a +x line to y = -2.
    OffsetLineGeometry(line, 2, &out);
    EXPECT_EQ(out.P0.y, -2);
    EXPECT_EQ(out.P1.x, 1);
    EXPECT_EQ(out.P1.y, -2);
    const LineGeometry point{{3, 3}, {3, 3}};
    Point2D foot;
    // A segment with equal ends projects to parameter 0 with its foot at that point.
    EXPECT_EQ(ProjectPointOnLineGeometry(point, {5, 5}, &foot), 0);
    EXPECT_EQ(foot.x, 3);
    EXPECT_DOUBLE_EQ(ProjectPointOnLineGeometry(line, {-2, 7}, nullptr), -2);
    double t = 0, d = 0;
    // 1.05 is past the end by less than the slack of 0.1, and its distance is 0.01; in the next
    // two cases, 0.2 off the line or 0.2 past a span end of 0.5 is too far.
    EXPECT_TRUE(ProjectPointOnLineWithin(line, 0, 1, {1.05, 0.01}, 0.1, &t, &d)); // slack past the end
    EXPECT_NEAR(d, 0.01, 1e-15);
    EXPECT_FALSE(ProjectPointOnLineWithin(line, 0, 1, {0.5, 0.2}, 0.1, &t, &d));
    EXPECT_FALSE(ProjectPointOnLineWithin(line, 0, 0.5, {0.7, 0}, 0.1, &t, &d));
    BoundingBox box;
    // Parameters 0.25 and 0.5 give (1,3) and (2,2), so the box is x 1..2 and y 2..3.
    LineSpanBox(LineGeometry{{0, 4}, {4, 0}}, 0.25, 0.5, &box);
    EXPECT_EQ(box.xmin, 1);
    EXPECT_EQ(box.xmax, 2);
    EXPECT_EQ(box.ymin, 2);
    // The segment's length is 5, and 0.4 of it is 2.
    EXPECT_DOUBLE_EQ(LineSpanLength(LineGeometry{{0, 0}, {3, 4}}, 0.2, 0.6), 2);
}

TEST(LineGeometry, SortCarriesTheOtherArrays)
{
    double tA[] = {0.9, 0.1, 0.5};
    double tB[] = {9, 1, 5};
    Point2D points[] = {{9, 9}, {1, 1}, {5, 5}};
    int32_t types[] = {3, 1, 2};
    // Entries are ordered by tA, and the other arrays are moved the same way, giving tB {1,5,9},
    // points x {1,5,9} and types {1,2,3}.
    SortIntersectionArrays(tA, tB, points, types, 3);
    EXPECT_EQ(tA[0], 0.1);
    EXPECT_EQ(tB[1], 5);
    EXPECT_EQ(points[2].x, 9);
    EXPECT_EQ(types[0], 1);
}

TEST(LineGeometry, PoolBodies)
{
    LineGeometry* body = NewLineGeometry({0, 0}, {1, 1});
    ASSERT_NE(body, nullptr);
    // live counts the bodies taken from LinePool and not yet freed.
    EXPECT_EQ(LinePool.live, 1);
    LineGeometry* copy = CopyLineGeometry(*body);
    EXPECT_EQ(copy->P1.y, 1);
    FreeLineGeometry(body);
    FreeLineGeometry(copy);
    EXPECT_EQ(LinePool.live, 0);
}

} // namespace
