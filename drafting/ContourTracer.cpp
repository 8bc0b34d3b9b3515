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

#include <cmath>
#include <cstdlib>

namespace {

// An end of a candidate within this Manhattan distance of the walk point continues the chain.
constexpr double kCandidateReach = 0.0005;
// The append takes an end within this Manhattan distance; the chain closes within this distance.
constexpr double kAppendReach = 0.0001;
constexpr double kCloseReach = 0.0001;
// Lead-out points of leader notes within this distance of a line belong to it.
constexpr double kNoteReach = 0.01;
constexpr EntityState kContourMarks = StateContourA | StateContourB;

double Manhattan(double x1, double y1, double x2, double y2) { return std::fabs(x1 - x2) + std::fabs(y1 - y2); }

struct TracerPoint {
    double x, y;
};
TracerPoint TracerOnCircle(double cx, double cy, double r, double angle) { return {cx + r * std::cos(angle), cy + r * std::sin(angle)}; }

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

// The candidates whose ends meet the walk point, at most eight, each negated as it is found.
void FindBranches(ContourWalkRecord& k)
{
    k.branchCount = 0;
    for (std::size_t i = 0; i < k.candidates.size(); ++i) {
        ContourCandidate& c = k.candidates[i];
        if (c.kind <= 0) continue;
        if (Manhattan(k.walkX, k.walkY, c.x1, c.y1) >= kCandidateReach &&
            Manhattan(k.walkX, k.walkY, c.x2, c.y2) >= kCandidateReach)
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
    const EntitySlot slot = k.chosen.entity;
    if (ValidSlot(w, slot)) {
        ContourRecord r = RecordOfSlot(w, slot);
        bool taken = false;
        if (r.kind == ContourLine) {
            if (Manhattan(k.walkX, k.walkY, r.g1, r.g2) < kAppendReach) {
                taken = true;
            } else if (Manhattan(k.walkX, k.walkY, r.g3, r.g4) < kAppendReach) {
                std::swap(r.g1, r.g3);
                std::swap(r.g2, r.g4);
                taken = true;
            }
            if (taken) {
                k.walkX = r.g3;
                k.walkY = r.g4;
                r.note = k.noteSwitch ? FindLeaderNoteOnSegment(w, r.g1, r.g2, r.g3, r.g4) : -1;
            }
        } else {
            const TracerPoint ps = TracerOnCircle(r.g1, r.g2, r.g3, r.g4), pe = TracerOnCircle(r.g1, r.g2, r.g3, r.g5);
            if (Manhattan(k.walkX, k.walkY, ps.x, ps.y) < kAppendReach) {
                r.kind = ContourArcCcw;
                k.walkX = pe.x;
                k.walkY = pe.y;
                taken = true;
            } else if (Manhattan(k.walkX, k.walkY, pe.x, pe.y) < kAppendReach) {
                r.kind = ContourArcCw;
                k.walkX = ps.x;
                k.walkY = ps.y;
                taken = true;
            }
        }
        if (taken) TakeRecord(w, r);
    }
    if (PointDistance(k.walkX, k.walkY, k.startX, k.startY) < kCloseReach) return 2;
    if (ContourList().ContourCount >= ContourTraceLimit) {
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
