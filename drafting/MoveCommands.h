#pragma once
// The move commands of tool group 7: the trapped elements of the current page moved by a typed
// vector (with copying, as a series of up to 256 copies) or from one base point to another.
// Both run the transform frame (TransformFrame.h) by CopyMode.
#include "engine/DrawingWindow.h"

// The working values of the move commands: one set for the program.
struct MoveCommandValues {
    double dx = 0.0, dy = 0.0;                 // the move vector
    double sourceX = 0.0, sourceY = 0.0;       // BasePointMoveCommand: the source base point
};
MoveCommandValues& MoveCommandState();

void ParallelMoveCommand(DrawingWindow& window, int event);  // 0x0705
void BasePointMoveCommand(DrawingWindow& window, int event); // 0x0706

void RegisterMoveCommands();
