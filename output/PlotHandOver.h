#pragma once
// What the plotter thread asks of the user-interface thread: show the plot button pressed, show
// a warning, show the button released (the last request of every run). The worker appends its
// requests to one queue and calls the poster; the user-interface thread runs them in order
// (RunPlotHandOver in PlotControl.h). The program's poster queues that run on the Qt event loop;
// without one (tests, zrcmd) the queue is run by whoever waits for the plot.
#include <functional>
#include <string>
#include <vector>

struct PlotRequest {
    enum Kind { PressButton, Warning, ReleaseButton };
    Kind kind = PressButton;
    std::string text; // the warning's text
};

// Called from the worker: appends the request and calls the poster.
void PostPlotRequest(PlotRequest request);
// Takes every request waiting, in order.
std::vector<PlotRequest> TakePlotRequests();
// Whether a request waits.
bool PlotRequestsWaiting();

// Set once when the program starts, before any plot: called from the worker after each request.
std::function<void()>& PlotRequestPoster();
