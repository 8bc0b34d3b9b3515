#pragma once
// The symbol commands of tool group 3: placing symbols from symbol files (*.ZRS), moving,
// resizing, turning and rotating placed symbols, placing symbols where symbols of other pages
// stand, replacing one symbol by another, and exploding a symbol into lines, circles and arcs.
// Registering a symbol file is SymbolRegistration.h.
//
// A placed symbol (kind 4) keeps f64 x, y, angle (radians) and scale at body offsets 0, 8, 16,
// 24 and the string index of its name at 32: a file name relative to the symbol folder (as a rule
// ending in ".ZRS"), opened again with SymbolPath whenever it is needed.
#include "engine/DrawingWindow.h"

#include <cstdint>
#include <optional>
#include <string>

// The values the symbol commands keep for the life of the program.
struct SymbolCommandValues {
    double placeAngle = 0.0;      // PlaceSymbolCommand's last angle, radians
    double lastScale = 1.0;       // ResizeSymbolCommand's last scale
    double changedAngle = 0.0;    // RotateSymbolCommand's last angle, radians
    std::string name;             // the symbol being placed (Shift-JIS)
    std::string referenceName;    // the reference symbol of a quote, the old name of a replace
    EntitySlot movingSymbol = -1; // RepositionSymbolCommand's symbol
};
SymbolCommandValues& SymbolCommandState();

void PlaceSymbolCommand(DrawingWindow& window, int event);         // 0x0300
void RepositionSymbolCommand(DrawingWindow& window, int event);    // 0x0301
void ResizeSymbolCommand(DrawingWindow& window, int event);        // 0x0302
void RotateSymbolCommand(DrawingWindow& window, int event);        // 0x0303
void TurnSymbolCommand(DrawingWindow& window, int event);          // 0x0304
void PlaceSymbolAtSymbolCommand(DrawingWindow& window, int event); // 0x0305
void ReplaceSymbolCommand(DrawingWindow& window, int event);       // 0x0306
void ExplodeSymbol(DrawingWindow& window, int event);              // 0x0307

// The symbol name of a file chosen in a dialog (a path as the file system spells it): its path
// relative to the symbol folder, parts joined with "\", in Shift-JIS with the letters a-z upper
// case. Nothing for a file outside the symbol folder or a name Shift-JIS cannot spell.
std::optional<std::string> SymbolNameFromPath(const std::string& path);

// The handler of a symbol command id (0x0300-0x0308), or nullptr.
CommandHandler FindSymbolCommand(std::uint16_t id);
// Puts the command table entries of the nine symbol commands (0x0300-0x0308) in place.
void RegisterSymbolCommands();
