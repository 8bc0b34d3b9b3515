#pragma once
// Editing two elements where they meet: cutting an element in two at another element or a point,
// trimming or extending two elements to their corner, and joining them by a chamfer of a typed
// size or a fillet arc of a typed radius chosen among every possible one.
#include "engine/DrawingWindow.h"
#include "drafting/CornerGeometry.h"
#include "drafting/TangentCircleCentres.h"
#include "model/DrawingModel.h"

// The working values beyond the trim commands' (TrimCommandState: the first element, and the
// second in the boundary's fields): one set for the program.
struct CornerCommandValues {
    EntitySlot second = -1;                      // the second element
    EntityHeader firstHeader = 0, secondHeader = 0; // both as picked (chamfer, fillet)
    int crossings = 0;                           // CornerCommand: the intersections found
    PlanePoint crossing[2];
    double lastChamferSize = 10.0;  // offered at the next chamfer; replaced by every size accepted
    double lastFilletRadius = 10.0; // offered at the next fillet; replaced by every radius accepted
    double size = 0.0;              // the running chamfer's size or fillet's radius
    ChamferSolutionList chamfers;   // the chamfers offered
    CentreList fillets;             // the fillet centres offered
};
CornerCommandValues& CornerCommandState();

void SplitElementCommand(DrawingWindow& window, int event); // 0x0602
void CornerCommand(DrawingWindow& window, int event);       // 0x0603
void ChamferCommand(DrawingWindow& window, int event);      // 0x0604
void FilletCommand(DrawingWindow& window, int event);       // 0x0605

void RegisterCornerCommands();
