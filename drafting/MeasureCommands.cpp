/*
 * Measures picked elements and traced contours and writes each result as Shift-JIS text to the
 * report window. AnalysisReport formats one element's stored values by its kind. MeasurePicks
 * turns the two elements that RecordDimensionPick recorded into Shapes, puts the pair in a fixed
 * order and computes either a distance or the angle of two crossing lines. The perimeter, area and
 * centroid commands read the ContourList that TraceContour fills; area and centroid first make it
 * run counter-clockwise. Area and centroid build polygons from the records' travel ends, adding
 * circular segments or sampled arc vertices for the arcs.
 */
#include "drafting/MeasureCommands.h"

#include "engine/EngineScreen.h"
#include "core/Messages.h"
#include "core/Numbers.h"
#include "core/Settings.h"
#include "drafting/CommandSteps.h"
#include "drafting/ContourList.h"
#include "drafting/ContourTracer.h"
#include "drafting/DimensionPick.h"
#include "model/AddEntity.h"
#include "model/EntityStore.h"
#include "model/Geometry.h"
#include "model/StringTable.h"
#include "platform/base/Sjis.h"
#include "view/Colours.h"
#include "view/Pens.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

// The centroid's arcs are walked in steps of this many radians.
constexpr double kCentroidArcStep = 0.174532925;
// The centroid holds at most this many vertices.
constexpr int kCentroidVertexLimit = 10000;
// The centroid divides by three with this factor.
constexpr double kOneThird = 0.3333333333;

constexpr std::int32_t kAnalysePick = PickSnapElements | PickAnnotation; // 0x23f
constexpr std::int32_t kContourPick = PickLine | PickArc;                // 0x0a

// A report for the report window, kept in Shift-JIS: the texts of the program are converted, the
// texts of the drawing are already Shift-JIS.
class Report {
public:
    // Texts written in the program are UTF-8 and are converted here. Returning *this lets the
    // calls chain.
    Report& operator<<(std::string_view utf8)
    {
        text_ += Utf8ToSjis(utf8);
        return *this;
    }
    // Because it also returns *this, a chain can go back to << after it, as the symbol report
    // does.
    Report& Sjis(std::string_view sjis)
    {
        text_ += sjis;
        return *this;
    }
    const std::string& Text() const { return text_; }

private:
    std::string text_;
};

struct MeasurePoint {
    double x, y;
};

// The angle is in radians from the +x direction, so angle 0 gives (cx + r, cy).
MeasurePoint MeasureOnCircle(double cx, double cy, double r, double angle) { return {cx + r * std::cos(angle), cy + r * std::sin(angle)}; }

// ---- Analysis ----

// The element's pen and line type lines.
void PenAndType(Report& r, EntityHeader h)
{
    // Ends without a line break, because AnalysisReport adds one before the page line.
    r << "ペン番号： " << std::to_string(HeaderPen(h)) << "\r\n線種： " << LineTypeName(HeaderLineType(h));
}

// Symbols on the current page (the page shown), not deleted, whose name equals `name` without
// regard to the case of ASCII letters.
int SymbolsNamed(const DrawingWindow& w, const std::string& name)
{
    const int page = w.CurrentPage;
    // A page out of range, or one that is not shown, counts no symbols.
    if (page < 0 || page >= static_cast<int>(w.PageShown.size()) || !w.PageShown[static_cast<std::size_t>(page)]) return 0;
    const std::string wanted = SjisUpperAscii(name);
    int count = 0;
    for (EntitySlot s = 0; s < w.EntityCount; ++s) {
        const EntityHeader h = w.EntityHeaders[static_cast<std::size_t>(s)];
        if (HeaderKind(h) != KindSymbol || HeaderPage(h) != page || IsDeleted(w, s)) continue;
        // The name is the string whose index the body holds at offset 32. Both sides are
        // upper-cased, so "abc" and "ABC" match.
        if (SjisUpperAscii(GetString(w, BodyInt32(SlotBody(w, s), 32))) == wanted) ++count;
    }
    return count;
}

// The report of the picked element by its kind; false for a kind without one.
bool AnalysisReport(const DrawingWindow& w, EntitySlot slot, Report& r)
{
    const EntityHeader h = w.EntityHeaders[static_cast<std::size_t>(slot)];
    const EntityBody& b = SlotBody(w, slot);
    auto num = [](double v) { return FormatReportNumber(v); };
    auto deg = [](double radians) { return FormatReportNumber(RadiansToDegrees(radians)); };
    // Read up front for every kind, and each case takes the ones it needs. Notes read floats at
    // their own offsets instead.
    const double d0 = BodyDouble(b, 0), d1 = BodyDouble(b, 8), d2 = BodyDouble(b, 16), d3 = BodyDouble(b, 24),
                 d4 = BodyDouble(b, 32);
    switch (HeaderKind(h)) {
    case KindPoint: r << "解析要素：点\r\nＸ： " << num(d0) << "\r\nＹ： " << num(d1); break;
    case KindLine:
        r << "解析要素：直線\r\nＸ１： " << num(d0) << "\r\nＹ１： " << num(d1) << "\r\nＸ２： " << num(d2)
          << "\r\nＹ２： " << num(d3) << "\r\n角度： " << deg(DirectionAngle(d0, d1, d2, d3)) << "°\r\n長さ： "
          << num(PointDistance(d0, d1, d2, d3)) << "\r\n";
        PenAndType(r, h);
        break;
    case KindCircle:
        r << "解析要素：円\r\n中心Ｘ： " << num(d0) << "\r\n中心Ｙ： " << num(d1) << "\r\n半径： " << num(d2)
          << "\r\n直径： " << num(2.0 * d2) << "\r\n";
        PenAndType(r, h);
        break;
    case KindArc:
        r << "解析要素：円弧\r\n中心Ｘ： " << num(d0) << "\r\n中心Ｙ： " << num(d1) << "\r\n半径： " << num(d2)
          << "\r\n直径： " << num(2.0 * d2) << "\r\n開始角度： " << deg(d3) << "°\r\n終了角度： " << deg(d4)
          << "°\r\n弧長： " << num(RadiansToDegrees(std::fabs(d4 - d3)) * d2 * kPi / 180.0) << "\r\n";
        PenAndType(r, h);
        break;
    case KindSymbol: {
        const std::string& name = GetString(w, BodyInt32(b, 32));
        r << "解析要素：シンボル\r\n名前： ";
        r.Sjis(name) << "\r\n配置Ｘ： " << num(d0) << "\r\n配置Ｙ： " << num(d1) << "\r\n倍率： " << num(d3)
                     << "\r\n配置角度： " << deg(d2) << "°\r\n";
        // Only a symbol on the shown page gets a count of same-named symbols; a symbol on another
        // page gets the other-page line instead.
        if (HeaderPage(h) == w.CurrentPage)
            r << "配置数： " << std::to_string(SymbolsNamed(w, name));
        else
            r << "他ページ要素\r\n";
        break;
    }
    case KindEllipse:
        r << "解析要素：楕円\r\n中心Ｘ： " << num(d0) << "\r\n中心Ｙ： " << num(d1) << "\r\n配置角度： " << deg(d2)
          << "°\r\n長径： " << num(2.0 * std::fmax(d3, d4)) << "\r\n短径： " << num(2.0 * std::fmin(d3, d4))
          << "\r\n開始角度： " << deg(BodyDouble(b, 40)) << "°\r\n終了角度： " << deg(BodyDouble(b, 48)) << "°\r\n";
        PenAndType(r, h);
        break;
    case KindNote:
        r << "解析要素：注記\r\n配置Ｘ： " << num(BodyFloat(b, 0)) << "\r\n配置Ｙ： " << num(BodyFloat(b, 4))
          << "\r\n配置角度： " << deg(BodyFloat(b, 8)) << "°\r\n文字サイズ： " << num(BodyFloat(b, 12))
          << (HeaderSlant(h) ? "\r\nスラント： On" : "\r\nスラント： Off") << "\r\n文字： ";
        r.Sjis(GetString(w, BodyInt32(b, 16)));
        break;
    // Nothing is written for these kinds, and the caller beeps.
    default: return false;
    }
    r << "\r\nページ： " << PageNumberText(HeaderPage(h));
    return true;
}

// ---- Distance ----

// A measured element: a point, a line, or a circle (an arc counts as its circle).
struct Shape {
    enum Kind { Point, Line, Circle } kind;
    double x1, y1, x2, y2; // the point; the line's ends; the circle's centre (and nothing)
    double r;
    double clickX, clickY;
};

Shape ShapeOf(const DimensionElement& e)
{
    const double d0 = BodyDouble(e.body, 0), d1 = BodyDouble(e.body, 8), d2 = BodyDouble(e.body, 16),
                 d3 = BodyDouble(e.body, 24);
    switch (e.kind) {
    case KindLine: return {Shape::Line, d0, d1, d2, d3, 0.0, e.pickX, e.pickY};
    case KindCircle:
    // The arc's angles are dropped, so it is measured as its whole circle.
    case KindArc: return {Shape::Circle, d0, d1, 0.0, 0.0, d2, e.pickX, e.pickY};
    default: return {Shape::Point, d0, d1, 0.0, 0.0, 0.0, e.pickX, e.pickY}; // point, symbol, ellipse, bare point
    }
}

double LineDistance(const Shape& line, double px, double py)
{
    return std::fabs(LinePointSignedDistance(line.x1, line.y1, line.x2, line.y2, px, py));
}

// The end of the circle's diameter at right angles to the line that is nearer to the click on the
// circle, and its distance from the line.
double LineCircleDistance(const Shape& line, const Shape& circle)
{
    double a = 0, b = 0, c = 0;
    LineThroughPoints(line.x1, line.y1, line.x2, line.y2, &a, &b, &c);
    MeasurePoint q{};
    // Whichever sign of (a, b) LineThroughPoints gives, the two candidate points are the same
    // pair. For example, with the line from (0,0) to (10,0), a circle at (5,5) with r = 2 and a
    // click near its bottom, (5,3) is kept and the distance is 3.
    NearerPoint(circle.x1 + circle.r * a, circle.y1 + circle.r * b, circle.x1 - circle.r * a, circle.y1 - circle.r * b,
                circle.clickX, circle.clickY, &q.x, &q.y);
    return LineDistance(line, q.x, q.y);
}

// The angle of two crossing lines between the sides clicked.
void CrossingReport(const Shape& l1, const Shape& l2, double xx, double xy)
{
    MeasurePoint f1{l1.clickX, l1.clickY}, f2{l2.clickX, l2.clickY};
    PerpendicularFoot(l1.x1, l1.y1, l1.x2, l1.y2, l1.clickX, l1.clickY, &f1.x, &f1.y);
    PerpendicularFoot(l2.x1, l2.y1, l2.x2, l2.y2, l2.clickX, l2.clickY, &f2.x, &f2.y);
    double a1 = DirectionAngle(xx, xy, f1.x, f1.y);
    const double a2 = DirectionAngle(xx, xy, f2.x, f2.y);
    // Shifting a1 down by a full turn makes the sweep go from side 1 to side 2 in increasing
    // angle. For example, a1 = 300° and a2 = 30° give 90°, not 270°.
    if (a1 > a2) a1 -= kTwoPi;
    Report r;
    r << "２つの直線は交差しています。\r\n\r\n角度 = " << FormatFixed(std::fabs(RadiansToDegrees(a2 - a1)), 5) << "ﾟ";
    ShowReport(r.Text());
}

// Measures the two picked elements and shows the result.
void MeasurePicks()
{
    const DimensionPick& pick = DimensionPickState();
    Shape a = ShapeOf(pick.element[0]), b = ShapeOf(pick.element[1]);
    double d = 0.0, centres = 0.0;
    bool showCentres = false;
    // Each pair is measured the same in either order (every element keeps its own click point):
    // a point comes first, a circle last.
    if (a.kind == Shape::Circle && b.kind != Shape::Circle) std::swap(a, b);
    // After both swaps only six orders remain: P-P, P-L, P-C, L-L, L-C and C-C.
    if (a.kind == Shape::Line && b.kind == Shape::Point) std::swap(a, b);
    if (a.kind == Shape::Point && b.kind == Shape::Point) {
        d = PointDistance(a.x1, a.y1, b.x1, b.y1);
    } else if (a.kind == Shape::Point && b.kind == Shape::Line) {
        d = LineDistance(b, a.x1, a.y1);
    } else if (a.kind == Shape::Point && b.kind == Shape::Circle) {
        centres = PointDistance(a.x1, a.y1, b.x1, b.y1);
        showCentres = true;
        // A point at the centre measures the radius. Otherwise the distance is |centres − r|: a
        // point 5 from the centre of an r = 2 circle gives 3, and one 1 from the centre gives 1.
        d = centres < GeometryTolerance ? b.r : std::fabs(centres - b.r);
    } else if (a.kind == Shape::Line && b.kind == Shape::Line) {
        double xx = 0, xy = 0;
        if (IntersectLineLine(a.x1, a.y1, a.x2, a.y2, b.x1, b.y1, b.x2, b.y2, &xx, &xy)) {
            CrossingReport(a, b, xx, xy);
            return;
        }
        // Lines that do not cross are measured from b's first end to line a.
        d = LineDistance(a, b.x1, b.y1);
    } else if (a.kind == Shape::Line) {
        d = LineCircleDistance(a, b);
    } else { // two circles
        centres = PointDistance(a.x1, a.y1, b.x1, b.y1);
        showCentres = true;
        // Exactly shared centres give the difference of the radii. The next branch refuses what is
        // in effect the same circle picked twice.
        if (centres == 0.0) {
            d = std::fabs(a.r - b.r);
        } else if (std::fabs(a.x1 - b.x1) < GeometryTolerance && std::fabs(a.y1 - b.y1) < GeometryTolerance &&
                   std::fabs(a.r - b.r) < GeometryTolerance) {
            ShowWarning("違う要素を選択して下さい。");
            return;
        } else {
            double ux = 0, uy = 0;
            UnitDirection(a.x1, a.y1, b.x1, b.y1, &ux, &uy);
            MeasurePoint pa{}, pb{};
            // Each circle gives the end of its diameter along the line of centres that is nearer
            // its own click. For example, with centres (0,0) r 1 and (10,0) r 2, facing clicks
            // give (1,0) and (8,0), a distance of 7; clicks on the far sides give 13.
            NearerPoint(a.x1 + a.r * ux, a.y1 + a.r * uy, a.x1 - a.r * ux, a.y1 - a.r * uy, a.clickX, a.clickY, &pa.x,
                        &pa.y);
            NearerPoint(b.x1 + b.r * ux, b.y1 + b.r * uy, b.x1 - b.r * ux, b.y1 - b.r * uy, b.clickX, b.clickY, &pb.x,
                        &pb.y);
            d = PointDistance(pa.x, pa.y, pb.x, pb.y);
        }
    }
    // A distance within tolerance is reported as touching, and no report is shown.
    if (d < GeometryTolerance) {
        ShowWarning("二つの要素は接しています。");
        return;
    }
    Report r;
    r << "距離測定結果\r\n\r\n距離：" << FormatFixed(d, 5) << "\r\n";
    if (showCentres) r << "中心間：" << FormatFixed(centres, 5) << "\r\n";
    ShowReport(r.Text());
}

// ---- Contours ----

// The travel end of a record.
MeasurePoint TravelEnd(const ContourRecord& r)
{
    if (r.kind == ContourLine) return {r.g3, r.g4};
    // g1, g2 are the arc's centre and g3 its radius. A clockwise arc ends its travel at angle g4,
    // a counter-clockwise one at g5.
    return MeasureOnCircle(r.g1, r.g2, r.g3, r.kind == ContourArcCw ? r.g4 : r.g5);
}

// The count is clamped to 0..ContourCapacity, so a negative or oversized count never indexes past
// the records.
int RecordCount() { return std::min(std::max(ContourList().ContourCount, 0), ContourCapacity); }
const ContourRecord& MeasureRecord(int i) { return ContourList().ContourElements[static_cast<std::size_t>(i)]; }

// The contour made to run counter-clockwise (the sign of its area decides, wherever it was picked).
void OrientCounterClockwise(DrawingWindow& w)
{
    if (ContourSignedArea() < 0.0) ReverseContour(w);
}

// The centroid's vertices: each line's travel end; along each arc every 0.174532925 rad, then its
// travel end. False when 10000 vertices are reached.
bool CentroidVertices(std::vector<MeasurePoint>& v)
{
    v.clear();
    auto add = [&](MeasurePoint p) {
        // Vertices past the limit are dropped silently; the return value reports it.
        if (static_cast<int>(v.size()) < kCentroidVertexLimit) v.push_back(p);
    };
    for (int i = 0; i < RecordCount(); ++i) {
        const ContourRecord& r = MeasureRecord(i);
        if (r.kind == ContourArcCw) {
            // Both loops leave out the arc's own ends. For example, a counter-clockwise arc from 0
            // to 0.5 adds 0.1745 and 0.349 here, then its travel end at 0.5.
            for (double a = r.g5 - kCentroidArcStep; a > r.g4; a -= kCentroidArcStep) add(MeasureOnCircle(r.g1, r.g2, r.g3, a));
        } else if (r.kind == ContourArcCcw) {
            for (double a = r.g4 + kCentroidArcStep; a < r.g5; a += kCentroidArcStep) add(MeasureOnCircle(r.g1, r.g2, r.g3, a));
        }
        add(TravelEnd(r));
    }
    // Exactly 10000 vertices also counts as too many.
    return static_cast<int>(v.size()) < kCentroidVertexLimit;
}

void ShowCentroid(DrawingWindow& w)
{
    std::vector<MeasurePoint> v;
    if (!CentroidVertices(v)) {
        ShowWarning("重心解析要素が多すぎます。");
        return;
    }
    const int n = static_cast<int>(v.size());
    // The last vertex is the common apex of a fan of triangles over consecutive vertex pairs.
    const MeasurePoint a = n > 0 ? v.back() : MeasurePoint{0.0, 0.0};
    double s = 0.0, sx = 0.0, sy = 0.0;
    for (int k = 1; k <= n - 2; ++k) {
        const MeasurePoint p = v[static_cast<std::size_t>(k - 1)], q = v[static_cast<std::size_t>(k)];
        // This is the cross product (p − a)×(q − a), twice the triangle's signed area. Each
        // triangle's centroid (a + p + q)/3 is weighted by it, and a is factored out of the sum.
        // For the unit square (1,0),(1,1),(0,1),(0,0) this gives s = 2, sx = sy = 3 and a centroid
        // of (0.5, 0.5).
        const double twice = (a.x - q.x) * (p.y - a.y) + (p.x - a.x) * (q.y - a.y);
        s += twice;
        sx += twice * (p.x + q.x);
        sy += twice * (p.y + q.y);
    }
    // The contour was made counter-clockwise, so a zero or negative s means it encloses no area.
    if (s < GeometryTolerance) {
        ShowWarning("システムエラ－ 'Balance'");
        return;
    }
    const double x = (a.x + sx / s) * kOneThird, y = (a.y + sy / s) * kOneThird;
    const EntitySlot point = AddPoint(w, true, x, y);
    // Only a point that was actually added is recorded for undo.
    if (point >= 0) RecordAdded(w, point);
    Report r;
    r << "重心計算結果\r\n\r\nＸ：" << FormatFixed(x, 5) << "\r\nＹ：" << FormatFixed(y, 5) << "\r\n";
    ShowReport(r.Text());
    SetLinePen(w, LineSolid, DarkScreen() ? Colour::Cyan : Colour::Black);
}

} // namespace

std::string FormatReportNumber(double value) { return FormatFixedTrimmed(value, 5); }

std::string FormatReportThousands(double value)
{
    std::string text = FormatFixed(value, 5);
    // A leading minus is skipped so that no comma is put straight after it.
    const std::size_t digits = text[0] == '-' ? 1 : 0;
    const std::size_t point = text.find('.');
    // Commas go in from the end of the integer part leftwards. For example, "-1234567.50000"
    // becomes "-1,234,567.50000".
    for (std::size_t at = point == std::string::npos ? text.size() : point; at > digits + 3; at -= 3)
        text.insert(at - 3, 1, ',');
    return text;
}

std::string LineTypeName(int lineType)
{
    static const char* const names[] = {"実線", "破線", "点線", "一点鎖線", "二点鎖線", "太線", "作図線"};
    return lineType >= 0 && lineType <= 6 ? names[lineType] : names[0];
}

std::string PageNumberText(int page) { return std::to_string(page); }

double CircularSegmentArea(double theta, double r) { return (theta - std::sin(theta)) * r * r / 2.0; }

double ContourSignedArea()
{
    const int n = RecordCount();
    if (n == 0) return 0.0;
    const MeasurePoint last = TravelEnd(MeasureRecord(n - 1));
    double twice = 0.0, segments = 0.0;
    MeasurePoint p = last;
    for (int i = 0; i < n; ++i) {
        const ContourRecord& r = MeasureRecord(i);
        const MeasurePoint v = TravelEnd(r);
        // A trapezoid form of the shoelace sum, measured from the last point's y and closed by
        // starting from it. For example, the line (−1,0)→(1,0) followed by the counter-clockwise
        // arc of r 1 from 0 to π gives 0 here plus a segment of π/2.
        twice += (p.x - v.x) * ((p.y - last.y) + (v.y - last.y));
        p = v;
        if (r.kind == ContourArcCcw) segments += CircularSegmentArea(r.g5 - r.g4, r.g3);
        if (r.kind == ContourArcCw) segments -= CircularSegmentArea(r.g5 - r.g4, r.g3);
    }
    return twice / 2.0 + segments;
}

void AnalyseElementCommand(DrawingWindow& w, int event)
{
    if (w.CommandStep == 0) {
        AskFor(w, "解析要素選択して下さい。", kAnalysePick, 0);
        w.CommandStep = 1;
        return;
    }
    // An invalid pick beeps and restarts, unlike a pick of a kind with no report.
    if (event != EventPicked || !ValidSlot(w, w.PickedEntity)) {
        Beep();
        return Restart(w);
    }
    Report r;
    if (!AnalysisReport(w, w.PickedEntity, r)) return Beep(); // no report for this kind: pick again
    ShowReport(r.Text());
    Restart(w);
}

void MeasureDistanceCommand(DrawingWindow& w, int event)
{
    switch (w.CommandStep) {
    case 0:
        AskFor(w, "距離測定要素１を選択して下さい。", PickSnapElements, InputCtrlClick);
        w.CommandStep = 1;
        return;
    case 1:
        // Starting and free-point events are ignored, so the step waits for an element.
        if (event == EventStart || event == EventFreePoint) return;
        if (!RecordDimensionPick(w, 1, event)) return Beep();
        SetPrompt(w, "距離測定要素２を選択して下さい。");
        w.CommandStep = 2;
        return;
    case 2:
        if (event == EventStart || event == EventFreePoint) return;
        // Picking the first element again is refused, and the step stays at 2.
        if (event == EventPicked && w.PickedEntity == DimensionPickState().entity1) {
            ShowWarning("違う要素を選択して下さい。");
            return;
        }
        if (!RecordDimensionPick(w, 2, event)) return Beep();
        MeasurePicks();
        Screen().RedrawPage(w);
        return Restart(w);
    default: return Restart(w);
    }
}

void MeasurePerimeterCommand(DrawingWindow& w, int event)
{
    if (!TraceContour(w, event, "周長測定輪郭要素を選択して下さい。", kContourPick, 1, "輪郭が異常です。")) return;
    double length = 0.0;
    for (int i = 0; i < RecordCount(); ++i) {
        const ContourRecord& r = MeasureRecord(i);
        if (r.kind == ContourLine)
            length += PointDistance(r.g1, r.g2, r.g3, r.g4);
        else if (r.kind == ContourArcCw || r.kind == ContourArcCcw)
            length += RadiansToDegrees(std::fabs(r.g5 - r.g4)) * r.g3 * kPi / 180.0;
    }
    Report report;
    report << "周長計算結果\r\n\r\n周長：" << FormatReportThousands(length) << "\r\n";
    ShowReport(report.Text());
    Screen().RedrawPage(w);
    Restart(w);
}

void MeasureAreaCommand(DrawingWindow& w, int event)
{
    if (!TraceContour(w, event, "面積測定輪郭要素を選択して下さい。", kContourPick, 2, "輪郭が切れています。")) return;
    // Turning the contour counter-clockwise first makes the reported area positive, whichever way
    // the contour was traced.
    OrientCounterClockwise(w);
    Report report;
    report << "面積計算結果\r\n\r\n面積：" << FormatReportThousands(ContourSignedArea()) << "\r\n";
    ShowReport(report.Text());
    Screen().RedrawPage(w);
    Restart(w);
}

void MeasureCentroidCommand(DrawingWindow& w, int event)
{
    if (!TraceContour(w, event, "重心測定輪郭要素を選択して下さい。", kContourPick, 2, "輪郭が切れています。")) return;
    OrientCounterClockwise(w);
    ShowCentroid(w);
    Restart(w);
}

void RegisterMeasureCommands()
{
    RegisterCommand(0x0800, &AnalyseElementCommand);
    RegisterCommand(0x0801, &MeasureDistanceCommand);
    RegisterCommand(0x0802, &WalkingCommand<&MeasurePerimeterCommand>);
    RegisterCommand(0x0803, &WalkingCommand<&MeasureAreaCommand>);
    RegisterCommand(0x0804, &WalkingCommand<&MeasureCentroidCommand>);
}
