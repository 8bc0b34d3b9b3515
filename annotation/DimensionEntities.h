#pragma once
// The bodies of dimension entities (kinds 16 to 24) as the dimension commands write them, and the
// two fixed sequences every dimension command goes through: adding a new dimension and changing
// one in place.
//
// Each body writer starts from a zeroed body and writes exactly the fields of its kind: floats for
// points, directions and lengths, a double for the measured value, -1 in every text field (the
// adding sequence stores the texts). Every other byte stays 0, so the same dimension always gives
// the same bytes and nothing past the stored size of the kind carries data.
#include "engine/DrawingWindow.h"
#include "model/DrawingModel.h"
#include "platform/base/Canvas.h"
#include "view/Transforms.h" // WorldPoint

#include <cstdint>
#include <initializer_list>
#include <string>

// Kinds 16 (linear) and 17 (chamfer): 0/4 placement point, 8/12 first and 16/20 second measured
// point, 24/28 unit direction of the extension lines (for a chamfer the direction from the first
// to the second end), 32 value (f64), 40 value text, 44/48 upper and lower tolerance texts.
EntityBody LinearDimensionBody(WorldPoint placement, WorldPoint first, WorldPoint second, WorldPoint direction,
                               double value);
// Kinds 18 (radius) and 19 (diameter): 0/4 placement point, 8/12 centre, 16 radius, 20 shortened
// extension (0 = none), 24 value (f64: the radius or the diameter), 32 value text, 36/40
// tolerance texts.
EntityBody RadiusDimensionBody(WorldPoint placement, WorldPoint centre, double radius, double shortened, double value);
// Kind 20 (angle, arc length): 0/4 placement point on the dimension arc, 8/12 vertex or centre,
// 16/20 start and end angle (radians), 24/28 where the two radial extension lines begin (distance
// from the vertex), 32 value (f64: degrees or the length), 40 value text, 44/48 tolerance texts.
EntityBody AngleDimensionBody(WorldPoint placement, WorldPoint centre, double startAngle, double endAngle,
                              double firstExtension, double secondExtension, double value);
// A kind-20 body measures the length of an arc, not an angle, when its value is that length: both
// extension starts are the radius and the value is the radius times the sweep, where the sweep in
// degrees is not the value as well. Any other kind-20 body measures an angle.
bool IsArcLengthBody(const EntityBody& body);
// Kind 21 (coordinate): 0/4 placement point, 8/12 dimensioned point, 16 X text, 20 Y text.
EntityBody CoordinateDimensionBody(WorldPoint placement, WorldPoint point);
// Kind 22 (automatic): 0/4 text anchor, 8/12 dimensioned point, 16/20 bend of the leader, 24 text
// length, 28 value (f64), 36 value text, 40/44 tolerance texts. The leader's direction is carried
// in the header's line-type bits, not in the body.
EntityBody LeaderDimensionBody(WorldPoint anchor, WorldPoint point, WorldPoint bend, double textLength, double value);
// Kinds 23 (vertical base line) and 24 (horizontal base line): 0/4 anchor (for 23 the point's x
// and the placement's y, for 24 the placement's x and the point's y), 8/12 dimensioned point,
// 24 distance to the base line (f32) and 28 the same (f64), 36 value text, 40/44 tolerance texts.
EntityBody BaselineDimensionBody(WorldPoint anchor, WorldPoint point, double distance);

// The value text of a dimension: its number (FormatDimensionValue) with the kind's prefix or
// suffix, Shift-JIS bytes.
inline constexpr const char* kChamferPrefix = "C";
inline constexpr const char* kRadiusPrefix = "R";
inline constexpr const char* kDiameterPrefix = "\x83\xD3";  // φ
inline constexpr const char* kDegreeSuffix = "\xDF";        // ﾟ (half-width)
inline constexpr const char* kArcLengthPrefix = "\x8C\xCA"; // 弧
inline constexpr const char* kCoordinateXPrefix = "X";
inline constexpr const char* kCoordinateYPrefix = "Y";

// Adding a dimension. When the table is full: WarnDataLimit and -1. Otherwise the texts are stored
// (AddString) into the kind's text fields in order, the remaining text fields (the tolerances)
// set to -1; a kind-16 body is centred (CentreDimensionText on the first text) when
// DimSetCenterBtn is down; AddDimension appends and draws it; its undo record (operation 0) and,
// when that was written, the end of the undo group. A full string table leaves -1 in a text field
// and the dimension is added all the same. The new slot.
EntitySlot AddDimensionEntity(DrawingWindow& window, std::uint8_t kind, EntityBody body,
                              std::initializer_list<std::string> texts);

// The adding sequence of one automatic (kind-22) dimension: as AddDimensionEntity with the value
// text, the leader's direction (0 right, 1 up, 2 left, 3 down) in the header's line-type bits, and
// no undo record: the caller records it and ends one undo group for all the dimensions it adds.
EntitySlot AddLeaderDimensionEntity(DrawingWindow& window, int direction, const EntityBody& body,
                                    const std::string& text);

// Changing a dimension in place. Begin erases it (drawn in the background colour) and writes its
// undo record (operation 2, changed) with the end of the undo group when written; the caller
// then changes its header or body; End draws it again in its colour (EntityColor), or in the given
// colour, and keeps whether it was visible.
void BeginDimensionChange(DrawingWindow& window, EntitySlot slot);
void EndDimensionChange(DrawingWindow& window, EntitySlot slot);
void EndDimensionChange(DrawingWindow& window, EntitySlot slot, Rgb colour);
