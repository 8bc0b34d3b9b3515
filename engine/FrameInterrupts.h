#pragma once
// The interrupting functions of the application frame: the page manager (1), the grid dialog (2),
// print (5) and plot (6), and the view commands (16 window move, 17 box zoom, 18 local origin,
// ViewCommands.h). The page manager and the grid dialog are shown by the screen
// (EngineScreen::RunPageManager, RunGridDialog); print and plot belong to the output services
// (Neighbours().output): without them the function beeps and ends at once, and its button comes
// up again. The temporary store and recall of elements (7, 8) are registered by the drafting
// commands that own them.
#include "engine/DrawingWindow.h"

void PageManagerFunction(DrawingWindow& window, int event);
void GridDialogFunction(DrawingWindow& window, int event);
void PrintFunction(DrawingWindow& window, int event);
void PlotFunction(DrawingWindow& window, int event);

// Enters every function above in the engine's interrupt table (the program's start).
void RegisterFrameInterrupts();
