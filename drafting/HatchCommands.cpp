/*
 * Runs the hatch command as a chain of steps on w.CommandStep. Elements are marked with the
 * StateWork bit, either a picked circle or the elements of a traced contour, and answering yes to
 * the hollow question marks further boundaries. After the angle and pitch are typed, BuildHatch
 * calls SweepHatchLines, which reads only the marked lines, circles and arcs. The sweep measures
 * the region across the line direction with SpanAcross, cuts each hatch line with HatchCrossings
 * and pairs the sorted crossings into segments. The segments are drawn at once and stored as one
 * chain recorded for undo. The last angle and pitch are kept in the shared HatchCommandValues as
 * repeat values.
 */
#include "drafting/HatchCommands.h"

#include "engine/EngineScreen.h"
#include "core/CommandState.h"
#include "core/Messages.h"
#include "core/Settings.h"
#include "drafting/CommandSteps.h"
#include "drafting/ConstructionLineType.h"
#include "drafting/ContourList.h"
#include "drafting/ContourTracer.h"
#include "model/EntityStore.h"
#include "model/Geometry.h"
#include "platform/base/UserServices.h"
#include "view/Colours.h"
#include "view/DrawEntity.h"
#include "view/GeometryDrawers.h"
#include "view/Pens.h"

#include <algorithm>
#include <cmath>

namespace {

// Half the length of every hatch line, measured from the region.
constexpr double kFar = 99999.0;
// A line that cannot be used moves on by this part of the pitch.
constexpr double kRetryShift = 0.01;

constexpr std::int32_t kHatchPick = PickLine | PickCircle | PickArc; // any page

// Values of w.CommandStep; step 0 is the start, which clears every work mark before the first
// boundary is asked for.
enum HatchStep { PickHatchBoundary = 1, WalkBoundary = 2, Hollow = 3, Angle = 4, Pitch = 5 };

struct HatchPoint {
    double x, y;
};

// A marked element as the sweep sees it: a line, or a circle/arc (a circle as the arc 0..2π).
struct Boundary {
    // For Line, g1..g4 are the two ends. For Circle and Arc, g1, g2 are the centre, g3 the radius
    // and g4, g5 the start and end angle in radians, as the cos/sin calls use them.
    enum Kind { Line, Circle, Arc } kind;
    double g1, g2, g3, g4, g5;
};

// Only slots carrying StateWork are read, and only lines, circles and arcs; other marked kinds are
// passed over. Body doubles are read at byte offsets 0, 8, 16, 24 and 32.
std::vector<Boundary> MarkedBoundaries(const DrawingModel& m)
{
    std::vector<Boundary> found;
    for (EntitySlot s = 0; s < m.EntityCount; ++s) {
        if (!(m.EntityStates[static_cast<std::size_t>(s)] & StateWork)) continue;
        const EntityBody& b = m.EntityBodies[static_cast<std::size_t>(s)];
        const std::uint8_t kind = HeaderKind(m.EntityHeaders[static_cast<std::size_t>(s)]);
        if (kind == KindLine)
            found.push_back({Boundary::Line, BodyDouble(b, 0), BodyDouble(b, 8), BodyDouble(b, 16), BodyDouble(b, 24), 0.0});
        else if (kind == KindCircle)
            found.push_back({Boundary::Circle, BodyDouble(b, 0), BodyDouble(b, 8), BodyDouble(b, 16), 0.0, kTwoPi});
        else if (kind == KindArc)
            found.push_back({Boundary::Arc, BodyDouble(b, 0), BodyDouble(b, 8), BodyDouble(b, 16), BodyDouble(b, 24),
                             BodyDouble(b, 32)});
    }
    return found;
}

// How far the region reaches across the hatch lines: the lowest and highest level of its
// elements along the step direction u, and a point of the region at the lowest. Every element
// reaches its extremes at an end, or on a circle or arc at the point C -u r or C + u r where that
// point lies on it.
struct RegionSpan {
    double low = 0.0, high = 0.0;
    HatchPoint lowest{0.0, 0.0};
    bool found = false;
};

RegionSpan SpanAcross(const std::vector<Boundary>& boundaries, HatchPoint u)
{
    RegionSpan span;
    // The first offer sets low, high and lowest together. After that, lowest moves only on a
    // strictly lower level, so a tie keeps the earlier point.
    auto offer = [&](double x, double y) {
        const double level = x * u.x + y * u.y;
        if (!span.found || level < span.low) {
            span.low = level;
            span.lowest = {x, y};
        }
        if (!span.found || level > span.high) span.high = level;
        span.found = true;
    };
    for (const Boundary& e : boundaries) {
        if (e.kind == Boundary::Line) {
            offer(e.g1, e.g2);
            offer(e.g3, e.g4);
            continue;
        }
        if (e.kind == Boundary::Arc) {
            offer(e.g1 + e.g3 * std::cos(e.g4), e.g2 + e.g3 * std::sin(e.g4));
            offer(e.g1 + e.g3 * std::cos(e.g5), e.g2 + e.g3 * std::sin(e.g5));
        }
        // A circle always offers both of its extremes; an arc offers an extreme only when that
        // point lies within its angles. Example with u = (0, 1): a circle at (0, 0) with r 5
        // offers (0, -5) and (0, 5), giving low -5, high 5 and lowest (0, -5).
        for (const double side : {-1.0, 1.0}) {
            const double x = e.g1 + side * e.g3 * u.x, y = e.g2 + side * e.g3 * u.y;
            if (e.kind == Boundary::Circle || PseudoAngleInArcInclusive(e.g1, e.g2, e.g4, e.g5, x, y)) offer(x, y);
        }
    }
    return span;
}

// The points where the hatch line E1-E2 meets one marked element.
void HatchCrossings(const Boundary& e, HatchPoint e1, HatchPoint e2, std::vector<HatchPoint>& points)
{
    // The crossing with the element's full line is kept only when FootOnSegment accepts it for the
    // segment.
    if (e.kind == Boundary::Line) {
        double x = 0, y = 0;
        if (IntersectLineLine(e.g1, e.g2, e.g3, e.g4, e1.x, e1.y, e2.x, e2.y, &x, &y) &&
            FootOnSegment(e.g1, e.g2, e.g3, e.g4, x, y))
            points.push_back({x, y});
        return;
    }
    HatchPoint a{}, b{};
    // n is the number of crossings with the full circle, at most two. For an arc, each one is then
    // checked against its angle range. Points are appended, so the caller clears the vector once
    // per hatch line.
    const int n = IntersectLineCircle(e1.x, e1.y, e2.x, e2.y, e.g1, e.g2, e.g3, &a.x, &a.y, &b.x, &b.y);
    for (int i = 0; i < n; ++i) {
        const HatchPoint p = i == 0 ? a : b;
        if (e.kind == Boundary::Circle || PseudoAngleInArcInclusive(e.g1, e.g2, e.g4, e.g5, p.x, p.y)) points.push_back(p);
    }
}

void AskForBoundary(DrawingWindow& w)
{
    AskFor(w, "ハッチング要素を選択して下さい。", kHatchPick, 0);
    w.CommandStep = PickHatchBoundary;
}

void AskHollowing(DrawingWindow& w)
{
    AskFor(w, "中抜きをしますか ｙ/ｎ", 0, InputYesNo);
    w.CommandStep = Hollow;
}

// Construction lines are no hatching: the line type becomes dotted (the palette follows).
void BuildHatch(DrawingWindow& w, double angle, double pitch)
{
    // This is done before the sweep, so it happens even when a warning below stops the hatch.
    SwitchConstructionToDotted();
    std::vector<HatchSegment> segments;
    switch (SweepHatchLines(w, angle, pitch, segments)) {
    case HatchSweep::TooManyCrossings: ShowWarning("交差要素超過"); return;
    case HatchSweep::TooManySegments: ShowWarning("ハッチング生成数超過"); return;
    case HatchSweep::Done: break;
    }
    if (segments.empty()) return; // a pitch wider than the region: nothing to add
    // Integer division counts the full slots, and the + 1 covers a last, partly filled slot. When
    // the chain would reach ElementLimit, nothing is drawn or stored.
    if (static_cast<std::int64_t>(segments.size() / HatchSlotSegments) + w.EntityCount + 1 >= w.ElementLimit) {
        ShowWarning("総要素量を超過します。");
        return;
    }
    if (w.canvas) w.canvas->SetPenMode(PenMode::Copy);
    SetLinePen(w, Settings().CurrentLineType, DarkScreen() ? Rgb{0, 0, 255} : Rgb{64, 255, 255});
    for (const HatchSegment& s : segments) DrawLine(w, s.x1, s.y1, s.x2, s.y2);
    const EntitySlot first = AddHatchChain(w, segments);
    // A negative slot from AddHatchChain leaves the undo record untouched.
    if (first >= 0) RecordAdded(w, first);
}

} // namespace

HatchCommandValues& HatchCommandState() { return CommandState<HatchCommandValues>(); }

HatchSweep SweepHatchLines(const DrawingModel& m, double angleDegrees, double pitch, std::vector<HatchSegment>& segments)
{
    segments.clear();
    const std::vector<Boundary> boundaries = MarkedBoundaries(m);
    const double t = DegreesToRadians(angleDegrees);
    // along is the hatch line direction. u is along turned by +90°, the direction in which
    // successive lines step.
    const HatchPoint along{std::cos(t), std::sin(t)};
    const HatchPoint u{std::cos(t + kHalfPi), std::sin(t + kHalfPi)};
    const RegionSpan span = SpanAcross(boundaries, u);
    // With nothing marked, or a pitch that is zero, negative or NaN, the result is Done with no
    // segments.
    if (!span.found || !(pitch > 0.0)) return HatchSweep::Done;
    // Each line lies `level` above the region's lowest point; the lines end below its highest
    // level, where a line could only touch it.
    const double top = span.high - span.low - GeometryTolerance;
    std::vector<HatchPoint> points;
    // Example: angle 0, pitch 2 and a circle at (0, 0) with r 5. The span runs from -5 to 5, so
    // top is just under 10. Levels 2, 4, 6 and 8 give lines at y = -3, -1, 1 and 3. The line at y
    // = -3 crosses at x = ±4.
    for (double level = pitch; level < top;) {
        const HatchPoint s{span.lowest.x + level * u.x, span.lowest.y + level * u.y};
        // e1 is the far end in the +along direction. Sorting by distance from e1 orders the
        // crossings along the line, so each pair 0-1, 2-3, ... spans the inside of the region.
        const HatchPoint e1{s.x + kFar * along.x, s.y + kFar * along.y};
        const HatchPoint e2{s.x - kFar * along.x, s.y - kFar * along.y};
        points.clear();
        for (const Boundary& e : boundaries) {
            HatchCrossings(e, e1, e2, points);
            // The count is checked after each element, so a line with too many crossings stops the
            // sweep before all elements are cut.
            if (static_cast<int>(points.size()) > MaxHatchCrossings) return HatchSweep::TooManyCrossings;
        }
        std::stable_sort(points.begin(), points.end(), [&](HatchPoint a, HatchPoint b) {
            return PointDistance(e1.x, e1.y, a.x, a.y) < PointDistance(e1.x, e1.y, b.x, b.y);
        });
        bool usable = points.size() % 2 == 0;
        for (std::size_t i = 1; usable && i < points.size(); ++i)
            usable = PointDistance(points[i - 1].x, points[i - 1].y, points[i].x, points[i].y) >= GeometryTolerance;
        // An odd count, or two crossings within GeometryTolerance, means a vertex or a tangent.
        // The retry moves level on by 1% of the pitch, and later lines keep this shift because
        // they step from the new level. Each retry raises level, so the loop always ends at top.
        if (!usable) {
            level += kRetryShift * pitch;
            continue;
        }
        for (std::size_t i = 0; i + 1 < points.size(); i += 2) {
            // The limit is checked before each push, so the segments vector never holds more than
            // 999.
            if (static_cast<int>(segments.size()) >= MaxHatchSegments) return HatchSweep::TooManySegments;
            // (+ 0.0: no negative zeros stored)
            segments.push_back({points[i].x + 0.0, points[i].y + 0.0, points[i + 1].x + 0.0, points[i + 1].y + 0.0});
        }
        level += pitch;
    }
    return HatchSweep::Done;
}

void HatchCommand(DrawingWindow& w, int event)
{
    HatchCommandValues& v = HatchCommandState();
    switch (w.CommandStep) {
    case 0:
        // Clears every work mark left by an earlier hatch before a new boundary set begins.
        for (EntitySlot s = 0; s < w.EntityCount; ++s) w.EntityStates[static_cast<std::size_t>(s)] &= ~StateWork;
        return AskForBoundary(w);
    case PickHatchBoundary:
        if (event != EventPicked || !ValidSlot(w, w.PickedEntity)) return Beep();
        // A circle is a closed boundary by itself. It is marked directly and shown in red, and no
        // contour is traced.
        if (SlotKind(w, w.PickedEntity) == KindCircle) {
            DrawEntity(w, w.PickedEntity, Colour::Red);
            w.EntityStates[static_cast<std::size_t>(w.PickedEntity)] |= StateWork;
            return AskHollowing(w);
        }
        // Only a result of 1 from StartContour starts the walk; any other result leaves the step
        // at the boundary pick, without a beep.
        if (StartContour(w, w.PickedEntity, w.InputX, w.InputY, 0) == 1) {
            w.CommandStep = WalkBoundary;
            BeginContourWalk(w);
        }
        return;
    case WalkBoundary: {
        if (event == EventWalkEscape) return AskForBoundary(w);
        if (event != EventWalkClick) return Beep();
        // A walk result of 1 or less means the contour is not closed. Its elements are not marked,
        // but elements marked earlier keep their marks.
        if (ContourWalk().ContourWalkResult <= 1) {
            ShowWarning("輪郭が切れています。");
            return AskForBoundary(w);
        }
        const ContourListRecord& list = ContourList();
        // Reading stops at ContourCapacity even if ContourCount is larger, and invalid slots are
        // skipped.
        for (int i = 0; i < list.ContourCount && i < ContourCapacity; ++i) {
            const EntitySlot slot = list.ContourElements[static_cast<std::size_t>(i)].entity;
            if (ValidSlot(w, slot)) w.EntityStates[static_cast<std::size_t>(slot)] |= StateWork;
        }
        return AskHollowing(w);
    }
    case Hollow:
        // Yes goes back to the boundary pick, and the next contour or circle is marked on top of
        // the present marks, for an island. No moves on to the angle.
        if (event == EventYes) return AskForBoundary(w);
        if (event != EventNo) return Beep();
        AskFor(w, "ハッチング角度を入力して下さい。", 0, InputNumber);
        SetRepeatValue(w, 1, v.lastAngle);
        w.CommandStep = Angle;
        return;
    case Angle:
        if (event != EventStart) return Beep();
        // An angle beyond ±90° is warned about and the step stays, so a new value can be typed.
        if (std::fabs(w.InputValue) > 90.0) return (void)ShowWarning("角度が範囲外です。");
        v.lastAngle = w.InputValue;
        AskFor(w, "ハッチングピッチを入力して下さい。", 0, InputNumber);
        SetRepeatValue(w, 1, v.lastPitch);
        w.CommandStep = Pitch;
        return;
    case Pitch: {
        double pitch = 0.0;
        // When TakeMagnitude fails, the step stays at Pitch. Accepted values lie in 0.1 to 100.0.
        if (!TakeMagnitude(w, event, 0.1, 100.0, "ピッチが範囲外です(0.1～100.0)", pitch)) return;
        v.lastPitch = pitch;
        BuildHatch(w, v.lastAngle, pitch);
        return Restart(w);
    }
    default: return Restart(w);
    }
}

void RegisterHatchCommands() { RegisterCommand(0x0609, &WalkingCommand<&HatchCommand>); }
