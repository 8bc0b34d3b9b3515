#pragma once
// The element offset, the copies from another page and the trapped line type: commands of tool
// group 7 that do not run the transform frame.
// - OffsetCommand: a parallel line, or a concentric circle or arc, at a typed distance on the
//   side of the click.
// - CopyFromPageCommand: one element of another shown page copied onto the current page at the
//   same coordinates (a curve or hatching whole or not at all).
// - ContourCopyFromPageCommand: the elements of a contour traced on another page copied onto the
//   current page.
// - SetTrapLineType: the TrapLineType button; every trapped geometry element of the current page
//   takes CurrentLineType (a chain on its first slot, which the drawers read); the undo records
//   of them all are written before any changes.
#include "engine/DrawingWindow.h"

// The working values: one set for the program.
struct OffsetCopyValues {
    double offsetDistance = 10.0; // OffsetCommand: offered again at the next run
};
OffsetCopyValues& OffsetCopyState();

void OffsetCommand(DrawingWindow& window, int event);              // 0x070a
void CopyFromPageCommand(DrawingWindow& window, int event);        // 0x070c
void ContourCopyFromPageCommand(DrawingWindow& window, int event); // 0x070d
void SetTrapLineType(DrawingWindow& window);

void RegisterOffsetCopyCommands();
