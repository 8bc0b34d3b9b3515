/*
 * Dimensions every shown point and symbol on the current page inside a rubber-box window by its
 * coordinates from a chosen origin. AutoDimensionCommand takes the origin and two corners and
 * orders the corners. DimensionWindow then gathers the points into four origin-relative quadrant
 * lists, widening the shared text width in DimensionCommandState as it goes. PlaceQuadrant turns
 * each list into distinct-magnitude X and Y lists with SortAutoDimensionPoints, restores the
 * quadrant's signs, and adds one leader dimension per entry through AddAutoDimension, whose texts
 * PadAutoDimensionText pads. The common width must be complete before the first dimension is
 * added, so all gathering comes before any placing.
 */
#include "annotation/AutoDimensionCommand.h"

#include "annotation/DimensionCommands.h"
#include "annotation/DimensionEntities.h"
#include "annotation/DimensionValues.h"
#include "engine/CommandSteps.h"
#include "core/Texts.h"
#include "model/EntityStore.h"
#include "model/Geometry.h"
#include "view/RubberBands.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace {

constexpr double kSameCoordinate = 0.00005; // coordinates closer than this are one
constexpr double kEdgeMargin = 10.0;        // the leaders end this far beyond the window's edges

// A magnitude's sign given back; zero stays +0.
float Signed(float magnitude, bool negative) { return negative ? -magnitude + 0.0f : magnitude; }

// The sorted copy of the list by one coordinate, reduced to one entry per distinct value of it
// that carries the smallest value of the other.
std::vector<AutoDimensionPoint> Distinct(std::vector<AutoDimensionPoint> list, float AutoDimensionPoint::*by,
                                         float AutoDimensionPoint::*other)
{
    // Bubble sort: equal keys keep their order.
    for (std::size_t pass = 0; pass + 1 < list.size(); ++pass)
        for (std::size_t i = 0; i + 1 < list.size() - pass; ++i)
            if (list[i].*by > list[i + 1].*by) std::swap(list[i], list[i + 1]);
    // Neighbours closer than kSameCoordinate merge forward: the earlier one is dropped and its
    // other coordinate folds into the next by min. Each run therefore keeps its last key together
    // with the run's smallest other value. By x, (1.0, 3), (1.00001, 2), (2, 5) gives (1.00001,
    // 2), (2, 5). Only neighbours are compared, so a chain of close values merges even when its
    // ends lie further apart.
    std::vector<AutoDimensionPoint> out;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (i + 1 == list.size() ||
            std::fabs(static_cast<double>(list[i].*by) - static_cast<double>(list[i + 1].*by)) >= kSameCoordinate)
            out.push_back(list[i]);
        else
            list[i + 1].*other = std::min(list[i].*other, list[i + 1].*other);
    }
    return out;
}

// The quadrants, in the order they are placed.
enum Quadrant { Q1, Q2, Q3, Q4 };

// A point on an axis goes where that coordinate counts as non-negative, so (0, 2) is Q1 and (-1,
// 0) is Q2. A point with x = 0 and y < 0 falls through to Q3, not Q4.
Quadrant QuadrantOf(double x, double y)
{
    if (x >= 0 && y >= 0) return Q1;
    if (x < 0 && y >= 0) return Q2;
    if (x > 0 && y < 0) return Q4;
    return Q3;
}

// The window, grown by the margin, origin-relative.
struct GrownWindow {
    double left, bottom, right, top;
};

// Places the dimensions of one quadrant; false when the table refused one (nothing more is added).
bool PlaceQuadrant(DrawingWindow& w, Quadrant q, const std::vector<AutoDimensionPoint>& list, const GrownWindow& g,
                   double u, UndoStep& undo)
{
    // The lists come back as magnitudes in ascending order. Restoring the signs below makes each
    // list run away from the origin, so in Q2 the x values descend, for example -1, -3, -20.
    std::vector<AutoDimensionPoint> ys, xs;
    SortAutoDimensionPoints(list, ys, xs);
    const bool negX = q == Q2 || q == Q3, negY = q == Q3 || q == Q4;
    for (auto* l : {&xs, &ys})
        for (AutoDimensionPoint& p : *l) p = {Signed(p.x, negX), Signed(p.y, negY)};
    // The running text positions, and whether each list's texts step upwards (max, +u).
    static constexpr std::array<std::pair<float, float>, 4> kStart{{{0, 0}, {-5, 0}, {0, -5}, {5, -5}}};
    // l is the running text position of the X list and m that of the Y list; each starts from the
    // quadrant's entry in kStart.
    double l = kStart[q].first, m = kStart[q].second;
    const bool xUpward = !negX, yUpward = !negY;
    const bool top = !negY, right = !negX;
    auto add = [&](int direction, double value, double ax, double ay, double bx, double by, AutoDimensionPoint p) {
        const EntitySlot s = AddAutoDimension(w, direction, PadAutoDimensionText(value), value,
                                              {static_cast<float>(ax), static_cast<float>(ay)},
                                              {static_cast<float>(bx), static_cast<float>(by)}, p);
        undo.Push(UndoAddedMany, s);
        // A -1 slot makes the lambda return false, which stops this quadrant and, through the
        // caller, every later one.
        return s >= 0;
    };
    for (const AutoDimensionPoint& p : xs) {
        // Each text sits at its own coordinate unless the previous text is within u of it; then it
        // is pushed to the previous position plus u (minus u when stepping downward). In Q1 with u
        // = 5 and x values 1, 3 and 20, the positions are 1, 6 and 20.
        const double i = xUpward ? std::max<double>(p.x, l) : std::min<double>(p.x, l);
        l = xUpward ? i + u : i - u;
        // The window was grown by kEdgeMargin, so the bend, kEdgeMargin inside the grown edge,
        // lies on the window's own edge, and the leader ends the margin beyond it.
        const double edge = top ? g.top : g.bottom;
        const double bend = top ? g.top - kEdgeMargin : g.bottom + kEdgeMargin;
        // Upper quadrants lead up to the grown top and lower ones down to the grown bottom; the
        // value is the signed x coordinate.
        if (!add(top ? LeaderUp : LeaderDown, p.x, i, edge, p.x, bend, p)) return false;
    }
    for (const AutoDimensionPoint& p : ys) {
        const double j = yUpward ? std::max<double>(p.y, m) : std::min<double>(p.y, m);
        m = yUpward ? j + u : j - u;
        const double edge = right ? g.right : g.left;
        const double bend = right ? g.right - kEdgeMargin : g.left + kEdgeMargin;
        // Right-hand quadrants lead to the grown right edge and left-hand ones to the left edge;
        // the value is the signed y coordinate.
        if (!add(right ? LeaderRight : LeaderLeft, p.y, edge, j, bend, p.y, p)) return false;
    }
    return true;
}

// One run over the window of the command's values.
void DimensionWindow(DrawingWindow& w)
{
    DimensionCommandValues& v = DimensionCommandState();
    // The width is reset so that it is the widest text of this run alone.
    v.autoTextWidth = 0;
    std::array<std::vector<AutoDimensionPoint>, 4> quadrants;
    for (EntitySlot s = 0; s < w.EntityCount; ++s) {
        const std::size_t at = static_cast<std::size_t>(s);
        const EntityHeader h = w.EntityHeaders[at];
        const EntityState state = w.EntityStates[at];
        if ((state & StateShown) == 0 || (state & StateDeleted) != 0 || HeaderPage(h) != w.CurrentPage) continue;
        if (HeaderKind(h) != KindPoint && HeaderKind(h) != KindSymbol) continue;
        const double px = BodyDouble(w.EntityBodies[at], 0), py = BodyDouble(w.EntityBodies[at], 8);
        // Points with a nonzero clip outcode against the window are skipped; this relies on the
        // command having ordered the corners.
        if (ClipOutcode(v.autoX1, v.autoY2, v.autoX2, v.autoY1, px, py) != 0) continue;
        const double rx = px - v.autoOriginX, ry = py - v.autoOriginY;
        // The width is widened before the list limit is checked, so a point dropped by the limit
        // still counts toward the common width.
        WidenAutoDimensionText(rx, ry);
        std::vector<AutoDimensionPoint>& list = quadrants[QuadrantOf(rx, ry)];
        if (list.size() < kAutoDimensionListLimit) list.push_back({static_cast<float>(rx), static_cast<float>(ry)});
    }
    // The window is origin-relative, like the list entries, so the bends placed kEdgeMargin inside
    // each grown edge fall on the window's own edges.
    const GrownWindow g{v.autoX1 - v.autoOriginX - kEdgeMargin, v.autoY1 - v.autoOriginY - kEdgeMargin,
                        v.autoX2 - v.autoOriginX + kEdgeMargin, v.autoY2 - v.autoOriginY + kEdgeMargin};
    // The page index is clamped to 0..255 before it indexes Pages.
    const std::size_t page = static_cast<std::size_t>(std::clamp(w.CurrentPage, 0, 255));
    // u is the smallest step between neighbouring texts and grows with the page's dimension scale:
    // a dimScale of 2 gives 10.
    const double u = 5.0 * w.Pages[page].dimScale;
    UndoStep undo(w);
    for (Quadrant q : {Q1, Q2, Q3, Q4})
        if (!quadrants[q].empty() && !PlaceQuadrant(w, q, quadrants[q], g, u, undo)) break;
    undo.End();
}

} // namespace

void SortAutoDimensionPoints(const std::vector<AutoDimensionPoint>& quadrant, std::vector<AutoDimensionPoint>& yList,
                             std::vector<AutoDimensionPoint>& xList)
{
    std::vector<AutoDimensionPoint> magnitudes;
    magnitudes.reserve(quadrant.size());
    // Magnitudes are used so that, in any quadrant, the ordering is by distance from the origin;
    // PlaceQuadrant restores the signs.
    for (const AutoDimensionPoint& p : quadrant) magnitudes.push_back({std::fabs(p.x), std::fabs(p.y)});
    xList = Distinct(magnitudes, &AutoDimensionPoint::x, &AutoDimensionPoint::y);
    yList = Distinct(magnitudes, &AutoDimensionPoint::y, &AutoDimensionPoint::x);
}

std::string PadAutoDimensionText(double value)
{
    const std::string text = FormatDimensionValue(value, false);
    const std::int32_t width = DimensionCommandState().autoTextWidth;
    const auto length = static_cast<std::int32_t>(text.size());
    // Blanks in front right-align the texts: a width of 6 and "12.5" give two blanks. A text
    // already as wide or wider is returned unchanged.
    return length < width ? Blanks(width - length) + text : text;
}

void WidenAutoDimensionText(double x, double y)
{
    std::int32_t& width = DimensionCommandState().autoTextWidth;
    for (double value : {x, y}) width = std::max(width, static_cast<std::int32_t>(FormatDimensionValue(value, false).size()));
}

EntitySlot AddAutoDimension(DrawingWindow& w, int direction, const std::string& text, double value,
                            AutoDimensionPoint anchor, AutoDimensionPoint bend, AutoDimensionPoint point)
{
    const DimensionCommandValues& v = DimensionCommandState();
    // The float entries of the lists are turned back into world coordinates by adding the
    // command's origin.
    auto absolute = [&](AutoDimensionPoint p) { return WorldPoint{p.x + v.autoOriginX, p.y + v.autoOriginY}; };
    // For example, six characters give a length of 19.2.
    const double length = static_cast<double>(text.size()) * 3.2;
    return AddLeaderDimensionEntity(w, direction,
                                    LeaderDimensionBody(absolute(anchor), absolute(point), absolute(bend), length, value),
                                    text);
}

void AutoDimensionCommand(DrawingWindow& w, int event)
{
    DimensionCommandValues& v = DimensionCommandState();
    constexpr std::int32_t PickPointElements = PickPoint | PickCircle | PickArc | PickSymbol | PickEllipse; // 0x3d
    double x = w.InputX, y = w.InputY;
    switch (w.CommandStep) {
    case 0:
        AskFor(w, "自動寸法原点を入力して下さい。", PickPointElements, InputPoint);
        w.CommandStep = 1;
        return;
    case 1:
        // A failed point input breaks to the beep, and the step stays the same.
        if (!TakePoint(w, event, x, y)) break;
        v.autoOriginX = x;
        v.autoOriginY = y;
        AskFor(w, "自動寸法範囲１を入力して下さい。", PickSnapElements, InputPoint);
        w.CommandStep = 2;
        return;
    case 2:
        if (!TakePoint(w, event, x, y)) break;
        v.autoX1 = x;
        v.autoY1 = y;
        SetPrompt(w, "自動寸法範囲２を入力して下さい。");
        DragBox(w, DragCapture | DragDraw, x, y);
        w.CommandStep = 3;
        return;
    default:
        if (!TakePoint(w, event, x, y)) break;
        // A second corner within 0.0001 of the first beeps and keeps the step, so the rubber box
        // stays on screen.
        if (PointDistance(v.autoX1, v.autoY1, x, y) < 0.0001) break; // the box goes on
        EndDrag(w);
        v.autoX2 = x;
        v.autoY2 = y;
        // The corners are ordered so that autoX1/autoY1 are the lower-left corner and
        // autoX2/autoY2 the upper-right. DimensionWindow's clip test and grown window both assume
        // this order.
        if (v.autoX1 > v.autoX2) std::swap(v.autoX1, v.autoX2);
        if (v.autoY1 > v.autoY2) std::swap(v.autoY1, v.autoY2);
        DimensionWindow(w);
        Restart(w);
        return;
    }
    Beep();
}
