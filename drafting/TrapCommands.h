#pragma once
// The selection (trap) commands of tool group 7: trapping by a window, by a traced contour, one
// element at a time (toggled), releasing every trap mark of the page, and deleting the trapped
// elements. Trap marks stay on the elements across command changes until a command clears them;
// the transform commands, the temporary store and the wire-cut holes act on them. A trapped
// element of the current page is drawn in red. The deletion writes the undo records of every
// trapped element before it deletes any, so that a journal that cannot take them deletes nothing.
#include "engine/CommandSteps.h"
#include "engine/DrawingWindow.h"
#include "model/DrawingModel.h"
#include "view/Picking.h"

// The working values of the trap commands: one set for the program.
struct TrapCommandValues : BoxCorners {}; // the corners of the trap window
TrapCommandValues& TrapCommandState();

void WindowTrapCommand(DrawingWindow& window, int event);   // 0x0700
void ContourTrapCommand(DrawingWindow& window, int event);  // 0x0701
void ToggleTrapCommand(DrawingWindow& window, int event);   // 0x0702
void ReleaseTrapCommand(DrawingWindow& window, int event);  // 0x0703
void DeleteTrappedCommand(DrawingWindow& window, int event); // 0x0704

// The window trap's test of one element (first..last slots) against a box (left, top, right,
// bottom; edges inside): a crossing test for lines, circles and arcs (sampled every 0.087 rad),
// curves and hatching, a reference-point test for points, symbols, ellipses (centre), dimensions
// and notes (the first point of the body); other kinds never.
bool ElementInTrapBox(const DrawingModel& model, EntitySlot first, EntitySlot last, const WorldBox& box);

// Calls caught(window, first) for every shown element of the current page that the box catches
// (ElementInTrapBox), after clearing the work mark of every slot on the way; the number caught.
int CatchElementsInBox(DrawingWindow& window, const WorldBox& box, void (*caught)(DrawingWindow&, EntitySlot));
// Traps every shown element of the current page that the box catches; clears the work mark of
// every slot on the way. The number of elements trapped.
int TrapElementsInBox(DrawingWindow& window, const WorldBox& box);

void RegisterTrapCommands();
