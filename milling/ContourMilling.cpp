#include "milling/ContourMilling.h"

#include "engine/CommandSteps.h"
#include "engine/DrawingWindow.h"
#include "engine/NeighbourServices.h"
#include "core/CommandState.h"
#include "core/Messages.h"
#include "drafting/RecordGeometry.h"
#include "drafting/ContourList.h"
#include "drafting/ContourOffset.h"
#include "drafting/OutlineRegion.h"
#include "milling/ClosedContourSteps.h"
#include "milling/MillBlocks.h"
#include "milling/MillContourPaths.h"
#include "milling/MillInfoChoice.h"
#include "milling/MillToolSteps.h"
#include "model/Geometry.h"
#include "platform/base/UserServices.h"
#include "cam/LeadShapes.h"
#include "cam/OutlineChecks.h"
#include "cam/ContourClearance.h"
#include "cam/ProgramGate.h"
#include "cam/CamPrompts.h"
#include "cam/TrackFile.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <string_view>
#include <vector>

namespace {

void AskPlainElement(DrawingWindow& w)
{
    AskFor(w, kClosedElementPrompt, PickLineCircleOrArc, 0);
    w.CommandStep = 3;
}

void RefusePlain(DrawingWindow& w, const char* warning)
{
    ShowWarning(warning);
    AskPlainElement(w);
}

double Offset() { return CamState().ToolDiameter * 0.5 + TheMillInfo().FinishAllowance; }

// How far the tool keeps from the drawn outline on its way in and out: as far as on the path, the
// finish allowance left alone like the part (never nearer than the tool's radius).
double Clearance() { return std::max(CamState().ToolDiameter * 0.5, Offset()); }

// Why the program of the lead `arc` and the tool's `path` from S round to S may not be written, or
// null: it passes the gate (cam/ProgramGate.h) as printed, with the tool's radius kept from the
// other elements drawn (`besides`) on the way in, round the path and on the way out.
// 「アプローチ位置 が 近すぎます。」 for a fault on the way in or out, 「工具が干渉します。」 along the path.
const char* PlainGateRefusal(DrawingWindow& w, const LeadArc& arc, std::span<const ContourRecord> path,
                             std::span<const ContourRecord> besides)
{
    const bool leadOut = TheMillPost().ContROut != 0;
    const std::vector<ContourRecord> way = LeadWay(arc, leadOut);
    // (the straight way in is one move, a lead arc's a line and the arc)
    const int in = arc.radius > 0 ? 2 : 1;
    std::vector<ContourRecord> moves(way.begin(), way.begin() + in);
    moves.insert(moves.end(), path.begin(), path.end());
    moves.insert(moves.end(), way.begin() + in, way.end());
    const int first = in, last = first + static_cast<int>(path.size()) - 1, end = static_cast<int>(moves.size()) - 1;
    GatedProgram program;
    program.moves = moves;
    program.keepClear = besides;
    program.clearance = CamState().ToolDiameter * 0.5;
    program.judged = {{0, end}};
    return GateRefusalText(JudgeProgram(w, program), first - 1, last + 1);
}

// The block with the first lead whose ways in from A to S and back keep the tool out of the drawn
// outline and the allowance beside it and pass the gate (the tool's radius from the other drawn
// elements): 「工具が干渉します。」 where the path itself does not pass, 「アプローチ位置 が 近すぎます。」
// where no lead does.
void PlainWrite(DrawingWindow& w, bool circle, double sx, double sy, std::span<const ContourRecord> outline,
                std::span<const ContourRecord> besides)
{
    const ContourMillValues& v = ContourMillState();
    std::vector<ContourRecord> path;
    if (circle) {
        const bool inside = PointDistance(v.circleX, v.circleY, v.pick.ax, v.pick.ay) < v.circleR;
        const bool counterClockwise = inside == (CamState().CamCutToLeft != 0);
        path.push_back(ArcRecord(v.circleX, v.circleY, v.circleR, sx, sy, sx, sy, counterClockwise));
    } else {
        const std::span<const ContourRecord> traced = TracedRecords();
        path.assign(traced.begin(), traced.end());
    }
    // The path alone first: a fault along it is the same whatever the lead.
    GatedProgram alone;
    alone.moves = path;
    alone.keepClear = besides;
    alone.clearance = CamState().ToolDiameter * 0.5;
    alone.judged = {{0, static_cast<int>(path.size()) - 1}};
    if (!JudgeProgram(w, alone).Clean()) return RefusePlain(w, kToolInterferes);
    const double apart = PointDistance(v.pick.ax, v.pick.ay, sx, sy);
    for (const LeadShape& shape : LeadShapes(apart, Clearance(), 0, true)) {
        const LeadArc arc = LeadArcOf(v.pick.ax, v.pick.ay, sx, sy, CamState().CamCutToLeft != 0, shape.radius, shape.sweep);
        if (!WayClearOf(LeadWay(arc, TheMillPost().ContROut != 0), outline, Clearance())) continue;
        const char* why = PlainGateRefusal(w, arc, path, besides);
        // (a fault on the way in or out: the next lead may go round it)
        if (why && std::string_view(why) == kApproachPointTooClose) continue;
        if (why) return RefusePlain(w, why);
        EndMillOperation(w, WriteMillContourNc(w, circle, arc));
        return AskPlainElement(w);
    }
    RefusePlain(w, kApproachTooClose);
}

// A picked circle: the path is the circle offset to A's side.
void PlainCirclePath(DrawingWindow& w)
{
    ContourMillValues& v = ContourMillState();
    const double diameter = CamState().ToolDiameter;
    const ApproachPick& a = v.pick;
    const EntityBody& b = SlotBody(w, a.element);
    const double qx = BodyDouble(b, 0), qy = BodyDouble(b, 8), r0 = BodyDouble(b, 16);
    const double d = PointDistance(qx, qy, a.ax, a.ay);
    const double r = d >= r0 ? r0 + Offset() : r0 - Offset();
    if (r <= 0) return RefusePlain(w, kToolInterferes);
    if (!ClearOfCircle(qx, qy, r0, a.ax, a.ay, Clearance())) return RefusePlain(w, kApproachTooClose);
    const WorldPoint s = CirclePointToward(qx, qy, r, a.ax, a.ay);
    if (PointDistance(a.ax, a.ay, s.x, s.y) < 0.2 * diameter) return RefusePlain(w, kApproachTooClose);
    v.circleX = qx;
    v.circleY = qy;
    v.circleR = r;
    PlainWrite(w, true, s.x, s.y, CircleRecords(qx, qy, r0), DrawnEdgesBeside(w, a.element, {}));
}

// An arc of the path is written in pieces short of a whole turn, so that its ends never meet.
constexpr double kLargestPathArc = kTwoPi - 1e-6;

// The path round the traced outline: the region it bounds grown (A outside) or shrunk (A inside)
// by the tool's offset, one loop of it, run counter-clockwise or clockwise as the cut side asks,
// from its point nearest the foot of A (on the first record) round to that point; replaces the
// list. Null, or the refusal: the offset failed (「輪郭オフセットに失敗しました」), the tool does
// not fit inside (「工具が干渉します。」), or the offset on A's side falls into more than one loop
// (a narrow part of the outline parts it, or closes off a bay), so that one pass would leave the
// rest of the outline's side uncut (「工具の通れない狭い所があります。」).
const char* OffsetPathFromFoot(DrawingWindow& w, const ApproachPick& a, std::span<const ContourRecord> outline)
{
    SplitContourAtPoint(w, a.ax, a.ay);
    WorldPoint foot{};
    ContourStartPoint(w, foot.x, foot.y);
    const OutlineRegion region(outline);
    const int side = region.Side({a.ax, a.ay});
    if (!region.Built() || side < 0) return kContourOffsetFailed;
    const bool inside = side == 1;
    const bool counterClockwise = inside == (CamState().CamCutToLeft != 0);
    std::vector<ContourRecord> path;
    int loops = 0;
    if (!region.OffsetLoopFrom(inside ? -Offset() : Offset(), foot, {a.ax, a.ay}, counterClockwise, kLargestPathArc,
                               path, loops))
        return kContourOffsetFailed;
    if (loops > 1) return kToolCannotPass;
    // A corner of the offset at a joint that turns by a hair is shorter than the program tells apart
    // from a point: left out, its neighbours meet within the tolerance.
    std::erase_if(path, [](const ContourRecord& r) { return RecordLength(r) < GeometryTolerance; });
    if (path.empty()) return kToolInterferes;
    if (path.size() > static_cast<std::size_t>(ContourCapacity)) return kContourTooManyRecords;
    ContourListRecord& list = ContourList();
    std::copy(path.begin(), path.end(), list.ContourElements.begin());
    list.ContourCount = static_cast<std::int32_t>(path.size());
    return nullptr;
}

// The walk closed: the outline offset to A's side (OffsetPathFromFoot).
void PlainContourPath(DrawingWindow& w)
{
    const ApproachPick& a = ContourMillState().pick;
    const double diameter = CamState().ToolDiameter;
    // What else is drawn around the outline (taken before short records are folded away).
    const std::vector<ContourRecord> besides = DrawnEdgesBeside(w, a.element, TracedRecords());
    TidyTracedOutline(true);
    if (!TracedOutlineIsSimple(true)) return RefusePlain(w, kOutlineCrosses);
    if (!ClearOfContour(a.ax, a.ay, Clearance())) return RefusePlain(w, kApproachTooClose);
    const std::span<const ContourRecord> traced = TracedRecords();
    const std::vector<ContourRecord> outline(traced.begin(), traced.end());
    Services().ShowBusy(true);
    const char* refused = OffsetPathFromFoot(w, a, outline);
    Services().ShowBusy(false);
    if (refused) return RefusePlain(w, refused);
    double sx = 0, sy = 0;
    ContourStartPoint(w, sx, sy);
    if (PointDistance(a.ax, a.ay, sx, sy) < 0.2 * diameter) return RefusePlain(w, kApproachTooClose);
    // The path runs round from S back to S, its ends nearest the foot of A. Where that foot lies in a
    // stretch of the outline the tool cannot reach (a concave joint's shadow), S lies on the corner
    // the offset rounds there, and the path's first or last piece may run within the allowance of
    // the outline: the tool would cut into it, whatever the lead.
    const std::span<const ContourRecord> path = TracedRecords();
    const WorldPoint end = ChainEnd();
    if (path.empty() || PointDistance(end.x, end.y, sx, sy) > GeometryTolerance ||
        !WayClearOf(path.first(1), outline, Clearance()) || !WayClearOf(path.last(1), outline, Clearance()))
        return RefusePlain(w, kToolInterferes);
    PlainWrite(w, false, sx, sy, outline, besides);
}

constexpr ClosedContourSteps kPlainSteps{kApproachPrompt, &AskPlainElement, &PlainCirclePath, &PlainContourPath, &AskPlainElement};

} // namespace

ContourMillValues& ContourMillState() { return CommandState<ContourMillValues>(); }

void MillContourCommand(DrawingWindow& w, int event)
{
    if (w.CommandStep > 2) return RunClosedContourStep(w, event, ContourMillState().pick, kPlainSteps);
    if (MillToolDepthSteps(w, event, MillInfoType::CentreLine, kMillStepTexts)) AskPlainElement(w);
}

bool WriteMillContourNc(DrawingWindow& w, bool circle, const LeadArc& arc)
{
    CamJobState& job = CamState();
    const double ax = arc.ax, ay = arc.ay, sx = arc.sx, sy = arc.sy;
    MillNcSink sink = OperationSink();
    WriteToolBlockHead(w, sink, ax, ay, true);
    WriteEndDepthPlunge(w, sink);
    sink.Line('$', "G01" + MillXyWords(w, arc.p3x, arc.p3y) + MillFeedWord());
    AddTrack(w, TrackCut, kMillMagenta, ax, ay, arc.p3x, arc.p3y, 0);
    WriteLeadInArc(w, sink, arc);
    ElementCursor cursor{sx, sy, 0};
    if (circle) {
        const ContourMillValues& v = ContourMillState();
        FullCircleLine(w, sink, v.circleX, v.circleY, v.circleR, sx, sy, ax, ay);
    } else {
        WriteContourElements(w, sink, cursor, NcLineForm::Block, true);
    }
    if (TheMillPost().ContROut) {
        WriteLeadOutArc(w, sink, arc);
        sink.Line('$', "G01" + MillXyWords(w, ax, ay) + MillFeedWord());
    } else {
        sink.Line('$', std::string(cursor.modal == 1 ? "" : "G01") + MillXyWords(w, ax, ay));
        AddTrack(w, TrackCut, kMillMagenta, cursor.x, cursor.y, ax, ay, 0);
    }
    WriteToolBlockTail(w, sink);
    job.CamPositionX = ax;
    job.CamPositionY = ay;
    return sink.Flush();
}
