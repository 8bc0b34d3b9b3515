#pragma once
// Every window the program shows keeps its frame, title bar included, on the screen it opens on:
// a dialog placed beside the main window, or one taller than a small screen, would otherwise open
// with its title bar above the screen's top edge, where it cannot be moved.
#include <QMargins>
#include <QRect>

class QApplication;
class QWidget;

// The frame moved (and, where it is larger, shrunk) to lie within the available area. A frame
// that cannot shrink to fit keeps its top and left edges on the screen. minimum: the smallest size
// the window takes.
QRect FrameOnScreen(QRect frame, QRect available, QSize minimum);

// Fits a top-level window as it is shown; margins: its frame's width on each side, the title bar
// estimated where the window system has not framed the window yet.
void FitWindowOnScreen(QWidget& window);

// Fits every top-level window (dialogs, message boxes, the main window) each time it is shown. A
// dialog or message box that was not moved on purpose opens centred over the window it belongs to
// (its parent's), then kept on the screen. A dialog that cannot be made small enough for the
// screen it opens on as it is laid out shows its controls in a scroll area of its own from then on.
void KeepWindowsOnScreen(QApplication& app);
