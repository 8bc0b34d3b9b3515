/*
 * Draws a page's paper frame and title frame into the view. PaperSizeOf looks the paper size up in
 * a five-entry table. DrawTitleFrame outlines that paper from the page origin, then scans the
 * page's title-frame file and hands each line, circle, arc and note record to the shared drawers,
 * scaled into world millimetres. The caller's colour is kept throughout; only the line type
 * changes from record to record.
 */
#include "view/TitleFrame.h"

#include "model/TitleFrameFile.h"
#include "view/DrawingView.h"
#include "view/GeometryDrawers.h"
#include "view/Pens.h"
#include "view/TextDrawing.h"

#include <cmath>

namespace {

// Landscape width × height in millimetres, indexed by paper kind 0..4; PaperSizeOf swaps the pair
// for portrait.
constexpr PaperExtent kPapers[] = {{1189, 841}, {841, 594}, {594, 420}, {420, 297}, {297, 210}};

// Accepts only finite positive values, so a zero, negative or NaN scale is never used as a
// divisor.
bool Usable(double v) { return std::isfinite(v) && v > 0.0; }

} // namespace

PaperExtent PaperSizeOf(int paper, bool portrait)
{
    // A kind outside 0..4, such as 7 or -1, falls back to index 4; portrait then turns 297 × 210
    // into 210 × 297.
    PaperExtent p = (paper >= 0 && paper <= 4) ? kPapers[paper] : kPapers[4];
    if (portrait) std::swap(p.width, p.height);
    return p;
}

void DrawTitleFrame(DrawingView& view, Rgb colour)
{
    // An out-of-range page index draws nothing, not even the paper frame.
    if (view.CurrentPage < 0 || view.CurrentPage >= static_cast<int>(view.Pages.size())) return;
    const PageRecord& page = view.Pages[static_cast<std::size_t>(view.CurrentPage)];
    const double ox = page.originX, oy = page.originY;
    // ds divides every coordinate and k only note heights, so k is checked separately and a bad k
    // drops just the notes.
    const double ds = page.scale, k = page.dimScale;
    // A page read from a damaged file may carry any scale: nothing sensible can be drawn then.
    if (!Usable(ds) || !std::isfinite(ox) || !std::isfinite(oy)) return;

    if (view.canvas) view.canvas->SetPenMode(PenMode::Copy);
    SetLinePen(view, LineDotted, colour);
    const PaperExtent paper = PaperSizeOf(page.paper, page.portrait != 0);
    // Example: drawing scale 2 on A3 landscape gives a frame 420/2 = 210 by 297/2 = 148.5 world
    // millimetres from the origin.
    DrawRectangle(view, ox, oy, ox + paper.width / ds, oy + paper.height / ds);

    const auto bytes = ReadTitleFrameBytes(PageTitleFramePath(view, view.CurrentPage));
    if (!bytes) return;
    const double f = 1.0 / ds;
    ScanTitleFrame(*bytes, [&](const TitleFrameRecord& r) {
        const auto& v = r.v;
        switch (r.element) {
        case TitleFrameRecord::Line:
            SetLinePen(view, r.LineType(), colour);
            DrawLine(view, v[0] * f + ox, v[1] * f + oy, v[2] * f + ox, v[3] * f + oy);
            break;
        case TitleFrameRecord::Circle:
            SetLinePen(view, r.LineType(), colour);
            DrawCircle(view, v[0] * f + ox, v[1] * f + oy, v[2] * f);
            break;
        case TitleFrameRecord::Arc:
            SetLinePen(view, r.LineType(), colour);
            // Only the centre and radius are scaled; the two angles v[3] and v[4] pass through
            // unchanged.
            DrawArc(view, v[0] * f + ox, v[1] * f + oy, v[2] * f, v[3], v[4]);
            break;
        case TitleFrameRecord::Text:
            if (!Usable(k)) break;
            SetLinePen(view, LineSolid, colour);
            // A record without text draws an empty string; DrawEntityText multiplies the height by
            // k again, so the net height is v[3]/ds.
            DrawEntityText(view, r.Slant(), r.text.value_or(std::string()), v[0] * f + ox, v[1] * f + oy, v[2],
                           v[3] / k / ds);
            break;
        case TitleFrameRecord::Other: break;
        }
    });
}
