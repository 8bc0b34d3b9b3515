#pragma once
// The note commands of tool group 5: plain notes (kind 32) at a position, at a typed angle, and
// leader notes (kind 33) from a lead-out point on an element; changing the text, size and angle
// of notes, moving any annotation by its first point, and giving every note of the page the
// current note size. Arrows and balloons are ArrowCommands.h.
//
// Bodies (f32 values in millimetres and radians, texts as string indices, every other byte 0):
//   32 note:        0/4 position, 8 angle, 12 height, 16 text
//   33 leader note: 0/4 note position, 8/12 lead-out point, 16 text
//   34-36 arrows:   0/4 end point, 8/12 arrowhead, 16/20 and 24/28 bends
//   37 balloon:     0/4 centre, 8/12 arrowhead, 16 radius, 20 text, 24 second text
// The first point (0/4) of every annotation is the one a move moves.
#include "engine/DrawingWindow.h"

#include <cstdint>
#include <string>

// The values the note, arrow and balloon commands keep for the life of the program.
struct NoteCommandValues {
    double noteAngle = 0.0;        // AngledNoteCommand's last angle, radians
    double changedAngle = 0.0;     // ChangeNoteAngleCommand's last angle, degrees
    double balloonDiameter = 10.0; // the last balloon diameter
    double x = 0.0, y = 0.0;       // the note position, the balloon's centre
    double leadX = 0.0, leadY = 0.0; // the lead-out point, the arrowhead point
    double bendX[2] = {0.0, 0.0}, bendY[2] = {0.0, 0.0}; // the bends of an arrow, in entry order
    EntitySlot changing = -1;      // the element being changed or moved
};
NoteCommandValues& NoteCommandState();

void NoteCommand(DrawingWindow& window, int event);               // 0x0500
void AngledNoteCommand(DrawingWindow& window, int event);         // 0x0501
void LeaderNoteCommand(DrawingWindow& window, int event);         // 0x0502
void ChangeNoteTextCommand(DrawingWindow& window, int event);     // 0x0509
void ChangeNoteSizeCommand(DrawingWindow& window, int event);     // 0x050A
void ChangeNoteAngleCommand(DrawingWindow& window, int event);    // 0x050B
void MoveNoteCommand(DrawingWindow& window, int event);           // 0x050C
void ChangeAllNoteSizesCommand(DrawingWindow& window, int event); // 0x050D

// Where a leader or an arrow touches the element in `slot`, seen from the point (px, py):
// a line's foot of the perpendicular on its infinite line (a line whose ends coincide gives that
// end), the point of a circle's or arc's circle in the direction from the centre toward P (for an
// arc also outside its span), the reference point of a point, symbol or ellipse. False, (x, y)
// untouched, for any other kind or an invalid slot.
bool EntityTouchPoint(const DrawingWindow& window, EntitySlot slot, double px, double py, double& x, double& y);

// The handler of a note, arrow or balloon command id (0x0500-0x050D), or nullptr.
CommandHandler FindNoteCommand(std::uint16_t id);
// Puts the command table entries of the fourteen commands of group 5 in place.
void RegisterNoteCommands();
