/*
 * Builds a plot file in the plot context's buffer and writes it to disk through an atomic file.
 * The plotter definition is loaded first. Then come the ES spacing line and nine passes, 0 to 8,
 * each sending the title frame and the elements through primitives that write only items whose pen
 * equals the pass. Last comes the exit block; the buffer is committed, then cleared and freed.
 */
#include "output/PlotFile.h"

#include "core/Messages.h"
#include "core/Numbers.h"
#include "core/Settings.h"
#include "core/Texts.h"
#include "model/EntityStore.h"
#include "model/Pages.h"
#include "model/StringTable.h"
#include "model/TitleFrameFile.h"
#include "output/PlotContext.h"
#include "output/PlotDimensions.h"
#include "output/PlotPrimitives.h"
#include "output/PlotterDefinition.h"
#include "output/PrintPageRenderer.h"
#include "platform/base/AtomicFile.h"
#include "view/DrawingView.h"

#include <algorithm>
#include <string_view>

namespace {

constexpr char CannotCreate[] = "テンポラリーフアイルが作れません";

// Pen 0 stands for "use the default".
std::uint8_t PenOr(int pen, int fallback) { return static_cast<std::uint8_t>(pen != 0 ? pen : fallback); }

} // namespace

void PlotTitleFrame(const DrawingView& d)
{
    const std::filesystem::path path = PageTitleFramePath(d, d.CurrentPage);
    // A page without a title frame path, or whose frame bytes cannot be read, adds nothing.
    if (path.empty()) return;
    const auto bytes = ReadTitleFrameBytes(path);
    if (!bytes) return;
    const PageRecord page = CurrentPageRecord(d);
    // Frame coordinates are paper units: X(u) = originX + u/scale, which WorldToPaper maps back to
    // u. With scale 0.5 and u = 10 this gives originX + 20, which lands at 10 on paper.
    const double k = 1.0 / page.scale;
    auto X = [&](double u) { return page.originX + u * k; };
    auto Y = [&](double v) { return page.originY + v * k; };
    const SettingsBlock& s = Settings();
    ScanTitleFrame(*bytes, [&](const TitleFrameRecord& f) {
        const auto type = static_cast<std::uint8_t>(f.LineType());
        const std::uint8_t pen = PenOr(f.Pen(), s.DefPenLine);
        switch (f.element) {
        case TitleFrameRecord::Line: PlotLine(d, pen, type, X(f.v[0]), Y(f.v[1]), X(f.v[2]), Y(f.v[3])); break;
        case TitleFrameRecord::Circle: PlotCircle(d, pen, type, X(f.v[0]), Y(f.v[1]), f.v[2] * k); break;
        case TitleFrameRecord::Arc: PlotArc(d, pen, type, X(f.v[0]), Y(f.v[1]), f.v[2] * k, f.v[3], f.v[4]); break;
        case TitleFrameRecord::Text:
            if (f.text)
                PlotText(d, PenOr(f.Pen(), s.DefPenText), f.Slant(), *f.text, X(f.v[0]), Y(f.v[1]), f.v[2],
                         f.v[3] / (page.dimScale * page.scale));
            break;
        case TitleFrameRecord::Other: break;
        }
    });
}

void PlotElements(const DrawingView& d)
{
    const int defPen = Settings().DefPenLine;
    // i may jump forward inside the loop past the rest of a curve or hatch chain.
    for (EntitySlot i = 0; i < d.EntityCount; ++i) {
        const auto n = static_cast<std::size_t>(i);
        const EntityHeader h = d.EntityHeaders[n];
        const std::uint8_t kind = HeaderKind(h);
        if (!PrintedElement(d, i)) continue;
        const std::uint8_t pen = PenOr(HeaderPen(h), defPen);
        const std::uint8_t type = HeaderLineType(h);
        const EntityBody& b = d.EntityBodies[n];
        auto f = [&b](int offset) { return BodyDouble(b, offset); };
        // Construction line types hide lines, circles, arcs, ellipses, curves and hatches, but not
        // symbols, dimensions or notes.
        const bool construction = type == LineConstruction;
        switch (kind) {
        case KindLine:
            if (!construction) PlotLine(d, pen, type, f(0), f(8), f(16), f(24));
            break;
        case KindCircle:
            if (!construction) PlotCircle(d, pen, type, f(0), f(8), f(16));
            break;
        case KindArc:
            if (!construction) PlotArc(d, pen, type, f(0), f(8), f(16), f(24), f(32));
            break;
        case KindSymbol: PlotSymbol(d, UpToNul(GetString(d, BodyInt32(b, 32))), f(0), f(8), f(16), f(24)); break;
        case KindEllipse:
            if (!construction) PlotEllipse(d, pen, type, f(0), f(8), f(16), f(24), f(32), f(40), f(48));
            break;
        case KindCurve:
            // A skipped chain still moves i to its last slot, so the loop's ++i steps past it; max
            // keeps i from moving back if ChainLast returns less.
            if (construction) i = std::max(i, ChainLast(d, i));
            else PlotCurve(d, pen, type, i);
            break;
        case KindHatch:
            if (construction) i = std::max(i, ChainLast(d, i));
            else PlotHatch(d, pen, type, i);
            break;
        default:
            if ((kind >= KindLinearDim && kind <= KindLegacyDim24) || (kind >= KindNote && kind <= KindBalloon))
                PlotDimensionOrNote(d, h, b);
            break;
        }
    }
}

bool WritePlotFile(const DrawingView& window, const std::string& path, bool forHpglFile, FileOwner owner)
{
    PlotContext& ctx = Plotting();
    ctx.output.clear();
    // The definition first: without one there is no plot, and a file of that name, which may be
    // data the user still needs, is left as it is.
    if (!LoadPlotterDefinition(window, forHpglFile)) {
        // Cleared again so blocks the definition began writing do not stay in the buffer for the
        // next call.
        ctx.output.clear();
        return false;
    }
    // The file at path is replaced only on Commit, so a failed write leaves the old file.
    AtomicFile file{std::filesystem::path(path), owner};
    if (!file.Open()) {
        ctx.output.clear();
        ShowWarning(CannotCreate);
        return false;
    }
    // The spacing is written with two decimals; PlotWrite turns ";\n" into CR LF.
    PlotWrite("ES" + FormatFixed(Settings().StrSpace, 2) + ";\n");
    // Each pass resends the whole page; only items whose resolved pen equals the pass reach the
    // file, which groups the output pen by pen.
    for (std::uint8_t pass = 0; pass <= 8; ++pass) {
        ctx.pass = pass;
        PlotTitleFrame(window);
        PlotElements(window);
    }
    WritePlotterExit(window);
    // Commit runs only after a successful write.
    const bool written = file.Write(ctx.output) && file.Commit();
    ctx.output.clear();
    // shrink_to_fit releases the buffer's memory between plots.
    ctx.output.shrink_to_fit();
    if (!written) ShowWarning(CannotCreate);
    return written;
}
