#pragma once
// The whole run of the workstation from its command line: one running instance per user and data
// root. A later start hands the drawing named on its command line to the running instance and
// ends; the first start creates the main window, then every dialog form once, and runs the event
// loop. The program's main() is this function alone.
#include <QString>

#include <functional>

class TZrCadForm;

// The drawing named on the command line (argv as QApplication left it), as a full path in the
// lossless form of platform/FileNames.h: a name that is not UTF-8 reaches the file system again
// unchanged. Empty without one.
QString CommandLineFile(int argc, char* argv[]);

// Runs the workstation; the exit status. onMainWindow, when given, is called with the main window
// once it is made, before it is first shown.
int WorkstationMain(int argc, char* argv[], const std::function<void(TZrCadForm&)>& onMainWindow = {});
