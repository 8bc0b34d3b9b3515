#include "cam/ProgramGate.h"

#include "cam/CompensatedToolPath.h"
#include "cam/NcWords.h"
#include "cam/OutlineChecks.h"
#include "drafting/RecordGeometry.h"
#include "model/Geometry.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace {

// How much further or less far than meant the control may run an arc before the program is refused:
// far above what the printed numbers move an arc's ends, far below a whole turn.
constexpr double kArcRunSlack = kHalfPi;

bool Within(const std::vector<MoveSpan>& spans, int move)
{
    for (const MoveSpan& span : spans)
        if (move >= span.first && move <= span.last) return true;
    return false;
}

// How far the tool turns about the centre of the programmed arc `m` in the moves of a path made for
// it (arcs about another centre, the corners rounded on the way, aside).
double TurnedAbout(const ContourRecord& m, std::span<const ContourRecord> path, const std::vector<int>& moveOf,
                   int move)
{
    double turned = 0;
    for (std::size_t i = 0; i < path.size(); ++i) {
        const ContourRecord& p = path[i];
        if (moveOf[i] == move && IsContourArc(p) && PointDistance(p.g1, p.g2, m.g1, m.g2) < 0.5 * m.g3)
            turned += p.g5 - p.g4;
    }
    return turned;
}

// The move as records the distances take: an arc's extent from 0 to a whole turn (an arc past the
// angle 0, or a whole circle, in two).
std::vector<ContourRecord> Measurable(const ContourRecord& move)
{
    if (!IsContourArc(move)) return {move};
    ContourRecord arc = move;
    const double extent = std::min(arc.g5 - arc.g4, kTwoPi);
    arc.g4 -= std::floor(arc.g4 / kTwoPi) * kTwoPi;
    arc.g5 = arc.g4 + extent;
    if (arc.g5 <= kTwoPi) return {arc};
    ContourRecord past = arc;
    past.g4 = 0;
    past.g5 = arc.g5 - kTwoPi;
    arc.g5 = kTwoPi;
    return {arc, past};
}

// The first move of `judged` whose part of the path comes nearer than the clearance less the slack
// to a drawn element to keep clear of, or -1.
int FirstThroughDrawn(const GatedProgram& p, std::span<const ContourRecord> path, const std::vector<int>& moveOf)
{
    if (p.keepClear.empty()) return -1;
    std::vector<ContourRecord> edges;
    for (const ContourRecord& edge : p.keepClear)
        for (const ContourRecord& piece : Measurable(edge)) edges.push_back(piece);
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (!Within(p.judged, moveOf[i])) continue;
        const double apart = RecordsDistance(Measurable(path[i]), edges);
        if (p.clearance > 0 ? apart < p.clearance - p.slack : apart <= 0) return moveOf[i];
    }
    return -1;
}

GateVerdict JudgeCompensated(DrawingWindow& w, const GatedProgram& p)
{
    bool interferes = false;
    ControlRun exactRun, readRun;
    ControlRun& exact = p.exact ? *p.exact : exactRun;
    ControlRun& read = p.read ? *p.read : readRun;
    exact = ControlToolPath(p.from, p.moves, p.toolLeft, p.radius, p.back);
    read = PrintedRun(w, p.from, p.moves, p.besideTool, p.toolLeft, p.radius, interferes);
    if (interferes) return {GateFault::ArcInterferes, read.faultMove};
    if (read.fault == ControlFault::ArcEndsAsOne) return {GateFault::ArcRunsPast, read.faultMove};
    if (read.fault != ControlFault::None) return {GateFault::ControlStops, read.faultMove};
    if (exact.fault != ControlFault::None) return {GateFault::ControlStops, exact.faultMove};
    // An arc the control runs far short of the exact run: a whole circle whose set-off ends, as
    // printed, it takes as one point, or a circle it enters where its set-off meets the way in's.
    // (An arc so small that it is written as a line is run as that line, the control rounding the
    // corners it leaves.)
    const bool radiusWord = CamState().RadiusOutput != 0;
    for (std::size_t k = 0; k < p.moves.size(); ++k) {
        const ContourRecord& m = p.moves[k];
        if (!IsContourArc(m)) continue;
        const int move = static_cast<int>(k);
        const WorldPoint from = k == 0 ? p.from : RecordEnd(p.moves[k - 1]);
        const CompensatedTool tool =
            Within({p.besideTool}, move) ? CompensatedTool{p.radius, p.toolLeft} : CompensatedTool{};
        bool asArcs = false;
        for (const NcPrintedMotion& motion : ArcPrintedMotions(w, RecordArcMove(m, from), radiusWord, tool))
            asArcs = asArcs || motion.arc;
        const double ran = TurnedAbout(m, read.path, read.moveOf, move);
        if (asArcs && ran < TurnedAbout(m, exact.path, exact.moveOf, move) - kArcRunSlack)
            return {GateFault::ArcRunsShort, move};
    }
    const int through = FirstThroughDrawn(p, read.path, read.moveOf);
    return through >= 0 ? GateVerdict{GateFault::ThroughDrawn, through} : GateVerdict{};
}

GateVerdict JudgePlain(DrawingWindow& w, const GatedProgram& p)
{
    std::vector<int> of;
    const std::vector<ContourRecord> printed = PrintedPath(w, p.moves, of);
    // Each arc as the control runs it from its printed start to its printed end about its printed
    // centre (a whole turn where the ends print alike), against the turn written; an arc so small
    // that it is written as a line (its chord within the last digit) is run as that line.
    for (std::size_t k = 0; k < p.moves.size(); ++k) {
        const ContourRecord& m = p.moves[k];
        if (!IsContourArc(m)) continue;
        const int move = static_cast<int>(k);
        double turned = 0;
        bool asArcs = false;
        for (std::size_t i = 0; i < printed.size(); ++i)
            if (of[i] == move && IsContourArc(printed[i])) {
                turned += printed[i].g5 - printed[i].g4;
                asArcs = true;
            }
        if (!asArcs) continue;
        const double meant = m.g5 - m.g4;
        if (turned > meant + kArcRunSlack) return {GateFault::ArcRunsPast, move};
        if (turned < meant - kArcRunSlack) return {GateFault::ArcRunsShort, move};
    }
    const int through = FirstThroughDrawn(p, printed, of);
    return through >= 0 ? GateVerdict{GateFault::ThroughDrawn, through} : GateVerdict{};
}

} // namespace

GateVerdict JudgeProgram(DrawingWindow& w, const GatedProgram& program)
{
    if (program.moves.empty()) return {};
    return program.radius > 0 ? JudgeCompensated(w, program) : JudgePlain(w, program);
}

const char* GateRefusalText(const GateVerdict& verdict, int wayInLast, int wayOutFirst)
{
    if (verdict.Clean()) return nullptr;
    if (verdict.move <= wayInLast || verdict.move >= wayOutFirst) return kApproachPointTooClose;
    return kToolRunsIntoOutline;
}
