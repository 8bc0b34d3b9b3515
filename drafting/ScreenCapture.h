#pragma once
// The screen capture of the editing group: a rectangle of the drawing window, given by two
// diagonal corners, goes to the clipboard as a 16-colour or a black-and-white bitmap.
#include "engine/DrawingWindow.h"

inline constexpr const char* kCaptureColourQuestion = "標準は１６色ですが、白黒に減色しますか。";

// The working values of the capture: the first corner, kept between its steps.
struct ScreenCaptureValues {
    double cornerX = 0.0, cornerY = 0.0;
};
ScreenCaptureValues& ScreenCaptureState();

// The pixel rectangle of two corners in drawing coordinates: the smaller pixel x and y make the
// top-left, the larger the bottom-right corner (excluded), clipped to the canvas. Empty (right <=
// left or bottom <= top) when nothing of it is on the screen or it has no width or height.
struct CaptureRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool Empty() const { return right <= left || bottom <= top; }
};
CaptureRect CapturePixels(const DrawingWindow& window, double x1, double y1, double x2, double y2);

void ScreenCaptureCommand(DrawingWindow& window, int event); // 0x0610

void RegisterScreenCaptureCommands();
