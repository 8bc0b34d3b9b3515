/*
 * Plotting and plot-file requests pass straight to the plotter functions, and printing goes to the
 * hooks of the print host, which beep when empty; registering installs one instance in
 * Neighbours().
 */
#include "output/OutputServices.h"

#include "engine/CommandEngine.h"
#include "engine/EngineScreen.h"
#include "core/CommandState.h"
#include "output/PlotControl.h"
#include "output/PlotFile.h"
#include "platform/base/UserServices.h"

PrintHost& PrintDialogs() { return CommandState<PrintHost>(); }

void ZrOutputServices::StartPlotter(DrawingWindow& window) { ::StartPlotter(window); }

bool ZrOutputServices::WritePlotFile(DrawingWindow& window, const std::string& path, bool hpglOnly)
{
    return ::WritePlotFile(window, path, hpglOnly, FileOwner::Program); // the print file, the program's own
}

void ZrOutputServices::ShowPrintPreview(DrawingWindow& window)
{
    if (const PrintHost& host = PrintDialogs(); host.showPreview) {
        host.showPreview(window);
        return;
    }
    Services().Beep();
    // With no preview to close, nothing else would end the interrupting function, so it is ended
    // here.
    EndInterrupt(window);
}

void ZrOutputServices::PrintPage(DrawingWindow& window)
{
    if (const PrintHost& host = PrintDialogs(); host.printPage)
        host.printPage(window);
    else
        Services().Beep();
}

void RegisterOutputServices()
{
    // Being static, the instance outlives every call, so the pointer kept in Neighbours() stays
    // valid.
    static ZrOutputServices services;
    Neighbours().output = &services;
}
