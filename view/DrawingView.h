#pragma once
// The view half of a drawing window: the drawing it shows plus the pan, scale, clip rectangle,
// scale-dependent sizes and the canvas the drawers paint on.
#include "model/DrawingModel.h"

class Canvas;

class DrawingView : public DrawingModel {
public:
    DrawingView(std::int32_t elementLimit, std::int32_t stringLimit) : DrawingModel(elementLimit, stringLimit) {}

    Canvas* canvas = nullptr; // the surface the drawers paint on
};
