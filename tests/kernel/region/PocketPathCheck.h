#pragma once
// The pocket milling call sequence on a set of contours, and the checks every pocket path must
// pass: it begins with a plunge, the tool position is continuous from motion to motion, every
// loop is closed, made of lines and arcs and lies in the regions, feed links are no longer than
// the step-over and keep inside the regions (a link across an island's band cuts into it), the
// tool goes down only in the regions, and it ends with a retract and the end marker.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "kernel/curve/KernelList.h"
#include "kernel/curve/Tolerance.h"
#include "kernel/region/LoopEditing.h"
#include "kernel/region/LoopQueries.h"
#include "kernel/region/PathParams.h"
#include "kernel/region/PocketRegions.h"
#include "kernel/region/PointLocation.h"
#include "kernel/region/RegionOffset.h"
#include "kernel/region/ToolPath.h"
#include "tests/kernel/region/RegionTestSupport.h"

// Regions as pocket milling prepares them: tolerance 1e-6, built with the gap 0.0001, mark 1,
// merged, offset inwards by the tool radius plus the allowance. *failed (when given) tells whether
// the regions could not be built or an offset failed.
inline KernelList* PocketRegionsOf(RegionFixture& fixture, const std::vector<Segment>& records, double inset, bool* failed = nullptr)
{
    SetKernelTolerance(1e-6);
    if (failed != nullptr)
        *failed = true;
    KernelList* built = fixture.Regions();
    if (BuildRegionsFromCurves(fixture.Curves(records), nullptr, 0.0, 0.0001, built) <= 0)
        return fixture.Regions();
    ForEachItem(built, MarkRegionEdges1);
    MergeRegionListEdges(built);
    KernelList* out = fixture.Regions();
    bool offsetFailed = false;
    for (KernelListNode* n = built->first; n != nullptr; n = n->next)
        offsetFailed = OffsetRegionList(static_cast<RegionRecord*>(n->item), -inset, nullptr, out) == nullptr || offsetFailed;
    if (failed != nullptr)
        *failed = offsetFailed;
    return out;
}

// Parameters as pocket milling sets them.
inline PathParams* PocketParams(double step, double radius, const Point2D* start)
{
    PathParams* params = CreatePathParams();
    if (start != nullptr)
        SetPathStartPoint(params, *start);
    SetPathStepOver(params, step);
    SetPathToolRadius(params, radius);
    SetPathChainFlag(params, 1);
    SetPathOptionFlag(params, 1);
    SetPathLinkByRadius(params, 0);
    return params;
}

inline std::vector<const MotionRecord*> Motions(const ToolPath* path)
{
    std::vector<const MotionRecord*> out;
    for (KernelListNode* n = path->motions->first; n != nullptr; n = n->next)
        out.push_back(static_cast<MotionRecord*>(n->item));
    return out;
}

inline std::vector<const LoopRecord*> LoopMotions(const ToolPath* path)
{
    std::vector<const LoopRecord*> out;
    for (const MotionRecord* m : Motions(path))
        if (m->kind == MotionLoop)
            out.push_back(static_cast<const LoopRecord*>(m->payload));
    return out;
}

// The distance by which p lies outside the regions (0 inside them).
inline double DistanceOutsideRegions(const KernelList* regions, const Point2D& p)
{
    if (PointInRegionList(regions, p) != PointOutside)
        return 0.0;
    double d = HUGE_VAL;
    for (KernelListNode* r = regions->first; r != nullptr; r = r->next)
        for (KernelListNode* l = static_cast<RegionRecord*>(r->item)->loops->first; l != nullptr; l = l->next)
            d = std::min(d, DistanceToLoop(static_cast<LoopRecord*>(l->item), p));
    return d;
}

// The straight move's deepest point outside the regions, sampled every 0.01 of its length and at
// least 64 times.
inline double SegmentOutsideRegions(const KernelList* regions, const Point2D& a, const Point2D& b, Point2D* worst)
{
    int n = std::max(64, static_cast<int>(std::ceil(Distance2D(a, b) / 0.01)));
    double most = 0.0;
    for (int k = 0; k <= n; ++k) {
        Point2D p{a.x + (b.x - a.x) * k / n, a.y + (b.y - a.y) * k / n};
        double d = DistanceOutsideRegions(regions, p);
        if (d > most) {
            most = d;
            *worst = p;
        }
    }
    return most;
}

inline ::testing::AssertionResult CheckPocketPath(const ToolPath* path, const KernelList* regions, double step, bool closedLoops = true)
{
    double tol = 1e-6;
    std::vector<const MotionRecord*> motions = Motions(path);
    // A position from nowhere may lead to the first plunge.
    if (!motions.empty() && motions.front()->kind == MotionPosition &&
        !static_cast<const MotionSegment*>(motions.front()->payload)->firstGiven)
        motions.erase(motions.begin());
    if (motions.size() < 3)
        return ::testing::AssertionFailure() << "only " << motions.size() << " motions";
    if (motions.front()->kind != MotionPlunge)
        return ::testing::AssertionFailure() << "the path does not begin with a plunge";
    const MotionRecord* last = motions.back();
    if (last->kind != MotionPosition || static_cast<MotionSegment*>(last->payload)->secondGiven)
        return ::testing::AssertionFailure() << "no end marker";
    if (motions[motions.size() - 2]->kind != MotionRetract)
        return ::testing::AssertionFailure() << "no retract before the end marker";
    Point2D at = static_cast<MotionPoint*>(motions.front()->payload)->point;
    auto same = [&](const Point2D& p) { return Distance2D(p, at) <= tol; };
    for (size_t i = 0; i < motions.size(); ++i) {
        const MotionRecord* m = motions[i];
        switch (m->kind) {
        case MotionPlunge:
        case MotionEntry:
        case MotionRetract: {
            const auto* p = static_cast<MotionPoint*>(m->payload);
            if (!p->given || !same(p->point))
                return ::testing::AssertionFailure() << "motion " << i << " (kind " << int(m->kind) << ") is not where the tool is";
            if (m->kind != MotionRetract && DistanceOutsideRegions(regions, p->point) > tol)
                return ::testing::AssertionFailure() << "plunge " << i << " (kind " << int(m->kind) << ") lies outside the regions at "
                                                     << p->point.x << " " << p->point.y;
            break;
        }
        case MotionFeed:
        case MotionPosition: {
            const auto* s = static_cast<MotionSegment*>(m->payload);
            if (i + 1 == motions.size())
                break; // the end marker
            if (!s->firstGiven || !s->secondGiven || !same(s->first))
                return ::testing::AssertionFailure() << "motion " << i << " does not start where the tool is";
            if (m->kind == MotionFeed && Distance2D(s->first, s->second) > step + tol)
                return ::testing::AssertionFailure() << "feed " << i << " is " << Distance2D(s->first, s->second) << " long";
            Point2D worst;
            double out = m->kind == MotionFeed ? SegmentOutsideRegions(regions, s->first, s->second, &worst) : 0.0;
            if (out > tol)
                return ::testing::AssertionFailure() << "feed " << i << " leaves the regions by " << out << " at " << worst.x << " "
                                                     << worst.y;
            at = s->second;
            break;
        }
        case MotionLoop: {
            const auto* loop = static_cast<const LoopRecord*>(m->payload);
            Point2D s;
            Point2D e;
            if (!LoopStartPoint(loop, &s) || !same(s))
                return ::testing::AssertionFailure() << "loop " << i << " does not start where the tool is";
            if (closedLoops && !loop->closed)
                return ::testing::AssertionFailure() << "loop " << i << " is open";
            auto valid = ValidateLoop(loop, 1e-4);
            if (!valid)
                return valid << " (loop motion " << i << ")";
            for (KernelListNode* n = loop->edges->first; n != nullptr; n = n->next) {
                auto* edge = static_cast<EdgeRecord*>(n->item);
                for (int k = 0; k <= 4; ++k) {
                    CurveParam u{edge->curve->start.t + (edge->curve->end.t - edge->curve->start.t) * k / 4, 0};
                    FixParamSegment(edge->curve, &u);
                    Point2D p;
                    EdgePointAt(edge, u, &p);
                    if (DistanceOutsideRegions(regions, p) > tol)
                        return ::testing::AssertionFailure() << "loop " << i << " leaves the regions at " << p.x << " " << p.y;
                }
            }
            LoopEndPoint(loop, &e);
            at = e;
            break;
        }
        default:
            return ::testing::AssertionFailure() << "unexpected motion kind " << int(m->kind);
        }
    }
    return ::testing::AssertionSuccess();
}

// The distance from the point to the nearest cut of the path.
inline double DistanceToPath(const ToolPath* path, const Point2D& p)
{
    double best = HUGE_VAL;
    for (const LoopRecord* loop : LoopMotions(path)) {
        double d = DistanceToLoop(loop, p);
        if (d >= 0.0 && d < best)
            best = d;
    }
    return best;
}
