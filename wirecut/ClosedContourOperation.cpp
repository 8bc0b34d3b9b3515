#include "wirecut/ClosedContourOperation.h"

#include "engine/CommandSteps.h"
#include "engine/DrawingWindow.h"
#include "engine/NeighbourServices.h"
#include "core/Messages.h"
#include "drafting/ContourList.h"
#include "cam/CompensatedToolPath.h"
#include "drafting/RecordGeometry.h"
#include "drafting/ContourOffset.h"
#include "drafting/ContourTracer.h"
#include "model/EntityStore.h"
#include "model/Geometry.h"
#include "cam/ApproachPoints.h"
#include "cam/CamOperations.h"
#include "cam/NcWords.h"
#include "cam/UnreachablePieces.h"
#include "cam/OutlineChecks.h"
#include "wirecut/CircleOperations.h"
#include "wirecut/CutOffProgram.h"
#include "wirecut/CutPostRecord.h"
#include "wirecut/OperationOpening.h"
#include "wirecut/PostBlocks.h"
#include "cam/TrackFile.h"
#include "wirecut/WireClearance.h"
#include "wirecut/WireLeftInWork.h"
#include "wirecut/WireMotions.h"
#include "wirecut/WireOperationState.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace {

ContourRecord& Element(int i) { return ContourList().ContourElements[static_cast<std::size_t>(i)]; }

// An angle of the arc for a length along it.
double ArcAngleFor(double length, double r) { return DegreesToRadians(length / (r * kPi) * 180.0); }

// The end of the operation: the wire's place closes it, the command begins again.
void EndClosedOperation(DrawingWindow& w)
{
    EndOperation(w, CamState().CamPositionX, CamState().CamPositionY);
    Restart(w);
}

// Step 2: the approach point P.
void TakeApproachPoint(DrawingWindow& w, int event)
{
    WireOperationValues& v = WireOperationState();
    TakePoint(w, event, v.approachX, v.approachY);
    double qx = 0, qy = 0;
    const int fits = ResolveApproachPoint(w, v.element, v.approachX, v.approachY, qx, qy);
    if (fits == 0) {
        ShowWarning(kChangeApproach);
        return;
    }
    v.substitute = fits == -1;
    if (v.substitute) {
        v.substituteX = qx;
        v.substituteY = qy;
    }
    if (SlotKind(w, v.element) == KindCircle) {
        const EntityBody& b = SlotBody(w, v.element);
        const double cx = BodyDouble(b, 0), cy = BodyDouble(b, 8), r = BodyDouble(b, 16);
        if (const char* refusal = CircleRefusal(w, v.element, cx, cy, r, v.approachX, v.approachY)) {
            ShowWarning(refusal);
            if (!BlamesApproach(refusal)) Restart(w);
            return;
        }
        std::optional<CutOffPlan> cutOff;
        if (TheCutPost().ParmDivOut) {
            cutOff = PlanCircleCutOff(w, v.element, cx, cy, r, v.approachX, v.approachY);
            if (!cutOff) {
                ShowWarning(CutOffRefusalText(CamState().StopLength));
                Restart(w);
                return;
            }
        }
        AddCutLength(w, WriteCircleNc(w, v.element, cx, cy, r, v.approachX, v.approachY));
        if (cutOff) WriteCutOffProgram(w, {v.approachX, v.approachY}, *cutOff, true, true);
        EndClosedOperation(w);
        return;
    }
    const double ax = v.substitute ? v.substituteX : v.approachX, ay = v.substitute ? v.substituteY : v.approachY;
    if (StartContour(w, v.element, ax, ay, 1) != 1) return;
    w.CommandStep = 3;
    BeginContourWalk(w);
}

// The wire's straight ways between P and the rebuilt contour: in to its start; back from its end
// (written whenever the stop piece is cut, 戻る動作をしない or not); back from the start of the stop
// piece when that stays uncut and the wire goes back (it stands at the end of the piece before it)
// or when the cut-off program cuts it backwards (the wire stops at its start).
bool WaysClear(std::span<const ContourRecord> outline, WorldPoint p)
{
    const CutPostRecord& post = TheCutPost();
    const int n = ContourList().ContourCount;
    const double offset = WireOffset();
    const bool left = WireOnLeft();
    const auto clear = [&](int i, bool end) {
        const ContourRecord& r = Element(i);
        return WireWayClear(outline, p, WirePlace(r, end, offset, left), end ? RecordEnd(r) : RecordStart(r), offset);
    };
    if (!clear(0, false)) return false;
    if (!post.ParmEsc && !clear(n - 1, true)) return false;
    if (post.ParmEsc && !post.ParmRetCancel && n >= 2 && !clear(n - 2, true)) return false;
    return !post.ParmDivOut || clear(n - 1, false);
}

// Whether the first element, from the foot F on, is longer than the control sets the end of the
// way in back along it: the way in meets it square, so the wire's place at the end of the way in
// lies the offset along a line, and along an arc where the way in's set-off line meets the wire's
// circle. A shorter element would run backwards from there: the control stops where the joint after
// it counts as a corner, and the printed ends, which may bring F and the element's end a digit
// nearer, may turn even a straight joint into one.
bool HeadTakesTheWayIn(DrawingWindow& w, double offset)
{
    const ContourRecord& head = Element(0);
    double setback = offset;
    if (IsContourArc(head)) {
        const double r = head.g3;
        const double wireCircle = WireOnLeft() == (head.kind == ContourArcCcw) ? r - offset : r + offset;
        if (wireCircle <= offset) return false;
        setback = r * std::asin(offset / wireCircle);
    }
    return RecordLength(head) > setback + 2 * NcLastDigit(w);
}

// Why the program as it is written may not be cut, or null: the straight way in from P to F, the
// rebuilt contour from F (without the stop piece when it stays uncut) and the way back. Under
// compensation the control must take it and its wire keep the offset from the outline as drawn. A
// way in that meets a short first element at a slant may set the wire onto it past its end, and
// the control then runs the whole circle back round to that end: the approach is too close. Then
// the program passes the gate (WireGateRefusal): the control reads the numbers as printed, and on a
// small part a joint where the wire's offsets of two elements barely meet (two arcs turning either
// way, nearly tangent) may, printed to the post's last digit, leave them apart, and the control
// stops there; where the way in plays no part (past the first element and before the last), no
// approach point helps: the wire interferes. The contour's arcs are read as they are written for
// the wire beside them (WireTool). The ways in and out keep clear of `keepClear`.
const char* ProgramRefusal(DrawingWindow& w, std::span<const ContourRecord> outline, WorldPoint p, WorldPoint f,
                           std::span<const ContourRecord> keepClear)
{
    const double offset = WireOffset();
    if (offset > 0 && !HeadTakesTheWayIn(w, offset)) return kWireApproachTooClose;
    const CutPostRecord& post = TheCutPost();
    const int n = ContourList().ContourCount;
    const int written = post.ParmEsc ? n - 1 : n;
    // (The way back is written after the stop piece whatever 戻る動作をしない says; on the ESC path,
    // only without it.)
    const bool returns = !post.ParmEsc || !post.ParmRetCancel;
    std::vector<ContourRecord> moves{LineRecord(p.x, p.y, f.x, f.y)};
    for (int i = 0; i < written; ++i) moves.push_back(Element(i));
    if (offset > 0) {
        ControlRun run = ControlToolPath(p, moves, WireOnLeft(), offset, p);
        if (!returns) { // (the wire stays where the last piece leaves it)
            const auto back = std::find(run.moveOf.begin(), run.moveOf.end(), static_cast<int>(moves.size()));
            run.path.resize(static_cast<std::size_t>(back - run.moveOf.begin()));
        }
        // (less what the control takes off at the joints it runs straight through, and a digit)
        if (run.fault != ControlFault::None ||
            RecordsDistance(run.path, outline) < offset - ControlStraightJointCut(offset) - NcLastDigit(w))
            return kWireApproachTooClose;
    } else if (returns) {
        const WorldPoint end = RecordEnd(moves.back());
        moves.push_back(LineRecord(end.x, end.y, p.x, p.y));
    }
    return WireGateRefusal(w, p, returns, moves, 0, written + 1, keepClear);
}

// The cut-off program of the rebuilt contour entered at F from P (the main program's wire begins
// beside the picked element where the way in sets it), or none the control can follow.
std::optional<CutOffPlan> PlanClosedContourCutOff(DrawingWindow& w, std::span<const ContourRecord> outline, WorldPoint p,
                                                  WorldPoint f, std::span<const ContourRecord> keepClear)
{
    const std::span<const ContourRecord> contour = TracedRecords();
    const std::vector<ContourRecord> fromStop = ContourFromStop(contour, f);
    const ContourRecord mainMoves[] = {LineRecord(p.x, p.y, f.x, f.y), contour.front()};
    return PlanCutOff(w, {p, fromStop, outline, keepClear, WireStartBeside(mainMoves, p), false});
}

// Step 3: the walk has ended.
void CutTracedContour(DrawingWindow& w)
{
    const WireOperationValues& v = WireOperationState();
    if (ContourWalk().ContourWalkResult < 2) {
        ShowWarning(ContourWalkEndedOnItself() ? kContourCrosses : kContourBroken);
        Restart(w);
        return;
    }
    TidyTracedOutline(true);
    if (!TracedOutlineIsSimple(true)) { // touching counts as crossing
        ShowWarning(kOutlineCrosses);
        Restart(w);
        return;
    }
    const std::span<const ContourRecord> traced = TracedRecords();
    const std::vector<ContourRecord> outline(traced.begin(), traced.end());
    const std::vector<ContourRecord> keepClear = WireKeepClear(w, v.element, outline, {v.approachX, v.approachY});
    const WirePath path = CompensatedWirePath(outline, true, WireOffset(), WireOnLeft(), kPrintedLeast * NcLastDigit(w));
    // (The way in comes onto the picked element, which must be one the wire can stand beside.)
    if (const char* refusal = path.firstLeftOut ? kWireApproachTooClose : WireFaultText(path.fault)) {
        ShowWarning(refusal);
        Restart(w);
        return;
    }
    // The wire runs the outline with the pieces it cannot stand beside left out.
    std::copy(path.records.begin(), path.records.end(), ContourList().ContourElements.begin());
    ContourList().ContourCount = static_cast<std::int32_t>(path.records.size());
    const double ax = v.substitute ? v.substituteX : v.approachX, ay = v.substitute ? v.substituteY : v.approachY;
    const WorldPoint p{v.approachX, v.approachY};
    const std::span<const ContourRecord> walked = TracedRecords();
    const std::vector<ContourRecord> whole(walked.begin(), walked.end());
    double fx = 0, fy = 0;
    const double overCut = std::max(TheCutPost().ParmOverCut, 0.0);
    if (!PrepareClosedContour(w, ax, ay, fx, fy, overCut)) {
        ShowWarning(kTooManyContourElements);
        Restart(w);
        return;
    }
    const auto refusal = [&]() {
        return WaysClear(outline, p) ? ProgramRefusal(w, outline, p, {fx, fy}, keepClear) : kWireApproachTooClose;
    };
    // The contour rebuilt from the entry `at` with the over-cut given, and why it cannot be cut.
    const auto from = [&](WorldPoint at, double over) {
        std::copy(whole.begin(), whole.end(), ContourList().ContourElements.begin());
        ContourList().ContourCount = static_cast<std::int32_t>(whole.size());
        PrepareClosedContour(w, at.x, at.y, fx, fy, over);
        return refusal();
    };
    // The over-cut as far as it fits from the entry `at`: where the whole one is refused and none
    // is not, the longest that passes, found by halving (to the post's last digit); the contour is
    // left rebuilt with it.
    const auto fitOverCut = [&](WorldPoint at, const char* withWhole) {
        if (!BlamesApproach(withWhole) || overCut <= 0 || from(at, 0) != nullptr) return from(at, overCut);
        double fits = 0, fails = overCut;
        while (fails - fits > NcLastDigit(w)) {
            const double half = (fits + fails) / 2;
            if (from(at, half) == nullptr)
                fits = half;
            else
                fails = half;
        }
        return from(at, fits);
    };
    const char* refused = fitOverCut({ax, ay}, refusal());
    // A foot near an end of the picked element, where the first or last piece would be shorter than
    // the control sets the wire back along it, or a corner it cannot get round from there: the way
    // in may meet the element farther from that end.
    const double hair = WireOffset() + NcHairLength(w);
    WorldPoint tried{fx, fy};
    for (const double least : {hair, 2 * hair}) {
        if (!BlamesApproach(refused)) break;
        const WorldPoint kept = FootKeptFromEnds(whole.front(), tried, least);
        if (kept.x == tried.x && kept.y == tried.y) continue;
        refused = fitOverCut(kept, from(kept, overCut));
        tried = {fx, fy};
    }
    if (refused) {
        ShowWarning(refused);
        Restart(w);
        return;
    }
    std::optional<CutOffPlan> cutOff;
    if (TheCutPost().ParmDivOut) {
        cutOff = PlanClosedContourCutOff(w, outline, p, {fx, fy}, keepClear);
        if (!cutOff) {
            ShowWarning(CutOffRefusalText(CamState().StopLength));
            Restart(w);
            return;
        }
    }
    AddCutLength(w, WriteClosedContourNc(w, v.approachX, v.approachY, fx, fy));
    if (cutOff) WriteCutOffProgram(w, p, *cutOff, false, false);
    EndClosedOperation(w);
}

} // namespace

void WireClosedContourCommand(DrawingWindow& w, int event)
{
    switch (w.CommandStep) {
    case 0:
        AskFor(w, kClosedElementPrompt, PickLineCircleOrArc, 0);
        w.CommandStep = 1;
        return;
    case 1:
        if (event != EventPicked) return Beep();
        WireOperationState().element = w.PickedEntity;
        AskFor(w, kApproachPrompt, PickSnapElements, InputPoint);
        w.CommandStep = 2;
        return;
    case 2: return TakeApproachPoint(w, event);
    case 3:
        if (event == EventWalkClick) return CutTracedContour(w);
        if (event == EventWalkEscape) return Restart(w);
        return Beep();
    default: Restart(w); return;
    }
}

bool PrepareClosedContour(DrawingWindow&, double ax, double ay, double& fx, double& fy, double overCut)
{
    ContourListRecord& list = ContourList();
    const int n = list.ContourCount;
    if (n < 1 || n > ContourCapacity) return false;
    const ContourRecord first = Element(0);
    const double sigma = CamState().StopLength;
    const double omega = overCut > 0 ? overCut : 0.0;
    ContourRecord head = first, stop = first, over = first;
    bool separateStop = false;

    if (first.kind == ContourLine) {
        double ux = 0, uy = 0;
        UnitDirection(first.g1, first.g2, first.g3, first.g4, &ux, &uy);
        // F, the foot of A on the line, by its distance t from the first point.
        const double t = (ax - first.g1) * ux + (ay - first.g2) * uy;
        fx = first.g1 + t * ux;
        fy = first.g2 + t * uy;
        head.g1 = fx;
        head.g2 = fy;
        const double sx = fx - sigma * ux, sy = fy - sigma * uy;
        separateStop = t - sigma > 0 && sigma > 0; // S strictly between P1 and F
        stop.g3 = sx;
        stop.g4 = sy;
        over.g1 = separateStop ? sx : first.g1;
        over.g2 = separateStop ? sy : first.g2;
        // The over-cut ends with the element at the latest: past its end it would run straight into
        // whatever follows.
        const double past = std::min(omega, PointDistance(fx, fy, first.g3, first.g4));
        over.g3 = fx + past * ux;
        over.g4 = fy + past * uy;
    } else {
        const double cx = first.g1, cy = first.g2, r = first.g3, a = first.g4, b = first.g5;
        double s = 0;
        if (PointDistance(cx, cy, ax, ay) < GeometryTolerance) {
            s = a + std::fabs(b - a) / 2;
        } else {
            s = PseudoAngleToAngle(PseudoAngleOfDirection(cx, cy, ax, ay));
            if (s > b) s -= kTwoPi;
        }
        fx = cx + r * std::cos(s);
        fy = cy + r * std::sin(s);
        const double sigmaAngle = ArcAngleFor(sigma, r), omegaAngle = ArcAngleFor(omega, r);
        if (first.kind == ContourArcCcw) { // travelled a to b
            head.g4 = s;
            const double stopAngle = s - sigmaAngle;
            separateStop = a < stopAngle && stopAngle < s;
            stop.g4 = a;
            stop.g5 = stopAngle;
            over.g4 = separateStop ? stopAngle : a;
            over.g5 = std::min(s + omegaAngle, b);
        } else { // travelled b to a
            head.g5 = s;
            const double stopAngle = s + sigmaAngle;
            separateStop = s < stopAngle && stopAngle < b;
            stop.g4 = stopAngle;
            stop.g5 = b;
            over.g4 = std::max(s - omegaAngle, a);
            over.g5 = separateStop ? stopAngle : b;
        }
    }
    if (n + (separateStop ? 2 : 1) > ContourCapacity) return false;
    Element(0) = head;
    if (separateStop) Element(list.ContourCount++) = stop;
    Element(list.ContourCount++) = over;
    return true;
}

double WriteClosedContourNc(DrawingWindow& w, double px, double py, double fx, double fy)
{
    const CutPostRecord& post = TheCutPost();
    const NcSink main = NcSink::Temp(NcProgram::Main);
    const WorldPoint p{px, py}, f{fx, fy};
    OpenOperation(w, px, py);
    WritePostBlock(w, BlockB, main);
    main.Line(LeadInWords(w, f));
    TrackLine(w, TrackCut, LeadInColour(), p, f);
    WritePostBlock(w, BlockC, main);

    const int n = ContourList().ContourCount;
    WorldPoint current = f;
    ModalMark mark = ModalMark::None;
    double length = 0;
    for (int i = 0; i < n; ++i) {
        const ContourRecord& r = Element(i);
        if (i == n - 1) {
            WritePostBlock(w, BlockD, main);
            if (post.ParmEsc) { // the stop piece stays uncut
                if (post.ParmRetCancel) { // (the wire stays; the compensation ends there)
                    if (CamState().OffsetOutput) main.Line("G40");
                    if (!PostStopsAfterCut()) MarkWireLeftInWork(CamState());
                    SetCamPosition(current);
                } else {
                    main.Line("G00G40" + PointWords(w, p));
                    TrackLine(w, TrackRapid, kTrackDarkGreen, current, p);
                    SetCamPosition(p);
                }
                main.Line("");
                return length;
            }
        }
        const LineNote note = NoteOfRecord(w, r);
        if (note.form == LineNote::Before) main.Line(note.text);
        std::vector<std::string> motion = RecordMotion(w, mark, r, current, WireTool());
        if (note.form == LineNote::Appended) {
            if (motion.empty()) motion.emplace_back();
            motion.back() += note.text;
        }
        for (const std::string& block : motion)
            if (!block.empty()) main.Line(block);
        if (note.form == LineNote::After) main.Line(note.text);
        RecordTrack(w, r);
        length += RecordLength(r);
        current = RecordEnd(r);
    }
    WritePostBlock(w, BlockE, main);
    main.Line(LeadOutWords(w, p));
    TrackLine(w, TrackCut, LeadOutColour(), current, p);
    WritePostBlock(w, BlockF, main);
    main.Line("");
    SetCamPosition(p);
    return length;
}
