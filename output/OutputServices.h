#pragma once
// The printing and plotting side as the main window and the page manager see it
// (Neighbours().output). Printing shows the print preview window or prints the current page
// through the print host that the program installs (the preview form and its printer); without
// a host (a build without windows) printing beeps. Plotting writes the plot file and starts the
// plotter thread (PlotControl.h); the HP-GL export writes the plot file (PlotFile.h).
#include "engine/NeighbourServices.h"

#include <functional>

class DrawingWindow;

// How the program shows the preview and prints: set by the program's start of the windows.
struct PrintHost {
    // Shows the preview of the window's current page modally; its closing ends the
    // interrupting function.
    std::function<void(DrawingWindow&)> showPreview;
    // Prints the current page to the preview's printer without showing the preview.
    std::function<void(DrawingWindow&)> printPage;
};
PrintHost& PrintDialogs();

class ZrOutputServices : public OutputServices {
public:
    void StartPlotter(DrawingWindow& window) override;
    bool WritePlotFile(DrawingWindow& window, const std::string& path, bool hpglOnly) override;
    void ShowPrintPreview(DrawingWindow& window) override;
    void PrintPage(DrawingWindow& window) override;
};

// The program's start: installs the output services in Neighbours().
void RegisterOutputServices();
