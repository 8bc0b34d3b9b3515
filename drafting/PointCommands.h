#pragma once
// The point commands of tool group 0: a point at a coordinate, at an offset from a reference
// point, at the intersection of two elements, at the defining points of an element, at equal
// divisions of an element; deleting and highlighting every point of the current page.
#include "engine/DrawingWindow.h"
#include "model/DrawingModel.h"

// The working values of the point commands: one set for the program.
struct PointCommandValues {
    double referenceX = 0.0, referenceY = 0.0; // RelativePointCommand
    EntitySlot firstElement = -1;              // IntersectionPointCommand
    EntitySlot divided = -1;                   // DivisionPointsCommand: the element to divide
    int divisionCount = 2;                     // the last accepted division count
};
PointCommandValues& PointCommandState();

void PointCommand(DrawingWindow& window, int event);              // 0x0000
void RelativePointCommand(DrawingWindow& window, int event);      // 0x0001
void IntersectionPointCommand(DrawingWindow& window, int event);  // 0x0002
void DefinitionPointsCommand(DrawingWindow& window, int event);   // 0x0003
void DivisionPointsCommand(DrawingWindow& window, int event);     // 0x0004
void DeleteAllPointsCommand(DrawingWindow& window, int event);    // 0x0005
void HighlightPointsCommand(DrawingWindow& window, int event);    // 0x0006

void RegisterPointCommands();
