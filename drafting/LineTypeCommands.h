#pragma once
// Changing a picked element's attributes on the screen: its line type (the current one) and, for
// dimensions and notes, the slanted lettering.
#include "engine/DrawingWindow.h"

// A line, circle, arc, ellipse, curve or hatching of the current page takes the current line
// type; curves and hatchings refuse the construction line type.
void ChangeLineTypeCommand(DrawingWindow& window, int event); // 0x0606
// Dimensions and notes, element after element, switch their slanted lettering on or off.
void ToggleSlantCommand(DrawingWindow& window, int event);    // 0x060a

void RegisterLineTypeCommands();
