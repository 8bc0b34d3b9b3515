// Segments cut to a box: the part inside, in the segment's own direction, with ends inside kept
// to the bit; nothing for a segment wholly outside or one with an end that is no number. Points
// coded by the side of the box they lie on.
#include "platform/base/SegmentClip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

struct ClipCase {
    const char* what;
    double x1, y1, x2, y2;
    bool inside;
    double cx1, cy1, cx2, cy2; // the expected part (when inside)
};

TEST(SegmentClip, CutsToTheBoxInTheSegmentsDirection)
{
    // The box 0..10 by 0..5 (top 0, bottom 5).
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const ClipCase cases[] = {
        {"inside, kept exactly", 0.1, 0.3, 9.7, 4.9, true, 0.1, 0.3, 9.7, 4.9},
        {"leaves to the right", 5, 1, 15, 1, true, 5, 1, 10, 1},
        {"enters from the right", 15, 1, 5, 1, true, 10, 1, 5, 1},
        {"across both sides, right to left", 20, 2, -10, 2, true, 10, 2, 0, 2},
        {"diagonal through a corner region", -5, -5, 15, 15, true, 0, 0, 5, 5},
        {"steep, cut at a third", 0.1, -1, 0.4, 8, true, 0.1 + 0.3 / 9, 0, 0.1 + 0.3 * 6 / 9, 5},
        {"below the box", 0, 6, 10, 7, false, 0, 0, 0, 0},
        {"passes by the corner", 9, -2, 12, 1, false, 0, 0, 0, 0},
        {"on the edge", 0, 5, 10, 5, true, 0, 5, 10, 5},
        {"an end no number", nan, 1, 5, 1, false, 0, 0, 0, 0},
        {"an end infinite", 5, 1, std::numeric_limits<double>::infinity(), 1, false, 0, 0, 0, 0},
    };
    for (const ClipCase& c : cases) {
        double x1 = c.x1, y1 = c.y1, x2 = c.x2, y2 = c.y2;
        ASSERT_EQ(ClipSegmentInBox(x1, y1, x2, y2, 0, 0, 10, 5), c.inside) << c.what;
        if (!c.inside) continue;
        EXPECT_NEAR(x1, c.cx1, 1e-12) << c.what;
        EXPECT_NEAR(y1, c.cy1, 1e-12) << c.what;
        EXPECT_NEAR(x2, c.cx2, 1e-12) << c.what;
        EXPECT_NEAR(y2, c.cy2, 1e-12) << c.what;
        // An end inside the box is not recomputed; a cut one lies on the edge exactly.
        for (const double v : {x1, x2})
            EXPECT_TRUE((v > 0 && v < 10) || v == 0 || v == 10 || v == c.x1 || v == c.x2) << c.what;
        for (const double v : {y1, y2})
            EXPECT_TRUE((v > 0 && v < 5) || v == 0 || v == 5 || v == c.y1 || v == c.y2) << c.what;
        if (c.x1 >= 0 && c.x1 <= 10 && c.y1 >= 0 && c.y1 <= 5) {
            EXPECT_EQ(x1, c.x1) << c.what;
        }
        if (c.x2 >= 0 && c.x2 <= 10 && c.y2 >= 0 && c.y2 <= 5) {
            EXPECT_EQ(x2, c.x2) << c.what;
        }
    }
}

TEST(SegmentClip, PointsCodedBySide)
{
    // The box 0..10 by 0..5 (top 0, bottom 5): left 1, right 2, before the top 4, past the bottom 8.
    const struct {
        double x, y;
        int code;
    } cases[] = {
        {5, 2, 0}, {0, 0, 0}, {10, 5, 0}, {-1, 2, 1}, {11, 2, 2}, {5, -1, 4}, {5, 6, 8},
        {-1, -1, 1 | 4}, {11, 6, 2 | 8}, {std::nan(""), 2, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(BoxOutcode(c.x, c.y, 0, 0, 10, 5), c.code) << c.x << " " << c.y;
}

} // namespace
