#include "wirecut/CircleOperations.h"

#include "engine/CommandEngine.h"
#include "engine/NeighbourServices.h"
#include "core/Messages.h"
#include "core/Settings.h"
#include "drafting/CommandSteps.h"
#include "model/EntityStore.h"
#include "model/Geometry.h"
#include "platform/base/UserServices.h"
#include "view/Transforms.h"
#include "cam/CamOperations.h"
#include "wirecut/WireMotions.h"
#include "wirecut/CutPostRecord.h"
#include "cam/NcTempFiles.h"
#include "cam/NcWords.h"
#include "wirecut/OperationOpening.h"
#include "wirecut/PostBlocks.h"
#include "cam/TrackFile.h"
#include "cam/ProgramGate.h"
#include "cam/CompensatedToolPath.h"
#include "drafting/RecordGeometry.h"
#include "wirecut/WireClearance.h"
#include "wirecut/WireLeftInWork.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// An angle of the circle for a length along it (the job's stop length, the over-cut).
double AngleForLength(double length, double r) { return DegreesToRadians(length / (r * kPi) * 180.0); }

WorldPoint OnCircle(double cx, double cy, double r, double angle)
{
    return {cx + r * std::cos(angle), cy + r * std::sin(angle)};
}

// Where a circle is entered, which way it is cut and where its stop point and over-cut end lie.
struct CirclePath {
    double theta = 0;        // the direction of the entry point from the centre
    WorldPoint entry;        // E
    bool counterClockwise = false;
    double stopAngle = 0;    // S
    double overAngle = 0;    // O
    WorldPoint stop, over;
    double overCut = 0;      // the length from E to O
};

// The circle's plan with the over-cut `overCut` (mm).
CirclePath PlanCircle(double cx, double cy, double r, double px, double py, double overCut)
{
    const CamJobState& job = CamState();
    CirclePath c;
    const double d = PointDistance(cx, cy, px, py);
    if (d >= GeometryTolerance) {
        double ux = 0, uy = 0;
        UnitDirection(cx, cy, px, py, &ux, &uy);
        c.entry = {cx + r * ux, cy + r * uy};
        c.theta = DirectionAngle(cx, cy, px, py);
    } else {
        c.theta = job.StartAngle;
        c.entry = OnCircle(cx, cy, r, c.theta);
    }
    const bool inside = r > d;
    c.counterClockwise = inside == (job.CamCutToLeft != 0);
    const double sigma = AngleForLength(job.StopLength, r);
    c.overCut = std::max(overCut, 0.0);
    const double omega = AngleForLength(c.overCut, r);
    c.stopAngle = c.counterClockwise ? c.theta - sigma : c.theta + sigma;
    c.overAngle = c.counterClockwise ? c.theta + omega : c.theta - omega;
    c.stop = OnCircle(cx, cy, r, c.stopAngle);
    c.over = OnCircle(cx, cy, r, c.overAngle);
    return c;
}

// The arcs round the circle (cx, cy, r) from `from` to `to`, turning through `sweep`. Under
// compensation an arc of more than a half turn is written in pieces of at most a third of a turn:
// as one arc whose ends lie close, the control would start it where the set-off way in meets it and
// might run it a hair long, or a whole turn past.
std::vector<NcArcMove> CirclePieces(bool clockwise, double cx, double cy, double r, WorldPoint from, WorldPoint to,
                                    double sweep, bool compensated)
{
    const int count = compensated && sweep > kPi ? static_cast<int>(std::ceil(sweep / (kTwoPi / 3) - 1e-9)) : 1;
    std::vector<NcArcMove> pieces;
    const double start = std::atan2(from.y - cy, from.x - cx), step = (clockwise ? -sweep : sweep) / count;
    WorldPoint at = from;
    for (int k = 1; k <= count; ++k) {
        const WorldPoint end = k == count ? to : OnCircle(cx, cy, r, start + k * step);
        pieces.push_back({at.x, at.y, end.x, end.y, cx, cy, r, sweep / count, clockwise});
        at = end;
    }
    return pieces;
}

// The motions round the circle (CirclePieces) with centre words, the wire `tool` beside them; none
// for a piece left out.
std::vector<std::string> CircleArcWord(DrawingWindow& w, ModalMark& mark, bool clockwise, double cx, double cy, double r,
                                       WorldPoint from, WorldPoint to, double sweep, CompensatedTool tool)
{
    std::vector<std::string> words;
    for (const NcArcMove& piece : CirclePieces(clockwise, cx, cy, r, from, to, sweep, tool.radius > 0))
        for (std::string& block : ArcMotionWords(w, mark, piece, false, tool)) words.push_back(std::move(block));
    return words;
}

void WriteMotion(const NcSink& sink, const std::vector<std::string>& motion)
{
    for (const std::string& block : motion) sink.Line(block);
}

void TrackArc(DrawingWindow& w, bool counterClockwise, double cx, double cy, double r, double a, double b)
{
    AddTrack(w, counterClockwise ? TrackCounterClockwiseArc : TrackClockwiseArc, kTrackMagenta, cx, cy, r, a, b);
}

// The lead-in on an arc from P to the entry point E: the arc of radius h = |PE| / 2 about the
// middle M of PE, from A, 30 degrees off the line from M to E on the side the cut turns to, to E.
struct LeadArc {
    WorldPoint m, a;
    double h = 0;
};

LeadArc PlanLeadArc(WorldPoint p, WorldPoint e)
{
    LeadArc lead;
    double ux = 0, uy = 0;
    lead.h = UnitDirection(p.x, p.y, e.x, e.y, &ux, &uy) / 2;
    lead.m = {p.x + lead.h * ux, p.y + lead.h * uy};
    const bool left = CamState().CamCutToLeft != 0;
    const double nx = left ? uy : -uy, ny = left ? -ux : ux;
    lead.a = {lead.m.x + std::sqrt(3.0) / 2 * lead.h * ux + lead.h / 2 * nx,
              lead.m.y + std::sqrt(3.0) / 2 * lead.h * uy + lead.h / 2 * ny};
    return lead;
}

// Whether the compensated wire, `offset` off the drawn lead-in on the side the lead arc turns to,
// can follow it: the arc's circle shrunk by the offset must meet the straight way P-A moved the
// offset towards M (else the control finds no point where the wire leaves the line for the arc).
// P lies on the arc's circle too, so the way is a chord of it. The control meets them as the
// printed numbers put them, each up to half the last digit off: the way must cross the circle by
// two digits more.
bool LeadArcFollowable(WorldPoint p, const LeadArc& lead, double offset)
{
    if (lead.h <= offset) return false;
    const double chord = PointDistance(p.x, p.y, lead.a.x, lead.a.y);
    const double fromM = std::sqrt(std::max(0.0, lead.h * lead.h - chord * chord / 4)); // M to the line P-A
    return std::fabs(fromM - offset) < lead.h - offset - 2 * NcLastDigit();
}

// Whether the circle is entered on the post's arc lead-in: asked for, and where the arc turns
// towards the wire, one the wire can follow from P (LeadArcFollowable); otherwise on the straight
// way, which fits where that arc does not (a hole a little larger than the wire entered from its
// centre).
bool EntersOnArc(WorldPoint p, WorldPoint entry)
{
    const CamJobState& job = CamState();
    if (!job.ArcLeadIn) return false;
    if ((job.CamCutToLeft != 0) != WireOnLeft()) return true;
    return LeadArcFollowable(p, PlanLeadArc(p, entry), WireOffset());
}

// Whether the straight way between P and the wire beside the circle at `angle` keeps clear of it.
bool CircleWayClear(double cx, double cy, double r, WorldPoint p, double angle, bool inside)
{
    const double offset = WireOffset();
    const double placed = inside ? r - offset : r + offset;
    return WireWayClear(CircleRecords(cx, cy, r), p, OnCircle(cx, cy, placed, angle), OnCircle(cx, cy, r, angle), offset);
}

// The lead-in on an arc: a line to A, then the arc about M from A to E.
void ArcLeadIn(DrawingWindow& w, WorldPoint p, WorldPoint e)
{
    const CamJobState& job = CamState();
    const LeadArc lead = PlanLeadArc(p, e);
    const WorldPoint m = lead.m, a = lead.a;
    const double h = lead.h;
    const bool left = job.CamCutToLeft != 0;
    WriteNcTemp(NcProgram::Main, LeadInWords(w, a, false));
    TrackLine(w, TrackCut, LeadInColour(), p, a);

    const double toA = DirectionAngle(m.x, m.y, a.x, a.y), toE = DirectionAngle(m.x, m.y, e.x, e.y);
    double start = left ? toA : toE, end = left ? toE : toA;
    if (end - start > kPi) end -= kTwoPi;
    NormalizeArcAngles(&start, &end);
    ModalMark mark = ModalMark::None;
    const NcArcMove arc{a.x, a.y, e.x, e.y, m.x, m.y, h, ArcSweep(toA, toE, !left), !left};
    for (const std::string& motion : ArcMotionWords(w, mark, arc, job.RadiusOutput != 0, WireTool()))
        WriteNcTemp(NcProgram::Main, motion);
    AddTrack(w, left ? TrackCounterClockwiseArc : TrackClockwiseArc, LeadInColour(), m.x, m.y, h, start, end);
}

// The arc track from angle `from` to `to` of a cut running the given way.
void TrackCircleArc(DrawingWindow& w, bool counterClockwise, double cx, double cy, double r, double from, double to)
{
    if (counterClockwise)
        TrackArc(w, true, cx, cy, r, from, to);
    else
        TrackArc(w, false, cx, cy, r, to, from);
}

// The automatic holes' approach point: the centre, or ParmApDlt inside the circle in the direction
// StartAngle when the circle leaves room for it.
WorldPoint HoleApproach(double cx, double cy, double r)
{
    const CutPostRecord& post = TheCutPost();
    if (post.ParmCenterOnly || 2 * post.ParmApDlt > r || post.ParmApDlt == 0) return {cx, cy};
    return OnCircle(cx, cy, r - post.ParmApDlt, CamState().StartAngle);
}

struct HoleCandidate {
    bool used = false;
    double x = 0, y = 0, r = 0;
    EntitySlot slot = -1;
};

// The circles the automatic holes take, in slot order, at most kMaxHoleCandidates; a beep tells
// that further circles are left out.
std::vector<HoleCandidate> FindHoles(const DrawingWindow& w)
{
    std::vector<HoleCandidate> holes;
    const double largest = CamState().AutoMaxDiameter / 2;
    for (EntitySlot s = 0; s < w.EntityCount; ++s) {
        const auto i = static_cast<std::size_t>(s);
        const EntityHeader h = w.EntityHeaders[i];
        const EntityState st = w.EntityStates[i];
        if (HeaderKind(h) != KindCircle || !w.PageShown[HeaderPage(h)]) continue;
        if (!(st & StateShown) || (st & StateDeleted)) continue;
        const EntityBody& b = w.EntityBodies[i];
        const double r = BodyDouble(b, 16);
        if (r > largest) continue;
        if (static_cast<int>(holes.size()) == kMaxHoleCandidates) {
            Beep();
            break;
        }
        holes.push_back({false, BodyDouble(b, 0), BodyDouble(b, 8), r, s});
    }
    return holes;
}

// Cuts every hole, each time the unused one nearest to the last centre (first from (0, 0); the
// first in slot order wins a tie).
void CutHoles(DrawingWindow& w, std::vector<HoleCandidate>& holes)
{
    double refX = 0, refY = 0;
    for (;;) {
        HoleCandidate* best = nullptr;
        double bestDistance = 9999999.0;
        for (HoleCandidate& h : holes) {
            if (h.used) continue;
            const double d = PointDistance(refX, refY, h.x, h.y);
            if (d < bestDistance) {
                bestDistance = d;
                best = &h;
            }
        }
        if (!best) return;
        const WorldPoint p = HoleApproach(best->x, best->y, best->r);
        AddCutLength(w, WriteCircleNc(w, best->slot, best->x, best->y, best->r, p.x, p.y));
        best->used = true;
        refX = best->x;
        refY = best->y;
    }
}

// Why the circle cannot be cut from P on the plan `c` (an over-cut chosen), or null: the ways in
// and back keep clear of it, the control can turn onto it, and the program as written passes the
// gate.
const char* CirclePlanRefusal(DrawingWindow& w, EntitySlot slot, double cx, double cy, double r, double px, double py,
                              const CirclePath& c)
{
    const CamJobState& job = CamState();
    const double offset = WireOffset();
    const bool inside = c.counterClockwise == WireOnLeft();
    // The ways between P and the wire beside the circle: in at E; back from where the cut ends (E,
    // or O past it); back from S when the stop part stays uncut or the cut-off program ends there.
    const CutPostRecord& post = TheCutPost();
    const auto clear = [&](double angle) { return CircleWayClear(cx, cy, r, {px, py}, angle, inside); };
    if (!clear(c.theta)) return kWireApproachTooClose;
    if (!post.ParmEsc && !post.ParmRetCancel && !clear(c.overCut > 0 ? c.overAngle : c.theta)) return kWireApproachTooClose;
    if (((post.ParmEsc && !post.ParmRetCancel) || post.ParmDivOut) && !clear(c.stopAngle)) return kWireApproachTooClose;
    // The straight way in runs along a radius. The control leaves it for the wire's circle where the
    // way, set off by the offset, meets that circle: inside, the circle's radius less the offset
    // must exceed the offset (by two of the last digit for the printed numbers), however far in P
    // lies, or the control stops at the corner.
    const bool onArc = EntersOnArc({px, py}, c.entry);
    if (offset > 0 && !onArc) { // (the way in and the circle's first piece as written)
        const NcArcMove first = CirclePieces(!c.counterClockwise, cx, cy, r, c.entry, c.stop,
                                             kTwoPi - std::fabs(c.stopAngle - c.theta), true).front();
        const std::vector<ContourRecord> moves{
            LineRecord(px, py, c.entry.x, c.entry.y),
            ArcRecord(cx, cy, r, c.entry.x, c.entry.y, first.ex, first.ey, c.counterClockwise)};
        const ControlRun run = ControlToolPath({px, py}, moves, WireOnLeft(), offset + 2 * NcLastDigit(), {px, py});
        if (run.fault == ControlFault::EntryTooShort) return kWireApproachTooClose;
        if (run.fault != ControlFault::None) return kWireInterferes;
    }
    // (An arc lead-in turning towards the wire that leaves it no room to turn from the straight way
    // onto it gives way to the straight way: EntersOnArc.)
    // The program as written, through the gate: the control's run of its printed words, the ways in
    // and out clear of what else is drawn.
    const WorldPoint p{px, py};
    std::vector<ContourRecord> moves;
    if (onArc) {
        const LeadArc lead = PlanLeadArc(p, c.entry);
        moves.push_back(LineRecord(px, py, lead.a.x, lead.a.y));
        moves.push_back(ArcRecord(lead.m.x, lead.m.y, lead.h, lead.a.x, lead.a.y, c.entry.x, c.entry.y,
                                  job.CamCutToLeft != 0));
    } else {
        moves.push_back(LineRecord(px, py, c.entry.x, c.entry.y));
    }
    const int wayInLast = static_cast<int>(moves.size()) - 1;
    const bool ccw = c.counterClockwise, compensated = offset > 0;
    const double sigma = std::fabs(c.stopAngle - c.theta), omega = std::fabs(c.overAngle - c.theta);
    const auto round = [&](WorldPoint from, WorldPoint to, double sweep) {
        if (sweep <= 0) return;
        for (const NcArcMove& piece : CirclePieces(!ccw, cx, cy, r, from, to, sweep, compensated))
            moves.push_back(ArcRecord(cx, cy, r, piece.sx, piece.sy, piece.ex, piece.ey, ccw));
    };
    round(c.entry, c.stop, kTwoPi - sigma);
    WorldPoint end = c.stop;
    if (!post.ParmEsc) {
        end = c.overCut > 0 ? c.over : c.entry;
        round(c.stop, end, c.overCut > 0 ? sigma + omega : sigma);
    }
    const bool returns = !post.ParmRetCancel;
    const int wayOutFirst = static_cast<int>(moves.size());
    if (!compensated && returns) moves.push_back(LineRecord(end.x, end.y, px, py));
    const std::vector<ContourRecord> keepClear = WireKeepClear(w, slot, {}, p);
    return WireGateRefusal(w, p, returns, moves, wayInLast, wayOutFirst, keepClear);
}

// How far an over-cut may run round a circle of radius r past its entry: to short of the stop
// point by NcHairLength (so that the two print apart), none on a circle hardly longer than its
// stop length.
double OverCutRoom(DrawingWindow& w, double r)
{
    return std::max(kTwoPi * r - CamState().StopLength - NcHairLength(w), 0.0);
}

// The circle's plan with the post's over-cut as far as it fits (and no further round than
// OverCutRoom): where the wire's way back to P
// from its end (it runs back from there only when it neither stays nor stops at S) would not keep
// clear of the circle or of the other drawn elements, the longest over-cut that does, found by
// halving (to the post's last digit), else none; the whole one where none fits either.
CirclePath PlanFittedCircle(DrawingWindow& w, EntitySlot slot, double cx, double cy, double r, double px, double py)
{
    const CutPostRecord& post = TheCutPost();
    const double overCut = std::min(std::max(post.ParmOverCut, 0.0), OverCutRoom(w, r));
    const CirclePath whole = PlanCircle(cx, cy, r, px, py, overCut);
    if (overCut <= 0 || post.ParmEsc || post.ParmRetCancel) return whole;
    const auto fits = [&](double length) {
        return CirclePlanRefusal(w, slot, cx, cy, r, px, py, PlanCircle(cx, cy, r, px, py, length)) == nullptr;
    };
    if (!BlamesApproach(CirclePlanRefusal(w, slot, cx, cy, r, px, py, whole)) || !fits(0)) return whole;
    double fit = 0, fails = overCut;
    while (fails - fit > NcLastDigit()) {
        const double half = (fit + fails) / 2;
        if (fits(half))
            fit = half;
        else
            fails = half;
    }
    return PlanCircle(cx, cy, r, px, py, fit);
}

} // namespace

const char* CircleRefusal(DrawingWindow& w, EntitySlot slot, double cx, double cy, double r, double px, double py)
{
    const CamJobState& job = CamState();
    const double offset = WireOffset();
    // The compensation keeps the circle on the wire's other side: inside when the cut turns the way
    // the wire stands off it.
    const bool inside = PlanCircle(cx, cy, r, px, py, 0).counterClockwise == WireOnLeft();
    if (!WireFitsCircle(r, offset, inside)) return kWireArcTooSmall;
    if (job.StopLength >= kTwoPi * r) return kWireInterferes;
    return CirclePlanRefusal(w, slot, cx, cy, r, px, py, PlanFittedCircle(w, slot, cx, cy, r, px, py));
}

double WriteCircleNc(DrawingWindow& w, EntitySlot slot, double cx, double cy, double r, double px, double py)
{
    const CamJobState& job = CamState();
    const CutPostRecord& post = TheCutPost();
    const NcSink main = NcSink::Temp(NcProgram::Main);
    const CirclePath c = PlanFittedCircle(w, slot, cx, cy, r, px, py);
    const WorldPoint p{px, py};

    OpenOperation(w, px, py);
    WritePostBlock(w, BlockB, main);
    if (EntersOnArc(p, c.entry)) {
        ArcLeadIn(w, p, c.entry);
    } else {
        main.Line(LeadInWords(w, c.entry, false));
        TrackLine(w, TrackCut, LeadInColour(), p, c.entry);
    }
    WritePostBlock(w, BlockC, main);

    // Round from E to S, always with centre words.
    ModalMark mark = ModalMark::None;
    const bool ccw = c.counterClockwise;
    const double sigma = std::fabs(c.stopAngle - c.theta), omega = std::fabs(c.overAngle - c.theta);
    WriteMotion(main, CircleArcWord(w, mark, !ccw, cx, cy, r, c.entry, c.stop, kTwoPi - sigma, WireTool()));
    TrackCircleArc(w, ccw, cx, cy, r, c.theta, ccw ? c.stopAngle + kTwoPi : c.stopAngle - kTwoPi);
    WritePostBlock(w, BlockD, main);

    if (post.ParmEsc) { // the stop part stays uncut
        if (post.ParmRetCancel) { // (the wire stays; the compensation ends there)
            if (job.OffsetOutput) main.Line("G40");
            if (!PostStopsAfterCut()) MarkWireLeftInWork(CamState());
            SetCamPosition(c.stop);
        } else {
            main.Line("G00G40" + PointWords(w, p));
            TrackLine(w, TrackRapid, kTrackDarkGreen, c.stop, p);
            SetCamPosition(p);
        }
    } else {
        const bool overCut = c.overCut > 0;
        const WorldPoint end = overCut ? c.over : c.entry;
        WriteMotion(main,
                    CircleArcWord(w, mark, !ccw, cx, cy, r, c.stop, end, overCut ? sigma + omega : sigma, WireTool()));
        TrackCircleArc(w, ccw, cx, cy, r, c.stopAngle, overCut ? c.overAngle : c.theta);
        if (!post.ParmRetCancel) TrackLine(w, TrackCut, LeadOutColour(), end, p);
        WritePostBlock(w, BlockE, main);
        if (post.ParmRetCancel) {
            if (job.OffsetOutput) main.Line("G40");
            if (!PostStopsAfterCut()) MarkWireLeftInWork(CamState());
            SetCamPosition(end);
        } else {
            main.Line(LeadOutWords(w, p));
            SetCamPosition(p);
        }
        WritePostBlock(w, BlockF, main);
    }
    main.Line("");
    return kTwoPi * r + 2 * PointDistance(px, py, c.entry.x, c.entry.y);
}

std::optional<CutOffPlan> PlanCircleCutOff(DrawingWindow& w, EntitySlot slot, double cx, double cy, double r,
                                           double px, double py)
{
    const CirclePath c = PlanFittedCircle(w, slot, cx, cy, r, px, py);
    const WorldPoint p{px, py};
    const bool ccw = c.counterClockwise;
    if (CamState().StopLength <= 0) {
        // No stop part: in and back. The compensated wire, stopping at the end of its way in, stands
        // its offset aside of it: it goes in no nearer the circle than twice the offset, where that
        // keeps it clear (else to E as ever).
        const double reach = PointDistance(px, py, c.entry.x, c.entry.y), shortOf = 2 * WireOffset();
        if (shortOf <= 0 || reach <= shortOf + NcHairLength(w)) return CutOffPlan{c.entry, std::nullopt, {}};
        const double t = (reach - shortOf) / reach;
        return CutOffPlan{{px + t * (c.entry.x - px), py + t * (c.entry.y - py)}, std::nullopt, {}};
    }
    // From S round to E, then on round to S.
    const std::vector<ContourRecord> fromStop{ArcRecord(cx, cy, r, c.stop.x, c.stop.y, c.entry.x, c.entry.y, ccw),
                                              ArcRecord(cx, cy, r, c.entry.x, c.entry.y, c.stop.x, c.stop.y, ccw)};
    // The main program's way in (on the arc lead-in only where it does not give way to the straight
    // way) and the first piece of its circle from E, as written (CirclePieces).
    std::vector<ContourRecord> mainMoves;
    if (EntersOnArc(p, c.entry)) {
        const LeadArc lead = PlanLeadArc(p, c.entry);
        mainMoves.push_back(LineRecord(px, py, lead.a.x, lead.a.y));
        mainMoves.push_back(ArcRecord(lead.m.x, lead.m.y, lead.h, lead.a.x, lead.a.y, c.entry.x, c.entry.y,
                                      CamState().CamCutToLeft != 0));
    } else {
        mainMoves.push_back(LineRecord(px, py, c.entry.x, c.entry.y));
    }
    const NcArcMove first = CirclePieces(!ccw, cx, cy, r, c.entry, c.stop, kTwoPi - std::fabs(c.stopAngle - c.theta),
                                         WireOffset() > 0).front();
    mainMoves.push_back(ArcRecord(cx, cy, r, c.entry.x, c.entry.y, first.ex, first.ey, ccw));
    const std::vector<ContourRecord> circle = CircleRecords(cx, cy, r);
    const std::vector<ContourRecord> keepClear = WireKeepClear(w, slot, {}, p);
    return PlanCutOff(w, {p, fromStop, circle, keepClear, WireStartBeside(mainMoves, p), true});
}

void WireSingleElementCommand(DrawingWindow& w, int event)
{
    if (w.CommandStep == 0) {
        AskFor(w, kSingleElementPrompt, PickLineCircleOrArc, 0);
        w.CommandStep = 1;
        return;
    }
    if (event != EventPicked || !ValidSlot(w, w.PickedEntity)) return Beep();
    const std::uint8_t kind = SlotKind(w, w.PickedEntity);
    if (kind != KindLine && kind != KindCircle && kind != KindArc) return Beep();
    const EntityBody& b = SlotBody(w, w.PickedEntity);
    const double g1 = BodyDouble(b, 0), g2 = BodyDouble(b, 8), g3 = BodyDouble(b, 16), g4 = BodyDouble(b, 24),
                 g5 = BodyDouble(b, 32);
    const double kx = w.InputX, ky = w.InputY;
    const NcSink main = NcSink::Temp(NcProgram::Main);

    WorldPoint s, e;
    bool clockwise = false;
    double length = 0;
    if (kind == KindLine) {
        // From the end nearer the click, the second point when both are as near.
        const bool fromFirst = PointDistance(g1, g2, kx, ky) < PointDistance(g3, g4, kx, ky);
        s = fromFirst ? WorldPoint{g1, g2} : WorldPoint{g3, g4};
        e = fromFirst ? WorldPoint{g3, g4} : WorldPoint{g1, g2};
        length = PointDistance(s.x, s.y, e.x, e.y);
    } else if (kind == KindCircle) {
        s = e = {g1 + g3, g2};
        clockwise = PointDistance(g1, g2, kx, ky) >= g3;
        length = kTwoPi * g3;
    } else {
        const WorldPoint atStart = OnCircle(g1, g2, g3, g4), atEnd = OnCircle(g1, g2, g3, g5);
        // From the end nearer the click (the end-angle point when both are as near): clockwise from there.
        clockwise = PointDistance(atStart.x, atStart.y, kx, ky) >= PointDistance(atEnd.x, atEnd.y, kx, ky);
        s = clockwise ? atEnd : atStart;
        e = clockwise ? atStart : atEnd;
        length = g3 * ArcSweep(g4, g5, false);
    }
    // Through the gate (cam/ProgramGate.h): an arc run as it is meant. The element is cut along
    // itself: nothing else drawn is looked at.
    const ContourRecord move = kind == KindLine ? LineRecord(s.x, s.y, e.x, e.y)
                                                : ArcRecord(g1, g2, g3, s.x, s.y, e.x, e.y, !clockwise);
    GatedProgram program;
    program.moves = std::span<const ContourRecord>(&move, 1);
    if (!JudgeProgram(w, program).Clean()) {
        ShowWarning(kWireInterferes);
        return Restart(w);
    }

    OpenOperation(w, s.x, s.y);
    WritePostBlock(w, BlockB, main);
    ModalMark mark = ModalMark::None;
    if (kind == KindLine) {
        main.Line(LineWord(w, mark, e.x, e.y));
        TrackLine(w, TrackCut, kTrackMagenta, s, e);
    } else if (kind == KindCircle) {
        main.Line((clockwise ? "G02I" : "G03I") + FormatNcNumber(w, -g3));
        TrackArc(w, !clockwise, g1, g2, g3, 0, kTwoPi);
    } else {
        const NcArcMove arc{s.x, s.y, e.x, e.y, g1, g2, g3, ArcSweep(g4, g5, false), clockwise};
        WriteMotion(main, ArcMotionWords(w, mark, arc, CamState().RadiusOutput != 0));
        TrackArc(w, !clockwise, g1, g2, g3, g4, g5);
    }
    WritePostBlock(w, BlockF, main);
    AddCutLength(w, length);
    main.Line("");
    SetCamPosition(e);
    EndOperation(w, e.x, e.y);
    Restart(w);
}

void WireHoleCommand(DrawingWindow& w, int event)
{
    if (w.CommandStep == 0) {
        AskFor(w, kHoleQuestion, 0, InputYesNo);
        w.CommandStep = 1;
        return;
    }
    if (event == EventNo) return Restart(w);
    if (event != EventYes) return Beep();
    CamJobState& job = CamState();
    if (job.AutoHolesDone && Services().MessageBox(kHolesAgain, MsgButtons::OkCancel, MsgIcon::Question,
                                                   Settings().MessageCaption) != MsgResult::Ok)
        return;
    std::vector<HoleCandidate> holes = FindHoles(w);
    if (holes.empty()) {
        ShowWarning(kNoHoles);
        return;
    }
    // (a hole that leaves the wire in the work may not be followed by another, nor follow such an
    // operation)
    const bool dragged = WireStaysOnOutline(true) && !PostStopsAfterCut() && holes.size() > 1;
    if (dragged || LastOperationLeavesWire(job)) {
        ShowWarning(kWireLeftInWork);
        return;
    }
    for (const HoleCandidate& h : holes) { // all holes are cut, or none
        const WorldPoint p = HoleApproach(h.x, h.y, h.r);
        if (const char* refusal = CircleRefusal(w, h.slot, h.x, h.y, h.r, p.x, p.y)) {
            ShowWarning(refusal);
            return;
        }
    }
    CutHoles(w, holes);
    job.AutoHolesDone = 1;
    EndOperation(w, job.CamPositionX, job.CamPositionY);
    Restart(w);
}
