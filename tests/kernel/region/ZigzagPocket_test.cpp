/*
 * Tests zigzag pocketing, from splitting a region into pieces that each horizontal line crosses at
 * most once, through to the tool paths BuildZigzagPocketPath writes. Regions are built or offset
 * by the tool radius through the fixture and then split by ScanDecompose. The pieces must sum to
 * the region's area, pass Monotone and leave no gaps or overlaps. Path tests check where the first
 * plunge falls, stroke spacing, connector length, merging of edges and passes, scan line helpers,
 * and refused parameters. On generated shapes, the regions and cuts are turned by −angle so that
 * every pass runs along x before stroke gaps and coverage are measured.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <string>
#include <utility>

#include "kernel/curve/CurveBuild.h"
#include "kernel/curve/KernelList.h"
#include "kernel/region/LoopTransforms.h"
#include "kernel/region/PocketDrivers.h"
#include "kernel/region/RayQueries.h"
#include "kernel/region/RegionBuild.h"
#include "kernel/region/ScanDecompose.h"
#include "kernel/region/ZigzagPasses.h"
#include "tests/kernel/region/PocketPathCheck.h"
#include "tests/kernel/region/TestShapes.h"

namespace {

using Zigzag = RegionFixture;

// Counts edges carrying either cut flag across all the pieces. A case that stays in one piece must
// have none.
int CountCuts(const std::vector<LoopRecord*>& pieces)
{
    int n = 0;
    for (const LoopRecord* p : pieces)
        for (KernelListNode* e = p->edges->first; e != nullptr; e = e->next)
            n += (static_cast<EdgeRecord*>(e->item)->flags & (EdgeCutLeftward | EdgeCutRightward)) ? 1 : 0;
    return n;
}

// Every horizontal line crosses the piece in one interval at most.
::testing::AssertionResult Monotone(const LoopRecord* piece)
{
    // Samples 39 heights at (k + 0.37) / 40.5 of the box height, from about 0.034 (k = 1) to 0.972
    // (k = 39). The offset keeps samples off round fractions of the height.
    double lo = piece->box.ymin;
    double hi = piece->box.ymax;
    for (int k = 1; k < 40; ++k) {
        double y = lo + (hi - lo) * (k + 0.37) / 40.5;
        ScanSegments* seg = FittedScanSegments(piece, y, 1.0, 1);
        // count holds interval ends, so half of it is the number of intervals a line crosses.
        int strokes = seg != nullptr ? seg->count / 2 : -1;
        FreeScanSegments(seg);
        if (strokes > 1)
            return ::testing::AssertionFailure() << strokes << " intervals at y = " << y;
    }
    return ::testing::AssertionSuccess();
}

TEST_F(Zigzag, DecompositionPieces)
{
    for (double tol : TestTolerances()) {
        SetKernelTolerance(tol);
        struct Case {
            const char* what;
            Shape shape;
            int pieces;
        } cases[] = {
            {"rectangle", Shape{"", {RectContour(0, 0, 30, 10)}}, 1},
            {"notch", Shape{"", {PolygonContour({{0, 0}, {30, 0}, {30, 10}, {20, 10}, {20, 4}, {10, 4}, {10, 10}, {0, 10}})}}, 3},
            {"circular island", Shape{"", {RectContour(0, 0, 30, 10), Contour{{Circle({15, 5}, 3)}}}}, 4},
            // Both islands' tops and bottoms at one height: a ray from one island grazes the other.
            {"two islands at one height", Shape{"", {RectContour(0, 0, 100, 50), Contour{{Circle({30, 25}, 5)}}, Contour{{Circle({70, 25}, 5)}}}}, 5},
        };
        for (const Case& c : cases) {
            KernelList* regions = Build(c.shape.Records());
            auto* region = static_cast<RegionRecord*>(regions->first->item);
            KernelList* pieces = ScanDecompose(region, 0, 0, nullptr);
            ASSERT_NE(pieces, nullptr) << c.what;
            EXPECT_EQ(GetListCount(pieces), c.pieces) << c.what << " at " << tol;
            double area = 0;
            for (LoopRecord* p : LoopsOf(pieces)) {
                area += LoopSignedArea(p);
                EXPECT_TRUE(ValidateLoop(p)) << c.what;
                EXPECT_TRUE(Monotone(p)) << c.what;
            }
            // The pieces together must cover the region exactly, so their signed areas sum to the
            // region's.
            EXPECT_NEAR(area, RegionSignedArea(region), 1e-7) << c.what;
            if (c.pieces == 1) {
                EXPECT_EQ(CountCuts(LoopsOf(pieces)), 0);
            }
            FreeListAndItems(pieces, FreeLoop);
        }
    }
    // A turning point whose ray meets a vertex: the cut is made only when its middle is inside.
    Point2D teeth[] = {{0, 0}, {20, 0}, {20, 10}, {15, 10}, {15, 4}, {12, 4}, {12, 10}, {8, 10}, {8, 4}, {5, 4}, {5, 10}, {0, 10}};
    RegionRecord* comb = Keep(NewPolygonRegion(teeth, 12));
    KernelList* pieces = ScanDecompose(comb, 0, 0, nullptr);
    ASSERT_NE(pieces, nullptr);
    double area = 0;
    for (LoopRecord* p : LoopsOf(pieces)) {
        area += LoopSignedArea(p);
        EXPECT_TRUE(Monotone(p));
    }
    EXPECT_NEAR(area, RegionSignedArea(comb), 1e-9);
    EXPECT_EQ(GetListCount(pieces), 4);
    FreeListAndItems(pieces, FreeLoop);
    // Crossing counts along +x: odd inside a square with a square hole, even in the hole, -1 on an edge.
    KernelList* frames = Build(Shape{"", {RectContour(0, 0, 10, 10), RectContour(3, 3, 7, 7)}}.Records());
    auto* frame = static_cast<RegionRecord*>(frames->first->item);
    ASSERT_EQ(GetListCount(frame->loops), 2);
    // From (1,5) the ray crosses x = 3, 7 and 10, which is odd. From (5,5) it crosses 7 and 10,
    // which is even. (3,5) and (5,0) lie on edges, so the result is −1. In the comb, the ray from
    // (1,2) crosses only x = 20.
    EXPECT_EQ(RegionRayCrossings(frame, Point2D{1, 5}, true) % 2, 1);
    EXPECT_EQ(RegionRayCrossings(frame, Point2D{5, 5}, true) % 2, 0);
    EXPECT_EQ(RegionRayCrossings(frame, Point2D{3, 5}, true), -1);
    EXPECT_EQ(RegionRayCrossings(frame, Point2D{5, 0}, true), -1);
    EXPECT_EQ(RegionRayCrossings(comb, Point2D{1, 2}, true) % 2, 1);
}

TEST_F(Zigzag, RectangleStrokes)
{
    SetKernelTolerance(1e-6);
    for (double angle : {0.0, M_PI / 2}) {
        RegionRecord* rect = Keep(NewBoxRegion(nullptr, 30, 10, 0));
        KernelList* passes = ZigzagPasses(rect, 3, 1, angle, nullptr);
        ASSERT_NE(passes, nullptr);
        // All strokes and connectors come back joined into a single pass loop.
        ASSERT_EQ(GetListCount(passes), 1) << angle;
        auto* pass = static_cast<LoopRecord*>(passes->first->item);
        std::vector<double> levels;
        for (KernelListNode* n = pass->edges->first; n != nullptr; n = n->next) {
            auto* e = static_cast<EdgeRecord*>(n->item);
            Point2D s;
            Point2D t;
            EdgeStartPoint(e, &s);
            EdgeEndPoint(e, &t);
            EXPECT_NE(PointInRegion(rect, s), PointOutside);
            double along = angle == 0.0 ? std::fabs(t.x - s.x) : std::fabs(t.y - s.y);
            double across = angle == 0.0 ? std::fabs(t.y - s.y) : std::fabs(t.x - s.x);
            // Edges longer than 1 along the pass direction are strokes. Shorter ones are
            // connectors, which may not step across by more than the step-over.
            if (along > 1.0) {
                EXPECT_LT(across, 1e-9); // a stroke along the pass direction
                levels.push_back(angle == 0.0 ? s.y : s.x);
            } else {
                EXPECT_LE(across, 3 + 1e-9); // a connector along a side
            }
        }
        std::sort(levels.begin(), levels.end());
        ASSERT_GE(levels.size(), 2u);
        for (size_t i = 1; i < levels.size(); ++i)
            EXPECT_LE(levels[i] - levels[i - 1], 3 + 1e-9);
        // Across 10 with step-over 3: four even intervals of nearly 2.5, not three of 3 and a sliver;
        // across 30: ten of nearly 3.
        size_t lines = angle == 0.0 ? 5 : 11;
        double spacing = angle == 0.0 ? 2.5 : 3.0;
        EXPECT_EQ(levels.size(), lines) << angle;
        for (size_t i = 1; i < levels.size(); ++i)
            EXPECT_NEAR(levels[i] - levels[i - 1], spacing, 0.01) << angle;
        FreeListAndItems(passes, FreeLoop);
    }
}

TEST_F(Zigzag, StartPoints)
{
    SetKernelTolerance(1e-6);
    // Outside the region (on the pocket wall): the first pass begins at the wall hit of its line.
    KernelList* regions = PocketRegionsOf(*this, RectContour(-2, -2, 32, 12).segments, 2.0);
    ASSERT_EQ(GetListCount(regions), 1);
    Point2D wall{-1, 5};
    ToolPath* path = CreateToolPath();
    PathParams* params = PocketParams(3, 2, &wall);
    EXPECT_EQ(BuildZigzagPocketPath(regions, params, path), 1);
    std::vector<const MotionRecord*> m = Motions(path);
    // At least a positioning move, the plunge and one more motion.
    ASSERT_GE(m.size(), 3u);
    EXPECT_EQ(m[0]->kind, MotionPosition);
    EXPECT_EQ(m[1]->kind, MotionPlunge);
    ExpectPointNear(static_cast<const MotionPoint*>(m[1]->payload)->point, 0, 5, 1e-6);
    EXPECT_TRUE(CheckPocketPath(path, regions, 3, false));
    FreeToolPath(path);
    FreePathParams(params);
    // Inside an island: the wall hit of its line, never a plunge in the island.
    KernelList* holed = PocketRegionsOf(*this, {RectContour(0, 0, 40, 20).segments[0], RectContour(0, 0, 40, 20).segments[1],
                                                RectContour(0, 0, 40, 20).segments[2], RectContour(0, 0, 40, 20).segments[3],
                                                Circle({20, 10}, 4)},
                                        1.0);
    Point2D inIsland{20, 10};
    path = CreateToolPath();
    params = PocketParams(1.5, 1, &inIsland);
    EXPECT_EQ(BuildZigzagPocketPath(holed, params, path), 1);
    EXPECT_TRUE(CheckPocketPath(path, holed, 1.5, false));
    const MotionRecord* first = nullptr;
    for (const MotionRecord* motion : Motions(path))
        if (motion->kind == MotionPlunge) {
            first = motion;
            break;
        }
    ASSERT_NE(first, nullptr);
    Point2D p = static_cast<const MotionPoint*>(first->payload)->point;
    EXPECT_NEAR(p.y, 10, 1e-6);
    // The island grows by the radius of 1, so the line y = 10 meets its wall at x = 15 or 25.
    EXPECT_NEAR(std::fabs(p.x - 20), 5, 1e-6); // the grown island's wall
    FreeToolPath(path);
    FreePathParams(params);
    // Inside the region: the first plunge is at the start point.
    Point2D inside{7, 3};
    path = CreateToolPath();
    params = PocketParams(1.5, 1, &inside);
    EXPECT_EQ(BuildZigzagPocketPath(holed, params, path), 1);
    for (const MotionRecord* motion : Motions(path))
        if (motion->kind == MotionPlunge) {
            ExpectPointNear(static_cast<const MotionPoint*>(motion->payload)->point, 7, 3, 1e-9);
            break;
        }
    FreeToolPath(path);
    FreePathParams(params);
}

TEST_F(Zigzag, DriverOrderAndRefusals)
{
    SetKernelTolerance(1e-6);
    KernelList* regions = Regions();
    for (double x : {0.0, 20.0, 40.0}) {
        Point2D corner{x, 0};
        // Three 10 by 10 boxes at x = 0, 20 and 40. The start (25,5) lies in the middle one.
        AppendItem(regions, NewBoxRegion(&corner, 10, 10, 0));
    }
    auto* second = static_cast<RegionRecord*>(regions->first->next->item);
    Point2D start{25, 5};
    ToolPath* path = CreateToolPath();
    PathParams* params = PocketParams(2, 1, &start);
    EXPECT_EQ(BuildZigzagPocketPath(regions, params, path), 1);
    // The region holding the start point is moved to the front of the caller's list.
    EXPECT_EQ(regions->first->item, second);
    EXPECT_EQ(params->HasStartPoint, 1);
    EXPECT_TRUE(CheckPocketPath(path, regions, 2, false));
    FreeToolPath(path);
    // Step-overs of 0 and 1e-9 must be refused without writing a single motion.
    for (double step : {0.0, 1e-9}) {
        path = CreateToolPath();
        SetPathStepOver(params, step);
        EXPECT_NE(BuildZigzagPocketPath(regions, params, path), 1);
        EXPECT_EQ(GetToolPathMotionCount(path), 0);
        FreeToolPath(path);
    }
    // An empty region list with no path to fill returns −5.
    EXPECT_EQ(BuildZigzagPocketPath(Regions(), params, nullptr), -5);
    FreePathParams(params);
}

// Total length of a loop, summed edge by edge with CurveLength.
double LoopLength(const LoopRecord* loop)
{
    double length = 0;
    for (KernelListNode* n = loop->edges->first; n != nullptr; n = n->next)
        length += CurveLength(static_cast<EdgeRecord*>(n->item)->curve);
    return length;
}

TEST_F(Zigzag, ConnectorsFollowTheShorterWall)
{
    // A 100-line outline with rows of round islands, whose tops and bottoms lie at one height: the
    // decomposition's cuts graze the islands of a row. No stroke runs through an island, and each
    // joins the next along the shorter way of the wall:
    // the feed stays near the strokes and the walls, and no point of the path is passed more than
    // twice (a stroke's end, and the wall running on from it).
    struct Case {
        int rows;
        double spacing;
        double radius;
    } cases[] = {{4, 40, 8}, {6, 24, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rows * c.rows) + " islands");
        std::vector<Point2D> outline;
        // A 100-gon of radius 100, whose inner radius is about 99.95. The island centres run from
        // −60 to 60 (−60 + 40 × 3, or −60 + 24 × 5), so even the farthest island, at 84.9 + 8,
        // stays inside with room for the tool.
        for (int i = 0; i < 100; ++i)
            outline.push_back(Point2D{100 * std::cos(2 * M_PI * i / 100), 100 * std::sin(2 * M_PI * i / 100)});
        std::vector<Segment> records = PolygonContour(outline).segments;
        for (int i = 0; i < c.rows; ++i)
            for (int j = 0; j < c.rows; ++j)
                records.push_back(Circle({-60 + c.spacing * i, -60 + c.spacing * j}, c.radius));
        double r = 3;
        double step = 3;
        KernelList* regions = PocketRegionsOf(*this, records, r);
        ASSERT_EQ(GetListCount(regions), 1);
        auto* region = static_cast<RegionRecord*>(regions->first->item);
        ToolPath* path = CreateToolPath();
        PathParams* params = PocketParams(step, r, nullptr);
        EXPECT_EQ(BuildZigzagPocketPath(regions, params, path), 1);
        EXPECT_TRUE(CheckPocketPath(path, regions, step, false)); // no stroke through an island
        double feed = 0;
        // Points are keyed by coordinates rounded to 1e-6, so ends that meet from different edges
        // count as one point.
        std::map<std::pair<long long, long long>, int> visits;
        for (const MotionRecord* m : Motions(path)) {
            if (m->kind == MotionFeed) {
                const auto* f = static_cast<const MotionSegment*>(m->payload);
                feed += Distance2D(f->first, f->second);
            }
            // Feed motions add to the length, but only loop edges' start points are counted as
            // visits.
            if (m->kind != MotionLoop)
                continue;
            const auto* loop = static_cast<const LoopRecord*>(m->payload);
            feed += LoopLength(loop);
            for (KernelListNode* n = loop->edges->first; n != nullptr; n = n->next) {
                Point2D p;
                EdgeStartPoint(static_cast<EdgeRecord*>(n->item), &p);
                ++visits[{std::llround(p.x * 1e6), std::llround(p.y * 1e6)}];
            }
        }
        double walls = 0;
        for (KernelListNode* n = region->loops->first; n != nullptr; n = n->next)
            walls += LoopLength(static_cast<LoopRecord*>(n->item));
        // Area divided by step-over estimates the total stroke length needed to cover the region.
        double strokes = RegionSignedArea(region) / step;
        EXPECT_LE(feed, 1.5 * (strokes + walls)) << "strokes " << strokes << " walls " << walls;
        int most = 0;
        for (const auto& [point, count] : visits)
            most = std::max(most, count);
        EXPECT_LE(most, 2);
        FreeToolPath(path);
        FreePathParams(params);
    }
}

TEST_F(Zigzag, MergesAndHalfCircles)
{
    // A circle island given as two half arcs keeps them: a merge never makes a full circle.
    KernelList* regions = Build({RectContour(0, 0, 20, 20).segments[0], RectContour(0, 0, 20, 20).segments[1],
                                 RectContour(0, 0, 20, 20).segments[2], RectContour(0, 0, 20, 20).segments[3],
                                 Arc({13, 10}, {7, 10}, 1), Arc({7, 10}, {13, 10}, 1)});
    auto* region = static_cast<RegionRecord*>(regions->first->item);
    MergeSmoothEdges(region);
    // The last loop is the island. Each arc has bulge 1, a half circle under the bulge = tan(sweep
    // / 4) rule, and both must survive the merge.
    EXPECT_EQ(GetLoopEdgeCount(static_cast<LoopRecord*>(region->loops->last->item)), 2);
    // Two quarter arcs of one circle become one.
    KernelList* quarters = Build({Line({0, 0}, {10, 0}), Arc({10, 0}, {0, 10}, std::tan(M_PI / 8)),
                                  Arc({0, 10}, {-10, 0}, std::tan(M_PI / 8)), Line({-10, 0}, {0, 0})});
    auto* q = static_cast<RegionRecord*>(quarters->first->item);
    MergeSmoothEdges(q);
    EXPECT_EQ(GetLoopEdgeCount(GetRegionOuterLoop(q)), 2);
    EXPECT_NEAR(RegionSignedArea(q), 50 * M_PI, 1e-9);
    // Passes that end where another ends are merged, the second turned round.
    KernelList* passes = NewList();
    Point2D end;
    AddLineToPasses({0, 0}, {5, 0}, passes, &end);
    // This line ends at (5,0), where the first ends. After the merge, the single pass runs (0,0),
    // (5,0), (10,0).
    AddLineToPasses({10, 0}, {5, 0}, passes, &end);
    EXPECT_EQ(GetListCount(passes), 2);
    MergeTouchingPasses(passes);
    ASSERT_EQ(GetListCount(passes), 1);
    Point2D e;
    LoopEndPoint(static_cast<LoopRecord*>(passes->first->item), &e);
    ExpectPointNear(e, 10, 0);
    FreeListAndItems(passes, FreeLoop);
    // A scan line that only touches a vertex gives no stroke.
    Point2D diamond[4] = {{0, -5}, {5, 0}, {0, 5}, {-5, 0}};
    LoopRecord* d = Keep(NewPolygonLoop(diamond, 4));
    // y = 5 meets only the top vertex (0,5), so no ends are returned. y = 0 gives the two ends −5
    // and 5, one stroke.
    ScanSegments* seg = FittedScanSegments(d, 5, 1, 1);
    ASSERT_NE(seg, nullptr);
    EXPECT_EQ(seg->count, 0);
    FreeScanSegments(seg);
    seg = FittedScanSegments(d, 0, 1, 1);
    EXPECT_EQ(seg->count, 2);
    FreeScanSegments(seg);
    Point2D first;
    // The levels are 0.5 plus multiples of 2: −5.5, −3.5, −1.5, 0.5, 2.5, 4.5, 6.5. That is seven,
    // reaching past the diamond's span of −5 to 5.
    EXPECT_EQ(ScanLineLayout(d, Point2D{0, 0.5}, 2, 1, 0, &first), 7); // -5.5 to 6.5
    EXPECT_NEAR(first.y, -5.5, 1e-12);
}

TEST_F(Zigzag, GeneratedPockets)
{
    std::vector<Shape> shapes = PocketShapes();
    double r = 1.0;
    std::mt19937 random(17);
    for (const Shape& shape : shapes) {
        for (double angle : {0.0, M_PI / 2, 0.6}) {
            // A step-over of 0.9 of the tool radius.
            double step = 0.9 * r;
            SCOPED_TRACE(shape.name + " at angle " + std::to_string(angle));
            KernelList* regions = PocketRegionsOf(*this, shape.Records(), r);
            ASSERT_GE(GetListCount(regions), 1);
            // Everything below is looked at in the turned frame: turned by -angle about the origin.
            Point2D origin{0, 0};
            std::vector<RegionRecord*> turned;
            std::vector<LoopRecord*> pieces;
            for (KernelListNode* n = regions->first; n != nullptr; n = n->next) {
                // Each copy is merged and turned by −angle so that the passes at this angle run
                // along x. This is the frame Monotone and ScanDecompose test in.
                RegionRecord* copy = Keep(CopyRegion(static_cast<RegionRecord*>(n->item)));
                MergeSmoothEdges(copy);
                RotateRegion(copy, origin, -angle);
                turned.push_back(copy);
                KernelList* parts = ScanDecompose(copy, 0, 0, nullptr);
                ASSERT_NE(parts, nullptr);
                double area = 0;
                for (LoopRecord* p : LoopsOf(parts)) {
                    area += LoopSignedArea(p);
                    EXPECT_TRUE(Monotone(p));
                    // The pieces are held through Keep, so only the list itself is freed below.
                    pieces.push_back(Keep(p));
                }
                EXPECT_NEAR(area, RegionSignedArea(copy), 1e-6);
                FreeList(parts);
            }
            auto inTurned = [&](const Point2D& p) {
                for (RegionRecord* t : turned)
                    if (PointInRegion(t, p) == PointInside)
                        return true;
                return false;
            };
            auto toWall = [&](const Point2D& p) {
                double d = HUGE_VAL;
                for (RegionRecord* t : turned)
                    for (KernelListNode* l = t->loops->first; l != nullptr; l = l->next)
                        d = std::min(d, DistanceToLoop(static_cast<LoopRecord*>(l->item), p));
                return d;
            };
            // The pieces cover the regions without overlap.
            BoundingBox turnedBox{1e9, 1e9, -1e9, -1e9};
            for (RegionRecord* t : turned)
                GrowBoxByBox(&turnedBox, GetRegionOuterLoop(t)->box);
            std::uniform_real_distribution<double> tx(turnedBox.xmin, turnedBox.xmax);
            std::uniform_real_distribution<double> ty(turnedBox.ymin, turnedBox.ymax);
            for (int i = 0; i < 60; ++i) {
                Point2D p{tx(random), ty(random)};
                if (!inTurned(p))
                    continue;
                int inside = 0;
                int touching = 0;
                for (LoopRecord* piece : pieces) {
                    int where = PointInLoop(piece, p);
                    inside += where == PointInside ? 1 : 0;
                    touching += where != PointOutside ? 1 : 0;
                }
                // A sample may be strictly inside one piece at most, and must be inside or on at
                // least one.
                EXPECT_LE(inside, 1) << p.x << " " << p.y;
                EXPECT_GE(touching, 1) << p.x << " " << p.y;
            }

            ToolPath* path = CreateToolPath();
            PathParams* params = PocketParams(step, r, nullptr);
            SetPathPassAngle(params, angle);
            EXPECT_EQ(BuildZigzagPocketPath(regions, params, path), 1);
            EXPECT_TRUE(CheckPocketPath(path, regions, step, false));
            // Cuts away from the walls run along the pass direction; within a piece no gap across
            // the strokes exceeds the step-over.
            std::vector<std::vector<double>> strokes(pieces.size());
            // Each cut loop is copied and turned into the same frame as the pieces.
            for (const LoopRecord* motion : LoopMotions(path)) {
                LoopRecord* copy = Keep(CopyLoopRange(motion, nullptr, nullptr));
                RotateLoop(copy, origin, -angle);
                for (KernelListNode* n = copy->edges->first; n != nullptr; n = n->next) {
                    auto* edge = static_cast<EdgeRecord*>(n->item);
                    Point2D a;
                    Point2D b;
                    Point2D mid;
                    EdgeStartPoint(edge, &a);
                    EdgeEndPoint(edge, &b);
                    EdgeMidPoint(edge, &mid);
                    bool line = edge->curve->kind == CurveKindLine;
                    bool along = line && std::fabs(b.y - a.y) <= 1e-6;
                    // Only edges whose midpoint lies within 1e-3 of a wall may run across the pass
                    // direction.
                    if (toWall(mid) > 1e-3) {
                        EXPECT_TRUE(along) << "a cut from " << a.x << " " << a.y << " to " << b.x << " " << b.y;
                    }
                    if (!along)
                        continue;
                    for (size_t k = 0; k < pieces.size(); ++k)
                        if (PointInLoop(pieces[k], mid) == PointInside)
                            strokes[k].push_back(mid.y);
                }
            }
            for (size_t k = 0; k < pieces.size(); ++k) {
                std::vector<double>& levels = strokes[k];
                // A piece taller than one step-over must receive at least two strokes.
                if (pieces[k]->box.ymax - pieces[k]->box.ymin > step) {
                    EXPECT_GE(levels.size(), 2u) << "piece " << k;
                }
                std::sort(levels.begin(), levels.end());
                for (size_t i = 1; i < levels.size(); ++i)
                    EXPECT_LE(levels[i] - levels[i - 1], step + 1e-6) << "strokes at " << levels[i - 1] << " and " << levels[i];
            }
            // Every point of the regions lies within the tool radius of a cut.
            BoundingBox box{1e9, 1e9, -1e9, -1e9};
            for (KernelListNode* n = regions->first; n != nullptr; n = n->next)
                GrowBoxByBox(&box, GetRegionOuterLoop(static_cast<RegionRecord*>(n->item))->box);
            std::uniform_real_distribution<double> ux(box.xmin, box.xmax);
            std::uniform_real_distribution<double> uy(box.ymin, box.ymax);
            for (int i = 0; i < 60; ++i) {
                Point2D p{ux(random), uy(random)};
                if (PointInRegionList(regions, p) != PointInside)
                    continue;
                EXPECT_LE(DistanceToPath(path, p), r + 1e-6) << p.x << " " << p.y;
            }
            FreeToolPath(path);
            FreePathParams(params);
        }
    }
}

} // namespace
