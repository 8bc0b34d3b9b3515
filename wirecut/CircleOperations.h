#pragma once
// The wire-cut operations on single elements: a circle cut from an approach point (used by the
// closed contour command for a picked circle and by the automatic holes), the single-element
// command that cuts one line, circle or arc along its own geometry, and the automatic holes that
// cut every small circle on screen nearest first as one operation.
//
// A circle is entered at E, the point of the circle in the direction of the approach point P from
// the centre (in the direction StartAngle when P is the centre), by a straight or (ArcLeadIn) an
// arc lead-in with compensation (the straight way where the wire cannot turn from the way to the
// arc onto it); it is cut round to the stop point S, StopLength short of E, then on to E or past it
// by the over-cut to O (as far as the way back from O keeps clear of the circle), and back to P. The wire runs counter-clockwise when it
// keeps the circle's inside on its left (P inside and cut to the left, or P outside and cut to the
// right), clockwise otherwise.
#include "engine/CommandTypes.h"
#include "model/DrawingModel.h"
#include "wirecut/CutOffProgram.h"

#include <optional>

class DrawingWindow;

// Writes the circle into the main program (opening, blocks B to F, tracks); returns the cut length
// 2·pi·r + 2·|PE|. The wire ends at P, or where it stands when it does not return (ParmRetCancel:
// at E or O; ParmEsc as well: at S). The over-cut is cut as far as it fits, as CircleRefusal judges
// it (`slot` is the circle's own).
double WriteCircleNc(DrawingWindow& window, EntitySlot slot, double cx, double cy, double r, double px, double py);
// The circle's cut-off program (CutOffProgram.h, written with centre words and the rapid track of
// its positioning): the straight lead-in with the other compensation to E, or to a point ahead of E
// on what the main program has cut, the stop part cut backwards to S, and the way back to P; none
// where the control could follow none.
std::optional<CutOffPlan> PlanCircleCutOff(DrawingWindow& window, EntitySlot slot, double cx, double cy, double r,
                                           double px, double py);

// Why the circle cannot be cut from P, or null when it can: kWireArcTooSmall when the compensated
// wire does not fit in the hole; kWireInterferes when the stop piece and the over-cut go round it
// once or more; kWireApproachTooClose when the wire's way in or back (from E or S) crosses the circle
// or comes nearer to it than the wire's offset (see WireClearance.h), or the control cannot turn
// the wire from the straight way in onto the circle; and the program as written (with the over-cut
// that fits) must pass the gate (cam/ProgramGate.h): the control runs every arc of it as meant, and
// the ways in and out keep clear of every other element drawn on the page but a circle round P
// (WireKeepClear; `slot` is the circle's own).
const char* CircleRefusal(DrawingWindow& window, EntitySlot slot, double cx, double cy, double r, double px, double py);

// Command 0x0902: one picked line, circle or arc cut along itself, without compensation, from the
// end nearer the click (a circle from its rightmost point, counter-clockwise when clicked inside).
void WireSingleElementCommand(DrawingWindow& window, int event);
// Command 0x0903: after yes, every circle of a shown page that was on screen at the last redraw,
// not deleted and of a diameter up to AutoMaxDiameter, cut nearest first from (0, 0), each from its
// centre or from ParmApDlt inside the circle in the direction StartAngle; one operation for all.
// At most kMaxHoleCandidates circles (in slot order) are cut; a beep tells that more were found.
void WireHoleCommand(DrawingWindow& window, int event);

inline constexpr int kMaxHoleCandidates = 2000;

inline constexpr const char* kSingleElementPrompt = "加工する単要素（直線＆円＆円弧）を選択して下さい。";
inline constexpr const char* kHoleQuestion = "自動穴加工実行してよいですか？ ｙ/ｎ";
inline constexpr const char* kHolesAgain = "自動穴加工すでに実行済みです再度実行しますか？";
inline constexpr const char* kNoHoles = "対象穴が検索できません。";
