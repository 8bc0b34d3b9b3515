#pragma once
// What the wire-cut job asks of the main window around the drawing window. The main window's CUT
// panel installs it; a replay installs its own. Every member may be empty (nothing happens; an
// empty RunCutOpenDialog counts as Cancel).
#include <functional>

class DrawingWindow;

struct WireJobHost {
    // Shows the post and condition dialog modally; true for OK (the post is then loaded and
    // CutPostName and CutCondition are set).
    std::function<bool(DrawingWindow&)> RunCutOpenDialog;
    // Maximises the drawing window.
    std::function<void(DrawingWindow&)> MaximiseWindow;
    // Enables or disables the file menu items and the new, open, print, plot, store and recall
    // buttons.
    std::function<void(bool enabled)> SetFileCommands;
    // The main window's local-coordinates button LocalPosBtn.
    std::function<void(bool pressed, bool enabled)> SetLocalPosButton;
    // Runs the window's SaveDialog once the running handler has returned, then delivers event 7
    // with the chosen path in InputPath (an empty path for Cancel).
    std::function<void(DrawingWindow&)> OpenSaveDialogNow;
    // CutPanel() has changed: the panel shows it.
    std::function<void()> PanelChanged;
};

// The host in force.
WireJobHost& JobHost();
