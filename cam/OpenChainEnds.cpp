#include "cam/OpenChainEnds.h"

#include "drafting/RecordGeometry.h"
#include "cam/OutlineChecks.h"
#include "model/Geometry.h"
#include "model/Vec2.h"

#include <algorithm>
#include <cmath>

namespace {

void Reverse(std::vector<ContourRecord>& chain)
{
    std::reverse(chain.begin(), chain.end());
    for (ContourRecord& record : chain) record = ReversedRecord(record);
}

// Where the tool centre stands beside the record, `along` (mm) from its travel start, set off r to
// the tool's side.
Vec2 ToolBeside(const ContourRecord& record, double along, bool toolLeft, double r)
{
    const double side = toolLeft ? 1 : -1;
    if (record.kind == ContourLine) {
        const double length = RecordLength(record);
        const Vec2 s{record.g1, record.g2}, u = (1.0 / length) * Vec2{record.g3 - record.g1, record.g4 - record.g2};
        return s + along * u + (side * r) * Vec2{-u.y, u.x};
    }
    const bool ccw = record.kind == ContourArcCcw;
    const double angle = ccw ? record.g4 + along / record.g3 : record.g5 - along / record.g3;
    // The centre lies left of a counter-clockwise travel.
    const double radius = record.g3 + ((ccw == toolLeft) ? -r : r);
    return {record.g1 + radius * std::cos(angle), record.g2 + radius * std::sin(angle)};
}

double Nearest(std::span<const ContourRecord> records, Vec2 p)
{
    double least = 1e300;
    for (const ContourRecord& record : records) least = std::min(least, PointRecordDistance(record, p.x, p.y));
    return least;
}

// The record's travel end moved back to `along` from its start.
void EndAt(ContourRecord& record, double along)
{
    if (record.kind == ContourLine) {
        const double t = along / RecordLength(record);
        record.g3 = record.g1 + t * (record.g3 - record.g1);
        record.g4 = record.g2 + t * (record.g4 - record.g2);
    } else if (record.kind == ContourArcCcw) {
        record.g5 = record.g4 + along / record.g3;
    } else {
        record.g4 = record.g5 - along / record.g3;
    }
}

// The chain's end (its last records) as the tool can cut it: the records taken off are added to
// `uncut`.
void CutBackEnd(std::vector<ContourRecord>& chain, std::span<const ContourRecord> dropped, bool toolLeft, double r,
                double least, std::vector<ContourRecord>& uncut)
{
    // How near (mm) within the radius the tool may stand beside the end before it counts.
    const double within = kTouchDistance;
    // How much of the end element's set-off, past where its joint's cut-back ends, the tool must
    // find beside it for the element to be cut (`least` as ten of the printed numbers' last digit
    // hold it, with the slack of a touch on either side).
    const double kept = least > 0 ? least + 2 * within : 0;
    std::vector<ContourRecord> off;
    while (chain.size() > 1) {
        const ContourRecord& last = chain.back();
        const Vec2 at = ToolBeside(last, std::max(0.0, RecordLength(last) - kept), toolLeft, r);
        if (PointRecordDistance(chain[chain.size() - 2], at.x, at.y) >= r - within) break;
        off.push_back(last);
        chain.pop_back();
    }
    std::vector<ContourRecord> keep(off);
    for (const ContourRecord& record : dropped) {
        const WorldPoint e = RecordEnd(chain.back()), s = RecordStart(record), f = RecordEnd(record);
        if (std::min(PointDistance(e.x, e.y, s.x, s.y), PointDistance(e.x, e.y, f.x, f.y)) <= kTinyRecordLength)
            keep.push_back(record);
    }
    // The last position along the end element where the tool keeps r from them: the tool's distance
    // from them grows back along the element from its end.
    ContourRecord& end = chain.back();
    const double length = RecordLength(end);
    const auto clear = [&](double along) { return Nearest(keep, ToolBeside(end, along, toolLeft, r)) >= r; };
    if (!keep.empty() && !clear(length) && clear(0)) {
        double lo = 0, hi = length;
        for (int i = 0; i < 60; ++i) {
            const double mid = (lo + hi) / 2;
            (clear(mid) ? lo : hi) = mid;
        }
        if (lo >= kTinyRecordLength) EndAt(end, lo);
    }
    uncut.insert(uncut.end(), off.begin(), off.end());
}

} // namespace

std::vector<ContourRecord> CutBackUnreachableEnds(std::vector<ContourRecord>& chain,
                                                  std::span<const ContourRecord> dropped, bool toolLeft, double r,
                                                  double least)
{
    std::vector<ContourRecord> uncut;
    if (chain.empty() || r <= 0) return uncut;
    for (const ContourRecord& record : chain)
        if (record.kind != ContourLine && !IsContourArc(record)) return uncut;
    CutBackEnd(chain, dropped, toolLeft, r, least, uncut);
    // The start: the chain travelled backwards keeps the tool on the other side.
    Reverse(chain);
    CutBackEnd(chain, dropped, !toolLeft, r, least, uncut);
    Reverse(chain);
    return uncut;
}
