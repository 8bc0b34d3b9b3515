#pragma once
// The working values of the wire-cut operation commands (closed and open contours, single
// elements, holes, coreless pockets), kept between their steps: the picked element, the click
// point K, the approach point P and the substitute point Q that an arc's opposite side gives.
#include "model/DrawingModel.h"

struct WireOperationValues {
    EntitySlot element = -1;               // the element picked at the element step
    double clickX = 0.0, clickY = 0.0;     // K, where it was picked
    double approachX = 0.0, approachY = 0.0; // P, the wire's start hole
    double substituteX = 0.0, substituteY = 0.0; // Q, used in place of P for the trace when set
    bool substitute = false;
};
WireOperationValues& WireOperationState();
