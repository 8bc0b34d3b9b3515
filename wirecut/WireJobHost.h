#pragma once
// What the wire-cut job asks of the main window around the drawing window: what every CAM job
// asks (CamJobHost) and the post and condition dialog. The main window's CUT panel installs it; a
// replay installs its own. Every member may be empty (nothing happens; an empty RunCutOpenDialog
// counts as Cancel).
#include "cam/CamJobHost.h"

struct WireJobHost : CamJobHost {
    // Shows the post and condition dialog modally; true for OK (the post is then loaded and
    // CutPostName and CutCondition are set).
    std::function<bool(DrawingWindow&)> RunCutOpenDialog;
};

// The host in force.
WireJobHost& JobHost();
