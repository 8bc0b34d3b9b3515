#pragma once
// Finding what the user clicked: the element under the cursor among those the running step
// allows (PickMask), with the choice among several candidates; the intersection of the two
// elements nearest a Ctrl+click; the segment-against-box test of the selection commands; the
// candidate solutions of the tangent commands; and the in-place trim and extend of lines and arcs.
#include "model/DrawingModel.h"

#include <array>
#include <cstdint>

class DrawingView;

// A box in world coordinates: left, top, right, bottom (y up, so top >= bottom).
using WorldBox = std::array<double, 4>;

// The pick tolerance in millimetres: 16 pixels at the view's scale (16 / ViewScale × 0.28).
double PickTolerance(const DrawingView& view);

// 1 when exactly one element lies within the tolerance (PickedEntity set, the element flashed);
// 0 with a beep when none does, 0 when several do (the candidates are offered: the nearest is
// highlighted, CandidatesOffered is 1 and the cursor is the help cursor).
int PickEntity(DrawingView& view, double x, double y);

// The candidate choice while CandidatesOffered is 1.
// Right click: the next candidate is highlighted; after the last, the first again with a beep.
void NextCandidate(DrawingView& view);
// Left click: PickedEntity = the highlighted candidate; the offer ends (the window sends event 2).
void AcceptCandidate(DrawingView& view);
// Esc: as AcceptCandidate (the window sends no event).
void CancelCandidates(DrawingView& view);
// An event to the command or StartCommand: the highlight is removed and the offer ends;
// PickedEntity is left as it is.
void EndCandidateOffer(DrawingView& view);

// 1 with InputX/InputY set to the intersection of the nearest line, circle or arc with the next
// nearest that meets it (lines unbounded, arcs as whole circles); 0 with a beep otherwise.
int PickIntersection(DrawingView& view, double x, double y);

// The outcode of a point against the pick box of the last pick: 1 left, 2 right, 4 below, 8 above.
int PickOutcode(const DrawingView& view, double x, double y);

// 1 when any part of the segment lies in the box (edges included), else 0.
int SegmentTouchesBox(double x1, double y1, double x2, double y2, const WorldBox& box);

// Candidate solutions: kind 1 a line (d1, d2)-(d3, d4), kind 2 a circle centre (d1, d2) radius d3.
// A ninth solution is ignored.
void AddCandidate(DrawingView& view, int kind, double d1, double d2, double d3, double d4);
// Draws every solution in red with the inverting pen, so that drawing twice erases them.
void DrawCandidates(DrawingView& view);
// Forgets the solutions (SolutionCount 0) and puts the pen back into copy mode.
void ClearCandidates(DrawingView& view);

// Trims a line at target P (keeping the part nearer Q) when P's foot falls inside it, else
// extends the end nearer P to P. body carries the line's current ends and the slot's other body
// bytes; it is stored only when the new line is at least 0.00005 long. The line is taken off the
// screen first (EraseFromScreen: what lay beneath it shows again) and drawn afterwards; returns
// the drawing's visibility. No undo is recorded.
int TrimOrExtendLine(DrawingView& view, EntitySlot slot, double qx, double qy, double px, double py,
                     EntityBody body);
// Trims an arc or circle at the direction of P (keeping the part nearer Q) or extends the end
// nearer R to it; the slot becomes an arc. Returns the redraw's visibility. No undo is recorded.
int TrimOrExtendArc(DrawingView& view, EntitySlot slot, double qx, double qy, double rx, double ry, double px,
                    double py, EntityBody body);
