#pragma once
// What the steps of the dimension commands share: the placement step, the pick of an element into
// the DimensionPick record, the element's geometry and the messages.
#include "engine/DrawingWindow.h"
#include "drafting/DimensionPick.h"
#include "view/Transforms.h" // WorldPoint

inline constexpr const char* kPlacementPrompt = "寸法配置位置を指示して下さい。";
inline constexpr const char* kNoDistanceMessage = "二つの要素に距離はありません。";
inline constexpr const char* kOtherElementMessage = "違う要素を選択して下さい。";
inline constexpr const char* kRadiusOnlyMessage = "対象は半径寸法のみです。";

// The placement step: prompt "寸法配置位置を指示して下さい。", no pick, typed coordinates and right
// click.
void AskPlacement(DrawingWindow& window);
// The placement point: events 0 and 1 give (InputX, InputY); any other event beeps (false).
bool TakePlacement(DrawingWindow& window, int event, WorldPoint& placement);

// Element n (1 or 2) of the DimensionPick from a pick (event 2) or a Ctrl+click (event 3): true
// when recorded. Events 0 and 1 are ignored; any other event beeps.
bool TakeDimensionElement(DrawingWindow& window, int n, int event);

// The geometry of a picked element's body: first point (a point, a symbol's insertion point, an
// ellipse's or circle's centre), a line's end points, a circle's or arc's radius.
WorldPoint FirstPoint(const DimensionElement& element);
WorldPoint LineStart(const DimensionElement& element);
WorldPoint LineEnd(const DimensionElement& element);
double ElementRadius(const DimensionElement& element);
WorldPoint PickedAt(const DimensionElement& element); // where it was picked

// Kinds by what the commands measure on them: a point, symbol or ellipse by one point; a circle or
// an arc as its whole circle.
bool IsPointLike(std::uint8_t kind);
bool IsCircleLike(std::uint8_t kind);

// The slot's kind when it is a valid slot, else 255.
std::uint8_t PickedKind(const DrawingWindow& window, EntitySlot slot);
