#include "drafting/ContourTracer.h"

#include "engine/CommandEngine.h"
#include "engine/NeighbourServices.h"
#include "core/CommandState.h"
#include "core/Messages.h"
#include "drafting/ContourList.h"
#include "model/EntityStore.h"
#include "model/Geometry.h"
#include "view/Colours.h"
#include "view/DrawEntity.h"
#include "view/GeometryDrawers.h"
#include "view/Pens.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// An end of a candidate within this Manhattan distance of the walk point continues the chain.
constexpr double kCandidateReach = 0.0005;
// The append takes an end within this Manhattan distance; the chain closes within this distance.
constexpr double kAppendReach = 0.0001;
constexpr double kCloseReach = 0.0001;
// An arc's ends lie where its stored angles put them, and angles written to 6 decimals of a radian
// (as scripts and hand-written files give them) move them along the circle by up to the radius
// times 5e-7: on an arc of radius 200 as far as the append reaches. So an arc's end may also slide
// along its circle by up to its radius times this angle to meet the next element's end; where it
// does, the records take the ends so met, and a gap wider than that stays apart.
constexpr double kAngleRounding = 1e-6;
// Lead-out points of leader notes within this distance of a line belong to it.
constexpr double kNoteReach = 0.01;
constexpr EntityState kContourMarks = StateContourA | StateContourB;

double Manhattan(double x1, double y1, double x2, double y2) { return std::fabs(x1 - x2) + std::fabs(y1 - y2); }

struct TracerPoint {
    double x, y;
};
TracerPoint TracerOnCircle(double cx, double cy, double r, double angle) { return {cx + r * std::cos(angle), cy + r * std::sin(angle)}; }

// ---- Where two ends meet ----

// How far an arc's end may slide along its circle (radius times kAngleRounding) when it meets the
// next end, as the Manhattan distance it can cover; nothing for a line.
double SlideReach(const ContourRecord& r) { return IsContourArc(r) ? std::sqrt(2.0) * r.g3 * kAngleRounding : 0.0; }

// The stored angle (g4 or g5) at an arc's travel end or travel start, for the join to slide; null
// for a line.
double* EndAngle(ContourRecord& r, bool travelEnd)
{
    if (!IsContourArc(r)) return nullptr;
    const bool atStartAngle = (r.kind == ContourArcCw) == travelEnd;
    return atStartAngle ? &r.g4 : &r.g5;
}

// The angle of an arc's end slid towards the point P, by no more than kAngleRounding.
double SlidTowards(const ContourRecord& r, double angle, TracerPoint p)
{
    const double wanted = std::remainder(std::atan2(p.y - r.g2, p.x - r.g1) - angle, 2.0 * kPi);
    return angle + std::clamp(wanted, -kAngleRounding, kAngleRounding);
}

// True while a record still runs its own way: an arc's start below its end within one turn, a
// line of some length in its drawn direction.
bool RecordStillRuns(const ContourRecord& now, const ContourRecord& drawn)
{
    if (IsContourArc(now)) return now.g4 < now.g5 && now.g5 - now.g4 <= 2.0 * kPi;
    const double dx = now.g3 - now.g1, dy = now.g4 - now.g2;
    return std::hypot(dx, dy) >= GeometryTolerance && dx * (drawn.g3 - drawn.g1) + dy * (drawn.g4 - drawn.g2) > 0.0;
}

// Whether the travel end of `a` meets the travel start of `b` within `reach` (Manhattan). Ends
// within reach as stored meet as they are. Otherwise an arc's end may slide along its circle by up
// to its radius times kAngleRounding, towards where the two elements meet (the crossing of two
// circles, or the point that parts the gap in proportion to the radii where they barely cross; a
// line's end stays where it is drawn);
// when the slid ends lie within reach they meet there: the arcs take the slid angles and a line's
// end moves onto the arc's, so that the joint is one point of both records wherever a line takes
// part. Nothing changes where they do not meet, or where an element would turn round.
bool EndsMeet(ContourRecord& a, ContourRecord& b, double reach)
{
    const WorldPoint pa = RecordEnd(a), pb = RecordStart(b);
    if (Manhattan(pa.x, pa.y, pb.x, pb.y) < reach) return true;
    if (!IsContourArc(a) && !IsContourArc(b)) return false;
    if (Manhattan(pa.x, pa.y, pb.x, pb.y) >= reach + SlideReach(a) + SlideReach(b)) return false;

    // Where the elements meet: the point that parts the gap as the ends may slide (a line's end
    // stays, the end of a smaller arc moves less), and where two circles cross, their crossings.
    const double share = SlideReach(a) / (SlideReach(a) + SlideReach(b));
    TracerPoint targets[3] = {{pa.x + (pb.x - pa.x) * share, pa.y + (pb.y - pa.y) * share}};
    int targetCount = 1;
    if (IsContourArc(a) && IsContourArc(b))
        targetCount += IntersectCirclesMeeting(a.g1, a.g2, a.g3, b.g1, b.g2, b.g3, &targets[1].x, &targets[1].y,
                                               &targets[2].x, &targets[2].y);
    ContourRecord bestA = a, bestB = b;
    double best = reach;
    for (int i = 0; i < targetCount; ++i) {
        const TracerPoint t = targets[i];
        ContourRecord na = a, nb = b;
        if (double* angle = EndAngle(na, true)) *angle = SlidTowards(na, *angle, t);
        if (double* angle = EndAngle(nb, false)) *angle = SlidTowards(nb, *angle, t);
        const WorldPoint qa = RecordEnd(na), qb = RecordStart(nb);
        const double gap = Manhattan(qa.x, qa.y, qb.x, qb.y);
        if (gap >= best) continue;
        if (!IsContourArc(na)) {
            na.g3 = qb.x;
            na.g4 = qb.y;
        } else if (!IsContourArc(nb)) {
            nb.g1 = qa.x;
            nb.g2 = qa.y;
        }
        if (!RecordStillRuns(na, a) || !RecordStillRuns(nb, b)) continue;
        best = gap;
        bestA = na;
        bestB = nb;
    }
    if (best >= reach) return false;
    a = bestA;
    b = bestB;
    return true;
}

EntityState& StateOf(DrawingWindow& w, EntitySlot slot) { return w.EntityStates[static_cast<std::size_t>(slot)]; }
const EntityBody& BodyOf(const DrawingWindow& w, EntitySlot slot) { return w.EntityBodies[static_cast<std::size_t>(slot)]; }
std::uint8_t KindOf(const DrawingWindow& w, EntitySlot slot)
{
    return HeaderKind(w.EntityHeaders[static_cast<std::size_t>(slot)]);
}

// A record drawn in the tracer's colours, with the solid pen, over the drawing.
void DrawRecord(DrawingWindow& w, const ContourRecord& r, Rgb colour)
{
    if (w.canvas) w.canvas->SetPenMode(PenMode::Copy);
    if (r.kind == ContourLine)
        DrawContourElement(w, 1, colour, LineSolid, r.g1, r.g2, r.g3, r.g4, 0.0);
    else
        DrawContourElement(w, 3, colour, LineSolid, r.g1, r.g2, r.g3, r.g4, r.g5);
}

// The record of a line or arc slot as stored (a line from P1 to P2, an arc of kind 3).
ContourRecord RecordOfSlot(const DrawingWindow& w, EntitySlot slot)
{
    const EntityBody& b = BodyOf(w, slot);
    ContourRecord r;
    r.kind = KindOf(w, slot) == KindLine ? ContourLine : ContourArcCcw;
    r.entity = slot;
    r.g1 = BodyDouble(b, 0);
    r.g2 = BodyDouble(b, 8);
    r.g3 = BodyDouble(b, 16);
    r.g4 = BodyDouble(b, 24);
    r.g5 = r.kind == ContourLine ? 0.0 : BodyDouble(b, 32);
    return r;
}

// Appends a record to the list, draws it in red and marks its slot.
void TakeRecord(DrawingWindow& w, const ContourRecord& r)
{
    ContourListRecord& list = ContourList();
    if (list.ContourCount >= ContourCapacity) return;
    list.ContourElements[static_cast<std::size_t>(list.ContourCount)] = r;
    ++list.ContourCount;
    DrawRecord(w, r, Colour::Red);
    StateOf(w, r.entity) |= StateContourA;
}

// The walk ends with the result: 1 for ChooseContourDirection.
int EndWalk(DrawingWindow& w, int result)
{
    ContourWalkRecord& k = ContourWalk();
    k.ContourWalkActive = 0;
    k.ContourWalkResult = result;
    k.firstStepPosted = false;
    ClearContourMarks(w);
    return 1;
}

// The candidates whose ends meet the walk point, at most eight, each negated as it is found. An
// arc's end counts as far off as it may slide along its circle, and so does the end of the last
// record where that is an arc.
void FindBranches(ContourWalkRecord& k)
{
    k.branchCount = 0;
    const ContourListRecord& list = ContourList();
    const double lastSlide =
        list.ContourCount > 0 ? SlideReach(list.ContourElements[static_cast<std::size_t>(list.ContourCount - 1)]) : 0.0;
    for (std::size_t i = 0; i < k.candidates.size(); ++i) {
        ContourCandidate& c = k.candidates[i];
        if (c.kind <= 0) continue;
        const double reach = kCandidateReach + lastSlide + std::sqrt(2.0) * c.radius * kAngleRounding;
        if (Manhattan(k.walkX, k.walkY, c.x1, c.y1) >= reach && Manhattan(k.walkX, k.walkY, c.x2, c.y2) >= reach)
            continue;
        c.kind = static_cast<std::int8_t>(-c.kind);
        k.branches[k.branchCount++] = static_cast<std::int32_t>(i);
        if (k.branchCount == MaxContourBranches) break;
    }
}

// The distance of the click from an offered element.
double ClickDistance(const DrawingWindow& w, EntitySlot slot)
{
    const EntityBody& b = BodyOf(w, slot);
    if (KindOf(w, slot) == KindLine)
        return SegmentPointDistance(BodyDouble(b, 0), BodyDouble(b, 8), BodyDouble(b, 16), BodyDouble(b, 24), w.InputX,
                                    w.InputY);
    return ArcPointDistance(BodyDouble(b, 0), BodyDouble(b, 8), BodyDouble(b, 16), BodyDouble(b, 24), BodyDouble(b, 32),
                            w.InputX, w.InputY);
}

// The append of the chosen candidate and what it means for the walk: true when the walk ended.
bool AppendAndTest(DrawingWindow& w)
{
    switch (AppendContourElement(w)) {
    case 2: return EndWalk(w, 2);
    case 0: return EndWalk(w, 0);
    default: return false;
    }
}

} // namespace

ContourWalkRecord& ContourWalk() { return CommandState<ContourWalkRecord>(); }

int StartContour(DrawingWindow& w, EntitySlot slot, double px, double py, int noteSwitch)
{
    if (!ValidSlot(w, slot)) return 0;
    const std::uint8_t kind = KindOf(w, slot);
    if (kind == KindCircle) return -1;
    if (kind != KindLine && kind != KindArc) return 0;
    ContourWalkRecord& k = ContourWalk();
    k.noteSwitch = noteSwitch ? 1 : 0;

    ContourRecord first = RecordOfSlot(w, slot);
    TracerPoint s{}, r{};
    if (kind == KindLine) {
        double a = 0, b = 0, c = 0;
        LineThroughPoints(first.g1, first.g2, first.g3, first.g4, &a, &b, &c);
        const TracerPoint p1{first.g1, first.g2}, p2{first.g3, first.g4};
        const bool leftOrOn = a * px + b * py + c >= 0.0;
        s = leftOrOn ? p1 : p2;
        r = leftOrOn ? p2 : p1;
    } else {
        const double d = PointDistance(first.g1, first.g2, px, py);
        if (std::fabs(d - first.g3) < GeometryTolerance) {
            ShowWarning("アプローチ点が円弧の円周上にあるので、変更して下さい。");
            return 0;
        }
        const TracerPoint atStart = TracerOnCircle(first.g1, first.g2, first.g3, first.g4);
        const TracerPoint atEnd = TracerOnCircle(first.g1, first.g2, first.g3, first.g5);
        const bool outside = d >= first.g3; // travelled clockwise, the pick point on the left
        first.kind = outside ? ContourArcCw : ContourArcCcw;
        r = outside ? atStart : atEnd;
        s = outside ? atEnd : atStart;
    }
    if (CamState().CamMode != 0 && CamState().CamCutToLeft == 0) {
        std::swap(r, s);
        if (first.kind == ContourArcCw)
            first.kind = ContourArcCcw;
        else if (first.kind == ContourArcCcw)
            first.kind = ContourArcCw;
    }
    if (first.kind == ContourLine) {
        first.g1 = s.x;
        first.g2 = s.y;
        first.g3 = r.x;
        first.g4 = r.y;
    }
    ContourListRecord& list = ContourList();
    list.ContourElements[0] = first;
    list.ContourCount = 1;
    k.walkX = r.x;
    k.walkY = r.y;
    k.startX = s.x;
    k.startY = s.y;
    k.window = &w;
    k.firstStepPosted = false;
    k.branchCount = 0;

    // Every other line or arc of the page that was on the screen at the last redraw.
    const std::uint8_t page = HeaderPage(w.EntityHeaders[static_cast<std::size_t>(slot)]);
    k.candidates.clear();
    k.candidates.reserve(MaxContourCandidates);
    for (EntitySlot i = 0; i < w.EntityCount; ++i) {
        if (i == slot) continue;
        const EntityHeader h = w.EntityHeaders[static_cast<std::size_t>(i)];
        const std::uint8_t ik = HeaderKind(h);
        if ((ik != KindLine && ik != KindArc) || HeaderPage(h) != page) continue;
        const EntityState st = w.EntityStates[static_cast<std::size_t>(i)];
        if (!(st & StateShown) || (st & StateDeleted)) continue;
        const EntityBody& b = BodyOf(w, i);
        ContourCandidate c;
        c.entity = i;
        if (ik == KindLine) {
            c.kind = 1;
            c.x1 = BodyDouble(b, 0);
            c.y1 = BodyDouble(b, 8);
            c.x2 = BodyDouble(b, 16);
            c.y2 = BodyDouble(b, 24);
        } else {
            c.kind = 2;
            const double cx = BodyDouble(b, 0), cy = BodyDouble(b, 8), rr = BodyDouble(b, 16);
            c.radius = rr;
            const TracerPoint ps = TracerOnCircle(cx, cy, rr, BodyDouble(b, 24)), pe = TracerOnCircle(cx, cy, rr, BodyDouble(b, 32));
            c.x1 = ps.x;
            c.y1 = ps.y;
            c.x2 = pe.x;
            c.y2 = pe.y;
        }
        k.candidates.push_back(c);
        if (static_cast<int>(k.candidates.size()) >= MaxContourCandidates) {
            k.candidates.clear();
            ShowWarning("輪郭 対象要素 が 多すぎます。");
            return 0;
        }
    }
    // Only a trace that starts is shown and marked: a refused one leaves the screen as it was.
    DrawRecord(w, first, Colour::Red);
    StateOf(w, slot) |= StateContourA;
    return 1;
}

void BeginContourWalk(DrawingWindow& w)
{
    ContourWalkRecord& k = ContourWalk();
    k.ContourWalkActive = 1;
    k.window = &w;
    k.firstStepPosted = true;
}

void RunPostedContourStep(DrawingWindow& w)
{
    ContourWalkRecord& k = ContourWalk();
    if (!k.firstStepPosted) return;
    k.firstStepPosted = false;
    if (k.ContourWalkActive == 0 || k.window != &w) return;
    if (ChooseContourDirection(w) == 1) DispatchCommandEvent(w, EventWalkClick);
}

int ChooseContourDirection(DrawingWindow& w)
{
    ContourWalkRecord& k = ContourWalk();
    k.firstStepPosted = false;
    for (;;) {
        if (k.ContourWalkActive == 1) {
            FindBranches(k);
            if (k.branchCount == 0) return EndWalk(w, 1);
            if (k.branchCount == 1) {
                k.chosen = k.candidates[static_cast<std::size_t>(k.branches[0])];
                if (AppendAndTest(w)) return 1;
                continue;
            }
            for (int i = 0; i < k.branchCount; ++i) {
                const EntitySlot slot = k.candidates[static_cast<std::size_t>(k.branches[i])].entity;
                StateOf(w, slot) |= StateContourB;
                ContourRecord offered = RecordOfSlot(w, slot);
                DrawRecord(w, offered, Colour::Yellow);
            }
            SetPrompt(w, "進行要素を選択して下さい <中止=ESC>");
            k.ContourWalkActive = 3;
            return 0;
        }
        if (k.ContourWalkActive != 3) return 0;
        // The click at the branch: the nearest offered element is followed (a later one only
        // when strictly nearer); the others are shown as they were and never offered again.
        int best = -1;
        for (int i = 0; i < k.branchCount; ++i) {
            const EntitySlot slot = k.candidates[static_cast<std::size_t>(k.branches[i])].entity;
            StateOf(w, slot) &= ~kContourMarks;
            DrawEntity(w, slot, EntityColor(w, slot));
            k.branchDistance[i] = ClickDistance(w, slot);
            if (best < 0 || k.branchDistance[i] < k.branchDistance[best]) best = i;
        }
        if (best < 0) return EndWalk(w, 1);
        k.chosen = k.candidates[static_cast<std::size_t>(k.branches[best])];
        if (AppendAndTest(w)) return 1;
        k.ContourWalkActive = 1;
    }
}

int AppendContourElement(DrawingWindow& w)
{
    ContourWalkRecord& k = ContourWalk();
    ContourListRecord& list = ContourList();
    const EntitySlot slot = k.chosen.entity;
    if (ValidSlot(w, slot) && list.ContourCount > 0) {
        ContourRecord& last = list.ContourElements[static_cast<std::size_t>(list.ContourCount - 1)];
        // The element as drawn (a line from its first point, an arc counter-clockwise), else the
        // other way round.
        const ContourRecord drawn = RecordOfSlot(w, slot);
        for (ContourRecord r : {drawn, ReversedRecord(drawn)}) {
            if (!EndsMeet(last, r, kAppendReach)) continue;
            if (r.kind == ContourLine) r.note = k.noteSwitch ? FindLeaderNoteOnSegment(w, r.g1, r.g2, r.g3, r.g4) : -1;
            const WorldPoint end = RecordEnd(r);
            k.walkX = end.x;
            k.walkY = end.y;
            TakeRecord(w, r);
            break;
        }
    }
    if (PointDistance(k.walkX, k.walkY, k.startX, k.startY) < kCloseReach) return 2;
    // The chain also closes where the last record's end meets the first record's start as two
    // elements' ends meet (an arc's end slid along its circle); the first record then starts there.
    if (list.ContourCount >= 2) {
        ContourRecord& first = list.ContourElements[0];
        ContourRecord& last = list.ContourElements[static_cast<std::size_t>(list.ContourCount - 1)];
        ContourRecord a = last, b = first;
        if (EndsMeet(a, b, kCloseReach)) {
            last = a;
            first = b;
            const WorldPoint start = RecordStart(first), end = RecordEnd(last);
            k.startX = start.x;
            k.startY = start.y;
            k.walkX = end.x;
            k.walkY = end.y;
            return 2;
        }
    }
    if (list.ContourCount >= ContourTraceLimit) {
        ShowWarning("輪郭構成要素が多すぎます。");
        return 0;
    }
    return 1;
}

EntitySlot FindLeaderNoteOnSegment(DrawingWindow& w, double x1, double y1, double x2, double y2)
{
    const int page = w.CurrentPage;
    if (page < 0 || page >= static_cast<int>(w.PageShown.size()) || !w.PageShown[static_cast<std::size_t>(page)])
        return -1;
    for (EntitySlot s = 0; s < w.EntityCount; ++s) {
        const EntityHeader h = w.EntityHeaders[static_cast<std::size_t>(s)];
        if (HeaderKind(h) != KindLeaderNote || HeaderPage(h) != page) continue;
        const EntityState st = w.EntityStates[static_cast<std::size_t>(s)];
        if (!(st & StateShown) || (st & StateDeleted)) continue;
        const EntityBody& b = BodyOf(w, s);
        if (SegmentPointDistance(x1, y1, x2, y2, BodyFloat(b, 8), BodyFloat(b, 12)) > kNoteReach) continue;
        DrawEntity(w, s, Colour::Red);
        return s;
    }
    return -1;
}

void ClearContourMarks(DrawingWindow& w)
{
    for (EntitySlot s = 0; s < w.EntityCount; ++s) StateOf(w, s) &= ~kContourMarks;
}

int DrawContourElement(DrawingWindow& w, int type, Rgb colour, int lineType, double g1, double g2, double g3,
                       double g4, double g5)
{
    SetLinePen(w, lineType, colour);
    switch (type) {
    case 0: return DrawPoint(w, g1, g2);
    case 1: return DrawLine(w, g1, g2, g3, g4);
    case 2: return DrawCircle(w, g1, g2, g3);
    case 3: return DrawArc(w, g1, g2, g3, g4, g5);
    default: return 0;
    }
}

bool ContourWalkRunsIn(const DrawingWindow& w)
{
    const ContourWalkRecord& k = ContourWalk();
    return k.ContourWalkActive != 0 && k.window == &w;
}

bool ContourWalkClick(DrawingWindow& w) { return ChooseContourDirection(w) == 1; }

bool ContourWalkChoosing(const DrawingWindow& w)
{
    const ContourWalkRecord& k = ContourWalk();
    return k.ContourWalkActive == 3 && k.window == &w;
}

void EndContourWalk(DrawingWindow& w)
{
    ContourWalkRecord& k = ContourWalk();
    k.ContourWalkActive = 0;
    k.firstStepPosted = false;
    ClearContourMarks(w);
}

bool ContourWalkEndedOnItself()
{
    const ContourWalkRecord& k = ContourWalk();
    const ContourListRecord& list = ContourList();
    const auto near = [&](double x, double y) { return Manhattan(k.walkX, k.walkY, x, y) < kCandidateReach; };
    const auto traced = [&](EntitySlot slot) {
        for (int i = 0; i < list.ContourCount; ++i)
            if (list.ContourElements[static_cast<std::size_t>(i)].entity == slot) return true;
        return false;
    };
    for (int i = 1; i < list.ContourCount; ++i) {
        const WorldPoint p = RecordStart(list.ContourElements[static_cast<std::size_t>(i)]);
        if (near(p.x, p.y)) return true;
    }
    // An element passed by at a branch goes on from here: the outline met itself at that branch.
    for (const ContourCandidate& c : k.candidates)
        if (c.kind < 0 && (near(c.x1, c.y1) || near(c.x2, c.y2)) && !traced(c.entity)) return true;
    return false;
}
