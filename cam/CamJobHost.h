#pragma once
// What a CAM job (wire cut or milling) asks of the main window around the drawing window. Each
// machine's tab installs the host of its job; a replay installs its own. Every member may be empty
// (nothing happens).
#include <functional>

class DrawingWindow;

struct CamJobHost {
    // Maximises the drawing window.
    std::function<void(DrawingWindow&)> MaximiseWindow;
    // The job has started (false) or ended (true), its state (CamMode) already set: the file menu
    // items and the new, open, print, plot, store and recall buttons follow it (the main window
    // decides them from the job's state in its one refresh of its commands).
    std::function<void(bool enabled)> SetFileCommands;
    // The main window's local-coordinates button LocalPosBtn.
    std::function<void(bool pressed, bool enabled)> SetLocalPosButton;
    // Runs the window's SaveDialog once the running handler has returned, then delivers event 7
    // with the chosen path in InputPath (an empty path for Cancel).
    std::function<void(DrawingWindow&)> OpenSaveDialogNow;
    // The tab's state has changed: the tab shows it.
    std::function<void()> PanelChanged;
};
