#include "cam/PrintedMoves.h"

#include "engine/NeighbourServices.h"
#include "model/Geometry.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace {

// Where the control reads a point once it is printed.
WorldPoint PrintedPoint(DrawingWindow& w, WorldPoint p)
{
    const CamJobState& job = CamState();
    return {PrintedNcNumber(w, p.x - job.MachiningOriginX) + job.MachiningOriginX,
            PrintedNcNumber(w, p.y - job.MachiningOriginY) + job.MachiningOriginY};
}

// The moves as the control reads them once printed, block by block as the NC words write them
// (ArcPrintedMotions): each from where the move before ended as printed (an arc whose joint was
// moved onto the element before starts off its circle there), every end at its printed place, an
// arc about the centre its printed words give (its pieces one after another where it is written in
// pieces; a line where it is too small for arc words). The moves of `withTool` are written with
// `tool` beside them, the others without. `of` gets the move each printed one belongs to;
// `interfering` the first move of `withTool` no printed form of which keeps the tool clear of the
// next element (CompensatedArcInterferes), or -1. The direction of a move a hair long may turn by
// far more than a corner as printed.
std::vector<ContourRecord> PrintedMoves(DrawingWindow& w, std::span<const ContourRecord> moves, MoveSpan withTool,
                                        CompensatedTool tool, std::vector<int>& of, int& interfering)
{
    std::vector<ContourRecord> printed;
    of.clear();
    interfering = -1;
    const bool radiusWord = CamState().RadiusOutput != 0;
    for (std::size_t k = 0; k < moves.size(); ++k) {
        const ContourRecord& m = moves[k];
        const WorldPoint s = k == 0 ? RecordStart(m) : RecordEnd(moves[k - 1]), e = RecordEnd(m);
        if (!IsContourArc(m)) {
            const WorldPoint ps = PrintedPoint(w, s), pe = PrintedPoint(w, e);
            printed.push_back(LineRecord(ps.x, ps.y, pe.x, pe.y));
            of.push_back(static_cast<int>(k));
            continue;
        }
        const bool clockwise = m.kind == ContourArcCw;
        const NcArcMove arc = RecordArcMove(m, s);
        const int at = static_cast<int>(k);
        const bool besideTool = at >= withTool.first && at <= withTool.last;
        if (besideTool && interfering < 0 && CompensatedArcInterferes(w, arc, radiusWord, tool)) interfering = at;
        for (const NcPrintedMotion& p : ArcPrintedMotions(w, arc, radiusWord, besideTool ? tool : CompensatedTool{})) {
            if (p.arc)
                printed.push_back(ArcRecord(p.cx, p.cy, PointDistance(p.cx, p.cy, p.ex, p.ey), p.sx, p.sy, p.ex, p.ey,
                                            !clockwise));
            else
                printed.push_back(LineRecord(p.sx, p.sy, p.ex, p.ey));
            of.push_back(at);
        }
    }
    return printed;
}

} // namespace

NcArcMove RecordArcMove(const ContourRecord& r, WorldPoint from)
{
    const WorldPoint end = RecordEnd(r);
    // The record's arc runs counter-clockwise from its start to its end angle, whichever way it is
    // travelled; a whole circle's end angle may lie a rounding past a whole turn from its start.
    const double extent = r.g5 - r.g4;
    const double sweep =
        extent > kPi && extent < kTwoPi + 1e-9 ? std::min(extent, kTwoPi) : ArcSweep(r.g4, r.g5, false);
    return {from.x, from.y, end.x, end.y, r.g1, r.g2, r.g3, sweep, r.kind == ContourArcCw};
}

std::vector<ContourRecord> PrintedPath(DrawingWindow& w, std::span<const ContourRecord> moves, std::vector<int>& of)
{
    int interfering = -1;
    return PrintedMoves(w, moves, MoveSpan{}, CompensatedTool{}, of, interfering);
}

int FirstInterferingArc(DrawingWindow& w, std::span<const ContourRecord> moves, WorldPoint from, CompensatedTool tool)
{
    const bool radiusWord = CamState().RadiusOutput != 0;
    for (std::size_t k = 0; k < moves.size(); ++k) {
        const ContourRecord& m = moves[k];
        if (IsContourArc(m) && CompensatedArcInterferes(w, RecordArcMove(m, from), radiusWord, tool)) return static_cast<int>(k);
        from = RecordEnd(m);
    }
    return -1;
}

ControlRun PrintedRun(DrawingWindow& w, WorldPoint a, std::span<const ContourRecord> moves, MoveSpan outline,
                      bool toolLeft, double r, bool& interferes)
{
    const WorldPoint at = PrintedPoint(w, a);
    std::vector<int> of;
    int interfering = -1;
    const std::vector<ContourRecord> printed = PrintedMoves(w, moves, outline, {r, toolLeft}, of, interfering);
    ControlRun run = ControlToolPath(at, printed, toolLeft, r, at);
    // An arc of the outline that the tool, set onto it past its end where the control runs straight
    // through a joint, runs round further than written by more than a half turn: a whole circle the
    // outline does not have.
    for (std::size_t i = 0; i < run.path.size(); ++i) {
        const std::size_t move = static_cast<std::size_t>(run.moveOf[i]);
        const ContourRecord& tool = run.path[i];
        if (move == 0 || move >= printed.size() || !IsContourArc(tool) || !IsContourArc(printed[move])) continue;
        const int owner = of[move];
        const ContourRecord& arc = printed[move];
        if (owner < outline.first || owner > outline.last || tool.g1 != arc.g1 || tool.g2 != arc.g2) continue;
        const WorldPoint s = RecordEnd(printed[move - 1]), e = RecordEnd(arc);
        const double sweep = ArcSweep(std::atan2(s.y - arc.g2, s.x - arc.g1), std::atan2(e.y - arc.g2, e.x - arc.g1),
                                      arc.kind == ContourArcCw);
        if (sweep != 0 && tool.g5 - tool.g4 > sweep + kPi) { // (a whole circle as written aside)
            run.fault = ControlFault::ArcEndsAsOne;
            run.faultMove = static_cast<int>(move);
            run.path.resize(i);
            run.moveOf.resize(i);
            break;
        }
    }
    const auto written = [&](int move) {
        return move >= 0 && static_cast<std::size_t>(move) < of.size() ? of[static_cast<std::size_t>(move)]
                                                                       : static_cast<int>(moves.size());
    };
    if (run.faultMove >= 0) run.faultMove = written(run.faultMove);
    for (int& move : run.moveOf) move = written(move);
    // An arc of the outline no printed form of which keeps the tool out of the next element.
    if (interfering >= 0 && (run.fault == ControlFault::None || run.faultMove >= interfering)) {
        run.fault = ControlFault::CornerUnreached;
        run.faultMove = interfering;
        interferes = true;
    }
    return run;
}
