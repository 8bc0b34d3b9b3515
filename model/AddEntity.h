#pragma once
// The add functions through which commands, importers and script calls create elements. Each
// appends one slot at EntityCount on CurrentPage with the current pen (and, except for
// dimensions, the current line type), and when its draw flag is set has the window draw the new
// element at once (DrawingModel::DrawAddedEntity) and keeps the answer as the shown bit. They
// neither record undo nor mark the drawing modified: the calling command does both.
//
// Every function returns the new slot, or -1 when nothing was added:
// - a full table (EntityCount >= ElementLimit) shows the data-limit message (WarnDataLimit) at
//   every attempt;
// - the geometric rejections are silent: a line shorter than 0.0001, a circle or arc radius below
//   0.0001, an arc whose start is not below its end or whose span exceeds 2π; values that are not
//   numbers fail these tests too.
#include "model/DrawingModel.h"

#include <cstdint>
#include <span>
#include <string_view>

// Beep and the message box "データ量が設定値を超えました" (caption "_SystemMessage", exclamation icon).
void WarnDataLimit(DrawingModel& m);

EntitySlot AddPoint(DrawingModel& m, bool draw, double x, double y);
// A point of an imported file: solid whatever the current line type, as a file's points carry none.
EntitySlot AddSolidPoint(DrawingModel& m, bool draw, double x, double y);
EntitySlot AddLine(DrawingModel& m, bool draw, double x1, double y1, double x2, double y2);
// Stored with start angle 0 and end angle 2π.
EntitySlot AddCircle(DrawingModel& m, bool draw, double cx, double cy, double radius);
// Angles in radians, counter-clockwise from start to end. While the end angle is above 2π both
// angles are lowered by 2π, so that a stored arc always has start < end <= 2π.
EntitySlot AddArc(DrawingModel& m, bool draw, double cx, double cy, double radius, double start, double end);
// The symbol file name goes through AddString; its index (-1 for an empty name or a full string
// table) is stored at body offset 32.
EntitySlot AddSymbol(DrawingModel& m, std::string_view name, bool draw, double x, double y, double angle,
                     double scale);
// A whole ellipse has start 0 and end 2π.
EntitySlot AddEllipse(DrawingModel& m, bool draw, double cx, double cy, double rotation, double firstSemiAxis,
                      double secondSemiAxis, double start, double end);
// kind 16..24 (any other kind adds nothing); line type 0, slant from SlantSwitch; the body is
// copied whole.
EntitySlot AddDimension(DrawingModel& m, std::uint8_t kind, bool draw, const EntityBody& body);
// kind 32..37 (any other kind adds nothing); current line type, slant from SlantSwitch; the body
// is copied whole.
EntitySlot AddNote(DrawingModel& m, std::uint8_t kind, bool draw, const EntityBody& body);

// Chains of curve and hatch slots, as the curve and hatching commands store them: consecutive
// slots on CurrentPage with the current line type and pen, each holding as many points (8) or
// segments (4) as it can and its count in the header, every slot but the last with the chain bit
// (bit 28) set, every slot's shown bit set. All or nothing: when the table fills on the way, the
// slots written are taken back, the data-limit message is shown and the result is -1. An empty
// list adds nothing (-1). Nothing is drawn: the caller draws the chain from its first slot.
//
// The points of a curve, stored as floats.
EntitySlot AddCurveChain(DrawingModel& m, std::span<const double> x, std::span<const double> y);
// The segments of a hatching, stored as floats.
struct HatchSegment {
    double x1, y1, x2, y2;
};
EntitySlot AddHatchChain(DrawingModel& m, std::span<const HatchSegment> segments);
