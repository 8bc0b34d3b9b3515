#pragma once
// Deleting elements: one picked element, or after a yes/no question every element of the current
// page that a box catches. Deleting sets the deleted bit of each slot; undo clears it again.
#include "engine/CommandSteps.h"
#include "engine/DrawingWindow.h"
#include "view/Picking.h"

// The working values of the delete commands: one set for the program.
struct DeleteCommandValues : BoxCorners {}; // the range delete's corners
DeleteCommandValues& DeleteCommandState();

void DeleteElementCommand(DrawingWindow& window, int event); // 0x0607
void DeleteInBoxCommand(DrawingWindow& window, int event);   // 0x0608

// The range delete's scan: clears the work mark of every slot, then gives every shown element of
// the current page that the box (left, top, right, bottom; edges inside) catches the work mark
// (on its first slot) and draws it in yellow. The number of elements caught.
int MarkElementsInBox(DrawingWindow& window, const WorldBox& box);

void RegisterDeleteCommands();
