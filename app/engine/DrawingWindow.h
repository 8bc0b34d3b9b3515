#pragma once
// The whole headless state of one drawing window: its drawing and view, plus the command input
// state that the running command reads. The drawing window's Qt widget hosts one of these and
// forwards mouse, key and paint events to it; tests create one without any window.
#include "view/DrawingView.h"

class DrawingWindow : public DrawingView {
public:
    DrawingWindow(std::int32_t elementLimit, std::int32_t stringLimit) : DrawingView(elementLimit, stringLimit) {}
};
