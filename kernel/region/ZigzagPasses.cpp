/*
 * Builds zigzag milling passes over a region. A copy of the region has its smooth edges merged, is
 * turned so the passes run along x, and is cut into pieces by ScanDecompose. Each piece is crossed
 * by evenly fitted horizontal lines; the intervals inside it become strokes, which are grouped
 * into runs that cross the piece once per line, and each run is one job. The job holding the start
 * point is cut first, from that point; the rest are cut greedily, each nearest to where the tool
 * stopped, with strokes linked by connectors along the wall. Passes are open loops in a
 * KernelList, extended while the last pass's end point is tracked; at the end they are turned back
 * and passes that touch are joined.
 */
#include "kernel/region/ZigzagPasses.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "kernel/curve/CurveBuild.h"
#include "kernel/curve/CurveOperations.h"
#include "kernel/curve/KernelList.h"
#include "kernel/curve/KernelMemory.h"
#include "kernel/curve/ScanHit.h"
#include "kernel/curve/Tolerance.h"
#include "kernel/region/LoopEditing.h"
#include "kernel/region/LoopQueries.h"
#include "kernel/region/LoopTransforms.h"
#include "kernel/region/PointLocation.h"
#include "kernel/region/RayQueries.h"
#include "kernel/region/RecordLists.h"
#include "kernel/region/RegionBuild.h"
#include "kernel/region/ScanDecompose.h"

namespace {

// Compares coordinate by coordinate within KernelEps: a square window, not a distance.
bool ZigzagSameXY(const Point2D& p, const Point2D& q)
{
    return std::fabs(p.x - q.x) <= KernelEps && std::fabs(p.y - q.y) <= KernelEps;
}

// New edges only ever go onto this pass, the last in the list; null when there is none.
LoopRecord* LastPass(const KernelList* passes)
{
    return passes->count > 0 ? static_cast<LoopRecord*>(passes->last->item) : nullptr;
}

// False when there is no pass or its end cannot be found; callers keep the result as hasEnd.
bool PassEnd(const KernelList* passes, Point2D* end)
{
    LoopRecord* last = LastPass(passes);
    return last != nullptr && LoopEndPoint(last, end);
}

// A stroke: one scan line's interval inside a piece, with where its ends lie on the boundary.
struct Stroke {
    // The ends are in x order, as FittedScanSegments sorts the hits of a line. at[j] is the
    // boundary edge and parameter of end[j], from which the wall connector is cut.
    Point2D end[2]; // 0 the left end, 1 the right end
    LoopPosition at[2];
};

// Arcs of one circle that follow each other become one arc (the sum of their sweeps below a full
// turn).
bool MergeArcPair(EdgeRecord* a, EdgeRecord* b)
{
    if (a->curve == nullptr || b->curve == nullptr || a->curve->kind != CurveKindArc || b->curve->kind != CurveKindArc)
        return false;
    Point2D ca;
    Point2D cb;
    double ra = 0;
    double rb = 0;
    double wa = 0;
    double wb = 0;
    int da = 0;
    int db = 0;
    if (!GetArcCurveGeometry(a->curve, &ca, &ra, nullptr, &wa, &da) || !GetArcCurveGeometry(b->curve, &cb, &rb, nullptr, &wb, &db))
        return false;
    // The sense each arc is travelled in: the curve's own sense, flipped when the edge runs
    // backwards, so two arcs can merge even when one edge is reversed.
    int sa = da * (a->direction == -1 ? -1 : 1);
    int sb = db * (b->direction == -1 ? -1 : 1);
    if (!PointsEqual(ca, cb) || std::fabs(ra - rb) > KernelEps || sa != sb)
        return false;
    // A combined sweep of a full turn or more cannot be rebuilt from one start point and one end
    // point, so such pairs stay apart.
    if (std::fabs(wa) + std::fabs(wb) >= 2.0 * M_PI - KernelTol)
        return false;
    Point2D s;
    Point2D m;
    Point2D e;
    if (!EdgeStartPoint(a, &s) || !EdgeEndPoint(a, &m) || !EdgeEndPoint(b, &e))
        return false;
    Point2D bs;
    // The arcs must meet: a's end has to be b's start.
    if (!EdgeStartPoint(b, &bs) || !ZigzagSameXY(m, bs))
        return false;
    CurveRecord* arc = NewArcCurveFromCentre(ca, s, e, sa);
    if (arc == nullptr)
        return false;
    FreeCurve(a->curve);
    a->curve = arc;
    // The new arc is built in travel order from s to e, so the edge now runs forwards. It takes
    // b's corner class because its end is b's end. The caller removes and frees b.
    a->direction = 1;
    a->cornerClass = b->cornerClass;
    return true;
}

void MergeLoopArcs(LoopRecord* loop)
{
    if (loop == nullptr || loop->edges == nullptr)
        return;
    // After each merge the scan restarts, because the edge list changed under the iterator. It
    // stops when a full scan merges nothing.
    bool merged = true;
    while (merged) {
        merged = false;
        for (KernelListNode* n = loop->edges->first; n != nullptr && n->next != nullptr; n = n->next) {
            auto* a = static_cast<EdgeRecord*>(n->item);
            auto* b = static_cast<EdgeRecord*>(n->next->item);
            if (MergeArcPair(a, b)) {
                RemoveNode(loop->edges, n->next);
                FreeEdge(b);
                merged = true;
                break;
            }
        }
        // In a closed loop the last and first edges are neighbours too; the first is folded into
        // the last and its node removed.
        if (!merged && loop->closed && loop->edges->count > 1) {
            auto* last = static_cast<EdgeRecord*>(loop->edges->last->item);
            auto* first = static_cast<EdgeRecord*>(loop->edges->first->item);
            if (MergeArcPair(last, first)) {
                RemoveFirstNode(loop->edges);
                FreeEdge(first);
                merged = true;
            }
        }
    }
    // Merging changes the edges, so the bounding box is computed again.
    RefreshLoopBox(loop);
}

// The strokes of a piece along horizontal lines: the intervals inside it.
std::vector<Stroke> StrokesAt(const LoopRecord* piece, const std::vector<double>& lines)
{
    std::vector<Stroke> strokes;
    if (lines.empty())
        return strokes;
    // With a single line the spacing is 1. The evenness check then passes, and the line is taken
    // by one call with a count of 1.
    double spacing = lines.size() > 1 ? lines[1] - lines[0] : 1.0;
    bool even = true;
    // Lines count as even when every gap is within 1e-9 (relative) of the first gap. Even lines
    // are then covered by a single FittedScanSegments call.
    for (size_t i = 2; i < lines.size() && even; ++i)
        even = std::fabs((lines[i] - lines[i - 1]) - spacing) <= 1e-9 * (1.0 + std::fabs(spacing));
    auto take = [&](double y0, double sp, int count) {
        ScanSegments* seg = FittedScanSegments(piece, y0, sp, count);
        if (seg == nullptr)
            return;
        // The segments come as left and right end pairs, one pair per interval, and each pair is a
        // stroke. The k + 1 test drops an unpaired point.
        for (int k = 0; k + 1 < seg->count; k += 2) {
            Stroke s;
            for (int j = 0; j < 2; ++j) {
                s.end[j] = seg->points[k + j];
                s.at[j] = LoopPosition{seg->edges[k + j], seg->params[k + j]};
            }
            strokes.push_back(s);
        }
        FreeScanSegments(seg);
    };
    if (even && spacing > 0.0) {
        take(lines.front(), spacing, static_cast<int>(lines.size()));
    } else {
        // Uneven lines are scanned one at a time, each as a scan of one line.
        for (double y : lines)
            take(y, 1.0, 1);
    }
    return strokes;
}

// Lines from lo to hi with a spacing of at most s (the ends included).
std::vector<double> FittedLines(double lo, double hi, double s)
{
    std::vector<double> lines;
    if (hi < lo)
        return lines;
    // A span thinner than KernelEps gets one line at its middle.
    if (hi - lo <= KernelEps) {
        lines.push_back(0.5 * (lo + hi));
        return lines;
    }
    int n = std::max(1, static_cast<int>(std::ceil((hi - lo) / s - KernelTol)));
    for (int k = 0; k <= n; ++k)
        lines.push_back(lo + (hi - lo) * k / n);
    return lines;
}

// How much longer than the way straight across a connector along the wall may be.
constexpr double WallDetour = 4.0;

// The length of a piece's wall from one position forward along the loop to another (round the
// whole loop when the second lies just behind the first on one edge); HUGE_VAL once it passes the
// limit.
double WallLength(const LoopPosition& a, const LoopPosition& b, double limit)
{
    auto spanLength = [](const EdgeRecord* e, const CurveParam* from, const CurveParam* to) {
        EdgeRecord* piece = CopyEdgeSpan(e, from, to);
        double length = piece != nullptr ? CurveLength(piece->curve) : 0.0;
        FreeEdge(piece);
        return length;
    };
    // Says whether b lies at or past a in the edge's travel direction. For an edge run backwards
    // (direction -1), that means a smaller t.
    bool ahead = a.edge->direction == -1 ? b.param.t <= a.param.t : b.param.t >= a.param.t;
    if (a.edge == b.edge && ahead)
        return spanLength(a.edge, &a.param, &b.param);
    const LoopRecord* loop = a.edge->loop;
    KernelListNode* node = loop != nullptr ? FindEdgeNodeIn(loop, a.edge) : nullptr;
    // An edge that is not found in its loop gives no finite length.
    if (node == nullptr)
        return HUGE_VAL;
    // Otherwise the length is the rest of a's edge, then whole edges round the loop, then b's edge
    // up to b.
    double total = spanLength(a.edge, &a.param, nullptr);
    // The guard allows count + 1 steps, so the walk can come back to a's own edge. That is the
    // round-the-loop case. Example: edges e0, e1, e2 with a and b on e1, b behind a: the rest of
    // e1, then e2, then e0, then e1 up to b.
    for (int guard = 0; guard <= loop->edges->count; ++guard) {
        node = node->next != nullptr ? node->next : loop->edges->first;
        auto* edge = static_cast<EdgeRecord*>(node->item);
        if (edge == b.edge)
            return total + spanLength(edge, nullptr, &b.param);
        if (edge->curve != nullptr)
            total += CurveLength(edge->curve);
        // Stopping once past the limit means the second measure in ConnectAlongSide walks no
        // further than the first measure needs.
        if (total > limit)
            return HUGE_VAL;
    }
    return HUGE_VAL;
}

// The stretch of the wall from the end of one stroke to the start of the next: of the two ways
// round the piece, the shorter (the way a counter-clockwise piece runs along that side, up its
// right side and down its left, when both are as long). When even that one is several times as
// long as the way straight across, the two ends do not face each other on one wall (the wall
// runs round something between them): no connector is made and false is returned, so that the
// next stroke begins a pass of its own.
bool ConnectAlongSide(const Stroke& from, const Stroke& to, int side, KernelList* passes, Point2D* end)
{
    const LoopPosition& a = from.at[side];
    const LoopPosition& b = to.at[side];
    if (a.edge == nullptr || b.edge == nullptr)
        return false;
    bool up = to.end[side].y > from.end[side].y;
    // The default way: on the right side (1) forward when going up, on the left side forward when
    // going down.
    bool forward = (side == 1) == up;
    double ahead = WallLength(a, b, HUGE_VAL);
    // The other way round is measured forward from b to a, capped at the forward length, since
    // only the shorter way matters.
    double behind = WallLength(b, a, ahead);
    if (std::fabs(ahead - behind) > KernelEps)
        forward = ahead < behind;
    double across = Distance2D(from.end[side], to.end[side]);
    // Example: ends 2 apart straight across, with walls of 5 and 30 round the piece. 5 is under 4
    // × 2 = 8, so a connector is cut along the 5 way.
    if (std::min(ahead, behind) > WallDetour * across + KernelEps)
        return false;
    // Passing backward makes AddBoundaryConnector copy the span from b to a and reverse it.
    AddBoundaryConnector(a.edge, a.param, b.edge, b.param, !forward, passes, end);
    return true;
}

// One pass over the strokes in the order given, the first one starting on the given side.
void ZigzagOver(const std::vector<Stroke>& strokes, int side, KernelList* passes, Point2D* end, const Point2D* startPoint)
{
    for (size_t k = 0; k < strokes.size(); ++k) {
        const Stroke& st = strokes[k];
        // The connector's result is not checked. When none was made, the line below does not start
        // at the pass end, so AddEdgeToPasses opens a new pass.
        if (k > 0)
            ConnectAlongSide(strokes[k - 1], st, side, passes, end);
        Point2D from = st.end[side];
        // Only the first stroke may begin at a given point; SplitAtStart uses this to start in the
        // middle of a line.
        if (k == 0 && startPoint != nullptr)
            from = *startPoint;
        AddLineToPasses(from, st.end[1 - side], passes, end);
        // The cut ends on the other side, so the next connector runs along that side's wall.
        side = 1 - side;
    }
}

// A run of one piece's strokes waiting to be cut. done is set once the run is cut, or once
// SplitAtStart remakes its piece's strokes.
struct PieceJob {
    LoopRecord* piece;
    std::vector<Stroke> strokes; // bottom up
    bool done;
};

// The strokes of a piece, bottom up, cut into runs that each cross the piece once per line. Where
// the piece is not monotone (a decomposition cut grazing an island leaves such pieces), a line
// meets it in more than one interval; a run goes on into the next line only through the one
// interval that overlaps its last stroke alone, so that consecutive strokes of a run face each
// other across the piece and the wall between their ends is short.
std::vector<std::vector<Stroke>> MonotoneRuns(const std::vector<Stroke>& strokes)
{
    std::vector<std::vector<Stroke>> runs;
    auto sameLine = [](const Stroke& a, const Stroke& b) {
        // Strokes of one line share a height; the tolerance grows with |y|.
        return std::fabs(a.end[0].y - b.end[0].y) <= KernelEps + 1e-9 * std::fabs(a.end[0].y);
    };
    auto overlap = [](const Stroke& a, const Stroke& b) {
        double a0 = std::min(a.end[0].x, a.end[1].x);
        double a1 = std::max(a.end[0].x, a.end[1].x);
        double b0 = std::min(b.end[0].x, b.end[1].x);
        double b1 = std::max(b.end[0].x, b.end[1].x);
        // The strokes overlap when their x spans meet, ends included.
        return a0 <= b1 && b0 <= a1;
    };
    std::vector<size_t> previous; // the strokes of the line before
    // previousRun[j] is the run that the stroke previous[j] went into.
    std::vector<size_t> previousRun;
    size_t k = 0;
    while (k < strokes.size()) {
        size_t next = k + 1;
        // The strokes of one line are consecutive, because StrokesAt produces them line by line.
        while (next < strokes.size() && sameLine(strokes[k], strokes[next]))
            ++next;
        std::vector<size_t> line;
        std::vector<size_t> lineRun;
        for (size_t i = k; i < next; ++i) {
            int run = -1;
            // A single stroke above a single stroke always continues that run, even when their x
            // spans do not overlap.
            if (next - k == 1 && previous.size() == 1) {
                run = static_cast<int>(previousRun[0]);
            } else {
                int found = -1;
                int count = 0;
                for (size_t j = 0; j < previous.size(); ++j)
                    if (overlap(strokes[previous[j]], strokes[i])) {
                        found = static_cast<int>(j);
                        ++count;
                    }
                // Otherwise a stroke joins the run of the one previous stroke it overlaps, and
                // only when that stroke overlaps nothing else on this line. Example: [0,10] below
                // [0,3] and [6,10]. Each upper stroke overlaps [0,10] alone, but [0,10] meets
                // both, so each begins a new run.
                if (count == 1) {
                    int meets = 0;
                    for (size_t m = k; m < next; ++m)
                        meets += overlap(strokes[previous[static_cast<size_t>(found)]], strokes[m]) ? 1 : 0;
                    if (meets == 1)
                        run = static_cast<int>(previousRun[static_cast<size_t>(found)]);
                }
            }
            // With no run to join a new run starts. As a result, every run holds at most one
            // stroke per line.
            if (run < 0) {
                run = static_cast<int>(runs.size());
                runs.emplace_back();
            }
            runs[static_cast<size_t>(run)].push_back(strokes[i]);
            line.push_back(i);
            lineRun.push_back(static_cast<size_t>(run));
        }
        previous = line;
        previousRun = lineRun;
        k = next;
    }
    return runs;
}

// One job for every run of the piece's strokes.
void AddPieceJobs(LoopRecord* piece, const std::vector<Stroke>& strokes, std::vector<PieceJob>& jobs)
{
    // The runs become jobs in the order MonotoneRuns made them, none yet done.
    for (std::vector<Stroke>& run : MonotoneRuns(strokes))
        jobs.push_back(PieceJob{piece, run, false});
}

// The distance from p to the nearest of four ends: left and right of the first stroke and of the
// last stroke. topDown is set when the last stroke holds that end, so the job is cut in reverse.
// side is the end the cut starts at.
double Nearest(const PieceJob& job, const Point2D& p, bool* topDown, int* side)
{
    double best = HUGE_VAL;
    const Stroke* ends[2] = {&job.strokes.front(), &job.strokes.back()};
    for (int which = 0; which < 2; ++which)
        for (int s = 0; s < 2; ++s) {
            double d = Distance2D(ends[which]->end[s], p);
            // The strict comparison keeps the first of equal ends: bottom before top, left before
            // right.
            if (d < best) {
                best = d;
                *topDown = which == 1;
                *side = s;
            }
        }
    return best;
}

// Splits the start piece's lines at the start point's height: strokes above it (cut from the
// point on) and the rest below.
void SplitAtStart(PieceJob& job, const Point2D& p, double s, double delta, std::vector<PieceJob>& jobs, KernelList* passes,
                  Point2D* end, bool hasEnd)
{
    LoopRecord* piece = job.piece; // jobs grows below: the job is not looked at again
    // delta keeps the lines just inside the piece's box, as in the main sweep.
    double lo = piece->box.ymin + delta;
    double hi = piece->box.ymax - delta;
    // The start height is clamped into the range of the lines, so a point below or above the piece
    // still starts on one of its lines.
    double y = std::clamp(p.y, std::min(lo, hi), std::max(lo, hi));
    std::vector<Stroke> line = StrokesAt(piece, {y});
    std::vector<double> upper;
    if (hi - y > KernelEps) {
        upper = FittedLines(y, hi, s);
        // The first upper line is y itself, which is already cut as the start line.
        upper.erase(upper.begin());
    }
    std::vector<Stroke> up = StrokesAt(piece, upper);
    // The strokes of the piece are made afresh from here: its other jobs are done.
    for (PieceJob& other : jobs)
        if (other.piece == piece)
            other.done = true;
    // The pass starts at the point: across its line to the right wall, then up; the interval of
    // the line that holds the point (else the first) begins it.
    if (!line.empty()) {
        Point2D start{p.x, y};
        // When an end is known and lies elsewhere (the start point, when the wall was reached by a
        // ray), a line joins it to the start.
        if (hasEnd && !ZigzagSameXY(*end, start))
            AddLineToPasses(*end, start, passes, end);
        size_t holder = 0;
        // The last interval holding p.x wins; when none holds it, interval 0 is used.
        for (size_t i = 0; i < line.size(); ++i)
            if (std::min(line[i].end[0].x, line[i].end[1].x) <= p.x && p.x <= std::max(line[i].end[0].x, line[i].end[1].x))
                holder = i;
        std::vector<Stroke> first{line[holder]};
        first.insert(first.end(), up.begin(), up.end());
        // The start stroke and the strokes above it need not form one run. Only the first run is
        // cut now: from start across to the stroke's right end, then upward. The other runs are
        // queued.
        std::vector<std::vector<Stroke>> runs = MonotoneRuns(first);
        ZigzagOver(runs.front(), 0, passes, end, &start);
        for (size_t r = 1; r < runs.size(); ++r)
            jobs.push_back(PieceJob{piece, runs[r], false});
    }
    // The strokes from lo up to y, with y included, are queued for the greedy sweep.
    AddPieceJobs(piece, StrokesAt(piece, FittedLines(lo, y, s)), jobs);
}

} // namespace

void FreeScanSegments(ScanSegments* segments)
{
    // A null pointer is accepted. Otherwise the three arrays go first, then the struct.
    if (segments == nullptr)
        return;
    KernelFree(segments->points);
    KernelFree(segments->params);
    KernelFree(segments->edges);
    KernelFree(segments);
}

// Lays scan lines of the given spacing, in the direction given by cosA and sinA, so that they
// cover the loop's box. It writes the first line's point and returns the line count. Traced for
// cosA 1, sinA 0 with origin.y 5, ymin 0, ymax 10, spacing 2: h is 2.5, c is 3, first.y is -1, g
// is 5.5, so 7 lines run from -1 to 11. The lines stay on the origin's grid.
int ScanLineLayout(const LoopRecord* loop, const Point2D& origin, double spacing, double cosA, double sinA, Point2D* first)
{
    const BoundingBox& b = loop->box;
    double y1 = cosA > 0 ? b.ymin : b.ymax;
    double h = sinA * (b.xmax - origin.x);
    if (std::fabs(cosA) > KernelTol)
        h -= cosA * (y1 - origin.y);
    h /= spacing;
    double c = std::ceil(h);
    *first = Point2D{origin.x + spacing * c * sinA, origin.y - spacing * c * cosA};
    double y2 = cosA > 0 ? b.ymax : b.ymin;
    double g = (sinA * (first->x - b.xmin) - cosA * (first->y - y2)) / spacing;
    return static_cast<int>(std::ceil(g)) + 1;
}

ScanSegments* FittedScanSegments(const LoopRecord* loop, double y0, double spacing, int count)
{
    if (loop == nullptr || loop->edges == nullptr || count <= 0 || !(spacing > 0.0))
        return nullptr;
    // One hit bucket per scan line, filled by intersecting each edge's curve with all the lines at
    // once.
    std::vector<KernelList*> buckets(static_cast<size_t>(count), nullptr);
    for (KernelList*& b : buckets)
        b = NewList();
    // Maps each curve back to its edge, so the hits, which hold curves, can be given edges.
    std::unordered_map<const CurveRecord*, EdgeRecord*> edgeOf;
    Point2D origin{0.0, y0};
    bool ok = true;
    for (EdgeRecord* e : EdgesOf(loop)) {
        if (e->curve == nullptr)
            continue;
        edgeOf[e->curve] = e;
        // A failed intersection is remembered and the loop goes on, so every bucket is still read
        // and freed below.
        if (IntersectCurveWithScanLines(e->curve, origin, 1.0, 0.0, spacing, e->curve, buckets.data(), count) < 0)
            ok = false;
    }
    std::vector<Point2D> points;
    std::vector<CurveParam> params;
    std::vector<EdgeRecord*> edges;
    for (KernelList* bucket : buckets) {
        if (bucket == nullptr) {
            ok = false;
            continue;
        }
        std::vector<ScanHitRecord*> hits;
        for (KernelListNode* n = bucket->first; n != nullptr; n = n->next)
            hits.push_back(static_cast<ScanHitRecord*>(n->item));
        // Hits are sorted by x, stably for equal x. A hit at the same point as the one kept before
        // it (as where two edges meet) is kept once.
        std::stable_sort(hits.begin(), hits.end(), [](const ScanHitRecord* a, const ScanHitRecord* b) { return a->point.x < b->point.x; });
        std::vector<ScanHitRecord*> kept;
        for (ScanHitRecord* h : hits)
            if (kept.empty() || !ZigzagSameXY(kept.back()->point, h->point))
                kept.push_back(h);
        // The intervals inside the loop between consecutive hits, joined where they meet.
        if (kept.size() >= 2) {
            int startIndex = -1;
            for (size_t i = 0; i + 1 < kept.size(); ++i) {
                Point2D mid;
                MidPoint(kept[i]->point, kept[i + 1]->point, &mid);
                // Each gap between neighbouring hits is tested at its midpoint. Inside gaps that
                // follow one another are joined, so a line that touches the boundary between two
                // inside gaps does not split the interval.
                bool inside = PointInLoop(loop, mid) == PointInside;
                if (inside && startIndex < 0)
                    startIndex = static_cast<int>(i);
                // An open interval closes at the first outside gap, ending at that gap's left hit,
                // or at the last gap, ending at the last hit.
                bool closes = startIndex >= 0 && (!inside || i + 2 == kept.size());
                if (closes) {
                    size_t stop = inside ? i + 1 : i;
                    if (stop > static_cast<size_t>(startIndex)) {
                        for (size_t j : {static_cast<size_t>(startIndex), stop}) {
                            points.push_back(kept[j]->point);
                            CurveParam u = kept[j]->param;
                            FixParamSegment(kept[j]->curve, &u);
                            params.push_back(u);
                            edges.push_back(edgeOf[kept[j]->curve]);
                        }
                    }
                    startIndex = -1;
                }
            }
        }
        FreeListAndItems(bucket, FreeScanHit);
    }
    // Any failed intersection or missing bucket makes the whole result null.
    if (!ok)
        return nullptr;
    auto* seg = static_cast<ScanSegments*>(KernelAlloc(sizeof(ScanSegments)));
    if (seg == nullptr)
        return nullptr;
    size_t n = points.size();
    seg->count = static_cast<int32_t>(n);
    // Each array gets at least one element, so KernelAlloc is never asked for zero bytes; count
    // still says how many are used.
    seg->points = static_cast<Point2D*>(KernelAlloc(sizeof(Point2D) * (n > 0 ? n : 1)));
    seg->params = static_cast<CurveParam*>(KernelAlloc(sizeof(CurveParam) * (n > 0 ? n : 1)));
    seg->edges = static_cast<EdgeRecord**>(KernelAlloc(sizeof(EdgeRecord*) * (n > 0 ? n : 1)));
    // Any failed allocation gives null, after FreeScanSegments has been called on what was made.
    if (seg->points == nullptr || seg->params == nullptr || seg->edges == nullptr) {
        FreeScanSegments(seg);
        return nullptr;
    }
    std::copy(points.begin(), points.end(), seg->points);
    std::copy(params.begin(), params.end(), seg->params);
    std::copy(edges.begin(), edges.end(), seg->edges);
    return seg;
}

ScanSegments* LoopScanSegments(const LoopRecord* loop, const Point2D* origin, double spacing, double angle)
{
    if (loop == nullptr || !(spacing > 0.0))
        return nullptr;
    if (std::fabs(angle) > KernelEps) {
        // The strokes of other directions come from a turned copy.
        LoopRecord* copy = CopyLoopRange(loop, nullptr, nullptr);
        if (copy == nullptr)
            return nullptr;
        copy->closed = loop->closed;
        Point2D centre;
        GetBoxCentre(loop->box, &centre);
        // The copy is turned by -angle about the box centre and scanned along x. The points are
        // then turned back by angle, so the strokes run at angle in the loop's own frame.
        RotateLoop(copy, centre, -angle);
        Point2D o = centre;
        if (origin != nullptr)
            RotatePointAbout(*origin, centre, -angle, &o);
        ScanSegments* seg = LoopScanSegments(copy, &o, spacing, 0.0);
        if (seg != nullptr)
            for (int i = 0; i < seg->count; ++i) {
                RotatePointAbout(seg->points[i], centre, angle, &seg->points[i]);
                seg->edges[i] = nullptr; // they belong to the turned copy
            }
        FreeLoop(copy);
        return seg;
    }
    Point2D o;
    // Without an origin, the lines are laid on a grid through the box centre.
    if (origin != nullptr)
        o = *origin;
    else
        GetBoxCentre(loop->box, &o);
    Point2D first;
    int count = ScanLineLayout(loop, o, spacing, 1.0, 0.0, &first);
    // At least one line is asked for.
    return FittedScanSegments(loop, first.y, spacing, std::max(count, 1));
}

// Takes the edge: it ends up in a pass or is freed. The edge continues the last pass when that
// pass ends where the edge starts; otherwise it opens a new pass. end receives the edge's end
// point.
void AddEdgeToPasses(KernelList* passes, Point2D* end, EdgeRecord* edge)
{
    Point2D s;
    if (!EdgeStartPoint(edge, &s)) {
        FreeEdge(edge);
        return;
    }
    LoopRecord* last = LastPass(passes);
    if (last != nullptr && last->edges != nullptr && last->edges->count > 0) {
        auto* tail = static_cast<EdgeRecord*>(last->edges->last->item);
        Point2D ts;
        // When the last connector edge of the pass starts where the new edge starts, that
        // connector edge is dropped and the new edge leaves from the same point. If this empties
        // the pass, the pass itself goes too.
        if ((tail->flags & EdgeConnector) != 0 && EdgeStartPoint(tail, &ts) && ZigzagSameXY(ts, s)) {
            RemoveNode(last->edges, last->edges->last);
            FreeEdge(tail);
            if (last->edges->count == 0) {
                RemoveNode(passes, passes->last);
                FreeLoop(last);
                last = LastPass(passes);
            } else {
                RefreshLoopBox(last);
                // The shortened pass needs its box and closed state refreshed.
                UpdateLoopClosed(last);
            }
        }
    }
    Point2D current;
    bool continues = last != nullptr && LoopEndPoint(last, &current) && ZigzagSameXY(current, s);
    if (!continues) {
        // A new pass is an empty loop appended to the list. If any step of that fails, the edge is
        // freed.
        last = NewLoop(nullptr, NewList());
        if (last == nullptr || last->edges == nullptr || AppendItem(passes, last) == nullptr) {
            FreeLoop(last);
            FreeEdge(edge);
            return;
        }
    }
    PushEdge(last, edge, false);
    if (end != nullptr)
        EdgeEndPoint(edge, end);
}

void AddLineToPasses(const Point2D& from, const Point2D& to, KernelList* passes, Point2D* end)
{
    // Zero-length moves are skipped. The line becomes a forward edge handed to AddEdgeToPasses.
    if (ZigzagSameXY(from, to))
        return;
    CurveRecord* line = NewLineCurve(from, to);
    if (line == nullptr)
        return;
    EdgeRecord* edge = NewEdge(nullptr, line, 1);
    if (edge == nullptr) {
        FreeCurve(line);
        return;
    }
    AddEdgeToPasses(passes, end, edge);
}

void AddBoundaryConnector(EdgeRecord* a, const CurveParam& pa, EdgeRecord* b, const CurveParam& pb, bool backward, KernelList* passes,
                          Point2D* end)
{
    // Copies the wall from a at pa to b at pb, forward along the loop. When backward is set, it
    // copies from b to a and reverses the copy, so the copy always runs from a to b.
    OwnedList copies(NewList());
    if (copies == nullptr)
        return;
    if (backward) {
        CopyLoopSpan(b, &pb, a, &pa, 0, copies.get());
        ReverseEdgeList(copies.get());
    } else {
        CopyLoopSpan(a, &pa, b, &pb, 0, copies.get());
    }
    std::vector<EdgeRecord*> edges;
    for (KernelListNode* n = copies->first; n != nullptr; n = n->next)
        edges.push_back(static_cast<EdgeRecord*>(n->item));
    // Only the list is freed; its items now go to the passes.
    FreeList(copies.release());
    for (size_t i = 0; i < edges.size(); ++i) {
        edges[i]->loop = nullptr;
        edges[i]->partner = nullptr;
        edges[i]->flags &= ~(EdgeCutLeftward | EdgeCutRightward);
        // Every copy is cut loose from its loop and partner and loses its cut flags. Only the last
        // copy is flagged EdgeConnector, which is the flag AddEdgeToPasses looks for.
        if (i + 1 == edges.size())
            edges[i]->flags |= EdgeConnector;
        AddEdgeToPasses(passes, end, edges[i]);
    }
}

KernelList* MergeTouchingPasses(KernelList* passes)
{
    if (passes == nullptr)
        return nullptr;
    // Only a pass's end is matched, and only against later passes. After each join the scan
    // restarts, since a node was removed. The same list is returned.
    bool changed = true;
    while (changed) {
        changed = false;
        for (KernelListNode* na = passes->first; na != nullptr && !changed; na = na->next) {
            auto* a = static_cast<LoopRecord*>(na->item);
            Point2D ae;
            if (!LoopEndPoint(a, &ae))
                continue;
            for (KernelListNode* nb = na->next; nb != nullptr; nb = nb->next) {
                auto* b = static_cast<LoopRecord*>(nb->item);
                Point2D bs;
                Point2D be;
                if (!LoopStartPoint(b, &bs) || !LoopEndPoint(b, &be))
                    continue;
                bool starts = ZigzagSameXY(bs, ae);
                bool ends = !starts && ZigzagSameXY(be, ae);
                if (!starts && !ends)
                    continue;
                // A pass that ends where a ends is reversed, so that it runs on from a's end.
                if (ends)
                    ReverseLoop(b);
                AppendLoopToLoop(a, b);
                RemoveNode(passes, nb);
                FreeLoop(b);
                changed = true;
                break;
            }
        }
    }
    return passes;
}

void MergeSmoothEdges(RegionRecord* region)
{
    if (region == nullptr || region->loops == nullptr)
        return;
    // Collinear lines are merged across the whole region first, then neighbouring arcs in each
    // loop.
    MergeCollinearLines(region);
    for (KernelListNode* n = region->loops->first; n != nullptr; n = n->next)
        MergeLoopArcs(static_cast<LoopRecord*>(n->item));
}

KernelList* ZigzagPasses(const RegionRecord* region, double stepOver, double toolRadius, double passAngle, const Point2D* start)
{
    (void)toolRadius; // the regions are already offset by it
    // Returns null without a region, an outer loop or a positive step-over. Otherwise the caller
    // owns the returned list of passes.
    if (region == nullptr || GetRegionOuterLoop(region) == nullptr || !(stepOver > KernelEps))
        return nullptr;
    // All the work is done on a copy; the caller's region is left as it is.
    RegionRecord* work = CopyRegion(region);
    if (work == nullptr)
        return nullptr;
    MergeSmoothEdges(work);
    Point2D centre;
    GetBoxCentre(GetRegionOuterLoop(work)->box, &centre);
    bool turned = std::fabs(passAngle) > KernelEps;
    Point2D startPoint{0, 0};
    if (start != nullptr)
        startPoint = *start;
    // The region and start point are turned by -passAngle about the outer loop's box centre, so
    // the passes run along x. They are turned back at the end.
    if (turned) {
        RotateRegion(work, centre, -passAngle);
        RotatePointAbout(startPoint, centre, -passAngle, &startPoint);
    }
    OwnedList pieces(ScanDecompose(work, 0, 0, nullptr));
    if (pieces == nullptr) {
        FreeRegion(work);
        return nullptr;
    }
    KernelList* passes = NewList();
    if (passes == nullptr) {
        FreeListAndItems(pieces.release(), FreeLoop);
        FreeRegion(work);
        return nullptr;
    }
    // delta keeps the outermost lines just inside each piece's box, so no line runs along its top
    // or bottom. It is the smaller of 1e-3 of the step-over and 1e3 KernelEps.
    double delta = std::min(1e-3 * stepOver, 1e3 * KernelEps);
    std::vector<PieceJob> jobs;
    for (KernelListNode* n = pieces->first; n != nullptr; n = n->next) {
        auto* piece = static_cast<LoopRecord*>(n->item);
        AddPieceJobs(piece, StrokesAt(piece, FittedLines(piece->box.ymin + delta, piece->box.ymax - delta, stepOver)), jobs);
    }
    Point2D end{0, 0};
    bool hasEnd = false;
    if (start != nullptr) {
        // The piece holding the start point, or the nearest wall on the start point's line.
        int holder = -1;
        for (size_t i = 0; i < jobs.size() && holder < 0; ++i) {
            // The first job whose piece holds the start point, inside or on its boundary, is used.
            int code = PointInLoop(jobs[i].piece, startPoint);
            if (code == PointInside || code == PointOnBoundary)
                holder = static_cast<int>(i);
        }
        Point2D entry = startPoint;
        bool lineFromStart = false;
        // Outside every piece, the start moves along its line, left or right, to the nearest wall
        // hit. At equal distance a rightward hit wins, even over a hit on an earlier piece.
        if (holder < 0) {
            double best = HUGE_VAL;
            for (size_t i = 0; i < jobs.size(); ++i) {
                for (double angle : {0.0, M_PI}) {
                    Point2D hit;
                    LoopPosition at;
                    if (NearestLoopHitOnRay(jobs[i].piece, startPoint, angle, &hit, &at) == 0)
                        continue;
                    double d = Distance2D(hit, startPoint);
                    if (d < best - KernelEps || (std::fabs(d - best) <= KernelEps && angle == 0.0)) {
                        best = d;
                        holder = static_cast<int>(i);
                        entry = hit;
                        // When the hit edge carries EdgeMark2, the tool starts at the start point
                        // itself, and a line leads from there to the wall.
                        lineFromStart = (at.edge->flags & EdgeMark2) != 0;
                    }
                }
            }
        }
        if (holder >= 0) {
            if (lineFromStart) {
                end = startPoint;
                hasEnd = true;
            }
            SplitAtStart(jobs[static_cast<size_t>(holder)], entry, stepOver, delta, jobs, passes, &end, hasEnd);
            // From here on, the tool is wherever the last pass ends.
            hasEnd = PassEnd(passes, &end);
        }
    }
    // The other pieces, each next one the nearest to where the tool is.
    while (true) {
        int best = -1;
        double bestDistance = HUGE_VAL;
        bool topDown = false;
        int side = 0;
        for (size_t i = 0; i < jobs.size(); ++i) {
            if (jobs[i].done || jobs[i].strokes.empty())
                continue;
            bool td = false;
            int sd = 0;
            // With no end yet, every job has distance 0, so the first job not done is taken.
            double d = hasEnd ? Nearest(jobs[i], end, &td, &sd) : 0.0;
            // The strict comparison keeps the earliest of equal distances.
            if (best < 0 || d < bestDistance) {
                best = static_cast<int>(i);
                bestDistance = d;
                topDown = td;
                side = sd;
            }
        }
        if (best < 0)
            break;
        PieceJob& job = jobs[static_cast<size_t>(best)];
        job.done = true;
        std::vector<Stroke> strokes = job.strokes;
        // The run is cut top down when the top stroke's end is the nearer one.
        if (topDown)
            std::reverse(strokes.begin(), strokes.end());
        ZigzagOver(strokes, side, passes, &end, nullptr);
        hasEnd = PassEnd(passes, &end);
    }
    if (turned)
        for (KernelListNode* n = passes->first; n != nullptr; n = n->next)
            RotateLoop(static_cast<LoopRecord*>(n->item), centre, passAngle);
    // The passes hold only their own edges, so the pieces and the work copy can be freed here.
    FreeListAndItems(pieces.release(), FreeLoop);
    FreeRegion(work);
    return MergeTouchingPasses(passes);
}
