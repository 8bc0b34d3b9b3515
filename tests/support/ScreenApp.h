#pragma once
// The Qt application on an offscreen screen of a given size, with the program's rule that keeps
// windows on the screen: the screen is made so when the test is the first of its process to need
// Qt (CTest runs each test in a process of its own); otherwise the application as it is.
#include "platform/ScreenFit.h"
#include "tests/support/QtTestApp.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

inline QApplication& AppOnScreen(int width, int height)
{
    if (!QCoreApplication::instance()) {
        const char* home = std::getenv("ZRCAD_HOME");
        const std::string config =
            (std::filesystem::path(home ? home : "/tmp") / ("screen-" + std::to_string(::getpid()) + ".json")).string();
        std::ofstream(config) << R"({"screens":[{"name":"screen","x":0,"y":0,"width":)" << width
                              << R"(,"height":)" << height << R"(,"logicalDpi":96,"logicalBaseDpi":96,"dpr":1}]})";
        setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).c_str(), 1);
    }
    QApplication& app = App();
    KeepWindowsOnScreen(app); // as the program's start does
    return app;
}
