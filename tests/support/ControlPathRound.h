#pragma once
// The control's tool path round a written closed outline, entered from `a` square to the middle of
// written[at] and left there: the path's moves that belong to programmed moves from `firstCounted`
// on (0 the way in, 1 the half record after it, 2 the next record) up to the half record before the
// way out; none where the control stops.
#include "cam/CompensatedToolPath.h"
#include "drafting/ContourList.h"
#include "drafting/RecordGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

inline std::vector<ContourRecord> ControlPathRound(const std::vector<ContourRecord>& written, std::size_t at,
                                                   WorldPoint a, bool toolLeft, double r, int firstCounted)
{
    const WorldPoint s = RecordStart(written[at]), t = RecordEnd(written[at]);
    const WorldPoint m{(s.x + t.x) / 2, (s.y + t.y) / 2};
    std::vector<ContourRecord> moves{LineRecord(a.x, a.y, m.x, m.y), LineRecord(m.x, m.y, t.x, t.y)};
    for (std::size_t k = 1; k < written.size(); ++k) moves.push_back(written[(at + k) % written.size()]);
    moves.push_back(LineRecord(s.x, s.y, m.x, m.y));
    const ControlRun run = ControlToolPath(a, moves, toolLeft, r, a);
    if (run.fault != ControlFault::None) return {};
    std::vector<ContourRecord> path;
    for (std::size_t i = 0; i < run.path.size(); ++i)
        if (run.moveOf[i] >= firstCounted && run.moveOf[i] + 1 < static_cast<int>(moves.size()))
            path.push_back(run.path[i]);
    return path;
}

// ControlPathRound entered from the left of the written outline's last record (a long side, the tool
// on the left), 3r from the middle of it, and counted from the record after the way in.
inline std::vector<ContourRecord> ControlPathRoundFromLast(const std::vector<ContourRecord>& written, double r)
{
    const std::size_t at = written.size() - 1;
    const WorldPoint s = RecordStart(written[at]), t = RecordEnd(written[at]);
    const double l = std::hypot(t.x - s.x, t.y - s.y);
    const double nx = -(t.y - s.y) / l, ny = (t.x - s.x) / l; // left
    const WorldPoint a{(s.x + t.x) / 2 + 3 * r * nx, (s.y + t.y) / 2 + 3 * r * ny};
    return ControlPathRound(written, at, a, true, r, 2);
}

// How near the path comes to (x, y).
inline double PathNearest(const std::vector<ContourRecord>& path, double x, double y)
{
    double least = 1e300;
    for (const ContourRecord& p : path) least = std::min(least, PointRecordDistance(p, x, y));
    return least;
}
