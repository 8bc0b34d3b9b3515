/*
 * Turns the moves of a compensated contour into the lines and arcs that the control reads once the
 * NC numbers are printed. PrintedPoint rounds a point through PrintedNcNumber relative to the
 * machining origin. PrintedMoves walks the moves in order, starts each at the end of the one
 * before, and turns a line into one printed line. It expands an arc through ArcPrintedMotions into
 * printed arcs or lines, keeping in `of` the index of the move each record came from.
 */
#include "drafting/PrintedMoves.h"

#include "engine/NeighbourServices.h"
#include "model/Geometry.h"

WorldPoint PrintedPoint(DrawingWindow& w, WorldPoint p)
{
    const CamJobState& job = CamState();
    // Numbers are printed relative to the machining origin and then moved back. Example: with
    // origin x = 100, x = 112.34567 is printed as PrintedNcNumber(12.34567), and the origin is
    // added back.
    return {PrintedNcNumber(w, p.x - job.MachiningOriginX) + job.MachiningOriginX,
            PrintedNcNumber(w, p.y - job.MachiningOriginY) + job.MachiningOriginY};
}

std::vector<ContourRecord> PrintedMoves(DrawingWindow& w, std::span<const ContourRecord> moves, MoveSpan withTool,
                                        CompensatedTool tool, std::vector<int>& of, int& interfering)
{
    std::vector<ContourRecord> printed;
    of.clear();
    interfering = -1;
    const bool radiusWord = CamState().RadiusOutput != 0;
    for (std::size_t k = 0; k < moves.size(); ++k) {
        const ContourRecord& m = moves[k];
        // The first move starts at its own start; every later one starts where the move before
        // ended.
        const WorldPoint s = k == 0 ? RecordStart(m) : RecordEnd(moves[k - 1]), e = RecordEnd(m);
        if (!IsContourArc(m)) {
            const WorldPoint ps = PrintedPoint(w, s), pe = PrintedPoint(w, e);
            printed.push_back(LineRecord(ps.x, ps.y, pe.x, pe.y));
            of.push_back(static_cast<int>(k));
            continue;
        }
        const bool clockwise = m.kind == ContourArcCw;
        const NcArcMove arc{s.x, s.y, e.x, e.y, m.g1, m.g2, m.g3, ArcSweep(m.g4, m.g5, false), clockwise};
        const int at = static_cast<int>(k);
        const bool besideTool = at >= withTool.first && at <= withTool.last;
        // Only the first interfering move of the span is kept; later ones are not tested.
        if (besideTool && interfering < 0 && CompensatedArcInterferes(w, arc, radiusWord, tool)) interfering = at;
        // Moves outside withTool are printed with a default CompensatedTool, without the tool
        // beside them.
        for (const NcPrintedMotion& p : ArcPrintedMotions(w, arc, radiusWord, besideTool ? tool : CompensatedTool{})) {
            if (p.arc)
                printed.push_back(ArcRecord(p.cx, p.cy, PointDistance(p.cx, p.cy, p.ex, p.ey), p.sx, p.sy, p.ex, p.ey,
                                            !clockwise));
            else
                printed.push_back(LineRecord(p.sx, p.sy, p.ex, p.ey));
            // `of` grows with `printed`, one entry per printed record, so the two stay index for
            // index.
            of.push_back(at);
        }
    }
    return printed;
}
