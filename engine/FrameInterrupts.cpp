/*
 * Implements the frame's interrupting functions and enters them, together with the three view
 * commands, into the engine's interrupt table. Each function ignores its event argument. The page
 * manager and the grid dialog end their interrupt after the modal dialog returns; print and plot
 * end theirs here only when no output services exist.
 */
#include "engine/FrameInterrupts.h"

#include "engine/CommandEngine.h"
#include "engine/EngineScreen.h"
#include "engine/NeighbourServices.h"
#include "engine/ViewCommands.h"
#include "platform/base/UserServices.h"

void PageManagerFunction(DrawingWindow& w, int)
{
    Screen().RunPageManager(w);
    EndInterrupt(w);
    // Only the page manager restarts the running command with RestartCommandId, and it does so
    // after the interrupt has ended.
    StartCommand(w, RestartCommandId);
}

void GridDialogFunction(DrawingWindow& w, int)
{
    Screen().RunGridDialog(w);
    EndInterrupt(w);
}

void PrintFunction(DrawingWindow& w, int)
{
    if (OutputServices* output = Neighbours().output) {
        output->ShowPrintPreview(w);
    } else {
        Services().Beep();
        EndInterrupt(w);
    }
}

void PlotFunction(DrawingWindow& w, int)
{
    if (OutputServices* output = Neighbours().output) {
        output->StartPlotter(w);
    } else {
        Services().Beep();
        EndInterrupt(w);
        // Plot releases its button when it fails; print does not.
        Screen().ReleaseButton(MainButton::PlotBtn);
    }
}

void RegisterFrameInterrupts()
{
    RegisterInterrupt(InterruptPageManager, &PageManagerFunction);
    RegisterInterrupt(InterruptGridDialog, &GridDialogFunction);
    RegisterInterrupt(InterruptPrint, &PrintFunction);
    RegisterInterrupt(InterruptPlot, &PlotFunction);
    RegisterInterrupt(InterruptWindowMove, &WindowMoveFunction);
    RegisterInterrupt(InterruptBoxZoom, &BoxZoomFunction);
    RegisterInterrupt(InterruptLocalOrigin, &LocalOriginFunction);
}
