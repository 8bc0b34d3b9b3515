#pragma once
// The arrow and balloon commands of tool group 5: arrows with one, two or three lines (kinds
// 34-36) from an arrowhead on an element to a free end, balloons (kind 37: a numbered circle with
// a leader), a balloon's diameter, and moving the arrowhead of a leader note, arrow or balloon.
// Bodies and the values kept are those of NoteCommands.h.
#include "engine/DrawingWindow.h"

void ArrowCommand(DrawingWindow& window, int event);           // 0x0503
void TwoLineArrowCommand(DrawingWindow& window, int event);    // 0x0504
void ThreeLineArrowCommand(DrawingWindow& window, int event);  // 0x0505
void BalloonCommand(DrawingWindow& window, int event);         // 0x0506
void BalloonDiameterCommand(DrawingWindow& window, int event); // 0x0507
void MoveArrowCommand(DrawingWindow& window, int event);       // 0x0508
