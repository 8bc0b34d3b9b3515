#pragma once
// Steps 3 to 5 of the milling operations round a closed contour or a single circle (contour milling
// and compensated contour milling): the picked element (step 3), the approach point A beside it
// (step 4: a point that does not suit the element, by the milling test of IsPointOnEntity, gives
// "アプローチ点 を 変更して下さい。" and the element prompt; a circle goes to its path at once; a line
// or arc starts the walk round the outline), and the end of the walk (step 5: Esc at a branch starts
// the command again; an open or failed walk gives "輪郭が切れています。", or "輪郭が交差しています"
// when it stopped at a point the outline had passed before).
#include "model/DrawingModel.h"

class DrawingWindow;

// What the operation picked and where it enters.
struct ApproachPick {
    EntitySlot element = -1;
    double ax = 0, ay = 0;
};

// How an operation goes on from its steps.
struct ClosedContourSteps {
    const char* approachPrompt;
    void (*askElement)(DrawingWindow&);  // the element prompt, step 3
    void (*circlePath)(DrawingWindow&);  // a picked circle with its approach point
    void (*contourPath)(DrawingWindow&); // the walk closed
    void (*brokenWalk)(DrawingWindow&);  // after the warning of an open or failed walk
};

void RunClosedContourStep(DrawingWindow& window, int event, ApproachPick& pick, const ClosedContourSteps& steps);
