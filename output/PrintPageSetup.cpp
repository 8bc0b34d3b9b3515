/*
 * Sets up a PrintRender for one page and runs the page renderer. The paper comes from the table by
 * the current page's paper kind and portrait flag. When the kind is outside the table, the paper
 * kept in PrintState is used, and each setup overwrites that value. So a page of an unknown kind
 * prints on the previous print's paper. SetupPrintPage must run before RenderPrintPage because it
 * sets the drawing, clip box, scale, paper height and canvas that rendering reads.
 */
#include "output/PrintPageSetup.h"

#include "core/CommandState.h"
#include "model/Pages.h"
#include "output/PrintPageRenderer.h"
#include "platform/base/Canvas.h"
#include "view/DrawingView.h"

#include <array>
#include <utility>

std::optional<PrintPaper> PrintPaperOf(int kind, int portraitFlag)
{
    static constexpr std::array<PrintPaper, 5> Landscape{
        {{11890, 8410}, {8410, 5940}, {5890, 4150}, {4200, 2970}, {2970, 2100}}};
    if (kind < 0 || kind >= static_cast<int>(Landscape.size())) return std::nullopt;
    PrintPaper p = Landscape[static_cast<std::size_t>(kind)];
    // For example, kind 4 with the portrait flag gives 2100 × 2970.
    if (portraitFlag != 0) std::swap(p.width, p.height);
    return p;
}

PrintValues& PrintState() { return CommandState<PrintValues>(); }

TZRLinePattern PrintLinePattern()
{
    TZRLinePattern p;
    p.DashOn = 24;
    p.DashOff = 12;
    p.DotOn = 4;
    p.DotOff = 8;
    p.ChainLong = 32;
    p.ChainGap = 8;
    p.ChainShort = 8;
    p.DoubleChainLong = 32;
    p.DoubleChainGap = 8;
    p.DoubleChainShort = 8;
    return p;
}

PrintPaper PaperOfPage(const DrawingView& drawing)
{
    const PageRecord page = CurrentPageRecord(drawing);
    // A kind outside the table falls back to the kept paper.
    return PrintPaperOf(page.paper, page.portrait).value_or(PrintState().paper);
}

PrintPaper SetupPrintPage(PrintRender& r, const DrawingView& drawing, Canvas& canvas)
{
    r.drawing = &drawing;
    // Device units are 0.1 mm, matching the paper table.
    r.DeviceUnitMm = 0.1;
    const PageRecord page = CurrentPageRecord(drawing);
    const PrintPaper paper = PrintState().paper = PaperOfPage(drawing);
    // The clip box is the whole paper; for A3 landscape it is 0–4200 by 0–2970.
    r.ClipMinX = r.ClipMinY = 0.0;
    r.ClipMaxX = paper.width;
    r.ClipMaxY = paper.height;
    r.PageDrawingScale = page.scale;
    canvas.SetPen(Rgb{0, 0, 0}, PenStyle::Solid, 1);
    // WorldToDevice flips y against this height, so that world y up becomes device y down.
    r.PaperHeight = paper.height;
    r.ZRLine.canvas = &canvas;
    r.ZRLine.PixelsPerInch = 96; // the dash lengths of the preview, on every device
    r.ZRLine.SetLinePattern(PrintLinePattern());
    return paper;
}

PrintPaper DrawPrintPage(PrintRender& r, const DrawingView& drawing, Canvas& canvas)
{
    const PrintPaper paper = SetupPrintPage(r, drawing, canvas);
    RenderPrintPage(r);
    return paper;
}

std::string PrintDocumentName(std::string_view caption)
{
    // Only '/' separates folders; a caption without one is used whole.
    const auto slash = caption.find_last_of('/');
    const std::string_view name = slash == std::string_view::npos ? caption : caption.substr(slash + 1);
    return "ＺＲＣＡＤ( " + std::string(name) + " )";
}
