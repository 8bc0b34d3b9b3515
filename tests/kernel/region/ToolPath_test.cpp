/*
 * Exercises the path-parameter record and the tool path built from motions. It covers the record's
 * defaults, its setters and the lists it holds; pushing, reversing and freeing motions; appending
 * loop passes, joining two paths and finishing one; and walking a path step by step with a cursor.
 * Each test builds its paths with CreateToolPath and frees them with FreeToolPath. The expected
 * motion counts and kinds state which linking motions each call adds.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "kernel/curve/CurveBuild.h"
#include "kernel/curve/KernelList.h"
#include "kernel/region/OffsetOptions.h"
#include "kernel/region/PathParams.h"
#include "kernel/region/PointLocation.h"
#include "kernel/region/RegionBuild.h"
#include "kernel/region/ToolPath.h"
#include "tests/kernel/region/RegionTestSupport.h"

namespace {

using Paths = RegionFixture;

const MotionRecord* MotionAt(const ToolPath* path, int i)
{
    // Walks i links from the first motion with no bounds check, so i must be below the path's
    // motion count.
    KernelListNode* n = path->motions->first;
    while (i-- > 0)
        n = n->next;
    return static_cast<MotionRecord*>(n->item);
}

Point2D MotionPointOf(const MotionRecord* m)
{
    // Use this only on motions whose payload is a MotionPoint, as the plunges and retracts read
    // here are. The position motion checked after finishing carries a MotionSegment instead.
    return static_cast<MotionPoint*>(m->payload)->point;
}

LoopRecord* SquareLoop(double x0, double y0, double side)
{
    // The corners run counter-clockwise from (x0, y0), so the loop starts and closes at that
    // corner; the pass tests depend on this.
    Point2D p[4] = {{x0, y0}, {x0 + side, y0}, {x0 + side, y0 + side}, {x0, y0 + side}};
    return NewPolygonLoop(p, 4);
}

TEST_F(Paths, ParameterRecord)
{
    // Given a null record, the setter allocates one; every other field starts at the default
    // checked below.
    PathParams* p = SetPathStepOver(nullptr, 2.5);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(GetPathStepOver(p), 2.5);
    EXPECT_EQ(GetPathToolRadius(p), 0.0);
    EXPECT_EQ(GetPathOptionFlag(p), 1);
    EXPECT_EQ(GetPathOptions(p), 1);
    EXPECT_EQ(GetPathExtraByte3(p), 1);
    EXPECT_EQ(GetPathExtraCount(p), 1);
    EXPECT_EQ(GetPathExtraPoint1Mode(p), 1);
    // The default gap tolerance is derived from the kernel epsilon and GapFactor.
    EXPECT_EQ(GetPathGapTolerance(p), GapFactor * KernelEps);
    Point2D start;
    EXPECT_EQ(GetPathStartPoint(p, &start), 0);
    EXPECT_EQ(SetPathStartPoint(p, {3, 4}), p);
    EXPECT_EQ(GetPathStartPoint(p, &start), 1);
    ExpectPointNear(start, 3, 4);
    ClearPathStartPoint(p);
    EXPECT_EQ(GetPathStartPoint(p, &start), 0);
    // Options are combined with OR: 1 | 6 gives 7. After link-by-radius is set with 7, the test
    // expects the options back at 1 and the link flag set.
    OrPathOptions(p, 6);
    EXPECT_EQ(GetPathOptions(p), 7);
    SetPathLinkByRadius(p, 7);
    EXPECT_EQ(GetPathOptions(p), 1);
    EXPECT_TRUE(IsPathLinkByRadius(p));
    SetPathExtraPoint1(p, {1, 1});
    // A null out pointer is accepted, and the getter still reports the point as present.
    EXPECT_EQ(GetPathExtraPoint1(p, nullptr), 1);
    SetPathExtraPoint1Mode(p, 2);
    // With mode 2, the first extra point is reported as absent even though it was set.
    EXPECT_EQ(GetPathExtraPoint1(p, &start), 0);
    SetPathExtraPoint2(p, {5, 6});
    EXPECT_EQ(GetPathExtraPoint2(p, &start), 1);
    SetPathExtraValue7(p, 0.25);
    EXPECT_EQ(GetPathExtraValue7(p), 0.25);
    // Boundary curves are copies; overrides move over.
    CurveRecord* line = NewLineCurve({0, 0}, {1, 0});
    AddPathBoundaryCurve(p, line);
    // Freeing the original right after adding it must leave the record's copy readable, ending at
    // (1, 0).
    FreeCurve(line);
    ASSERT_EQ(GetListCount(GetPathBoundaryCurves(p)), 1);
    Point2D e;
    CurveEndPoint(static_cast<CurveRecord*>(GetPathBoundaryCurves(p)->first->item), &e);
    ExpectPointNear(e, 1, 0);
    AddPathOffsetOverride(p, nullptr, {2, 2}, 1.5);
    KernelList* more = NewList();
    AddOffsetOverride(nullptr, nullptr, 3.0, more);
    AddPathOffsetOverrides(p, more);
    // The plural call empties `more` into the record, so the record ends with the single override
    // plus the moved one.
    EXPECT_EQ(GetListCount(more), 0);
    FreeList(more);
    EXPECT_EQ(GetListCount(GetPathOffsetOverrides(p)), 2);
    FreePathParams(p);
    // Freeing a null record must be accepted.
    FreePathParams(nullptr);
}

TEST_F(Paths, MotionsReverseAndReportTheirPoints)
{
    ToolPath* path = CreateToolPath();
    Point2D a{0, 0};
    Point2D b{4, 0};
    PushPlungeMotion(path, false, &a);
    PushLoopMotion(path, false, SquareLoop(0, 0, 4));
    PushRetractMotion(path, false, &b);
    // Reversal flips both order and kind. The retract at b becomes the opening plunge at (4, 0),
    // the plunge at a becomes the closing retract, and the counter-clockwise square turns
    // clockwise.
    ReverseToolPath(path);
    EXPECT_EQ(MotionAt(path, 0)->kind, MotionPlunge);
    ExpectPointNear(MotionPointOf(MotionAt(path, 0)), 4, 0);
    EXPECT_EQ(MotionAt(path, 1)->kind, MotionLoop);
    EXPECT_EQ(LoopOrientation(static_cast<LoopRecord*>(MotionAt(path, 1)->payload)), LoopClockwise);
    EXPECT_EQ(MotionAt(path, 2)->kind, MotionRetract);
    ExpectPointNear(MotionPointOf(MotionAt(path, 2)), 0, 0);
    FreeToolPath(path);
    // An entry reversed is a retract, and back a plunge.
    MotionRecord* entry = NewKind1Motion(&a);
    ReverseMotion(entry);
    EXPECT_EQ(entry->kind, MotionRetract);
    ReverseMotion(entry);
    EXPECT_EQ(entry->kind, MotionPlunge);
    FreeMotion(entry);
    // The last point skips a retract.
    path = CreateToolPath();
    Point2D c{7, 7};
    PushFeedMoveMotion(path, false, &a, &c);
    PushRetractMotion(path, false, &b);
    Point2D last;
    ASSERT_EQ(GetToolPathLastPoint(path, &last), 1);
    ExpectPointNear(last, 7, 7);
    // The first point is the feed move's start, (0, 0), not its end.
    ASSERT_EQ(GetToolPathFirstPoint(path, &last), 1);
    ExpectPointNear(last, 0, 0);
    FreeToolPath(path);
    // Texts keep at most 127 bytes.
    std::string longText(200, 'x');
    MotionRecord* text = NewTextMotion(longText.c_str(), 5);
    auto* payload = static_cast<MotionTextPayload*>(text->payload);
    EXPECT_EQ(std::strlen(payload->text), 127u);
    // The number is stored unchanged alongside the truncated text.
    EXPECT_EQ(payload->number, 5);
    FreeMotion(text);
    int freed = 0;
    // The free callback receives the data pointer and must run exactly once when the motion is
    // freed.
    MotionRecord* user = NewUserMotion(3, &freed, [](void* data) { ++*static_cast<int*>(data); });
    FreeMotion(user);
    EXPECT_EQ(freed, 1);
}

TEST_F(Paths, PassesJoinAndFinish)
{
    ToolPath* path = CreateToolPath();
    // Finishing an empty path succeeds and adds nothing.
    EXPECT_EQ(FinishToolPath(path), 1);
    EXPECT_EQ(GetToolPathMotionCount(path), 0);
    // With no start point or position given, the pass adds a position move, a plunge and the loop,
    // and marks the loop as emitted.
    EXPECT_EQ(AppendLoopPass(SquareLoop(0, 0, 4), nullptr, nullptr, path), 1);
    ASSERT_EQ(GetToolPathMotionCount(path), 3);
    EXPECT_EQ(MotionAt(path, 0)->kind, MotionPosition);
    EXPECT_EQ(MotionAt(path, 1)->kind, MotionPlunge);
    EXPECT_EQ(MotionAt(path, 2)->kind, MotionLoop);
    EXPECT_NE(static_cast<LoopRecord*>(MotionAt(path, 2)->payload)->flags & LoopEmitted, 0u);
    // A second loop starting where the first ended: only its loop.
    EXPECT_EQ(AppendLoopPass(SquareLoop(0, 0, 2), nullptr, nullptr, path), 1);
    EXPECT_EQ(GetToolPathMotionCount(path), 4);
    // Elsewhere: up, across and down.
    LoopRecord* far = SquareLoop(10, 10, 2);
    // Halfway along the first edge, from (10, 10) to (12, 10), which is the given point (11, 10).
    LoopPosition mid{GetLoopFirstEdge(far), {0.5, 1}};
    Point2D p{11, 10};
    EXPECT_EQ(AppendLoopPass(far, &p, &mid, path), 1);
    // Four more motions, checked as a retract, a position and then a motion at (11, 10).
    EXPECT_EQ(GetToolPathMotionCount(path), 8);
    EXPECT_EQ(MotionAt(path, 4)->kind, MotionRetract);
    EXPECT_EQ(MotionAt(path, 5)->kind, MotionPosition);
    ExpectPointNear(MotionPointOf(MotionAt(path, 6)), 11, 10);
    // Another path joined where this one ended continues without a jump.
    ToolPath* other = CreateToolPath();
    Point2D q{11, 10};
    Point2D r{12, 10};
    PushFeedMoveMotion(other, false, &q, &r);
    // The far loop closes where it started, at (11, 10), which is where `other` begins. So only
    // its feed move is carried over, and `other` is left empty.
    EXPECT_EQ(JoinToolPaths(path, other), 1);
    EXPECT_EQ(GetToolPathMotionCount(other), 0);
    EXPECT_EQ(GetToolPathMotionCount(path), 9);
    FreeToolPath(other);
    // Finishing adds a retract and a closing position whose second point is absent, taking the
    // count from 9 to 11.
    EXPECT_EQ(FinishToolPath(path), 1);
    EXPECT_EQ(MotionAt(path, 9)->kind, MotionRetract);
    EXPECT_EQ(MotionAt(path, 10)->kind, MotionPosition);
    EXPECT_EQ(static_cast<MotionSegment*>(MotionAt(path, 10)->payload)->secondGiven, 0);
    // A path that already ends with a retract gets only the end marker.
    ToolPath* up = CreateToolPath();
    PushRetractMotion(up, false, &p);
    PushFeedMoveMotion(up, false, &p, &q);
    PushRetractMotion(up, false, &q);
    FinishToolPath(up);
    EXPECT_EQ(GetToolPathMotionCount(up), 4);
    EXPECT_EQ(MotionAt(up, 3)->kind, MotionPosition);
    FreeToolPath(up);
    FreeToolPath(path);
}

TEST_F(Paths, StepCursor)
{
    ToolPath* path = CreateToolPath();
    Point2D a{0, 0};
    PushPlungeMotion(path, false, &a);
    KernelList* edges = NewList();
    AppendItem(edges, NewEdge(nullptr, NewLineCurve({0, 0}, {4, 0}), 1));
    AppendItem(edges, NewEdge(nullptr, NewArcCurveFromBulge({0, 0}, {4, 0}, 1), -1)); // turning +1, run backwards
    PushLoopMotion(path, false, NewLoop(nullptr, edges));
    PathCursor* cursor = NewPathCursor();
    ASSERT_EQ(ResetPathCursor(path, cursor), 1);
    std::vector<int> codes;
    // NextPathStep returns 3 for each step it yields. The test expects three codes, 0, 10 and 12,
    // for the plunge and the loop's two edges, with the cursor's direction left at -1, the sign
    // the arc edge was added with.
    while (NextPathStep(path, cursor) == 3)
        codes.push_back(cursor->step);
    EXPECT_EQ(codes, (std::vector<int>{0, 10, 12}));
    EXPECT_EQ(cursor->direction, -1);
    ToolPath* empty = CreateToolPath();
    // Resetting on a path with no motions fails with -4.
    EXPECT_EQ(ResetPathCursor(empty, cursor), -4);
    FreeToolPath(empty);
    FreePathCursor(cursor);
    FreeToolPath(path);
}

} // namespace
