// Printing: the current page's page record, the printer settings and the main window's display
// switches, the picture of the last redraw and the printed page as a PDF file.
#include "engine/DrawingWindow.h"
#include "core/Settings.h"
#include "model/StringTable.h"
#include "output/PrintPageSetup.h"
#include "platform/PdfPage.h"
#include "tools/replay/DirectiveGroups.h"
#include "tools/replay/Directives.h"
#include "tools/replay/ReplaySession.h"
#include "tools/replay/ScriptWords.h"
#include "view/Redraw.h"

#include <cmath>
#include <string>

namespace {

int SetValue(DirectiveCall& c, std::string_view value, long long lo, long long hi)
{
    return static_cast<int>(ParseIntegerIn(value, lo, hi, "set " + c.Word(0)));
}

void SetPrnMoveX(DirectiveCall& c, std::string_view v) { Settings().PrnMoveX = SetValue(c, v, -1000, 1000); }
void SetPrnMoveY(DirectiveCall& c, std::string_view v) { Settings().PrnMoveY = SetValue(c, v, -1000, 1000); }
void SetLineWidth(DirectiveCall& c, std::string_view v) { Settings().LineWidth = SetValue(c, v, 0, 3); }
void SetTrueType(DirectiveCall& c, std::string_view v) { Settings().TrueType = SetValue(c, v, 0, 1); }
void SetDimShow(DirectiveCall& c, std::string_view v)
{
    RedrawOptions().DimensionsHidden = SetValue(c, v, 0, 1) == 1;
    c.session.Redraw();
}
void SetTextShow(DirectiveCall& c, std::string_view v)
{
    RedrawOptions().NotesHidden = SetValue(c, v, 0, 1) == 1;
    c.session.Redraw();
}
void SetShowMarks(DirectiveCall& c, std::string_view v)
{
    c.window.ShowMarks = static_cast<std::uint8_t>(SetValue(c, v, 0, 1));
    c.session.Redraw();
}

// page-record PAPER PORTRAIT X Y SCALE DIMSCALE [FRAME]: the current page's record, then a redraw.
void PageRecordLine(DirectiveCall& c)
{
    if (c.Count() != 6 && c.Count() != 7) throw ScriptError("page-record: PAPER PORTRAIT X Y SCALE DIMSCALE [FRAME] expected");
    DrawingWindow& w = c.window;
    PageRecord& page = w.Pages[static_cast<std::size_t>(w.CurrentPage)];
    const double scale = c.Real(4), dimScale = c.Real(5);
    if (!(scale > 0.0 && std::isfinite(scale)) || !(dimScale > 0.0 && std::isfinite(dimScale)))
        throw ScriptError("page-record: the scales must be positive");
    page.paper = static_cast<std::uint8_t>(c.IntegerIn(0, 0, 255, "paper"));
    page.portrait = static_cast<std::uint8_t>(c.IntegerIn(1, 0, 255, "orientation"));
    page.originX = c.Real(2);
    page.originY = c.Real(3);
    page.scale = scale;
    page.dimScale = dimScale;
    page.frameName = c.Count() == 7 ? AddString(w, c.Word(6)) : -1;
    c.session.Redraw();
}

// screen PATH: the picture of the last redraw (binary PPM for *.ppm, else PNG).
void ScreenImage(DirectiveCall& c)
{
    c.Expect(1);
    if (!c.session.SaveScreen(c.Word(0))) throw ScriptError("screen: cannot write " + c.Word(0));
}

// print-pdf PATH: the current page printed into a one-page PDF of its paper; "printed W H".
void PrintPdf(DirectiveCall& c)
{
    c.Expect(1);
    PrintRender render;
    const PrintPaper paper = PaperOfPage(c.window);
    const bool written = WritePdfPage(c.Word(0), paper.width, paper.height,
                                      [&](Canvas& canvas) { DrawPrintPage(render, c.window, canvas); });
    if (!written) throw ScriptError("print-pdf: cannot write " + c.Word(0));
    c.session.Out().Line("printed " + std::to_string(paper.width) + " " + std::to_string(paper.height));
}

} // namespace

void RegisterPrintDirectives()
{
    AddDirective("page-record", &PageRecordLine);
    AddDirective("screen", &ScreenImage);
    AddDirective("print-pdf", &PrintPdf);
    AddSetName("PrnMoveX", &SetPrnMoveX);
    AddSetName("PrnMoveY", &SetPrnMoveY);
    AddSetName("LineWidth", &SetLineWidth);
    AddSetName("TrueType", &SetTrueType);
    AddSetName("DimShowBtn", &SetDimShow);
    AddSetName("TextShowBtn", &SetTextShow);
    AddSetName("ShowMarks", &SetShowMarks);
}
