#include "milling/CompensatedLeads.h"

#include "cam/NcWords.h"
#include "cam/CompensatedToolPath.h"
#include "cam/LeadShapes.h"
#include "drafting/RecordGeometry.h"
#include "drafting/ContourList.h"
#include "cam/OutlineChecks.h"
#include "cam/PrintedMoves.h"
#include "cam/ProgramGate.h"
#include "engine/NeighbourServices.h"
#include "milling/MillContourPaths.h"
#include "model/Geometry.h"
#include "model/Vec2.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// How far the tool centre may come within the tool radius of the outline and still count as
// touching it, and how near it must come to the outline's own path: far below the last digit.
constexpr double kLeadTolerance = 0.0001;
// How far the tool may come within the tool radius of an edge where no joint of the outline lets
// the control take anything off (mm): the last digit of a post of three places.
constexpr double kStrictTolerance = 0.001;
// How much further (radians) the tool may turn on the lead arc than the arc itself.
constexpr double kLeadSweepSlack = 0.01;

double Apart(WorldPoint p, WorldPoint q) { return PointDistance(p.x, p.y, q.x, q.y); }

// The tool path's moves made for the programmed moves in [from, to], as records.
std::vector<ContourRecord> PathOf(const ControlRun& run, int from, int to)
{
    std::vector<ContourRecord> part;
    for (std::size_t i = 0; i < run.path.size(); ++i)
        if (run.moveOf[i] >= from && run.moveOf[i] <= to) part.push_back(run.path[i]);
    return part;
}

// Whether the tool path of the moves [from, to] keeps the tool radius from the drawn outline, but
// for what the control itself takes off at the nearly straight joints it runs through unrounded
// (an outline of short lines has them all round, the start included) unless `strict` (other drawn
// edges, and a way in that meets the outline at an angle).
bool Clear(const ControlRun& run, int from, int to, std::span<const ContourRecord> drawn, double r,
           bool strict = false)
{
    const std::vector<ContourRecord> part = PathOf(run, from, to);
    const double within = strict ? kStrictTolerance : ControlStraightJointCut(r) + kLeadTolerance;
    return part.empty() || RecordsDistance(part, drawn) >= r - within;
}

// Whether the control takes the lead onto the outline and off it as it should; `stuck` is set when
// it stops inside the outline, where no lead makes a difference.
bool LeadFits(DrawingWindow& w, const LeadArc& arc, std::span<const ContourRecord> programmed, const DrawnAround& drawn,
              bool toolLeft, double r, bool withLeadOut, bool& stuck, ControlRun& run)
{
    const int n = static_cast<int>(programmed.size());
    std::vector<ContourRecord> moves{LineRecord(arc.ax, arc.ay, arc.p3x, arc.p3y),
                                     ArcRecord(arc.cx, arc.cy, arc.radius, arc.p3x, arc.p3y, arc.sx, arc.sy,
                                               arc.counterClockwise)};
    moves.insert(moves.end(), programmed.begin(), programmed.end());
    if (withLeadOut)
        moves.push_back(ArcRecord(arc.cx, arc.cy, arc.radius, arc.sx, arc.sy, arc.p4x, arc.p4y, arc.counterClockwise));
    const WorldPoint a{arc.ax, arc.ay};
    const int first = 2, last = first + n - 1;
    // The control reads the printed numbers (the gate, cam/ProgramGate.h, judges the run of them,
    // and the tool's radius kept from the other drawn edges all the way); the tool's way is measured
    // on the exact ones, and must hold as printed too: from the lead arc on, the control takes the
    // moves as printed, and a way in that meets the lead arc close to a concave joint's limit may
    // meet it there no longer.
    ControlRun printed;
    GatedProgram program;
    program.from = program.back = a;
    program.moves = moves;
    program.radius = r;
    program.toolLeft = toolLeft;
    program.besideTool = {first, last};
    program.keepClear = drawn.besides;
    program.clearance = r;
    program.slack = kStrictTolerance;
    program.judged = {{0, static_cast<int>(moves.size())}};
    program.read = &printed;
    program.exact = &run;
    const GateVerdict verdict = JudgeProgram(w, program);
    // No lead changes how the outline's own arcs are printed; past the first two moves of the
    // outline and before its last, the lead plays no part.
    if (!verdict.Clean()) {
        stuck = verdict.fault == GateFault::ArcInterferes || (verdict.move > first + 1 && verdict.move < last);
        return false;
    }
    const ControlRun* const runs[] = {&printed, &run};
    // On and off the outline's own path at S: the tool r from S towards the lead's centre (the
    // outline's normal there), with no corner there.
    double ux = 0, uy = 0;
    UnitDirection(arc.sx, arc.sy, arc.cx, arc.cy, &ux, &uy);
    const WorldPoint on{arc.sx + r * ux, arc.sy + r * uy};
    const std::size_t f = static_cast<std::size_t>(first), l = static_cast<std::size_t>(last);
    if (Apart(run.ends[1], on) > kLeadTolerance || Apart(run.starts[f], on) > kLeadTolerance ||
        Apart(run.ends[l], on) > kLeadTolerance)
        return false;
    // The tool's arc about the lead's centre turns no further than the lead (the control may meet the
    // arc past the tool's place at S and go nearly once round), as printed too, where the arc's centre
    // moves with its printed ends.
    for (const ControlRun* control : runs) {
        const double near = control == &run ? kLeadTolerance : 0.25 * arc.radius;
        for (std::size_t i = 0; i < control->path.size(); ++i) {
            const ContourRecord& p = control->path[i];
            if (control->moveOf[i] == 1 && IsContourArc(p) && Apart({p.g1, p.g2}, {arc.cx, arc.cy}) < near &&
                p.g5 - p.g4 > arc.sweep + kLeadSweepSlack)
                return false;
        }
    }
    // The way in, the first moves, the last and the way out keep the tool clear of the outline; the
    // straight way in meets no joint of the outline.
    return Clear(run, 0, 0, drawn.outline, r, true) && Clear(run, 0, first + 1, drawn.outline, r) &&
           Clear(run, last, n + 3, drawn.outline, r);
}

// The first of the moves, an arc, whose tool arc (about the arc's own centre) the control runs round
// further than the arc by more than a quarter turn: the tool stood past the end of a short arc (the
// way in's set-off, or the end of an arc before it written in pieces) and runs it all but once round,
// which the control takes without a word. -1 when there is none.
int ArcRunRound(const ControlRun& run, std::span<const ContourRecord> moves)
{
    for (std::size_t i = 0; i < run.path.size(); ++i) {
        const ContourRecord& p = run.path[i];
        const int k = run.moveOf[i];
        if (!IsContourArc(p) || k < 0 || static_cast<std::size_t>(k) >= moves.size()) continue;
        const ContourRecord& m = moves[static_cast<std::size_t>(k)];
        if (IsContourArc(m) && Apart({p.g1, p.g2}, {m.g1, m.g2}) < 0.5 * m.g3 &&
            p.g5 - p.g4 > ArcSweep(m.g4, m.g5, false) + kHalfPi)
            return k;
    }
    return -1;
}

// The outline's unit normal at its start S, on A's side: the lead arcs meet the outline there
// tangent to it, their centres along it.
Vec2 NormalTowards(const ContourRecord& first, WorldPoint s, WorldPoint a)
{
    Vec2 n{s.x - first.g1, s.y - first.g2}; // an arc: from its centre
    if (first.kind == ContourLine) n = {first.g2 - first.g4, first.g3 - first.g1};
    const double length = Length(n);
    if (length == 0) return {0, 0};
    n = (1.0 / length) * n;
    return Dot(n, Vec2{a.x - s.x, a.y - s.y}) < 0 ? -1.0 * n : n;
}

} // namespace

CompensatedLead ChooseCompensatedLead(DrawingWindow& w, WorldPoint a, WorldPoint s,
                                      std::span<const ContourRecord> programmed, const DrawnAround& drawn, bool cutToLeft,
                                      bool toolLeft, double r, bool withLeadOut)
{
    // The arcs are laid out from A moved onto the normal at S (no move where S is A's foot), and
    // the way in runs from A itself.
    const Vec2 n = programmed.empty() ? Vec2{0, 0} : NormalTowards(programmed.front(), s, a);
    const double away = Apart(a, s);
    const WorldPoint onNormal = Length(n) > 0 ? WorldPoint{s.x + away * n.x, s.y + away * n.y} : a;
    // (No straight way: the tool the control sets aside of it at S would leave a nub beside S.)
    for (const LeadShape& shape : LeadShapes(away, r, r, false)) {
        LeadArc arc = LeadArcOf(onNormal.x, onNormal.y, s.x, s.y, cutToLeft, shape.radius, shape.sweep);
        arc.ax = a.x;
        arc.ay = a.y;
        bool stuck = false;
        ControlRun run;
        if (LeadFits(w, arc, programmed, drawn, toolLeft, r, withLeadOut, stuck, run)) return {nullptr, arc};
        if (stuck) return {kToolRunsIntoOutline, {}};
    }
    return {kApproachTooClose, {}};
}

const char* CompensatedOpenEntryRefusal(DrawingWindow& w, WorldPoint a, std::span<const ContourRecord> programmed,
                                        const DrawnAround& drawn, bool toolLeft, double r)
{
    const std::span<const ContourRecord> chain = drawn.outline;
    if (chain.empty() || programmed.empty()) return nullptr;
    const WorldPoint s = RecordStart(programmed.front());
    std::vector<ContourRecord> moves{LineRecord(a.x, a.y, s.x, s.y)};
    moves.insert(moves.end(), programmed.begin(), programmed.end());
    const int n = static_cast<int>(programmed.size());
    // Through the gate (cam/ProgramGate.h): the way in and the chain keep clear of everything else
    // drawn (the rest of a chain whose walk started at a joint).
    ControlRun run, printed;
    GatedProgram program;
    program.from = program.back = a;
    program.moves = moves;
    program.radius = r;
    program.toolLeft = toolLeft;
    program.besideTool = {1, n};
    program.keepClear = drawn.besides;
    program.clearance = r;
    // The other drawn edges are measured on the run of the printed numbers: an end element the tool
    // stands beside up to a neighbour meeting it at an angle may print up to the last digit nearer.
    program.slack = kStrictTolerance + NcLastDigit(w);
    program.judged = {{0, n}};
    program.read = &printed;
    program.exact = &run;
    const GateVerdict verdict = JudgeProgram(w, program);
    if (verdict.fault == GateFault::ArcInterferes) return kToolRunsIntoOutline;
    if (verdict.fault == GateFault::ThroughDrawn) return verdict.move > 1 ? kToolRunsIntoOutline : kApproachTooClose;
    if (!verdict.Clean()) return verdict.move > 2 ? kToolRunsIntoOutline : kApproachTooClose;
    for (const ControlRun* control : {&printed, &run})
        if (const int round = ArcRunRound(*control, moves); round >= 0)
            return round > 1 ? kToolRunsIntoOutline : kApproachTooClose;
    // The way in and the first move keep clear of the chain. The way in comes onto the chain at an
    // angle: where it nearly runs along the first element, the tool cuts off the start's corner as
    // it comes aside, by as much as the joint allowance.
    if (!Clear(run, 0, 0, chain, r, true) || !Clear(run, 0, 1, chain, r)) return kApproachTooClose;
    // As printed too: a first move a hair long may print with no length or another direction, and
    // the control then sets the tool aside of the way in elsewhere (its printed numbers may stray by
    // two of the last digit).
    const std::vector<ContourRecord> printedWayIn = PathOf(printed, 0, 1);
    if (!printedWayIn.empty() && RecordsDistance(printedWayIn, chain) < r - kStrictTolerance - 2 * NcLastDigit(w))
        return kApproachTooClose;
    return nullptr;
}

std::vector<ContourRecord> ProgramTracedOutline(bool closed, bool toolLeft, double r, double least)
{
    const std::span<const ContourRecord> traced = TracedRecords();
    std::vector<ContourRecord> drawn(traced.begin(), traced.end());
    const std::vector<ContourRecord> programmed = CompensatedProgramMoves(drawn, closed, toolLeft, r, least);
    std::copy(programmed.begin(), programmed.end(), ContourList().ContourElements.begin());
    ContourList().ContourCount = static_cast<std::int32_t>(programmed.size());
    return drawn;
}

bool CompensationSideAgrees()
{
    const CamJobState& job = CamState();
    return (job.CamCutToLeft != 0) == (job.CamOffsetSide != 0);
}
