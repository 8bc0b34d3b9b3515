#pragma once
// The pen-number commands: the elements of the current page drawn with the current pen shown in
// yellow, one picked element given the current pen, and the current pen given to every element
// of the current page with the picked element's line type. Pens select plotter pens; the screen
// colours do not depend on them.
#include "engine/DrawingWindow.h"

void ShowPenNumberCommand(DrawingWindow& window, int event);       // 0x060b
void ChangePenNumberCommand(DrawingWindow& window, int event);     // 0x060c
void ChangePenByLineTypeCommand(DrawingWindow& window, int event); // 0x060d

void RegisterPenCommands();
