#pragma once
// Plot control on the user-interface thread: the plot button's logic, the plot interrupting
// function (StartPlotter) that writes WORK/PLOT.OUT and starts the plotter thread, the run of the
// thread's hand-over requests, and the HP-GL file export. The main window and zrcmd call the same
// functions; the plot button's state reaches the screen through Screen().PressButton /
// ReleaseButton (MainButton::PlotBtn).
#include <optional>
#include <string>

class DrawingWindow;

// The plot button pressed, with the active drawing window (or none): asks to stop a plot being
// sent, beeps while a stop is pending, else starts interrupting function 6 in the window.
void PlotButtonClick(DrawingWindow* active);

// Interrupting function 6: asks whether the plotter is ready, writes the plot file and starts the
// plotter thread; ends the interrupting function itself. Beeps while an ended plotter thread
// has not yet been joined.
void StartPlotter(DrawingWindow& window);

// Runs the plotter thread's requests in order (button pressed, warnings, button released; the
// last joins the finished thread). True when a request ran.
bool RunPlotHandOver();
// Whether a plotter thread exists that has not been joined.
bool PlotterAlive();
// The program's end: asks a running plot to stop, waits for the thread and drops its requests.
void StopPlotter();

// The HP-GL export of the main window's exchange menu: beeps without a drawing window, else asks
// for a *.GL file in the HPGL folder and writes the plot file of the current page there.
void HpglOutput(DrawingWindow* active);
// The file chooser of the export: the chosen path ("GL" added to a name without an extension),
// or nothing.
std::optional<std::string> ChooseHpglFile();
