#pragma once
// The one Qt application object of a test program, made on first use (before any widget) and never
// destroyed: the pointing devices that synthetic mouse events create must not outlive Qt's own
// statics at exit.
#include <QApplication>

inline QApplication& App()
{
    static int argc = 1;
    static char name[] = "zrcad-test";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}
