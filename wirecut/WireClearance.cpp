#include "wirecut/WireClearance.h"

#include "engine/NeighbourServices.h"
#include "cam/ContourClearance.h"
#include "cam/ProgramGate.h"
#include "model/EntityStore.h"
#include "cam/UnreachablePieces.h"
#include "kernel/curve/BoundingBox.h"
#include "kernel/region/BoxIndex.h"
#include "model/Geometry.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace {

// What rounding leaves of distances that should come out equal (a wire place beside its own
// element stands exactly the offset off it).
constexpr double kSlack = 1e-5;
// The walk takes two ends within this distance of each other to meet.
constexpr double kJointReach = 0.0001;
// At most this many wire places are tried along a whole outline.
constexpr double kMostPlaces = 200000;


WorldPoint Along(double x, double y, double ux, double uy, double d) { return {x + d * ux, y + d * uy}; }

// The record's point at a fraction t of its travel, and the unit normal to its left there.
struct Station {
    WorldPoint at, left;
};

Station StationOf(const ContourRecord& r, double t)
{
    if (r.kind == ContourLine) {
        double ux = 0, uy = 0;
        UnitDirection(r.g1, r.g2, r.g3, r.g4, &ux, &uy);
        return {{r.g1 + t * (r.g3 - r.g1), r.g2 + t * (r.g4 - r.g2)}, {-uy, ux}};
    }
    const bool ccw = r.kind == ContourArcCcw;
    const double angle = ccw ? r.g4 + t * (r.g5 - r.g4) : r.g5 - t * (r.g5 - r.g4);
    const double cx = std::cos(angle), cy = std::sin(angle);
    // A counter-clockwise arc has its centre on its left.
    return {{r.g1 + r.g3 * cx, r.g2 + r.g3 * cy}, ccw ? WorldPoint{-cx, -cy} : WorldPoint{cx, cy}};
}

// The records' boxes (an arc's by its ends and the quarter points it passes).
BoundingBox BoxOf(const ContourRecord& r)
{
    BoundingBox b{std::min(r.g1, r.g3), std::min(r.g2, r.g4), std::max(r.g1, r.g3), std::max(r.g2, r.g4)};
    if (!IsContourArc(r)) return b;
    const auto grow = [&](double x, double y) {
        b.xmin = std::min(b.xmin, x);
        b.ymin = std::min(b.ymin, y);
        b.xmax = std::max(b.xmax, x);
        b.ymax = std::max(b.ymax, y);
    };
    b = {r.g1 + r.g3 * std::cos(r.g4), r.g2 + r.g3 * std::sin(r.g4), r.g1 + r.g3 * std::cos(r.g4),
         r.g2 + r.g3 * std::sin(r.g4)};
    grow(r.g1 + r.g3 * std::cos(r.g5), r.g2 + r.g3 * std::sin(r.g5));
    for (int q = static_cast<int>(std::ceil(r.g4 / (kPi / 2))); q * (kPi / 2) <= r.g5; ++q)
        grow(r.g1 + r.g3 * std::cos(q * kPi / 2), r.g2 + r.g3 * std::sin(q * kPi / 2));
    return b;
}

// Exact distances, however short the segment.
double PointSegmentDistance(double x1, double y1, double x2, double y2, WorldPoint p)
{
    const double dx = x2 - x1, dy = y2 - y1, s = dx * dx + dy * dy;
    const double t = s > 0 ? std::clamp(((p.x - x1) * dx + (p.y - y1) * dy) / s, 0.0, 1.0) : 0.0;
    return std::hypot(p.x - (x1 + t * dx), p.y - (y1 + t * dy));
}

// The direction of p from the arc's centre lies within its extent, ends included.
bool WithinArc(const ContourRecord& arc, WorldPoint p)
{
    double a = std::atan2(p.y - arc.g2, p.x - arc.g1);
    while (a < arc.g4) a += kTwoPi;
    while (a >= arc.g4 + kTwoPi) a -= kTwoPi;
    return a <= arc.g5;
}

WorldPoint ArcPoint(const ContourRecord& arc, double angle)
{
    return {arc.g1 + arc.g3 * std::cos(angle), arc.g2 + arc.g3 * std::sin(angle)};
}

double PointRecordDistance(const ContourRecord& r, WorldPoint p)
{
    if (r.kind == ContourLine) return PointSegmentDistance(r.g1, r.g2, r.g3, r.g4, p);
    if (IsContourArc(r)) return ArcPointDistance(r.g1, r.g2, r.g3, r.g4, r.g5, p.x, p.y);
    return 1e300;
}

double Cross(double ax, double ay, double bx, double by) { return ax * by - ay * bx; }

// The least distance between the segment a-b and a record: 0 where they meet.
double SegmentRecordDistance(WorldPoint a, WorldPoint b, const ContourRecord& r)
{
    const double ex = b.x - a.x, ey = b.y - a.y;
    const auto toWay = [&](WorldPoint p) { return PointSegmentDistance(a.x, a.y, b.x, b.y, p); };
    if (r.kind == ContourLine) {
        const double d1 = Cross(ex, ey, r.g1 - a.x, r.g2 - a.y), d2 = Cross(ex, ey, r.g3 - a.x, r.g4 - a.y);
        const double d3 = Cross(r.g3 - r.g1, r.g4 - r.g2, a.x - r.g1, a.y - r.g2);
        const double d4 = Cross(r.g3 - r.g1, r.g4 - r.g2, b.x - r.g1, b.y - r.g2);
        if (((d1 < 0 && d2 > 0) || (d1 > 0 && d2 < 0)) && ((d3 < 0 && d4 > 0) || (d3 > 0 && d4 < 0))) return 0;
        return std::min({toWay({r.g1, r.g2}), toWay({r.g3, r.g4}), PointRecordDistance(r, a), PointRecordDistance(r, b)});
    }
    if (!IsContourArc(r)) return 1e300;
    // Where the line through a and b meets the circle, within the segment and the arc.
    const double fx = a.x - r.g1, fy = a.y - r.g2, s = ex * ex + ey * ey;
    if (s > 0) {
        const double h = (fx * ex + fy * ey) / s, q = (fx * fx + fy * fy - r.g3 * r.g3) / s;
        const double disc = h * h - q;
        if (disc >= 0)
            for (const double t : {-h - std::sqrt(disc), -h + std::sqrt(disc)})
                if (t >= 0 && t <= 1 && WithinArc(r, {a.x + t * ex, a.y + t * ey})) return 0;
    }
    double least = std::min({PointRecordDistance(r, a), PointRecordDistance(r, b), toWay(ArcPoint(r, r.g4)),
                             toWay(ArcPoint(r, r.g5))});
    // The arc's points where its radius stands at right angles to the segment.
    const double normal = std::atan2(ex, -ey);
    for (const double angle : {normal, normal + kPi}) {
        const WorldPoint p = ArcPoint(r, angle);
        if (WithinArc(r, p)) least = std::min(least, toWay(p));
    }
    return least;
}

double WayDistance(WorldPoint a, WorldPoint b, std::span<const ContourRecord> outline)
{
    double least = 1e300;
    for (const ContourRecord& r : outline) least = std::min(least, SegmentRecordDistance(a, b, r));
    return least;
}

// Where the wire centre can stand: nowhere nearer than the offset to the outline, less the slack.
class Room {
public:
    Room(std::span<const ContourRecord> outline, double offset, double slack)
        : outline_(outline), offset_(offset), slack_(slack)
    {
        std::vector<BoundingBox> boxes;
        boxes.reserve(outline.size());
        for (const ContourRecord& r : outline) boxes.push_back(BoxOf(r));
        index_ = BoxIndex(boxes);
    }
    bool Fits(WorldPoint p) { return Clearance(p) >= offset_ - slack_; }
    // The distance from p to the outline, up to the offset.
    double Clearance(WorldPoint p)
    {
        index_.Overlapping(BoundingBox{p.x, p.y, p.x, p.y}, offset_, near_);
        double least = offset_;
        for (const int i : near_) least = std::min(least, PointRecordDistance(outline_[static_cast<std::size_t>(i)], p));
        return least;
    }
    // The wire can go straight from a to b.
    bool Clear(WorldPoint a, WorldPoint b)
    {
        const BoundingBox box{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
        index_.Overlapping(box, offset_, near_);
        for (const int i : near_)
            if (SegmentRecordDistance(a, b, outline_[static_cast<std::size_t>(i)]) < offset_ - slack_) return false;
        return true;
    }

private:
    std::span<const ContourRecord> outline_;
    double offset_;
    double slack_;
    BoxIndex index_;
    std::vector<int> near_;
};

} // namespace

double WireOffset() { return CamState().OffsetOutput ? kWireClearance : 0.0; }

bool WireOnLeft() { return CamState().CamOffsetSide != 0; }

WorldPoint WirePlace(const ContourRecord& record, bool end, double offset, bool left)
{
    const Station s = StationOf(record, end ? 1.0 : 0.0);
    const double side = left ? offset : -offset;
    return Along(s.at.x, s.at.y, s.left.x, s.left.y, side);
}

bool WireWayClear(std::span<const ContourRecord> outline, WorldPoint p, WorldPoint w, WorldPoint on, double offset)
{
    const double reach = PointDistance(p.x, p.y, on.x, on.y);
    if (offset > 0) return reach > offset + kSlack && WayDistance(p, w, outline) >= offset - kSlack;
    if (reach <= kSlack) return false;
    // Up to a little short of the outline point, where the way must meet nothing.
    double ux = 0, uy = 0;
    UnitDirection(on.x, on.y, p.x, p.y, &ux, &uy);
    return WayDistance(p, Along(on.x, on.y, ux, uy, std::min(reach / 2, 1e-3)), outline) > 1e-9;
}

namespace {

// Whether the compensated wire, `offset` off the outline to its side, finds a place beside each of
// `outline`'s records and can go between those places, keeping the offset from `drawn` (the outline
// as drawn: `outline` may hold only the parts of it the wire runs, and lines written between them).
WireFault WireFollows(std::span<const ContourRecord> outline, std::span<const ContourRecord> drawn, bool closed,
                      double offset, bool left)
{
    const std::size_t n = outline.size();
    if (n == 0 || offset <= 0) return WireFault::None;
    double perimeter = 0;
    for (const ContourRecord& r : outline) {
        // A concave arc (its centre on the wire's side) the wire does not fit in.
        const bool concave = (r.kind == ContourArcCcw) == left;
        if (IsContourArc(r) && concave && r.g3 <= offset + kSlack) return WireFault::ArcTooSmall;
        perimeter += RecordLength(r);
    }
    // The walk takes ends up to kJointReach apart to meet: beside such a joint the wire's place may
    // stand that much nearer the other element, so the slack grows by the widest gap of the outline.
    double gap = 0;
    std::optional<WorldPoint> firstStart, previousEnd;
    for (const ContourRecord& r : drawn) {
        if (r.kind != ContourLine && !IsContourArc(r)) continue;
        const WorldPoint start = StationOf(r, 0.0).at;
        if (previousEnd)
            gap = std::max(gap, PointDistance(start.x, start.y, previousEnd->x, previousEnd->y));
        else
            firstStart = start;
        previousEnd = StationOf(r, 1.0).at;
    }
    if (closed && previousEnd) gap = std::max(gap, PointDistance(firstStart->x, firstStart->y, previousEnd->x, previousEnd->y));
    const double slack = kSlack + std::min(gap, kJointReach);
    // Stations along the outline in travel order, each with the wire's place beside it and whether
    // the wire can stand there.
    const double step = std::max(offset / 3, perimeter / kMostPlaces);
    Room room(drawn, offset, slack);
    const double side = left ? offset : -offset;
    const auto placeAt = [&](const ContourRecord& r, double t) {
        const Station s = StationOf(r, t);
        return Along(s.at.x, s.at.y, s.left.x, s.left.y, side);
    };
    std::vector<WorldPoint> place;
    std::vector<char> fits;
    // Each station's element and its fraction of the element's travel.
    std::vector<const ContourRecord*> recordOf;
    std::vector<double> fraction;
    // The stations of each element: its first station and how many pieces lie between them.
    struct Stations {
        const ContourRecord* record;
        std::size_t first;
        int pieces;
    };
    std::vector<Stations> elements;
    for (const ContourRecord& r : outline) {
        if (r.kind != ContourLine && !IsContourArc(r)) continue;
        const int pieces = std::max(2, static_cast<int>(std::ceil(RecordLength(r) / step)));
        elements.push_back({&r, place.size(), pieces});
        for (int i = 0; i <= pieces; ++i) {
            const double t = static_cast<double>(i) / pieces;
            place.push_back(placeAt(r, t));
            fits.push_back(room.Fits(place.back()));
            recordOf.push_back(&r);
            fraction.push_back(t);
        }
    }
    // The wire follows every element: somewhere along it, it can stand beside it. Where the offset
    // of an element vanishes (a slit, a step or the bottom of a notch narrower than the wire), the
    // control's compensation would run back or into the wall. A sharp corner that turns towards the
    // wire only shortens the offsets of its two sides: the wire leaves the corner's tip, as it leaves
    // its own radius in every such corner. An element no station of which fits has its best place
    // sought between the stations; found, it stands for the best station.
    for (const Stations& e : elements) {
        const auto begin = fits.begin() + static_cast<std::ptrdiff_t>(e.first);
        if (std::find(begin, begin + e.pieces + 1, 1) != begin + e.pieces + 1) continue;
        int best = 0;
        double most = -1;
        for (int i = 0; i <= e.pieces; ++i) {
            const double c = room.Clearance(place[e.first + static_cast<std::size_t>(i)]);
            if (c > most) most = c, best = i;
        }
        double lo = std::max(0.0, (best - 1.0) / e.pieces), hi = std::min(1.0, (best + 1.0) / e.pieces);
        WorldPoint found = place[e.first + static_cast<std::size_t>(best)];
        double foundAt = fraction[e.first + static_cast<std::size_t>(best)];
        for (int i = 0; i < 100 && most < offset - slack && hi - lo > 1e-12; ++i) {
            const double a = lo + (hi - lo) / 3, b = hi - (hi - lo) / 3;
            const WorldPoint pa = placeAt(*e.record, a), pb = placeAt(*e.record, b);
            const double ca = room.Clearance(pa), cb = room.Clearance(pb);
            if (std::max(ca, cb) > most) {
                most = std::max(ca, cb);
                found = ca > cb ? pa : pb;
                foundAt = ca > cb ? a : b;
            }
            if (ca < cb)
                lo = a;
            else
                hi = b;
        }
        if (most < offset - slack) return WireFault::Narrow;
        place[e.first + static_cast<std::size_t>(best)] = found;
        fits[e.first + static_cast<std::size_t>(best)] = 1;
        fraction[e.first + static_cast<std::size_t>(best)] = foundAt;
    }
    // Where the wire cannot stand beside the outline, it must get from the last place before to the
    // first place after in a straight line (round a corner that turns towards it); a place narrower
    // than the wire between them would be run through. The stations lie apart: the way is taken from
    // where the wire last stands beside the element before to where it first stands beside the one
    // after, found between a fitting station and its neighbour on the same element. Beside a convex
    // arc the places lie on a circle, and a way to a station farther along would cut its chord.
    const std::size_t m = fits.size();
    const auto firstFit = std::find(fits.begin(), fits.end(), 1);
    if (firstFit == fits.end()) return WireFault::Narrow;
    const auto edgeOfRoom = [&](std::size_t fitting, std::size_t beyond) {
        if (recordOf[fitting] != recordOf[beyond]) return place[fitting];
        double in = fraction[fitting], out = fraction[beyond];
        WorldPoint at = place[fitting];
        for (int k = 0; k < 60 && std::fabs(out - in) > 1e-13; ++k) {
            const double mid = (in + out) / 2;
            const WorldPoint p = placeAt(*recordOf[fitting], mid);
            if (room.Fits(p))
                in = mid, at = p;
            else
                out = mid;
        }
        return at;
    };
    const std::size_t start = static_cast<std::size_t>(firstFit - fits.begin());
    std::size_t from = start;
    // An open chain's ends are the lead-in's and lead-out's business.
    for (std::size_t j = 1; j <= (closed ? m : m - 1 - start); ++j) {
        const std::size_t i = (start + j) % m;
        if (!fits[i]) continue;
        if ((from + 1) % m != i &&
            !room.Clear(edgeOfRoom(from, (from + 1) % m), edgeOfRoom(i, (i + m - 1) % m)))
            return WireFault::Narrow;
        from = i;
    }
    return WireFault::None;
}

} // namespace

WirePath CompensatedWirePath(std::span<const ContourRecord> outline, bool closed, double offset, bool left,
                             double least)
{
    const std::vector<ContourRecord> drawn(outline.begin(), outline.end());
    if (offset <= 0) return {WireFault::None, drawn, false};
    // The pieces the wire cannot stand beside left out, its neighbours written meeting. Where a record
    // is cut back past itself and cannot be left out, the control would run it backwards.
    PassedOver passed = PassOverUnreachablePieces(drawn, closed, left, offset, least);
    if (passed.fault == SetOffTrim::Fault::ArcTooSmall) return {WireFault::ArcTooSmall, drawn, false};
    if (passed.fault != SetOffTrim::Fault::None) return {WireFault::Narrow, drawn, false};
    if (passed.records != drawn && WireFollows(passed.parts, drawn, closed, offset, left) == WireFault::None)
        return {WireFault::None, std::move(passed.records), passed.firstLeftOut};
    return {WireFollows(drawn, drawn, closed, offset, left), drawn, false};
}

WireFault WirePathFault(std::span<const ContourRecord> outline, bool closed, double offset, bool left, double least)
{
    return CompensatedWirePath(outline, closed, offset, left, least).fault;
}

const char* WireFaultText(WireFault fault)
{
    switch (fault) {
    case WireFault::ArcTooSmall: return kWireArcTooSmall;
    case WireFault::Narrow: return kWireNarrow;
    case WireFault::None: break;
    }
    return nullptr;
}

bool WireFitsCircle(double r, double offset, bool inside) { return !inside || r > offset + kSlack; }

std::vector<ContourRecord> WireKeepClear(const DrawingWindow& w, EntitySlot slot, std::span<const ContourRecord> taken,
                                         WorldPoint p)
{
    std::vector<ContourRecord> edges = DrawnEdgesBeside(w, slot, taken);
    std::erase_if(edges, [&](const ContourRecord& e) {
        if (!ValidSlot(w, e.entity)) return false;
        const EntityHeader header = w.EntityHeaders[static_cast<std::size_t>(e.entity)];
        return HeaderKind(header) == KindCircle && PointDistance(e.g1, e.g2, p.x, p.y) < e.g3;
    });
    return edges;
}

const char* WireGateRefusal(DrawingWindow& w, WorldPoint p, bool returns, std::span<const ContourRecord> moves,
                            int wayInLast, int wayOutFirst, std::span<const ContourRecord> keepClear)
{
    const double offset = WireOffset();
    GatedProgram program;
    program.from = p;
    program.back = returns || moves.empty() ? p : RecordEnd(moves.back());
    program.moves = moves;
    program.radius = offset;
    program.toolLeft = WireOnLeft();
    program.besideTool = {wayInLast + 1, wayOutFirst - 1};
    program.keepClear = keepClear;
    program.clearance = offset;
    const int last = static_cast<int>(moves.size()) - (returns ? 0 : 1);
    program.judged = {{0, wayInLast}, {wayOutFirst, last}};
    const GateVerdict verdict = JudgeProgram(w, program);
    if (verdict.Clean()) return nullptr;
    // (a fault on the first two moves of the outline, or its last, may go with the way in or out)
    if (verdict.fault != GateFault::ThroughDrawn && verdict.move > wayInLast + 2 && verdict.move < wayOutFirst - 1)
        return kWireInterferes;
    return kWireApproachTooClose;
}
