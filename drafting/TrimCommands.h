#pragma once
// Trimming and extending: one end of a line, arc or circle moves onto a boundary (a line, circle,
// arc or point); whether the element gets shorter or longer follows from where the boundary lies.
// The end that moves is the one nearer the pick, measured on the part of the element the window
// shows.
#include "engine/DrawingWindow.h"
#include "model/DrawingModel.h"

#include <cstdint>

// The working values of the editing commands (trim and extend, and the split, corner, chamfer and
// fillet, whose second element takes the boundary's fields): one set for the program.
struct TrimCommandValues {
    EntitySlot element = -1;      // the element to adjust (the first element)
    std::uint8_t elementKind = 0; // 1 line, 2 circle, 3 arc; 0 a free point (continuous command)
    EntityBody elementBody{};     // its body as picked
    double pickX = 0, pickY = 0;  // where it was picked
    std::uint8_t boundaryKind = 0; // 0 point, 1 line, 2 circle, 3 arc (the second element)
    EntityBody boundaryBody{};     // its body; for a point only x, y
    double boundaryX = 0, boundaryY = 0; // where it was indicated
};
TrimCommandValues& TrimCommandState();
// The picked element (PickedEntity, clicked at InputX/InputY) becomes the element to adjust /
// the boundary (the second element).
void TakePickedElement(DrawingWindow& window);
void TakePickedBoundary(DrawingWindow& window);

void TrimExtendCommand(DrawingWindow& window, int event);      // 0x0600
void MultiTrimExtendCommand(DrawingWindow& window, int event); // 0x0601

// 1 when (px, py) is at least as near the second end of the line's visible piece (the part inside
// the window's client rectangle) as the first end; 0 when nearer the first end or when no part of
// the line is visible.
int NearerVisibleLineEnd(const DrawingWindow& window, double x1, double y1, double x2, double y2, double px, double py);
// 1 when (px, py) is at least as near the end-angle end of the arc's visible piece as the
// start-angle end, else 0. The visible piece is the part between window-border crossings nearest
// the point (the whole arc when no border crosses it).
int NearerVisibleArcEnd(const DrawingWindow& window, double cx, double cy, double r, double start, double end,
                        double px, double py);

void RegisterTrimCommands();
