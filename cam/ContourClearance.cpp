/*
 * Collects the drawn lines, arcs and circles on a traced outline's page that a tool must keep
 * clear of. EdgeRecords turns each element into records, DrawnBoxOf boxes the traced run once, and
 * LiesOn uses that box as a quick test before it measures its test points against the run;
 * DrawnEdgesBeside walks every slot and keeps what passes its filters.
 */
#include "cam/ContourClearance.h"

#include "cam/OutlineChecks.h"
#include "drafting/RecordGeometry.h"
#include "model/EntityStore.h"
#include "model/Geometry.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace {

// Sentinel for a box side not yet set; a box still holding it, with x0 above x1, holds no finite
// point.
constexpr double kFarAway = std::numeric_limits<double>::max();

bool IsClearanceLine(const ContourRecord& r) { return r.kind == ContourLine; }

WorldPoint ArcPoint(const ContourRecord& arc, double angle)
{
    return {arc.g1 + arc.g3 * std::cos(angle), arc.g2 + arc.g3 * std::sin(angle)};
}

// The records of a drawn line, arc or circle (a circle in two halves), each naming its slot; none
// for other kinds.
std::vector<ContourRecord> EdgeRecords(const DrawingWindow& w, EntitySlot slot)
{
    const std::size_t k = static_cast<std::size_t>(slot);
    const EntityBody& b = w.EntityBodies[k];
    const double g1 = BodyDouble(b, 0), g2 = BodyDouble(b, 8), g3 = BodyDouble(b, 16);
    std::vector<ContourRecord> records;
    switch (HeaderKind(w.EntityHeaders[k])) {
    // A line keeps its ends in g1,g2 and g3,g4, as DrawnBoxOf and LiesOn read them.
    case KindLine: records.push_back({ContourLine, slot, -1, g1, g2, g3, BodyDouble(b, 24), 0}); break;
    case KindArc: {
        double from = BodyDouble(b, 24), to = BodyDouble(b, 32);
        if (!std::isfinite(from) || !std::isfinite(to)) break;
        // Whole turns are added to the end angle until it is at or past the start, so the arc runs
        // counter-clockwise: from 5.5 and to 0.5 gives ceil(5.0 / 2π) = 1 turn, and to becomes
        // about 6.78.
        if (to < from) to += std::ceil((from - to) / kTwoPi) * kTwoPi;
        records.push_back({ContourArcCcw, slot, -1, g1, g2, g3, from, to});
        break;
    }
    case KindCircle:
        // A circle becomes two counter-clockwise halves, 0 to π and π to 2π; one without a
        // positive radius gives none.
        if (g3 > 0) records = {{ContourArcCcw, slot, -1, g1, g2, g3, 0, kPi}, {ContourArcCcw, slot, -1, g1, g2, g3, kPi, kTwoPi}};
        break;
    default: break;
    }
    return records;
}

// The box round a run of records (an arc by its whole circle).
struct DrawnBox {
    // Starts inverted, so the box of an empty run holds no point and LiesOn keeps every edge.
    double x0 = kFarAway, y0 = kFarAway, x1 = -kFarAway, y1 = -kFarAway;
    bool Holds(WorldPoint p, double margin) const
    {
        return p.x >= x0 - margin && p.x <= x1 + margin && p.y >= y0 - margin && p.y <= y1 + margin;
    }
};
DrawnBox DrawnBoxOf(std::span<const ContourRecord> run)
{
    DrawnBox box;
    const auto take = [&](double x, double y, double reach) {
        box.x0 = std::min(box.x0, x - reach);
        box.x1 = std::max(box.x1, x + reach);
        box.y0 = std::min(box.y0, y - reach);
        box.y1 = std::max(box.y1, y + reach);
    };
    for (const ContourRecord& r : run) {
        if (IsClearanceLine(r)) {
            take(r.g1, r.g2, 0);
            take(r.g3, r.g4, 0);
        } else if (IsContourArc(r)) {
            // An arc is boxed by its whole circle, which may be larger than the arc but never
            // misses it.
            take(r.g1, r.g2, r.g3);
        }
    }
    return box;
}

// Whether a record lies on the run (its ends and middle all within the touching distance): a
// duplicate of an element the trace took, or a piece of one.
bool LiesOn(const ContourRecord& edge, std::span<const ContourRecord> run, const DrawnBox& box)
{
    // Both ends and the middle; for an arc, the mean of its start and end angles, which
    // EdgeRecords keeps in increasing order.
    const std::array<WorldPoint, 3> points =
        IsClearanceLine(edge) ? std::array<WorldPoint, 3>{WorldPoint{edge.g1, edge.g2}, WorldPoint{edge.g3, edge.g4},
                                                          WorldPoint{(edge.g1 + edge.g3) / 2, (edge.g2 + edge.g4) / 2}}
                              : std::array<WorldPoint, 3>{ArcPoint(edge, edge.g4), ArcPoint(edge, edge.g5),
                                                          ArcPoint(edge, (edge.g4 + edge.g5) / 2)};
    for (const WorldPoint& p : points) {
        if (!box.Holds(p, kTouchDistance)) return false;
        double least = kFarAway;
        // Each point may lie near a different record, so an edge spanning two neighbouring traced
        // records still counts as lying on the run.
        for (const ContourRecord& r : run) least = std::min(least, PointRecordDistance(r, p.x, p.y));
        if (least > kTouchDistance) return false;
    }
    return true;
}

} // namespace

std::vector<ContourRecord> DrawnEdgesBeside(const DrawingWindow& w, EntitySlot slot,
                                            std::span<const ContourRecord> taken)
{
    std::vector<ContourRecord> edges;
    if (!ValidSlot(w, slot)) return edges;
    const std::uint8_t page = HeaderPage(w.EntityHeaders[static_cast<std::size_t>(slot)]);
    // The element itself and every element a record of taken names are skipped whole, even where
    // the trace took only a piece of it.
    std::vector<bool> skip(static_cast<std::size_t>(w.EntityCount), false);
    skip[static_cast<std::size_t>(slot)] = true;
    for (const ContourRecord& r : taken)
        if (ValidSlot(w, r.entity)) skip[static_cast<std::size_t>(r.entity)] = true;
    const DrawnBox box = DrawnBoxOf(taken);
    for (EntitySlot i = 0; i < w.EntityCount; ++i) {
        const std::size_t k = static_cast<std::size_t>(i);
        const EntityHeader h = w.EntityHeaders[k];
        const std::uint8_t type = HeaderLineType(h);
        if (skip[k] || (w.EntityStates[k] & StateDeleted) || HeaderPage(h) != page) continue;
        if (type == LineChain || type == LineDoubleChain || type == LineConstruction) continue;
        for (const ContourRecord& edge : EdgeRecords(w, i))
            if (RecordLength(edge) >= kTinyRecordLength && !LiesOn(edge, taken, box)) edges.push_back(edge);
    }
    return edges;
}
