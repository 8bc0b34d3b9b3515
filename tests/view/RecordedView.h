#pragma once
// An 800 x 600 drawing window's view at scale 1 on a recording canvas, page 0 current, with
// scripted user services and the settings and the rubber bands' kept states reset.
#include "core/CommandState.h"
#include "core/Settings.h"
#include "model/Pages.h"
#include "platform/base/RecordingCanvas.h"
#include "tests/support/ScriptedServices.h"
#include "view/DrawingView.h"

struct RecordedView {
    ScopedServices scoped;
    DrawingView w{1000, 299};
    RecordingCanvas canvas{800, 600};

    RecordedView()
    {
        ResetSettings();
        ResetCommandStates();
        w.canvas = &canvas;
        w.ViewScale = 1.0;
        SetClientSize(w, 800, 600);
        InitPage(w, 0);
    }
};
