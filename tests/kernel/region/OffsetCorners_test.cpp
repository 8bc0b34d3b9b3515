// The corner polygons of sharp and chamfered offsets: which side of the loop they lie on for
// either sign of the distance, open loops without a joint across their ends, joints between two
// distances without a corner, and polygons that stay as drawn when the loop turns round later.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "kernel/region/OffsetCorners.h"
#include "kernel/region/OffsetOptions.h"
#include "tests/kernel/region/RegionTestSupport.h"

namespace {

using OffsetCornerPolygons = RegionFixture;

struct CornerProbe {
    Point2D p;
    bool inside;
};

void ExpectCornerProbes(OffsetCorners& corners, const std::vector<CornerProbe>& probes, const char* what)
{
    for (const CornerProbe& probe : probes)
        EXPECT_EQ(corners.StrictlyInside(probe.p), probe.inside) << what << " at (" << probe.p.x << ", " << probe.p.y << ")";
}

TEST_F(OffsetCornerPolygons, LieAtTheConvexJointsOnTheOffsetsSide)
{
    LoopRecord* ccw = Keep(Polygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}}));
    LoopRecord* cw = Keep(Polygon({{0, 0}, {0, 10}, {10, 10}, {10, 0}}));
    LoopRecord* open = Keep(Chain({{0, 0}, {10, 0}, {10, 10}}));
    // Beyond the corner (10, 0): on the mitre's square, outside the chamfer, beyond both.
    const Point2D mitre{10.5, -0.5};
    const Point2D pastChamfer{10.9, -0.9};
    const Point2D beyond{11.5, -0.5};
    // Beside an edge (the round offset's own), inside the loop, and beyond the start (0, 0).
    const Point2D beside{5, -0.5};
    const Point2D within{9.5, 0.5};
    const Point2D start{-0.5, -0.5};
    struct Case {
        const char* what;
        LoopRecord* loop;
        double d;
        uint8_t style;
        bool empty;
        std::vector<CornerProbe> probes;
    };
    const std::vector<Case> cases = {
        {"counter-clockwise outwards, sharp", ccw, 1.0, 1, false,
         {{mitre, true}, {pastChamfer, true}, {beyond, false}, {beside, false}, {within, false}, {start, true}}},
        {"counter-clockwise outwards, chamfered", ccw, 1.0, 2, false,
         {{mitre, true}, {pastChamfer, false}, {beyond, false}, {start, true}}},
        {"counter-clockwise inwards: no convex joint", ccw, -1.0, 1, true, {{mitre, false}, {within, false}}},
        {"clockwise outwards: no convex joint", cw, 1.0, 1, true, {{mitre, false}, {within, false}}},
        {"clockwise to the left: the loop turned round", cw, -1.0, 1, false,
         {{mitre, true}, {pastChamfer, true}, {beyond, false}, {beside, false}, {start, true}}},
        {"open: no joint across the ends", open, 1.0, 1, false, {{mitre, true}, {start, false}, {{-0.5, 10.5}, false}}},
        {"open to the left: no convex joint", open, -1.0, 1, true, {{mitre, false}, {within, false}}},
        {"round corners", ccw, 1.0, 0, true, {{mitre, false}}},
    };
    for (const Case& c : cases) {
        OffsetOptions* options = NewOffsetOptionsWithStyle(nullptr, c.style);
        OffsetCorners corners(c.loop, c.d, options);
        EXPECT_EQ(corners.Empty(), c.empty) << c.what;
        ExpectCornerProbes(corners, c.probes, c.what);
        FreeOffsetOptions(options);
    }
}

TEST_F(OffsetCornerPolygons, AJointBetweenTwoDistancesHasNone)
{
    LoopRecord* square = Keep(Polygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}}));
    OffsetOptions* options = NewOffsetOptionsWithStyle(nullptr, 1);
    AddOffsetOverrideRef(GetLoopFirstEdge(square), nullptr, 3.0, &options->overrides); // the bottom
    OffsetCorners corners(square, 1.0, options);
    // The bottom's two joints meet an edge at 1; the top's joints keep their corners.
    ExpectCornerProbes(corners, {{{10.5, -0.5}, false}, {{-0.5, -0.5}, false}, {{10.5, 10.5}, true}, {{-0.5, 10.5}, true}}, "bottom at 3");
    FreeOffsetOptions(options);
}

TEST_F(OffsetCornerPolygons, StayAsDrawnWhenTheLoopTurnsRoundAfterwards)
{
    // An inward offset draws the corners of its loop turned round and asks them again once the
    // loop runs its own way again: they must still be those of the turned loop (none here).
    LoopRecord* square = Keep(Polygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}}));
    OffsetOptions* options = NewOffsetOptionsWithStyle(nullptr, 1);
    ReverseLoop(square);
    OffsetCorners drawn(square, 1.0, options);
    drawn.Draw();
    ReverseLoop(square);
    EXPECT_TRUE(drawn.Empty());
    EXPECT_FALSE(drawn.StrictlyInside({10.5, -0.5}));
    FreeOffsetOptions(options);
}

TEST_F(OffsetCornerPolygons, JointsTurningByAHairAndManyQuestionsAnswerAlike)
{
    // A chain of lines 10 long turning at each joint by the angles below: a left turn (to the
    // right of the offset by 1) has a corner, whose polygon holds the point half the distance out
    // along the joint's bisector, however slight the turn; a right turn has none. The answers
    // must stay the same once the corners have been asked so often that an index answers.
    // Near the tip of a left turn's mitre (at 0.97 of its length), only the sharp polygon reaches.
    // (The turn of 1.3 between two of -0.65 has its bisector straight down.)
    const std::vector<double> turns = {2e-6, -2e-6, 5e-7, -5e-7, 1e-9, -1e-9, 0.3, -0.3, 1.0, -1.0, -0.65, 1.3, -0.65, 1.9, -1.9, 2.5, -2.5};
    std::vector<Point2D> points{{0, 0}};
    std::vector<CornerProbe> probes;
    std::vector<CornerProbe> tips;
    double heading = 0.0;
    for (double turn : turns) {
        Point2D vertex{points.back().x + 10 * std::cos(heading), points.back().y + 10 * std::sin(heading)};
        points.push_back(vertex);
        double mid = heading + turn / 2; // the bisector: the right normal of the mean heading
        probes.push_back({{vertex.x + 0.5 * std::sin(mid), vertex.y - 0.5 * std::cos(mid)}, turn > 0});
        if (turn > 0.5) {
            double tip = 0.97 / std::cos(turn / 2);
            tips.push_back({{vertex.x + tip * std::sin(mid), vertex.y - tip * std::cos(mid)}, true});
        }
        heading += turn;
    }
    points.push_back({points.back().x + 10 * std::cos(heading), points.back().y + 10 * std::sin(heading)});
    LoopRecord* chain = Keep(Chain(points));
    for (uint8_t style : {uint8_t{1}, uint8_t{2}}) {
        OffsetOptions* options = NewOffsetOptionsWithStyle(nullptr, style);
        OffsetCorners corners(chain, 1.0, options);
        for (CornerProbe& tip : tips)
            tip.inside = style == 1;
        EXPECT_FALSE(corners.Empty());
        ExpectCornerProbes(corners, tips, "mitre tips first asked");
        ExpectCornerProbes(corners, probes, "first asked");
        for (int i = 0; i < 40; ++i)
            EXPECT_FALSE(corners.StrictlyInside({-100.0 - i, 50.0}));
        ExpectCornerProbes(corners, probes, "asked again");
        ExpectCornerProbes(corners, tips, "mitre tips asked again");
        FreeOffsetOptions(options);
    }
}

} // namespace
