#pragma once
// What the milling job asks of the main window around the drawing window. The main window's MILL
// panel installs it; a replay installs its own. Every member may be empty (nothing happens). The
// job's dialogs go through MillDialogs() (MillDialogHost.h).
#include <functional>

class DrawingWindow;

struct MillJobHost {
    // Maximises the drawing window.
    std::function<void(DrawingWindow&)> MaximiseWindow;
    // Enables or disables the file menu items and the file buttons.
    std::function<void(bool enabled)> SetFileCommands;
    // The main window's local-coordinates button LocalPosBtn.
    std::function<void(bool pressed, bool enabled)> SetLocalPosButton;
    // Runs the window's SaveDialog once the running handler has returned, then delivers event 7
    // with the chosen path in InputPath (an empty path for Cancel).
    std::function<void(DrawingWindow&)> OpenSaveDialogNow;
    // MillPanel() has changed: the panel shows it.
    std::function<void()> PanelChanged;
};

// The host in force.
MillJobHost& MillHost();
