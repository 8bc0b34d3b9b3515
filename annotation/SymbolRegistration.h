#pragma once
// Registering a symbol (command 0x0308): the lines, circles, arcs and notes of the current page
// that lie in a window are written, relative to an origin, into a symbol file (*.ZRS); notes
// become the strokes of the stroke font, so a symbol file never holds text.
#include "engine/DrawingWindow.h"
#include "view/SymbolFile.h"

#include <vector>

// The working values of the registration, kept until the next registration.
struct SymbolRegistrationValues {
    double originX = 0.0, originY = 0.0; // the registration origin
    double cornerX = 0.0, cornerY = 0.0; // the first corner of the window
};
SymbolRegistrationValues& SymbolRegistrationState();

void RegisterSymbol(DrawingWindow& window, int event); // 0x0308

// The window's open and save dialogs set to symbol files: no file name, the symbol folder, the
// filter "ZRCAD シンボル形式(*.ZRS)|*.ZRS", the default extension "ZRS".
void PrepareSymbolDialogs(DrawingWindow& window);

// Marks (work mark, EntityState bit 5) the shown, undeleted elements of the current page that a
// symbol takes from the window [xmin, xmax] x [ymin, ymax], drawing each in yellow; every other
// slot's mark is cleared. Lines, circles and arcs that are not construction lines count when some
// part of them lies in the window (circles and arcs by samples 0.087 rad apart), notes when their
// insertion point does. Returns how many were marked.
int MarkSymbolElements(DrawingWindow& window, double xmin, double xmax, double ymin, double ymax);

// The records of the marked elements in slot order, relative to the origin: a line, circle or arc
// record each (a circle with D 0 and E 2π), a note as line records of its strokes (line type 0,
// the note's pen) at its height times the current page's dimension scale.
std::vector<SymbolRecord> MarkedElementsAsSymbol(const DrawingWindow& window, double originX, double originY);
