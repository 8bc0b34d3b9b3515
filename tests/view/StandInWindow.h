#pragma once
// A stand-in for the engine's drawing window in view tests: a bare view with the members that the
// page redraw, the rubber bands and the view commands take through WindowRef, at the engine's
// start values; and an 800 x 600 one on a recording canvas.
#include "core/Settings.h"
#include "model/Pages.h"
#include "platform/base/RecordingCanvas.h"
#include "platform/base/ScriptedServices.h"
#include "view/DrawingView.h"
#include "view/RubberBands.h"

#include <array>
#include <cstdint>

struct StandInWindow : DrawingView {
    StandInWindow() : DrawingView(1000, 299) {}
    std::int32_t DragKind = 0, InterruptDragKind = 0, SuspendedDragKind = 0, InputFlags = 0, InterruptStep = 0;
    double ConstructionAngle = 0;
    std::int16_t InputPointCount = 0;
    struct {
        std::array<double, 4> x{}, y{};
    } InputPointList;
    std::uint8_t ShowPointToolPath = 0;
    std::array<double, 4> HoleSearchBox{-50000, 50000, -50000, 50000};
};

// 800 x 600 at scale 1 on a recording canvas, page 0 current, with scripted user services and the
// settings and the rubber bands reset.
struct RecordedWindow {
    ScopedServices scoped;
    StandInWindow w;
    RecordingCanvas canvas{800, 600};

    RecordedWindow()
    {
        ResetSettings();
        ResetRubberBands();
        w.canvas = &canvas;
        w.ViewScale = 1.0;
        SetClientSize(w, 800, 600);
        InitPage(w, 0);
    }
};
