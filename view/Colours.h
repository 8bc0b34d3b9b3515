#pragma once
// The colours of the drawing window: background, elements by class on the current page and on
// other pages, highlights, the inverting pen of temporary figures. A dark screen is CONFIG
// ScreenColor 1 (black background), a light one ScreenColor 0 (white background).
#include "model/DrawingModel.h"
#include "platform/base/Canvas.h"

class DrawingView;

namespace Colour {
inline constexpr Rgb Black{0, 0, 0};
inline constexpr Rgb White{255, 255, 255};
inline constexpr Rgb Red{255, 0, 0};
inline constexpr Rgb Yellow{255, 255, 0};
inline constexpr Rgb Olive{128, 128, 0};
inline constexpr Rgb Magenta{255, 0, 255};
inline constexpr Rgb Cyan{0, 255, 255};
inline constexpr Rgb Lime{0, 255, 0};
inline constexpr Rgb Green{0, 128, 0};
inline constexpr Rgb Blue{0, 0, 255};
inline constexpr Rgb LightCyan{64, 255, 255};
inline constexpr Rgb Teal{0, 128, 128};
inline constexpr Rgb Silver{192, 192, 192};
inline constexpr Rgb PaleGreen{192, 220, 192};
inline constexpr Rgb Navy{0, 0, 128};
inline constexpr Rgb PaleCyan{128, 255, 255};
inline constexpr Rgb Grey{128, 128, 128};
inline constexpr Rgb SkyBlue{0, 128, 255};
inline constexpr Rgb Purple{128, 0, 128};      // paper and title frame
inline constexpr Rgb OriginYArrow{0, 128, 0};  // local-origin mark
inline constexpr Rgb OriginXArrow{0, 0, 255};
inline constexpr Rgb PointNumber{255, 0, 255};
inline constexpr Rgb HoleSearchBox{255, 255, 0};
} // namespace Colour

// True when CONFIG ScreenColor is 1 (black background).
bool DarkScreen();
// Black on a dark screen, white on a light one.
Rgb BackgroundColour();
// The grid dots: white on a dark screen, black on a light one.
Rgb GridColour();
// The pen mode of temporary figures: exclusive-or on a dark screen, not-exclusive-or on a light one.
PenMode InvertingPenMode();

// The colour of a slot as commands restore it: on the current page the trap mark (red), then
// line type 6 for points, lines, circles, arcs and ellipses (magenta), then the class colour;
// on other pages the dimmed class colour.
Rgb EntityColor(const DrawingView& view, EntitySlot slot);
// The colour of a slot in the page redraw: EntityColor, except that on the current page a line
// or arc with a contour mark (state bits 3-4) is red for mark 1 and yellow for mark 2, over
// everything else, and a point is never magenta (points are drawn as line type 0).
Rgb RedrawColor(const DrawingView& view, EntitySlot slot);
// The colour in which an add function draws a new element of kind (line type 6: magenta for lines,
// circles, arcs and ellipses).
Rgb AddedEntityColor(std::uint8_t kind, int lineType);
// The highlight of a picked slot: yellow on the current page, olive on another.
Rgb HighlightColor(const DrawingView& view, EntitySlot slot);
