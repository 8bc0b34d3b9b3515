// The page redraw passes over a curve or hatching only when every one of its points, in whichever
// slot of the chain and whichever place of the slot, lies outside the view (and every point is a
// number).
#include "ViewFixture.h"

#include "view/Extents.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

TEST(EntityOutsideView, EveryPointOfACurveChainCounts)
{
    ViewFixture f;
    const ViewWindow window = VisibleWindow(f.view);
    ASSERT_TRUE(window.valid);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Chains of one full slot, a full and a part slot, two full slots and a part slot alone.
    for (int points : {8, 13, 16, 5}) {
        for (int odd = -1; odd < points; ++odd) {
            for (double oddX : {0.0, nan}) {
                SCOPED_TRACE(::testing::Message() << points << " points, point " << odd << " at x " << oddX);
                // Far to the right of the view, but for the one odd point (in the view's middle,
                // or not a number).
                std::vector<double> x, y;
                for (int i = 0; i < points; ++i) {
                    x.push_back(i == odd ? oddX : 10000.0 + i);
                    y.push_back(i == odd ? 0.0 : 0.5 * (i % 3));
                }
                const EntitySlot first = AddCurveChain(f.view, x, y);
                ASSERT_GE(first, 0);
                EXPECT_EQ(EntityOutsideView(f.view, window, first), odd < 0);
            }
        }
    }
}

TEST(EntityOutsideView, EveryEndOfAHatchingCounts)
{
    ViewFixture f;
    const ViewWindow window = VisibleWindow(f.view);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // One full slot, a full and a part slot, a part slot alone.
    for (int segments : {4, 7, 2}) {
        for (int odd = -1; odd < 2 * segments; ++odd) { // the start or end of segment odd / 2
            for (double oddX : {0.0, nan}) {
                SCOPED_TRACE(::testing::Message() << segments << " segments, end " << odd << " at x " << oddX);
                std::vector<HatchSegment> hatch;
                for (int i = 0; i < segments; ++i) {
                    HatchSegment s{10000.0 + i, 10.0, 10001.0 + i, 20.0};
                    if (odd / 2 == i && odd % 2 == 0) s.x1 = oddX, s.y1 = 0.0;
                    if (odd / 2 == i && odd % 2 == 1) s.x2 = oddX, s.y2 = 0.0;
                    hatch.push_back(s);
                }
                const EntitySlot first = AddHatchChain(f.view, hatch);
                ASSERT_GE(first, 0);
                EXPECT_EQ(EntityOutsideView(f.view, window, first), odd < 0);
            }
        }
    }
}

} // namespace
