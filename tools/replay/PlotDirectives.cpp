// Plotting: the plot file of the current page, the plot button and the wait for the plotter
// thread, and the plotter settings a script changes.
#include "engine/DrawingWindow.h"
#include "core/Settings.h"
#include "output/PlotControl.h"
#include "output/PlotFile.h"
#include "output/PlotHandOver.h"
#include "tools/replay/DirectiveGroups.h"
#include "tools/replay/Directives.h"
#include "tools/replay/ReplaySession.h"
#include "tools/replay/ScriptWords.h"

#include <chrono>
#include <cmath>
#include <string>
#include <thread>

namespace {

// plot-file PATH [hpgl]: the plot file of the current page; "plot-file ok" or "plot-file failed"
// after the messages it showed.
void PlotFileLine(DirectiveCall& c)
{
    if (c.Count() != 1 && c.Count() != 2) throw ScriptError("plot-file: PATH [hpgl] expected");
    if (c.Count() == 2 && c.Word(1) != "hpgl") throw ScriptError("plot-file: hpgl expected after the path");
    const bool written = WritePlotFile(c.window, c.Word(0), c.Count() == 2);
    c.session.Out().Line(written ? "plot-file ok" : "plot-file failed");
}

// wait-plot SECONDS: runs the plotter thread's requests, in order, until no plotter thread is
// left; a script error when the seconds pass first.
void WaitPlot(DirectiveCall& c)
{
    c.Expect(1);
    const double seconds = c.Real(0);
    if (!(seconds >= 0.0) || !std::isfinite(seconds)) throw ScriptError("wait-plot: SECONDS must be 0 or more");
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        RunPlotHandOver();
        if (!PlotterAlive() && !PlotRequestsWaiting()) return;
        if (std::chrono::steady_clock::now() > until) throw ScriptError("wait-plot: the plot has not ended");
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void PressPlot(DirectiveCall& c) { PlotButtonClick(&c.window); }

void SetFontType(DirectiveCall& c, std::string_view v)
{
    Settings().FontType = static_cast<int>(ParseIntegerIn(v, 0, 1, "set " + c.Word(0)));
}
void SetCommPort(DirectiveCall& c, std::string_view v)
{
    Settings().CommPort = static_cast<int>(ParseIntegerIn(v, 1, 3, "set " + c.Word(0)));
}
void SetPlotterFile(DirectiveCall&, std::string_view v) { Settings().PlotterFile = std::string(v); }

} // namespace

void RegisterPlotDirectives()
{
    AddDirective("plot-file", &PlotFileLine);
    AddDirective("wait-plot", &WaitPlot);
    AddPressName("PlotBtn", &PressPlot);
    AddSetName("FontType", &SetFontType);
    AddSetName("CommPort", &SetCommPort);
    AddSetName("PlotterFile", &SetPlotterFile);
}
