/*
 * Prints one page. RenderPrintPage first prints the current page's title frame, then walks the
 * entity store in slot order. It skips the slots PrintedElement rejects and hands each remaining
 * kind to a world-space print routine. Every element starts with the solid line type and takes its
 * own type only where its case sets it. Curve and hatch chains move the loop's slot to the chain's
 * last slot, so the loop goes on after the chain. Dimensions and notes reuse the shared dimension
 * drawers through an adapter that forwards to the print primitives and draws no marks.
 */
#include "output/PrintPageRenderer.h"

#include "core/Folders.h"
#include "core/Texts.h"
#include "model/EntityStore.h"
#include "model/Pages.h"
#include "model/StringTable.h"
#include "model/TitleFrameFile.h"
#include "view/DimensionDrawers.h"
#include "view/DrawingView.h"
#include "view/GeometryDrawers.h"
#include "view/Redraw.h"
#include "view/SymbolFile.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

constexpr double PageTwoPi = 6.283185307179586;
// At this step a full turn takes 72 chords.
constexpr double PageEllipseStep = 0.0872664625997165; // 5°

// Needs r.drawing set; RenderPrintPage checks it before it calls any of the routines below.
const DrawingView& Drawing(const PrintRender& r) { return *r.drawing; }

// The printed form of the dimension and note drawers: the print primitives, no marks.
class PrintDimensionOutput final : public DimensionOutput {
public:
    explicit PrintDimensionOutput(PrintRender& r) : r_(r) {}
    // Each call reports 1 as drawn, even when clipping leaves nothing on the paper, because the
    // print primitives used here return no result.
    int Line(double x1, double y1, double x2, double y2) override
    {
        PrintLine(r_, x1, y1, x2, y2);
        return 1;
    }
    int Arc(double cx, double cy, double radius, double start, double end) override
    {
        PrintArc(r_, cx, cy, radius, start, end);
        return 1;
    }
    int Circle(double cx, double cy, double radius) override
    {
        PrintCircle(r_, cx, cy, radius);
        return 1;
    }
    int Text(bool slant, std::string_view text, double x, double y, double angle, double height) override
    {
        PrintText(r_, x, y, angle, height, slant, text);
        return 1;
    }
    // Reference marks are dropped: nothing is drawn and 0 is reported.
    int Mark(double, double) override { return 0; }
    // Every point counts as in view, so the drawers cull nothing; the print primitives clip
    // against the paper instead.
    bool InView(double, double) override { return true; }

private:
    PrintRender& r_;
};

} // namespace

void PrintTitleFrame(PrintRender& r)
{
    const DrawingView& d = Drawing(r);
    const std::filesystem::path path = PageTitleFramePath(d, d.CurrentPage);
    // A page without a title-frame path prints no frame, and the elements still print.
    if (path.empty()) return;
    const auto bytes = ReadTitleFrameBytes(path);
    if (!bytes) return;
    const PageRecord page = CurrentPageRecord(d);
    const double s = page.scale, k = page.dimScale;
    // Title-frame values are paper millimetres. Dividing by the scale and adding the origin gives
    // world millimetres, and WorldToDevice multiplies the scale back in. For example, with scale 2
    // and origin 100, v 50 becomes 125, which prints (125 − 100) · 2 = 50 mm from the origin.
    auto X = [&](double v) { return v / s + page.originX; };
    auto Y = [&](double v) { return v / s + page.originY; };
    // A file shorter than the magic bytes counts as the current layout.
    const bool v1 = bytes->size() >= TitleFrameMagicBytes &&
                    std::equal(bytes->begin(), bytes->begin() + TitleFrameMagicBytes, TitleFrameMagicV1);
    // Starts solid, so that circles and arcs before a v1 file's first line are solid.
    SetPrintLineType(r, 0);
    const TitleFrameScan scan = ScanTitleFrame(*bytes, [&](const TitleFrameRecord& f) {
        // The older layout sets its line type only for lines; the current one for every record.
        if (!v1) SetPrintLineType(r, static_cast<std::uint8_t>(f.LineType()));
        switch (f.element) {
        case TitleFrameRecord::Line:
            if (v1) SetPrintLineType(r, static_cast<std::uint8_t>(f.LineType()));
            PrintLine(r, X(f.v[0]), Y(f.v[1]), X(f.v[2]), Y(f.v[3]));
            break;
        case TitleFrameRecord::Circle: PrintCircle(r, X(f.v[0]), Y(f.v[1]), f.v[2] / s); break;
        case TitleFrameRecord::Arc: PrintArc(r, X(f.v[0]), Y(f.v[1]), f.v[2] / s, f.v[3], f.v[4]); break;
        case TitleFrameRecord::Text:
            if (!f.text) break; // a note without a text
            // Title-frame texts always print solid.
            SetPrintLineType(r, 0);
            // The height is divided by the dimension scale and the drawing scale because the text
            // routines multiply both back in, so the text prints at its file height on paper.
            PrintText(r, X(f.v[0]), Y(f.v[1]), f.v[2], f.v[3] / k / s, f.Slant(), *f.text);
            break;
        case TitleFrameRecord::Other: break;
        }
    });
    (void)scan;
}

void PrintSymbol(PrintRender& r, double x, double y, double angle, double scale, std::int32_t nameIndex)
{
    const std::string& name = GetString(Drawing(r), nameIndex);
    const SymbolFileContents file = ReadSymbolFile(SymbolPath(name));
    // A missing symbol file prints the name, cut at its first NUL, so the placement still shows on
    // paper.
    if (file.status == SymbolFileStatus::Missing) {
        SetPrintLineType(r, 0);
        PrintText(r, x, y, 0.0, 1.0, false, UpToNul(name));
        return;
    }
    // Any other failed status prints nothing.
    if (file.status != SymbolFileStatus::Ok) return;
    const SymbolPlacement placement{x, y, angle, scale};
    for (const SymbolRecord& record : file.records) {
        // The line type is set before the kind check, so a skipped non-element record still sets
        // the pen for the records after it.
        SetPrintLineType(r, record.lineType);
        if (!IsSymbolElement(record.kind)) continue;
        const SymbolRecord p = PlaceSymbolRecord(record, placement);
        switch (p.kind) {
        case SymbolLine: PrintLine(r, p.v[0], p.v[1], p.v[2], p.v[3]); break;
        case SymbolCircle: PrintCircle(r, p.v[0], p.v[1], p.v[2]); break;
        // Every element kind other than line and circle is printed as an arc from five values.
        default: PrintArc(r, p.v[0], p.v[1], p.v[2], p.v[3], p.v[4]); break;
        }
    }
}

void PrintEllipse(PrintRender& r, double cx, double cy, double rotation, double a, double b, double start,
                  double end)
{
    const double cr = std::cos(rotation), sr = std::sin(rotation);
    auto point = [&](double t, bool first) {
        double x, y;
        // The unrotated case leaves out the rotation products.
        if (rotation == 0.0) {
            x = cx + a * std::cos(t);
            y = cy + b * std::sin(t);
        } else {
            x = cx + a * std::cos(t) * cr - b * std::sin(t) * sr;
            y = cy + a * std::cos(t) * sr + b * std::sin(t) * cr;
        }
        // Each point goes through the device polyline, so clipping and the dash pattern carry on
        // across chords.
        const DevicePoint d = WorldToDevice(r, x, y);
        PrintPolylineTo(r, d.x, d.y, first);
    };
    if (end - start > PageTwoPi) end = start + PageTwoPi; // more than a turn draws the turn once
    point(start, true);
    // The further points: start + step, start + 2 step ... and end as the last.
    for (int k = 1;; ++k) {
        const double t = start + k * PageEllipseStep;
        // Stops when the next step would pass end (plus a small tolerance) and closes at end
        // exactly. For start 0 and end 0.2, the points are 0, 0.0873 and 0.2. When end is not
        // above start, one chord runs from start to end.
        if (!(t + PageEllipseStep <= end + 0.00005)) {
            point(end, false);
            break;
        }
        point(t, false);
    }
}

void PrintCurveChain(PrintRender& r, EntitySlot& slot)
{
    const DrawingView& d = Drawing(r);
    // The chain's points pass through CurveSplinePoints before printing.
    const std::vector<std::pair<float, float>> points = CurveSplinePoints(CurveChainPoints(d, slot));
    const EntitySlot last = ChainLast(d, slot);
    // A negative ChainLast leaves slot unchanged, and the walk goes on with the next slot.
    if (last >= 0) slot = last;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const DevicePoint p = WorldToDevice(r, points[i].first, points[i].second);
        // Only the first point moves the pen; each later point draws a chord from the previous
        // one.
        PrintPolylineTo(r, p.x, p.y, i == 0);
    }
}

void PrintHatch(PrintRender& r, EntitySlot& slot)
{
    const DrawingView& d = Drawing(r);
    const EntitySlot first = slot;
    const EntitySlot last = ChainLast(d, first);
    // With no chain end, nothing prints and slot stays at the chain's first slot.
    if (last < 0) return;
    slot = last;
    ForEachChainSlot(d, first, [&](EntitySlot s) {
        const EntityHeader h = d.EntityHeaders[static_cast<std::size_t>(s)];
        const EntityBody& body = d.EntityBodies[static_cast<std::size_t>(s)];
        const int count = SlotItemCount(h);
        for (int k = 0; k < count; ++k)
            PrintLine(r, BodyFloat(body, 4 * k), BodyFloat(body, 16 + 4 * k), BodyFloat(body, 32 + 4 * k),
                      BodyFloat(body, 48 + 4 * k));
    });
}

void PrintDimensionOrNote(PrintRender& r, EntityHeader header, const EntityBody& body)
{
    PrintDimensionOutput out(r);
    DrawDimensionOrNote(Drawing(r), out, header, body);
}

bool PrintedElement(const DrawingModel& d, EntitySlot slot)
{
    const auto n = static_cast<std::size_t>(slot);
    const EntityHeader h = d.EntityHeaders[n];
    const std::uint8_t kind = HeaderKind(h);
    const RedrawSwitches& hidden = RedrawOptions();
    // Slots on a hidden page or marked deleted are never printed.
    if (!d.PageShown[HeaderPage(h)] || (d.EntityStates[n] & StateDeleted) != 0) return false;
    return !(hidden.DimensionsHidden && IsDimensionKind(kind)) && !(hidden.NotesHidden && IsAnnotationKind(kind));
}

void RenderPrintPage(PrintRender& r)
{
    // Nothing is printed without a drawing or a canvas, and the title frame is not printed either.
    if (!r.drawing || !r.ZRLine.canvas) return;
    const DrawingView& d = Drawing(r);
    PrintTitleFrame(r);
    for (EntitySlot i = 0; i < d.EntityCount; ++i) {
        const auto n = static_cast<std::size_t>(i);
        const EntityHeader h = d.EntityHeaders[n];
        const std::uint8_t kind = HeaderKind(h);
        if (!PrintedElement(d, i)) continue;
        // Resets to solid, so symbols, dimensions and notes do not inherit the previous element's
        // type.
        SetPrintLineType(r, 0);
        const std::uint8_t type = HeaderLineType(h);
        const EntityBody& b = d.EntityBodies[n];
        // The body holds consecutive doubles, so offsets 0, 8, 16 and so on read the first, second
        // and third values.
        auto f = [&b](int offset) { return BodyDouble(b, offset); };
        switch (kind) {
        case KindLine:
        case KindCircle:
        case KindArc:
            // Construction lines, circles and arcs are not printed.
            if (type == LineConstruction) break;
            SetPrintLineType(r, type);
            if (kind == KindLine)
                PrintLine(r, f(0), f(8), f(16), f(24));
            else if (kind == KindCircle)
                PrintCircle(r, f(0), f(8), f(16));
            else
                PrintArc(r, f(0), f(8), f(16), f(24), f(32));
            break;
        case KindSymbol: PrintSymbol(r, f(0), f(8), f(16), f(24), BodyInt32(b, 32)); break;
        case KindEllipse:
            SetPrintLineType(r, type);
            PrintEllipse(r, f(0), f(8), f(16), f(24), f(32), f(40), f(48));
            break;
        case KindCurve:
            SetPrintLineType(r, type);
            // i is passed by reference: after the call it is the chain's last slot, and the loop
            // continues past it.
            PrintCurveChain(r, i);
            break;
        case KindHatch:
            SetPrintLineType(r, type);
            PrintHatch(r, i);
            break;
        default:
            // Only the dimension and note kind ranges are printed; other kinds are skipped.
            if ((kind >= KindLinearDim && kind <= KindLegacyDim24) || (kind >= KindNote && kind <= KindBalloon))
                PrintDimensionOrNote(r, h, b);
            break;
        }
    }
}
