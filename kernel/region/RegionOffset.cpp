#include "kernel/region/RegionOffset.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "kernel/curve/CurveBuild.h"
#include "kernel/curve/CurveOperations.h"
#include "kernel/curve/CurveRecord.h"
#include "kernel/curve/KernelList.h"
#include "kernel/curve/Tolerance.h"
#include "kernel/region/ConvexOffset.h"
#include "kernel/region/EdgeReadAhead.h"
#include "kernel/region/IndexedEdges.h"
#include "kernel/region/MeetingLoops.h"
#include "kernel/region/OffsetCore.h"
#include "kernel/region/OffsetCorners.h"
#include "kernel/region/OffsetOptions.h"
#include "kernel/region/PointLocation.h"
#include "kernel/region/RegionBoolean.h"
#include "kernel/region/RegionBuild.h"

namespace {

bool AppendLoop(KernelList* list, LoopRecord* loop)
{
    if (AppendItem(list, loop) != nullptr)
        return true;
    FreeLoop(loop);
    return false;
}

// Appends a line edge to the end (or the front) of a loop.
bool AddLine(LoopRecord* loop, const Point2D& p, const Point2D& q, bool atFront)
{
    CurveRecord* line = NewLineCurve(p, q);
    if (line == nullptr)
        return false;
    if (AddCurveAsEdge(loop, line, 1, 0, !atFront) == nullptr) {
        FreeCurve(line);
        return false;
    }
    return true;
}

// The arc, or the lines along its control polygon when the options ask for corners.
bool AddBridgeArc(LoopRecord* loop, CurveRecord* arc, const OffsetOptions* options)
{
    if (options == nullptr || options->cornerStyle == 0) {
        if (AddCurveAsEdge(loop, arc, 1, 0, true) == nullptr) {
            FreeCurve(arc);
            return false;
        }
        return true;
    }
    Point2D pts[4];
    int count = GetArcControlPolygon(arc, options->cornerStyle == 1 ? 3 : 4, pts);
    FreeCurve(arc);
    bool ok = true;
    for (int i = 0; i + 1 < count; ++i)
        if (!PointsEqual(pts[i], pts[i + 1]))
            ok = AddLine(loop, pts[i], pts[i + 1], false) && ok;
    return ok;
}

// The largest coordinate of a loop's box.
double LoopBoxMagnitude(const LoopRecord* loop)
{
    const BoundingBox& b = loop->box;
    return std::fmax(std::fmax(std::fabs(b.xmin), std::fabs(b.xmax)), std::fmax(std::fabs(b.ymin), std::fabs(b.ymax)));
}

// The tolerance of an offset by d of loops whose largest coordinate is given: far from the
// origin it grows with the coordinates of the source and the result, as a Boolean's does.
double OffsetTolerance(double magnitude, double d)
{
    return ToleranceForMagnitude(magnitude + std::fabs(d));
}

// The running turn of an edge: the signed sweep of an arc, 0 for a line.
double EdgeTurn(const EdgeRecord* edge)
{
    Point2D centre;
    double radius = 0.0;
    double start = 0.0;
    double sweep = 0.0;
    int direction = 0;
    if (edge->curve == nullptr || edge->curve->kind != CurveKindArc ||
        !GetArcCurveGeometry(edge->curve, &centre, &radius, &start, &sweep, &direction))
        return 0.0;
    return std::fabs(sweep) * direction * edge->direction;
}

double RegionMagnitude(const RegionRecord* region)
{
    double m = 0.0;
    for (KernelListNode* n = region->loops->first; n != nullptr; n = n->next)
        m = std::fmax(m, LoopBoxMagnitude(static_cast<LoopRecord*>(n->item)));
    return m;
}

// A line or arc edge of a loop as it runs, and the edge it came from; for an arc its circle and
// its sweep in the running direction (positive counter-clockwise).
struct RunningPiece {
    const EdgeRecord* edge;
    uint8_t kind; // CurveKindLine, CurveKindArc, or another kind that never makes a spike
    Point2D from;
    Point2D to;
    Point2D centre;
    double radius;
    double sweep;
};

RunningPiece PieceOfEdge(const EdgeRecord* e)
{
    RunningPiece p{e, CurveKindCorner, {0, 0}, {0, 0}, {0, 0}, 0.0, 0.0};
    if (e->curve == nullptr || !EdgeStartPoint(e, &p.from) || !EdgeEndPoint(e, &p.to))
        return p;
    if (e->curve->kind == CurveKindLine) {
        p.kind = CurveKindLine;
        return p;
    }
    int direction = 0;
    double sweep = 0.0;
    if (e->curve->kind == CurveKindArc && GetArcCurveCentre(e->curve, &p.centre) && GetArcCurveRadius(e->curve, &p.radius) &&
        GetArcCurveSweep(e->curve, &sweep) && GetArcCurveDirection(e->curve, &direction) && p.radius > KernelEps) {
        p.kind = CurveKindArc;
        p.sweep = std::fabs(sweep) * direction * (e->direction == -1 ? -1 : 1);
    }
    return p;
}

// Whether b runs back from the end of a along a: a spike, out and back. Two lines run back along
// one line; two arcs run back along one circle, turning opposite ways.
bool RunsBackOver(const RunningPiece& a, const RunningPiece& b)
{
    if (a.kind != b.kind || Distance2D(a.to, b.from) > KernelEps)
        return false;
    if (a.kind == CurveKindArc)
        return a.sweep * b.sweep < 0.0 && Distance2D(a.centre, b.centre) <= KernelEps && std::fabs(a.radius - b.radius) <= KernelEps;
    if (a.kind != CurveKindLine)
        return false;
    Point2D u{a.to.x - a.from.x, a.to.y - a.from.y};
    Point2D v{b.to.x - b.from.x, b.to.y - b.from.y};
    double lu = VectorLength(u);
    double lv = VectorLength(v);
    return lu > 0.0 && lv > 0.0 && DotProduct(u, v) < 0.0 && std::fabs(CrossProduct(u, v)) <= KernelEps * std::fmax(lu, lv);
}

// a followed by b that runs back over it becomes what is left of the two: the line, or the arc of
// the two sweeps' sum, from a's start to b's end. False when nothing is left.
bool MergeSpike(RunningPiece& a, const RunningPiece& b)
{
    a.to = b.to;
    a.edge = nullptr; // drawn anew
    if (a.kind == CurveKindArc) {
        a.sweep += b.sweep;
        return std::fabs(a.sweep) * a.radius > KernelEps && Distance2D(a.from, a.to) > KernelEps;
    }
    return Distance2D(a.from, a.to) > KernelEps;
}

// A closed loop whose lines or arcs run out and back along themselves somewhere (a spike, a slit
// drawn as a line or an arc there and back) bounds no area along the spike: a copy of it with
// every spike taken away (a piece and the piece back over it become what is left between the
// first's start and the second's end, or nothing), or null when it has none. The copy keeps the
// loop's records, marks and sources; a piece drawn anew takes the first one's edge's.
LoopRecord* LoopWithoutSpikes(const LoopRecord* loop)
{
    if (loop == nullptr || !loop->closed || loop->edges == nullptr || loop->edges->count < 2)
        return nullptr;
    std::vector<RunningPiece> items;
    items.reserve(static_cast<size_t>(loop->edges->count));
    for (KernelListNode* n = loop->edges->first; n != nullptr; n = n->next)
        items.push_back(PieceOfEdge(static_cast<EdgeRecord*>(n->item)));
    bool any = false;
    for (size_t i = 0; i < items.size() && !any; ++i)
        any = RunsBackOver(items[i], items[(i + 1) % items.size()]);
    if (!any)
        return nullptr;
    // Each piece taken onto the stack cancels with the one before it while they make a spike;
    // the last and the first likewise where the loop closes. A piece drawn anew remembers the
    // edge it began as.
    std::vector<RunningPiece> kept;
    std::vector<const EdgeRecord*> origins;
    for (const RunningPiece& item : items) {
        kept.push_back(item);
        origins.push_back(item.edge);
        while (kept.size() >= 2 && RunsBackOver(kept[kept.size() - 2], kept.back())) {
            RunningPiece b = kept.back();
            kept.pop_back();
            origins.pop_back();
            if (!MergeSpike(kept.back(), b)) {
                kept.pop_back();
                origins.pop_back();
            }
        }
    }
    while (kept.size() >= 2 && RunsBackOver(kept.back(), kept.front())) {
        RunningPiece b = kept.front();
        kept.erase(kept.begin());
        origins.erase(origins.begin());
        if (!MergeSpike(kept.back(), b)) {
            kept.pop_back();
            origins.pop_back();
        }
    }
    KernelList* edges = NewList();
    if (edges == nullptr)
        return nullptr;
    auto freeEdges = [&]() { FreeListAndItems(edges, [](void* x) { FreeEdge(static_cast<EdgeRecord*>(x)); }); };
    for (size_t i = 0; i < kept.size(); ++i) {
        const RunningPiece& item = kept[i];
        EdgeRecord* e = CopyEdge(origins[i]);
        if (e != nullptr && item.edge == nullptr) {
            CurveRecord* curve = item.kind == CurveKindArc ? NewArcCurveFromBulge(item.from, item.to, std::tan(item.sweep / 4.0))
                                                           : NewLineCurve(item.from, item.to);
            if (curve == nullptr) {
                FreeEdge(e);
                e = nullptr;
            } else {
                FreeEdgeCurve(e);
                e->curve = curve;
                e->direction = 1;
            }
        }
        if (e == nullptr || AppendItem(edges, e) == nullptr) {
            FreeEdge(e);
            freeEdges();
            return nullptr;
        }
    }
    LoopRecord* copy = NewLoop(nullptr, edges);
    if (copy == nullptr) {
        freeEdges();
        return nullptr;
    }
    copy->closed = kept.empty() ? 0 : 1;
    copy->flags = loop->flags;
    copy->source = loop->source != nullptr ? loop->source : const_cast<LoopRecord*>(loop);
    copy->sourceSerial = loop->source != nullptr ? loop->sourceSerial : loop->serial;
    return copy;
}

// Whether a closed loop offset by d towards what it bounds, of which nothing came, leaves there a
// remnant the offset cannot draw: an arc bending that way whose offset shrinks to a radius above
// KernelTol but within KernelEps (which the offset takes for a point), about a centre that lies
// as deep in the loop as the arc's radius, so that a circle of more than the tolerance is left.
bool LeavesUndrawnRemnant(const LoopRecord* loop, double d)
{
    double e = std::fabs(d);
    for (KernelListNode* n = loop->edges->first; n != nullptr; n = n->next) {
        auto* edge = static_cast<EdgeRecord*>(n->item);
        Point2D centre;
        double radius = 0.0;
        double start = 0.0;
        double sweep = 0.0;
        int direction = 0;
        if (EdgeTurn(edge) * d >= 0.0 || !GetArcCurveGeometry(edge->curve, &centre, &radius, &start, &sweep, &direction))
            continue;
        // More than the tolerance beyond the rounding of the radius and the distance.
        double rounding = 16.0 * std::numeric_limits<double>::epsilon() * (radius + std::fabs(centre.x) + std::fabs(centre.y));
        double rest = radius - e;
        if (rest > KernelTol + rounding && rest <= KernelEps && DistanceToLoop(loop, centre) >= radius - KernelTol)
            return true;
    }
    return false;
}

} // namespace

void AddLoopOutlineMeasures(const LoopRecord* loop, OutlineMeasures* m)
{
    if (loop == nullptr || loop->edges == nullptr)
        return;
    for (KernelListNode* n = loop->edges->first; n != nullptr; n = n->next) {
        auto* e = static_cast<EdgeRecord*>(n->item);
        KernelListNode* following = n->next != nullptr ? n->next : (loop->closed ? loop->edges->first : nullptr);
        m->length += e->curve != nullptr ? CurveLength(e->curve) : 0.0;
        m->inwardArcTurn += std::max(0.0, -EdgeTurn(e));
        Point2D t1;
        Point2D t2;
        if (following != nullptr && EdgeEndTangent(e, &t1) && EdgeStartTangent(static_cast<EdgeRecord*>(following->item), &t2)) {
            double turn = std::max(0.0, -std::atan2(CrossProduct(t1, t2), DotProduct(t1, t2)));
            m->inwardCornerTurn += turn;
            m->largestCornerTurn = std::max(m->largestCornerTurn, turn);
            if (turn > 0.0)
                ++m->corners;
        }
    }
}

bool KeepOffsetLoop(const LoopRecord* source, const LoopRecord* result, double d, const OffsetOptions* options, OffsetCorners& corners)
{
    if (source->closed && !result->closed)
        return false;
    Point2D s;
    if (!LoopStartPoint(result, &s))
        return false;
    return IsAtOffsetDistance(source, d, options, corners, s) != 0;
}

namespace {

// ReverseLoop(source) and then KeepOffsetLoop, the source turned in the walk of its side test.
bool KeepOffsetLoopTurningSourceBack(LoopRecord* source, const LoopRecord* result, double d, const OffsetOptions* options,
                                     OffsetCorners& corners)
{
    Point2D s;
    if ((source->closed && !result->closed) || !LoopStartPoint(result, &s)) {
        ReverseLoop(source);
        return false;
    }
    return IsAtOffsetDistanceTurningSourceBack(source, d, options, corners, s) != 0;
}

} // namespace

KernelList* OffsetLoop(LoopRecord* loop, double d, const OffsetOptions* options, KernelList* out)
{
    if (out == nullptr)
        out = NewList();
    if (out == nullptr || loop == nullptr || loop->edges == nullptr || loop->edges->count == 0)
        return out;
    ScopedTolerance scaled(OffsetTolerance(LoopBoxMagnitude(loop), d));
    double gap = ChainGap();
    CloseLoopGaps(loop, gap);
    double c = EffectiveOffsetDistance(d, options);
    if (std::fabs(c) <= KernelEps) {
        LoopRecord* copy = CopyLoopRange(loop, nullptr, nullptr);
        if (copy == nullptr)
            return nullptr;
        copy->closed = loop->closed;
        AppendLoop(out, copy);
        return out;
    }
    bool withOverrides = options != nullptr && options->overrides != nullptr;
    // A spike bounds nothing: the loop is offset without its spikes.
    if (!withOverrides)
        if (LoopRecord* plain = LoopWithoutSpikes(loop)) {
            KernelListNode* last = out->last;
            // Nothing left of a loop that is all spikes: it bounds nothing, and has no offset.
            bool done = !plain->closed || OffsetLoop(plain, d, options, out) != nullptr;
            for (KernelListNode* n = last != nullptr ? last->next : out->first; n != nullptr; n = n->next) {
                auto* result = static_cast<LoopRecord*>(n->item);
                result->source = plain->source;
                result->sourceSerial = plain->sourceSerial;
            }
            FreeLoop(plain);
            return done ? out : nullptr;
        }
    bool reversed = c < 0.0;
    if (reversed)
        ReverseLoop(loop);
    KernelList* workIn = withOverrides ? NewList() : nullptr;
    KernelList* workOut = withOverrides ? NewList() : nullptr;
    auto cleanup = [&]() {
        FreeOffsetOverrideList(workIn);
        FreeOffsetOverrideList(workOut);
        workIn = nullptr;
        workOut = nullptr;
    };
    // Decided on the loop as it runs now, before anything is made of it.
    bool rawIsResult = !withOverrides && OffsetIsRawChain(loop, std::fabs(d), options);
    KernelList* loops = nullptr;
    if (!withOverrides && loop->closed) {
        // The walk starts at an edge whose offset is made: the offsets beside a lost one are cut
        // and met across it from the one before it, which the walk must make first.
        EdgeRecord* start = GetLoopFirstEdge(loop);
        EdgeRecord* made = FirstEdgeWithOffset(loop, d);
        bool turned = made != nullptr && made != start && (loop->links == nullptr || loop->links->count == 0) &&
                      RotateLoopStartToEdge(loop, made);
        loops = OffsetClosedLoopChains(loop, d, options);
        if (turned)
            RotateLoopStartToEdge(loop, start);
    } else {
        KernelList* edges = CopyLoopForOffset(loop, d, withOverrides ? options->overrides : nullptr, workIn);
        KernelList* chains = edges != nullptr ? BuildRawOffsetChains(loop, edges, d, workIn, workOut) : nullptr;
        FreeOffsetOverrideList(workIn);
        workIn = nullptr;
        loops = chains != nullptr ? OffsetChainEdges(chains, std::fabs(d), options, workOut) : nullptr;
    }
    if (loops == nullptr) {
        if (reversed)
            ReverseLoop(loop);
        cleanup();
        return nullptr;
    }
    if (workOut != nullptr && c > 0.0)
        JoinOffsetPieces(loops, loop->closed != 0, d, options, workOut);
    cleanup();
    OffsetCorners corners(loop, std::fabs(d), options); // of the loop as it runs now, drawn when first needed
    KernelListNode* before = out->last;
    if (!rawIsResult || !TakeRawOffsetChain(loop, std::fabs(d), options, corners, loops, out)) {
        RemoveOffsetSelfIntersections(loop, std::fabs(d), options, corners, loops);
        AssembleOffsetLoops(loops, out);
    }
    FreeListAndItems(loops, FreeLoop);
    // The results are tested against the corners of the loop by d as it runs after turning back.
    // Those are the polygons of the loop by |d| as it runs now, unless the options give single
    // edges other distances and d is not positive (the corners of a loop turned round for the
    // test take no edge's own distance): then they are drawn apart, else these are drawn now,
    // before the loop turns back, and serve both.
    bool sameCorners = options == nullptr || options->overrides == nullptr || options->overrides->count == 0 || d > KernelEps;
    if (sameCorners)
        for (KernelListNode* n = before != nullptr ? before->next : out->first; n != nullptr; n = n->next)
            if (!loop->closed || static_cast<LoopRecord*>(n->item)->closed) {
                corners.Draw();
                break;
            }
    // The loop turns back in the walk of the first result's side test when there is one, else
    // on its own before anything else reads it.
    bool turnBack = reversed;
    // The loop stays as it is once turned back: the results after the first are tested through
    // an index of it (an offset that falls into many pieces tests each).
    LoopIndexCache sourceIndex;
    OffsetCorners ownCorners(loop, d, options);
    OffsetCorners& resultCorners = sameCorners ? corners : ownCorners;
    KernelListNode* n = before != nullptr ? before->next : out->first;
    while (n != nullptr) {
        KernelListNode* next = n->next;
        auto* result = static_cast<LoopRecord*>(n->item);
        bool keep;
        if (turnBack) {
            keep = KeepOffsetLoopTurningSourceBack(loop, result, d, options, resultCorners);
            turnBack = false;
        } else {
            Point2D s;
            keep = (!loop->closed || result->closed) && LoopStartPoint(result, &s) &&
                   IsAtOffsetDistance(loop, d, options, resultCorners, s, sourceIndex) != 0;
        }
        if (keep) {
            if (reversed)
                CloseOffsetLoopGapsAndReverse(result, gap);
            else
                CloseOffsetLoopGaps(result, gap);
            result->source = loop->source != nullptr ? loop->source : loop;
            result->sourceSerial = loop->source != nullptr ? loop->sourceSerial : loop->serial;
            result->flags |= loop->flags;
        } else {
            RemoveNode(out, n);
            FreeLoop(result);
        }
        n = next;
    }
    if (turnBack)
        ReverseLoop(loop);
    // A closed loop offset away from what it bounds grows round it: nothing at all is no offset
    // but a failure (a loop that the core could not follow).
    if (loop->closed && !withOverrides && (before != nullptr ? before->next : out->first) == nullptr) {
        double area = LoopSignedArea(loop);
        if (!LoopBoundsNoArea(loop, area) && area * d > 0.0)
            return nullptr;
        // Towards it, a remnant wider than the tolerance that the offset cannot draw is no
        // nothing either.
        if (area * d < 0.0 && LeavesUndrawnRemnant(loop, d))
            return nullptr;
    }
    return out;
}

KernelList* OffsetLoopList(const KernelList* loops, double d, const OffsetOptions* options, KernelList* out)
{
    if (out == nullptr)
        out = NewList();
    if (loops == nullptr || out == nullptr)
        return out;
    for (KernelListNode* n = loops->first; n != nullptr; n = n->next)
        if (OffsetLoop(static_cast<LoopRecord*>(n->item), d, options, out) == nullptr)
            return nullptr;
    return out;
}

void DropOpenLoops(KernelList* loops)
{
    if (loops == nullptr)
        return;
    KernelListNode* n = loops->first;
    while (n != nullptr) {
        KernelListNode* next = n->next;
        auto* loop = static_cast<LoopRecord*>(n->item);
        if (!loop->closed) {
            RemoveNode(loops, n);
            FreeLoop(loop);
        }
        n = next;
    }
}

KernelList* MoveOpenLoopsToRegions(KernelList* loops, KernelList* regions)
{
    if (loops == nullptr)
        return regions;
    KernelListNode* n = loops->first;
    while (n != nullptr) {
        KernelListNode* next = n->next;
        auto* loop = static_cast<LoopRecord*>(n->item);
        if (!loop->closed) {
            if (regions == nullptr)
                regions = NewList();
            RegionRecord* region = regions != nullptr ? NewRegionFromLoop(loop) : nullptr;
            RemoveNode(loops, n);
            if (region == nullptr)
                FreeLoop(loop);
            else if (AppendItem(regions, region) == nullptr)
                FreeRegion(region);
        }
        n = next;
    }
    return regions;
}

namespace {

// The loops of the offset of a region without holes, when they are one closed loop that is not
// clockwise and bounds some area: nothing can cross it, so it is taken whole, in a new record as the
// loops that resolving overlaps would give; null otherwise. *area is the new record's signed area.
KernelList* TakeLoneOffsetLoop(KernelList* loops, KernelList* second, double* area)
{
    if (loops == nullptr || loops->count != 1 || (second != nullptr && second->count > 0))
        return nullptr;
    auto* loop = static_cast<LoopRecord*>(loops->first->item);
    if (!loop->closed || (loop->links != nullptr && loop->links->count > 0) || loop->edges == nullptr || loop->edges->count == 0)
        return nullptr;
    // The new record is made first, so that one walk gives the edges to it and sums the area
    // (about the centre of the loop's box, as LoopSignedArea does); when the loop is not taken,
    // the edges go back to it and the record is freed.
    KernelList* taken = NewList();
    if (taken == nullptr)
        return nullptr;
    Point2D centre;
    GetBoxCentre(loop->box, &centre);
    double a = 0.0;
    LoopRecord* whole = NewLoopSummingArea(loop->edges, centre, &a);
    bool keep = whole != nullptr && LoopOrientationOfArea(loop, a) == LoopCounterClockwise;
    if (!keep || AppendItem(taken, whole) == nullptr) {
        if (whole != nullptr) {
            for (KernelListNode* n = loop->edges->first; n != nullptr; n = n->next)
                static_cast<EdgeRecord*>(n->item)->loop = loop;
            whole->edges = nullptr;
        }
        FreeLoop(whole);
        FreeList(taken);
        return nullptr;
    }
    whole->closed = 1;
    loop->edges = nullptr;
    // The area is summed about the centre of the box, which the new record draws afresh.
    const BoundingBox& b = whole->box;
    const BoundingBox& c = loop->box;
    bool sameBox = b.xmin == c.xmin && b.ymin == c.ymin && b.xmax == c.xmax && b.ymax == c.ymax;
    *area = sameBox ? a : LoopSignedArea(whole);
    return taken;
}

// What NestLoopsIntoRegions makes of the one loop of the list, whose signed area is given, without
// a search: a region of it when it closes and runs counter-clockwise; else it stays in the list.
void NestLoneLoop(KernelList* loops, double area, KernelList* out)
{
    auto* loop = static_cast<LoopRecord*>(loops->first->item);
    if (!UpdateLoopClosed(loop) || LoopOrientationOfArea(loop, area) != LoopCounterClockwise)
        return;
    KernelList* members = NewList();
    if (members == nullptr || AppendItem(members, loop) == nullptr) {
        FreeList(members);
        return;
    }
    RemoveFirstNode(loops);
    // Counter-clockwise: the loop bounds some area.
    RegionRecord* region = NewRegion(members);
    if (region == nullptr)
        FreeListAndItems(members, FreeLoop);
    else if (AppendItem(out, region) == nullptr)
        FreeRegion(region);
}

} // namespace

KernelList* AssembleOffsetRegions(KernelList* loops, bool closed, KernelList* out, KernelList* second)
{
    double area = 0.0;
    KernelList* resolved = TakeLoneOffsetLoop(loops, second, &area);
    bool lone = resolved != nullptr;
    if (!lone)
        resolved = ResolveLoopOverlaps(loops, nullptr);
    if (closed)
        DropOpenLoops(resolved);
    if (loops != nullptr)
        while (loops->count > 0) {
            auto* loop = static_cast<LoopRecord*>(loops->first->item);
            RemoveFirstNode(loops);
            FreeLoop(loop);
        }
    out = MoveOpenLoopsToRegions(resolved, out);
    if (out == nullptr)
        out = NewList();
    if (lone && out != nullptr)
        NestLoneLoop(resolved, area, out);
    else
        NestLoopsIntoRegions(resolved, out);
    if (second != nullptr)
        NestLoopsIntoRegions(second, out);
    // Loops that no region took are not kept.
    FreeListAndItems(resolved, FreeLoop);
    if (second != nullptr)
        while (second->count > 0) {
            auto* loop = static_cast<LoopRecord*>(second->first->item);
            RemoveFirstNode(second);
            FreeLoop(loop);
        }
    return out;
}

namespace {

// Whether the regions that an offset of the region by d appended after the node `before` of
// out (all of out when null) can be its offset. The offset of a region holds the region when d
// is positive; when d is negative it loses no more than its outline's length times |d| and, at
// every turn of the outline away from the inside, a sector of radius |d| (with sharp corners the
// corner's polygon instead); a region that has a point deeper than |d| inside it keeps that
// point. A result below those bounds has lost a stretch or a part of itself.
bool OffsetHoldsItsBounds(const RegionRecord* region, double d, const OffsetOptions* options, const KernelList* out,
                          const KernelListNode* before)
{
    if (options != nullptr && options->overrides != nullptr && options->overrides->count > 0)
        return true;
    OutlineMeasures m;
    for (KernelListNode* n = region->loops->first; n != nullptr; n = n->next) {
        auto* loop = static_cast<LoopRecord*>(n->item);
        if (!loop->closed)
            return true;
        AddLoopOutlineMeasures(loop, &m);
    }
    double area = RegionSignedArea(region);
    double result = 0.0;
    int count = 0;
    for (const KernelListNode* n = before != nullptr ? before->next : out->first; n != nullptr; n = n->next, ++count)
        result += RegionSignedArea(static_cast<const RegionRecord*>(n->item));
    double e = std::fabs(d);
    double slack = 10.0 * KernelEps * (m.length + 2.0 * M_PI * e);
    if (d > 0.0)
        return result >= area - slack;
    // Shrunk by e, it keeps e from the region's outline: a point of a hole's outline lies in no
    // result, else a grown island was lost. A result of many holes is asked through an index of
    // its edges (a plate's every hole asked of a scan of every hole took the square of their number).
    std::vector<std::unique_ptr<IndexedEdges>> indexes;
    for (KernelListNode* n = region->loops->first != nullptr ? region->loops->first->next : nullptr; n != nullptr; n = n->next) {
        Point2D p;
        if (!LoopSamplePoint(static_cast<LoopRecord*>(n->item), &p, nullptr))
            continue;
        size_t i = 0;
        for (const KernelListNode* r = before != nullptr ? before->next : out->first; r != nullptr; r = r->next, ++i) {
            auto* piece = static_cast<const RegionRecord*>(r->item);
            const LoopRecord* outer = GetRegionOuterLoop(piece);
            if (outer == nullptr || !IsPointInBox(outer->box, p, 0.0))
                continue;
            if (indexes.size() <= i)
                indexes.resize(i + 1);
            if (indexes[i] == nullptr && piece->loops->count > IndexedEdgesScans)
                indexes[i] = std::make_unique<IndexedEdges>(piece);
            if ((indexes[i] != nullptr ? indexes[i]->Locate(p) : PointInRegion(piece, p)) == PointInside)
                return false;
        }
    }
    bool round = options == nullptr || options->cornerStyle == 0;
    double corners = 0.5 * e * e * m.inwardCornerTurn;
    if (!round) {
        // A corner's polygon lies within the lines along its ends, which cut off e² tan(turn / 2).
        if (m.largestCornerTurn > 0.99 * M_PI)
            return true;
        corners = e * e * std::tan(0.5 * m.largestCornerTurn) * m.corners;
    }
    double least = area - m.length * e - 0.5 * e * e * m.inwardArcTurn - corners;
    if (result < least - slack)
        return false;
    if (count > 0 || !round)
        return true;
    // Nothing came out: no point of a coarse grid over the region may lie deeper than |d|.
    LoopRecord* outer = GetRegionOuterLoop(region);
    const BoundingBox& box = outer->box;
    const int cells = 8;
    for (int i = 0; i <= cells; ++i)
        for (int j = 0; j <= cells; ++j) {
            Point2D p{box.xmin + (box.xmax - box.xmin) * (i + 0.5) / (cells + 1), box.ymin + (box.ymax - box.ymin) * (j + 0.5) / (cells + 1)};
            if (PointInRegion(region, p) != PointInside)
                continue;
            double depth = HUGE_VAL;
            for (KernelListNode* n = region->loops->first; n != nullptr; n = n->next)
                depth = std::fmin(depth, DistanceToLoop(static_cast<LoopRecord*>(n->item), p));
            if (depth > e + 1e-6 * e + slack)
                return false;
        }
    return true;
}

} // namespace

namespace {

// What an offset appended to out after the node `before` (all of out when null) taken away again
// and freed, and out freed when the offset made it: the answer of a failed offset, null.
KernelList* DropAppendedRegions(KernelList* out, const KernelListNode* before, bool made)
{
    while (out->last != before) {
        auto* r = static_cast<RegionRecord*>(out->last->item);
        RemoveNode(out, out->last);
        FreeRegion(r);
    }
    if (made)
        FreeList(out);
    return nullptr;
}

// OffsetRegionList of a region taken loop by loop: each loop offset on its own, the results
// resolved and nested.
KernelList* OffsetRegionLoops(RegionRecord* region, double d, const OffsetOptions* options, KernelList* out)
{
    bool made = out == nullptr;
    if (out == nullptr)
        out = NewList();
    if (out == nullptr || region == nullptr || region->loops == nullptr || region->loops->count == 0)
        return out;
    ScopedTolerance scaled(OffsetTolerance(RegionMagnitude(region), d));
    KernelListNode* before = out->last;
    // A loop that cannot be offset, or a result that cannot be the region's offset, makes the
    // offset fail: its regions leave out, and the answer is null.
    auto fail = [&]() -> KernelList* { return DropAppendedRegions(out, before, made); };
    OwnedList first(NewList());
    OwnedList second(NewList());
    if (first == nullptr || second == nullptr)
        return fail();
    bool failed = false;
    bool outer = true;
    for (KernelListNode* n = region->loops->first; n != nullptr; n = n->next) {
        auto* loop = static_cast<LoopRecord*>(n->item);
        double dl = d;
        GetOverriddenDistance(options, loop, d, &dl);
        OwnedList results(NewList());
        if (results == nullptr)
            continue;
        if (OffsetLoop(loop, dl, options, results.get()) != nullptr) {
            while (results->count > 0) {
                auto* r = static_cast<LoopRecord*>(results->first->item);
                RemoveFirstNode(results.get());
                AppendLoop(outer || LoopOrientation(r) == LoopClockwise ? first.get() : second.get(), r);
            }
        } else {
            FreeListAndItems(results.release(), FreeLoop);
            failed = true;
        }
        outer = false;
    }
    auto* outerLoop = static_cast<LoopRecord*>(region->loops->first->item);
    if (AssembleOffsetRegions(first.get(), outerLoop->closed != 0, out, second.get()) == nullptr || failed ||
        !OffsetHoldsItsBounds(region, d, options, out, before))
        return fail();
    return out;
}

} // namespace

KernelList* OffsetRegionList(RegionRecord* region, double d, const OffsetOptions* options, KernelList* out)
{
    // A wall of no width between a hole and the outer loop or another hole would grow into a
    // band of twice the distance, and loops that cross bound what neither bounds alone: the
    // region is first drawn again with no two loops meeting. Overrides name the loops given,
    // and are taken as they are.
    bool overrides = options != nullptr && options->overrides != nullptr && options->overrides->count > 0;
    if (d == 0.0 || overrides || region == nullptr || region->loops == nullptr || region->loops->count < 2)
        return OffsetRegionLoops(region, d, options, out);
    bool resolved = false;
    KernelList* pieces = nullptr;
    {
        ScopedTolerance scaled(OffsetTolerance(RegionMagnitude(region), d));
        pieces = ResolveMeetingLoops(region, 10.0 * KernelTol, nullptr, &resolved);
    }
    if (!resolved)
        return OffsetRegionLoops(region, d, options, out);
    if (pieces == nullptr)
        return nullptr;
    bool made = out == nullptr;
    if (made)
        out = NewList();
    KernelListNode* before = out != nullptr ? out->last : nullptr;
    bool ok = out != nullptr;
    for (KernelListNode* n = pieces->first; n != nullptr && ok; n = n->next) {
        auto* piece = static_cast<RegionRecord*>(n->item);
        ok = OffsetRegionLoops(piece, d, options, out) != nullptr;
    }
    // The results name the region's own loops as their sources.
    LoopRecord* outerLoop = GetRegionOuterLoop(region);
    for (KernelListNode* n = ok ? (before != nullptr ? before->next : out->first) : nullptr; n != nullptr; n = n->next)
        for (KernelListNode* m = static_cast<RegionRecord*>(n->item)->loops->first; m != nullptr; m = m->next) {
            auto* loop = static_cast<LoopRecord*>(m->item);
            loop->source = outerLoop->source != nullptr ? outerLoop->source : outerLoop;
            loop->sourceSerial = outerLoop->source != nullptr ? outerLoop->sourceSerial : outerLoop->serial;
        }
    FreeListAndItems(pieces, FreeRegion);
    if (!ok && out != nullptr)
        return DropAppendedRegions(out, before, made);
    return out;
}

KernelList* OffsetRegions(const KernelList* regions, double d, const OffsetOptions* options, KernelList* out)
{
    if (out == nullptr)
        out = NewList();
    if (regions == nullptr || out == nullptr)
        return out;
    for (KernelListNode* n = regions->first; n != nullptr; n = n->next)
        if (OffsetRegionList(static_cast<RegionRecord*>(n->item), d, options, out) == nullptr)
            return nullptr;
    return out;
}

KernelList* OffsetRegionOuter(RegionRecord* region, double d, const OffsetOptions* options, KernelList* out)
{
    if (out == nullptr)
        out = NewList();
    if (out == nullptr || region == nullptr || region->loops == nullptr || region->loops->count == 0)
        return out;
    ScopedTolerance scaled(OffsetTolerance(RegionMagnitude(region), d));
    OwnedList loops(NewList());
    if (loops == nullptr)
        return out;
    auto* outerLoop = static_cast<LoopRecord*>(region->loops->first->item);
    if (OffsetLoop(outerLoop, d, options, loops.get()) == nullptr)
        return nullptr;
    for (KernelListNode* n = region->loops->first->next; n != nullptr; n = n->next) {
        LoopRecord* copy = CopyLoopRange(static_cast<LoopRecord*>(n->item), nullptr, nullptr);
        if (copy != nullptr) {
            copy->closed = static_cast<LoopRecord*>(n->item)->closed;
            AppendLoop(loops.get(), copy);
        }
    }
    return AssembleOffsetRegions(loops.get(), outerLoop->closed != 0, out, nullptr);
}

LoopRecord* PickParallelOffsetPiece(KernelList* loops, const LoopRecord* source, double d)
{
    if (loops == nullptr || source == nullptr)
        return nullptr;
    Point2D ss;
    Point2D st;
    Point2D se;
    Point2D et;
    if (!LoopStartPointAndTangent(source, &ss, &st) || !LoopEndPointAndTangent(source, &se, &et))
        return nullptr;
    NormalizeVector(st, &st);
    NormalizeVector(et, &et);
    double a = std::fabs(d);
    for (KernelListNode* n = loops->first; n != nullptr; n = n->next) {
        auto* loop = static_cast<LoopRecord*>(n->item);
        Point2D ps;
        Point2D pe;
        if (!LoopStartPoint(loop, &ps) || !LoopEndPoint(loop, &pe))
            continue;
        Point2D vs{ps.x - ss.x, ps.y - ss.y};
        Point2D ve{pe.x - se.x, pe.y - se.y};
        if (std::fabs(VectorLength(vs) - a) <= KernelEps && std::fabs(VectorLength(ve) - a) <= KernelEps &&
            std::fabs(DotProduct(vs, st)) <= KernelEps && std::fabs(DotProduct(ve, et)) <= KernelEps) {
            RemoveNode(loops, n);
            return loop;
        }
    }
    return nullptr;
}

int OffsetLoopRepeated(LoopRecord* loop, double d, int n, const OffsetOptions* options, LoopRecord** loops)
{
    if (n <= 0 || loop == nullptr)
        return 0;
    loops[0] = CopyLoopRange(loop, nullptr, nullptr);
    if (loops[0] == nullptr)
        return 0;
    loops[0]->closed = loop->closed;
    for (int i = 1; i < n; ++i) {
        loops[i] = nullptr;
        OwnedList results(NewList());
        if (results == nullptr || OffsetLoop(loops[i - 1], d, options, results.get()) == nullptr || results->count == 0)
            return i;
        if (results->count == 1) {
            loops[i] = static_cast<LoopRecord*>(results->first->item);
            RemoveFirstNode(results.get());
            continue;
        }
        loops[i] = PickParallelOffsetPiece(results.get(), loops[i - 1], d);
        FreeListAndItems(results.release(), FreeLoop);
        if (loops[i] == nullptr)
            return -i;
    }
    return n;
}

int OffsetLoopLevels(LoopRecord* loop, double d, int n, const OffsetOptions* options, KernelList** levels)
{
    if (n <= 0 || loop == nullptr)
        return 0;
    levels[0] = NewList();
    LoopRecord* copy = CopyLoopRange(loop, nullptr, nullptr);
    if (levels[0] == nullptr || copy == nullptr) {
        FreeLoop(copy);
        return 0;
    }
    copy->closed = loop->closed;
    AppendLoop(levels[0], copy);
    for (int i = 1; i < n; ++i) {
        levels[i] = OffsetLoopList(levels[i - 1], d, options, NewList());
        if (levels[i] == nullptr || levels[i]->count == 0)
            return i;
    }
    return n;
}

LoopRecord* NewSlotLoop(const Point2D& p, const Point2D& q, double d)
{
    CurveRecord* line = NewLineCurve(p, q);
    if (line == nullptr)
        return nullptr;
    CurveRecord* plus = nullptr;
    CurveRecord* minus = nullptr;
    CurveRecord* startCap = nullptr;
    CurveRecord* endCap = nullptr;
    bool ok = OffsetCurveBothSides(line, d, &plus, &minus, &startCap, &endCap);
    FreeCurve(line);
    if (!ok || plus == nullptr || minus == nullptr || startCap == nullptr || endCap == nullptr) {
        FreeCurve(plus);
        FreeCurve(minus);
        FreeCurve(startCap);
        FreeCurve(endCap);
        return nullptr;
    }
    ReverseCurve(minus);
    LoopRecord* loop = NewLoop(nullptr, NewList());
    if (loop == nullptr || loop->edges == nullptr) {
        FreeLoop(loop);
        for (CurveRecord* c : {plus, minus, startCap, endCap})
            FreeCurve(c);
        return nullptr;
    }
    for (CurveRecord* c : {plus, endCap, minus, startCap})
        if (AddCurveAsEdge(loop, c, 1, 0, true) == nullptr)
            FreeCurve(c);
    return loop;
}

int BridgeOffsetPieces(LoopRecord* a, LoopRecord* b, double da, double db, const OffsetOptions* options)
{
    if (std::fabs(da - db) <= KernelEps)
        return 0;
    double g = std::fmin(da, db);
    Point2D p1;
    Point2D t1;
    Point2D p2;
    Point2D t2;
    if (!LoopEndPointAndTangent(a, &p1, &t1) || !LoopStartPointAndTangent(b, &p2, &t2))
        return 0;
    if (std::fabs(p1.x - p2.x) <= KernelEps && std::fabs(p1.y - p2.y) <= KernelEps)
        return 0;
    NormalizeVector(t1, &t1);
    NormalizeVector(t2, &t2);
    double m = CrossProduct(t1, t2);
    double o = DotProduct(t1, t2);
    if (std::fabs(m) <= KernelTol) {
        // Parallel tangents (a smooth joint between two distances): a straight bridge.
        return AddLine(a, p1, p2, false) ? 1 : 0;
    }
    double lambda = ((db - g) + (g - da) * o) / m;
    double mu = -((g - db) * o + (g - da)) / m;
    if (lambda < -KernelTol || mu < -KernelTol)
        return 0;
    Point2D x{p1.x + lambda * t1.x, p1.y + lambda * t1.y};
    Point2D y{p2.x - mu * t2.x, p2.y - mu * t2.y};
    if (lambda > KernelTol)
        AddLine(a, p1, x, false);
    CurveRecord* arc = std::fabs(db) <= std::fabs(da) ? NewArcCurveToEndTangent(x, y, t2) : NewArcCurveFromStartTangent(x, t1, y);
    if (arc != nullptr)
        AddBridgeArc(a, arc, options);
    if (mu > KernelTol)
        AddLine(b, y, p2, true);
    return 1;
}

void JoinOffsetPieces(KernelList* pieces, bool closed, double d, const OffsetOptions* options, const KernelList* overrides)
{
    if (pieces == nullptr || pieces->count == 0)
        return;
    for (KernelListNode* n = pieces->first; n != nullptr && n->next != nullptr; n = n->next) {
        auto* a = static_cast<LoopRecord*>(n->item);
        auto* b = static_cast<LoopRecord*>(n->next->item);
        double da = d;
        double db = d;
        FindOffsetOverride(overrides, a, d, &da);
        FindOffsetOverride(overrides, b, d, &db);
        BridgeOffsetPieces(a, b, da, db, options);
    }
    if (closed && pieces->count > 1) {
        auto* a = static_cast<LoopRecord*>(pieces->last->item);
        auto* b = static_cast<LoopRecord*>(pieces->first->item);
        double da = d;
        double db = d;
        FindOffsetOverride(overrides, a, d, &da);
        FindOffsetOverride(overrides, b, d, &db);
        BridgeOffsetPieces(a, b, da, db, options);
    }
    KernelListNode* n = pieces->first;
    while (n != nullptr && n->next != nullptr) {
        auto* a = static_cast<LoopRecord*>(n->item);
        auto* b = static_cast<LoopRecord*>(n->next->item);
        Point2D e;
        Point2D s;
        if (LoopEndPoint(a, &e) && LoopStartPoint(b, &s) && std::fabs(e.x - s.x) <= KernelEps && std::fabs(e.y - s.y) <= KernelEps) {
            AppendLoopToLoop(a, b);
            RemoveNode(pieces, n->next);
            FreeLoop(b);
            continue;
        }
        n = n->next;
    }
}
