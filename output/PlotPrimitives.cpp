/*
 * Turns drawing geometry into GP-GL, HP-GL or IP-M commands, all appended through PlotWrite. The
 * public Plot* functions map world coordinates to paper millimetres through the current page
 * record. The clipped writers then cut lines and arcs against the context's paper box. Each writer
 * returns at once unless its pen is the current pass, selects the pen and line type only when
 * these change, and records the pen's end point, so a shape starting there skips the move.
 * Ellipses, curves, hatches, symbols and stroked texts become lines and arcs.
 */
#include "output/PlotPrimitives.h"

#include "core/Folders.h"
#include "core/Numbers.h"
#include "core/Settings.h"
#include "model/EntityStore.h"
#include "model/Geometry.h"
#include "model/Pages.h"
#include "output/PlotContext.h"
#include "platform/base/SegmentClip.h"
#include "view/GeometryDrawers.h"
#include "view/SymbolFile.h"
#include "view/TextDrawing.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr double Pi = 3.141592653589793;
constexpr double TwoPi = 6.283185307179586;
// Ellipses are drawn as chords of this 5° step.
constexpr double EllipseStep = 0.0872664625997164739; // 5°
// GP-GL and IP-M commands end with this byte; HP-GL labels end with it too.
constexpr char Etx = '\x03';

bool Finite(std::initializer_list<double> values)
{
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

// With the default unit of 0.025 mm a step, 10 mm becomes 400.
std::string Units(double mm) { return std::to_string(ToPlotterUnits(mm)); }
std::string Fixed2(double v) { return FormatFixed(v, 2); }
std::string Fixed3(double v) { return FormatFixed(v, 3); }
double Degrees(double radians) { return radians * 180.0 / Pi; }

// The point of the circle at an angle, as the arc commands and the pen bookkeeping take it.
PaperPoint CirclePoint(double cx, double cy, double r, double angle)
{
    PaperPoint p;
    PointOnCircleAtPseudoAngle(cx, cy, r, AngleToPseudoAngle(angle), &p.x, &p.y);
    return p;
}

// Exact comparison; the NaN stored after a label never matches, so the next shape always moves
// first.
bool AtPen(const PlotContext& ctx, double x, double y) { return x == ctx.penX && y == ctx.penY; }

// The arc command of the language for start..end (radians, start below end); the pen is left at
// the end point. An arc whose sweep writes as none is left out: IP-M reads a sweep of 0 as a whole
// circle.
void WriteArc(double cx, double cy, double r, double start, double end)
{
    PlotContext& ctx = Plotting();
    // The sweep is tested as it would be written: 0.004 rad is 0.23° and is written, while 0.00008
    // rad is 0.0046°, shows as "0.00" and is dropped.
    if (Fixed2(Degrees(end - start)) == "0.00") return;
    // An arc past angle 0 gives GP-GL its start below 0, both angles within a turn of 0.
    const double turn = end > TwoPi ? TwoPi : 0.0;
    const PaperPoint s = CirclePoint(cx, cy, r, start);
    switch (ctx.language) {
    case PlotGpGl:
        PlotWrite("W" + Units(cx) + "," + Units(cy) + "," + Units(r) + "," + Units(r) + "," +
                  std::to_string(ToTenthDegrees(Degrees(start - turn))) + "," +
                  std::to_string(ToTenthDegrees(Degrees(end - turn))) +
                  Etx + "\n");
        break;
    case PlotHpGl:
        // AA draws from the current pen position, so the pen goes to the arc's start and down
        // unless it already stands there with the pen down.
        if (!AtPen(ctx, s.x, s.y) || ctx.penLifted) PlotWrite("PU" + Units(s.x) + "," + Units(s.y) + ";PD;");
        PlotWrite("AA" + Units(cx) + "," + Units(cy) + "," + Fixed2(Degrees(end - start)) + ";\n");
        break;
    case PlotIpM:
        // IP-M takes millimetres with two decimals, not plotter steps.
        if (!AtPen(ctx, s.x, s.y)) PlotWrite("MA" + Fixed2(s.x) + "," + Fixed2(s.y) + Etx);
        PlotWrite("AA" + Fixed2(cx) + "," + Fixed2(cy) + "," + Fixed2(Degrees(end - start)) + Etx + "\n");
        break;
    default: break;
    }
    // Every language leaves the pen on the arc's end point, and the bookkeeping records that
    // point.
    const PaperPoint e = CirclePoint(cx, cy, r, end);
    ctx.penX = e.x;
    ctx.penY = e.y;
    ctx.penLifted = false;
}

// The entry of a string set a line type selects: thick and the types without a string take 0.
std::size_t SetEntry(std::uint8_t type) { return type <= 4 ? type : 0; }

} // namespace

std::int32_t ToPlotterUnits(double mm) { return static_cast<std::int32_t>(RoundHalfUp(mm / Plotting().unit)); }

std::int32_t ToTenthDegrees(double degrees) { return static_cast<std::int32_t>(RoundHalfUp(degrees * 10.0)); }

// NaN gives 0; floor(v + 0.5) takes 2.5 to 3 and -2.5 to -2. The clamp to the int32 range keeps
// the callers' casts defined, infinities included.
double RoundHalfUp(double v)
{
    if (!(v == v)) return 0.0;
    const double r = std::floor(v + 0.5);
    return std::clamp(r, static_cast<double>(std::numeric_limits<std::int32_t>::min()),
                      static_cast<double>(std::numeric_limits<std::int32_t>::max()));
}

void SelectPlotterPen(std::uint8_t pen)
{
    PlotContext& ctx = Plotting();
    // The command is written only on a change; the pen number goes out in decimal.
    if (pen != ctx.selectedPen) {
        const std::string n = std::to_string(pen);
        switch (ctx.language) {
        case PlotGpGl: PlotWrite("J" + n + Etx + "\n"); break;
        case PlotHpGl: PlotWrite("SP" + n + ";\n"); break;
        case PlotIpM: PlotWrite("PC" + n + Etx + "\n"); break;
        default: break;
        }
    }
    ctx.selectedPen = pen;
}

void SelectLineLineType(std::uint8_t type)
{
    PlotContext& ctx = Plotting();
    const auto entry = static_cast<std::uint8_t>(SetEntry(type));
    // A stale entry is always written again. Writing an L string marks the C and S selections
    // stale: after C entry 2, a line of type 1 and then an arc of type 2 resends C entry 2.
    if (entry != ctx.selectedL || ctx.selectedL == PlotSelectionStale) {
        PlotWrite(ctx.lineStrings[entry]);
        ctx.selectedC = ctx.selectedS = PlotSelectionStale;
    }
    ctx.selectedL = entry;
}

void SelectArcLineType(std::uint8_t type)
{
    PlotContext& ctx = Plotting();
    const auto entry = static_cast<std::uint8_t>(SetEntry(type));
    if (entry != ctx.selectedC || ctx.selectedC == PlotSelectionStale) {
        PlotWrite(ctx.circleStrings[entry]);
        ctx.selectedL = ctx.selectedS = PlotSelectionStale;
    }
    ctx.selectedC = entry;
}

// With originX 100 and scale 0.5, x = 140 lands at 20 mm.
PaperPoint WorldToPaper(const DrawingModel& window, double x, double y)
{
    const PageRecord page = CurrentPageRecord(window);
    return {(x - page.originX) * page.scale, (y - page.originY) * page.scale};
}

std::uint8_t PaperOutcode(double x, double y)
{
    const PlotContext& ctx = Plotting();
    return static_cast<std::uint8_t>(BoxOutcode(x, y, ctx.xmin, ctx.ymin, ctx.xmax, ctx.ymax));
}

void PlotClippedLine(std::uint8_t pen, std::uint8_t type, double x1, double y1, double x2, double y2)
{
    PlotContext& ctx = Plotting();
    if (pen != ctx.pass) return;
    SelectPlotterPen(pen);
    // Taken before clipping, which overwrites the coordinates.
    const bool offThePaper = PaperOutcode(x1, y1) != 0;
    if (!ClipSegmentInBox(x1, y1, x2, y2, ctx.xmin, ctx.ymin, ctx.xmax, ctx.ymax)) return;
    // A line that starts off the paper is plotted from its end on the paper's side back to the edge.
    if (offThePaper) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    SelectLineLineType(type);
    // A line continuing from the last one's end point needs no pen-up move, so polylines stay pen
    // down.
    const bool move = !AtPen(ctx, x1, y1);
    switch (ctx.language) {
    case PlotGpGl:
        // GP-GL's move and draw share one ETX-ended line.
        if (move) PlotWrite("M" + Units(x1) + "," + Units(y1));
        PlotWrite("D" + Units(x2) + "," + Units(y2) + Etx + "\n");
        break;
    case PlotHpGl:
        if (move) PlotWrite("PU" + Units(x1) + "," + Units(y1) + ";");
        PlotWrite("PD" + Units(x2) + "," + Units(y2) + ";\n");
        break;
    case PlotIpM:
        if (move) PlotWrite("MA" + Fixed2(x1) + "," + Fixed2(y1) + Etx);
        PlotWrite("DA" + Fixed2(x2) + "," + Fixed2(y2) + Etx + "\n");
        break;
    default: break;
    }
    ctx.penX = x2;
    ctx.penY = y2;
    ctx.penLifted = false;
}

PaperBox ArcBoundingBox(double cx, double cy, double r, double start, double end)
{
    PaperBox box;
    ArcBox(cx, cy, r, start, end, &box.xmin, &box.ymin, &box.xmax, &box.ymax);
    return box;
}

void PlotClippedArc(std::uint8_t pen, std::uint8_t type, double cx, double cy, double r, double start, double end)
{
    PlotContext& ctx = Plotting();
    if (pen != ctx.pass) return;
    SelectPlotterPen(pen);
    // The paper box's four sides as segments: left, top, right and bottom.
    const double edges[4][4] = {{ctx.xmin, ctx.ymin, ctx.xmin, ctx.ymax},
                                {ctx.xmin, ctx.ymax, ctx.xmax, ctx.ymax},
                                {ctx.xmax, ctx.ymax, ctx.xmax, ctx.ymin},
                                {ctx.xmax, ctx.ymin, ctx.xmin, ctx.ymin}};
    std::vector<double> cuts;
    for (const auto& edge : edges) {
        double p[4];
        // Only edges that cross the circle twice count; a tangent gives no cut.
        if (IntersectLineCircle(edge[0], edge[1], edge[2], edge[3], cx, cy, r, &p[0], &p[1], &p[2], &p[3]) != 2)
            continue;
        // A crossing counts only when it lies within the edge segment and within the arc; it is
        // kept as an angle.
        for (int k = 0; k < 4; k += 2)
            if (FootInsideSegment(edge[0], edge[1], edge[2], edge[3], p[k], p[k + 1]) == 1 &&
                PseudoAngleInArc(cx, cy, start, end, p[k], p[k + 1]) == 1)
                cuts.push_back(PseudoAngleToAngle(PseudoAngleOfDirection(cx, cy, p[k], p[k + 1])));
    }
    // Without a crossing nothing is written.
    if (cuts.empty()) return;
    // The cuts split the sweep into pieces from start: an arc from 0 to π cut at π/3 and 2π/3
    // gives three pieces.
    cuts.push_back(end);
    std::sort(cuts.begin(), cuts.end());
    double from = start;
    for (const double to : cuts) {
        const PaperPoint mid = CirclePoint(cx, cy, r, (from + to) / 2.0);
        // A piece whose midpoint lies on the paper is written whole, and the others are skipped.
        if (PaperOutcode(mid.x, mid.y) == 0) {
            SelectArcLineType(type);
            WriteArc(cx, cy, r, from, to);
        }
        from = to;
    }
}

namespace {

bool OffThePaper(const PlotContext& ctx, const PaperBox& box)
{
    return box.xmax < ctx.xmin || box.xmin > ctx.xmax || box.ymax < ctx.ymin || box.ymin > ctx.ymax;
}

bool OnThePaper(const PlotContext& ctx, const PaperBox& box)
{
    // The left edge is strict, so a box touching it goes through clipping instead of being written
    // whole.
    return ctx.xmin < box.xmin && box.xmax <= ctx.xmax && box.ymax <= ctx.ymax && box.ymin >= ctx.ymin;
}

// An arc within one turn, 0 <= start <= end <= 2π: written whole on the paper, clipped across
// its edge.
void PlotArcInTurn(std::uint8_t pen, std::uint8_t type, double cx, double cy, double r, double start, double end)
{
    const PlotContext& ctx = Plotting();
    const PaperBox box = ArcBoundingBox(cx, cy, r, start, end);
    if (OffThePaper(ctx, box)) return;
    if (OnThePaper(ctx, box)) {
        SelectArcLineType(type);
        WriteArc(cx, cy, r, start, end);
    } else {
        PlotClippedArc(pen, type, cx, cy, r, start, end);
    }
}

} // namespace

void PlotPaperArc(std::uint8_t pen, std::uint8_t type, double cx, double cy, double r, double start, double end)
{
    PlotContext& ctx = Plotting();
    if (pen != ctx.pass) return;
    SelectPlotterPen(pen);
    if (!Finite({cx, cy, r, start, end})) return;
    ArcInOneTurn(&start, &end);
    // After ArcInOneTurn an end above 2π marks an arc passing angle 0; anything else is a single
    // turn.
    if (end <= TwoPi) return PlotArcInTurn(pen, type, cx, cy, r, start, end);
    // Past angle 0: one command when it all lies on the paper, else the pieces on either side.
    const PaperBox box = ArcBoundingBox(cx, cy, r, start, end);
    if (OffThePaper(ctx, box)) return;
    if (OnThePaper(ctx, box)) {
        SelectArcLineType(type);
        WriteArc(cx, cy, r, start, end);
        return;
    }
    // From 350° to 370° this splits into 350°–360° and 0°–10°.
    PlotArcInTurn(pen, type, cx, cy, r, start, TwoPi);
    PlotArcInTurn(pen, type, cx, cy, r, 0.0, end - TwoPi);
}

void PlotPaperCircle(std::uint8_t pen, std::uint8_t type, double cx, double cy, double r)
{
    PlotContext& ctx = Plotting();
    if (pen != ctx.pass) return;
    SelectPlotterPen(pen);
    if (!Finite({cx, cy, r})) return;
    // A circle whose box lies wholly off the paper writes nothing.
    if (cx + r < ctx.xmin || cx - r > ctx.xmax || cy + r < ctx.ymin || cy - r > ctx.ymax) return;
    if (ctx.xmin <= cx - r && cx + r <= ctx.xmax && cy + r <= ctx.ymax && cy - r >= ctx.ymin) {
        SelectArcLineType(type);
        switch (ctx.language) {
        case PlotGpGl:
            // GP-GL draws the full turn as 0 to 3600 tenths of a degree.
            PlotWrite("W" + Units(cx) + "," + Units(cy) + "," + Units(r) + "," + Units(r) + ",0,3600" + Etx + "\n");
            break;
        case PlotHpGl:
            // The pen goes up to the rightmost point, draws the 360° arc, and is raised again;
            // this is why penLifted is set below for HP-GL.
            PlotWrite("PU" + Units(cx + r) + "," + Units(cy) + ";PD;AA" + Units(cx) + "," + Units(cy) + ",360;PU\n");
            break;
        case PlotIpM:
            // IP-M's sweep of 0 draws the whole circle.
            PlotWrite("MA" + Fixed2(cx + r) + "," + Fixed2(cy) + Etx + "AA" + Fixed2(cx) + "," + Fixed2(cy) + ",0" +
                      Etx + "\n");
            break;
        default: break;
        }
        ctx.penX = cx + r;
        ctx.penY = cy;
        ctx.penLifted = ctx.language == PlotHpGl;
        return;
    }
    // A circle partly on the paper is clipped as an arc from 0 to 2π.
    PlotClippedArc(pen, type, cx, cy, r, 0.0, TwoPi);
}

void PlotLine(const DrawingModel& window, std::uint8_t pen, std::uint8_t type, double x1, double y1, double x2,
              double y2)
{
    // The pass test comes before any page lookup, so the eight passes that skip an item cost
    // little.
    if (pen != Plotting().pass) return;
    const PaperPoint a = WorldToPaper(window, x1, y1), b = WorldToPaper(window, x2, y2);
    PlotClippedLine(pen, type, a.x, a.y, b.x, b.y);
}

void PlotCircle(const DrawingModel& window, std::uint8_t pen, std::uint8_t type, double cx, double cy, double r)
{
    if (pen != Plotting().pass) return;
    const PaperPoint c = WorldToPaper(window, cx, cy);
    // The radius goes to paper with the page scale alone, since the origin does not affect it.
    PlotPaperCircle(pen, type, c.x, c.y, r * CurrentPageRecord(window).scale);
}

void PlotArc(const DrawingModel& window, std::uint8_t pen, std::uint8_t type, double cx, double cy, double r,
             double start, double end)
{
    if (pen != Plotting().pass) return;
    const PaperPoint c = WorldToPaper(window, cx, cy);
    PlotPaperArc(pen, type, c.x, c.y, r * CurrentPageRecord(window).scale, start, end);
}

void PlotEllipse(const DrawingModel& window, std::uint8_t pen, std::uint8_t type, double cx, double cy,
                 double rotation, double a, double b, double start, double end)
{
    if (pen != Plotting().pass) return;
    if (!Finite({cx, cy, rotation, a, b, start, end})) return;
    if (end - start > TwoPi) end = start + TwoPi; // more than a turn plots the turn once
    const double cr = std::cos(rotation), sr = std::sin(rotation);
    // t is the parameter angle of the ellipse, not the polar angle; the point is then turned by
    // rotation about the centre.
    auto point = [&](double t) {
        if (rotation == 0.0) return PaperPoint{cx + a * std::cos(t), cy + b * std::sin(t)};
        return PaperPoint{cx + a * std::cos(t) * cr - b * std::sin(t) * sr,
                          cy + a * std::cos(t) * sr + b * std::sin(t) * cr};
    };
    PaperPoint previous = point(start);
    // From 0 to 90°, chords end at 5°, 10°, … 85°, and then t snaps to end, giving 18 chords. The
    // tolerance of 0.00005 avoids a sliver chord. A sweep no longer than one step gives a single
    // chord.
    for (double t = start + EllipseStep;; t += EllipseStep) {
        const bool last = t + EllipseStep > end + 0.00005;
        if (last) t = end;
        const PaperPoint next = point(t);
        // The chords are world coordinates; PlotLine maps and clips each one.
        PlotLine(window, pen, type, previous.x, previous.y, next.x, next.y);
        previous = next;
        if (last) break;
    }
}

void PlotCurve(const DrawingModel& window, std::uint8_t pen, std::uint8_t type, EntitySlot& slot)
{
    const EntitySlot first = slot;
    const EntitySlot last = ChainLast(window, first);
    // The slot moves to the chain's end before the pass test, so every pass skips the whole chain;
    // without an end the slot stays where it was.
    if (last >= 0) slot = last;
    if (pen != Plotting().pass) return;
    const std::vector<std::pair<float, float>> points = CurveSplinePoints(CurveChainPoints(window, first));
    for (std::size_t i = 1; i < points.size(); ++i)
        PlotLine(window, pen, type, points[i - 1].first, points[i - 1].second, points[i].first, points[i].second);
}

void PlotHatch(const DrawingModel& window, std::uint8_t pen, std::uint8_t type, EntitySlot& slot)
{
    const EntitySlot first = slot;
    const EntitySlot last = ChainLast(window, first);
    // A hatch without a chain end neither plots nor moves the slot.
    if (last < 0) return;
    slot = last;
    if (pen != Plotting().pass) return;
    ForEachChainSlot(window, first, [&](EntitySlot s) {
        const EntityHeader h = window.EntityHeaders[static_cast<std::size_t>(s)];
        const EntityBody& body = window.EntityBodies[static_cast<std::size_t>(s)];
        const int count = SlotItemCount(h);
        // Each body holds x1 values from offset 0, y1 from 16, x2 from 32 and y2 from 48, one
        // float per segment.
        for (int k = 0; k < count; ++k)
            PlotLine(window, pen, type, BodyFloat(body, 4 * k), BodyFloat(body, 16 + 4 * k), BodyFloat(body, 32 + 4 * k),
                     BodyFloat(body, 48 + 4 * k));
    });
}

void PlotSymbol(const DrawingModel& window, std::string_view sjisName, double x, double y, double angle, double scale)
{
    // The symbol file is read on each call, once for each of the nine passes; an unreadable file
    // plots nothing.
    const SymbolFileContents file = ReadSymbolFile(SymbolPath(sjisName));
    if (file.status != SymbolFileStatus::Ok) return;
    const SymbolPlacement placement{x, y, angle, scale};
    for (const SymbolRecord& record : file.records) {
        if (!IsSymbolElement(record.kind)) continue;
        // Each record chooses its own pen; the pass filter runs inside PlotLine, PlotCircle and
        // PlotArc.
        const auto pen = static_cast<std::uint8_t>(record.pen != 0 ? record.pen : Settings().DefPenLine);
        const SymbolRecord p = PlaceSymbolRecord(record, placement);
        switch (p.kind) {
        case SymbolLine: PlotLine(window, pen, record.lineType, p.v[0], p.v[1], p.v[2], p.v[3]); break;
        case SymbolCircle: PlotCircle(window, pen, record.lineType, p.v[0], p.v[1], p.v[2]); break;
        // Every element kind other than line and circle is plotted as an arc.
        default: PlotArc(window, pen, record.lineType, p.v[0], p.v[1], p.v[2], p.v[3], p.v[4]); break;
        }
    }
}

void PlotText(const DrawingModel& window, std::uint8_t pen, bool slanted, std::string_view text, double x, double y,
              double angle, double height)
{
    PlotContext& ctx = Plotting();
    if (pen != ctx.pass) return;
    const PageRecord page = CurrentPageRecord(window);
    const PaperPoint p = WorldToPaper(window, x, y);
    // The height reaches paper millimetres through both the page scale and the dimension scale.
    const double h = height * page.scale * page.dimScale;
    // Font type 0 strokes the text as clipped lines of line type 0 in every language; other font
    // types produce labels in HP-GL only and nothing in the other languages.
    if (Settings().FontType == 0) {
        ForEachTextStroke(text, p.x, p.y, angle, h, slanted ? Settings().SlantFactor : 0.0,
                          [&](double x1, double y1, double x2, double y2) { PlotClippedLine(pen, 0, x1, y1, x2, y2); });
        return;
    }
    if (ctx.language != PlotHpGl) return;
    SelectPlotterPen(pen);
    if (!Finite({p.x, p.y, h, angle})) return;
    // The label ends at the text's first NUL; control bytes would end it early or break its line.
    std::string label;
    for (const char c : text) {
        if (c == '\0') break;
        if (static_cast<unsigned char>(c) >= 0x20) label += c;
    }
    // h × 0.1 turns millimetres into the centimetres that HP-GL's SI takes, and this is then
    // scaled by StrFac.
    const double size = h * 0.1 * Settings().StrFac;
    const std::string slant =
        slanted ? "SL" + Fixed3(std::tan(Settings().TextSlantAngl * Pi / 180.0)) + ";" : std::string("SL0;");
    // DI's run and rise are the cosine and sine of the text angle, and the ETX after LB ends the
    // label.
    PlotWrite("PU" + Units(p.x) + "," + Units(p.y) + ";SI" + Fixed3(size) + "," + Fixed3(size) + ";DI" +
              Fixed3(std::cos(angle)) + "," + Fixed3(std::sin(angle)) + ";" + slant + "LB" + label + Etx + ";\n");
    // The plotter pen now stands at the end of the label, which is not followed here.
    ctx.penX = ctx.penY = std::numeric_limits<double>::quiet_NaN();
    // The pen is taken as up after a label, so the next arc lowers it.
    ctx.penLifted = true;
}
