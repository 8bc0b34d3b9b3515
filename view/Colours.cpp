/*
 * Picks the drawing window's colours from the screen setting and from each slot's header and
 * state. Entity kinds fall into four colour classes. Each class has one colour for the current
 * page and a dimmed one for other pages, both chosen by DarkScreen. EntityColor and RedrawColor
 * share SlotColour, which applies its overrides in a fixed order before falling back to the class
 * colour.
 */
#include "view/Colours.h"

#include "core/Settings.h"
#include "model/EntityStore.h"
#include "view/DrawingView.h"

bool DarkScreen() { return Settings().ScreenColor == 1; }

Rgb BackgroundColour() { return DarkScreen() ? Colour::Black : Colour::White; }

Rgb GridColour() { return DarkScreen() ? Colour::White : Colour::Black; }

PenMode InvertingPenMode() { return DarkScreen() ? PenMode::Xor : PenMode::NotXor; }

namespace {

enum class ColourClass { Geometry, Symbol, CurveOrHatch, Text };

// Symbols are tested before chains, so a symbol kind never reaches IsChainKind; any kind not
// matched by the three tests is Geometry.
ColourClass ClassOf(std::uint8_t kind)
{
    if (kind == KindSymbol) return ColourClass::Symbol;
    if (IsChainKind(kind)) return ColourClass::CurveOrHatch;
    if (IsDimensionKind(kind) || IsAnnotationKind(kind)) return ColourClass::Text;
    return ColourClass::Geometry;
}

Rgb CurrentPageColour(ColourClass c, bool dark)
{
    switch (c) {
    case ColourClass::Geometry: return dark ? Colour::Cyan : Colour::Black;
    case ColourClass::Symbol: return dark ? Colour::Lime : Colour::Green;
    case ColourClass::CurveOrHatch: return dark ? Colour::Blue : Colour::LightCyan;
    case ColourClass::Text: return dark ? Colour::White : Colour::Blue;
    }
    return Colour::Black;
}

Rgb OtherPageColour(ColourClass c, bool dark)
{
    switch (c) {
    case ColourClass::Geometry: return dark ? Colour::Teal : Colour::Silver;
    case ColourClass::Symbol: return dark ? Colour::Green : Colour::PaleGreen;
    case ColourClass::CurveOrHatch: return dark ? Colour::Navy : Colour::PaleCyan;
    case ColourClass::Text: return dark ? Colour::Grey : Colour::SkyBlue;
    }
    return Colour::Silver;
}

bool IsConstructionColoured(std::uint8_t kind, bool withPoints)
{
    return (withPoints && kind == KindPoint) || kind == KindLine || kind == KindCircle || kind == KindArc ||
           kind == KindEllipse;
}

// An invalid slot gets the current-page geometry colour. The order of the checks sets priority:
// another page beats everything, then the redraw contour mark, then the trap, then construction
// line type. For example, a trapped line on another page shows the dimmed geometry colour, not
// red.
Rgb SlotColour(const DrawingView& view, EntitySlot slot, bool redraw)
{
    if (!ValidSlot(view, slot)) return CurrentPageColour(ColourClass::Geometry, DarkScreen());
    const EntityHeader h = view.EntityHeaders[static_cast<std::size_t>(slot)];
    const EntityState state = view.EntityStates[static_cast<std::size_t>(slot)];
    const std::uint8_t kind = HeaderKind(h);
    const bool dark = DarkScreen();
    if (HeaderPage(h) != view.CurrentPage) return OtherPageColour(ClassOf(kind), dark);
    if (redraw && (kind == KindLine || kind == KindArc)) {
        // The mark is state bits 3-4: a state of 0x08 gives mark 1 (red), and 0x18 gives mark 3
        // (yellow).
        const unsigned mark = (state >> 3) & 3u;
        if (mark == 1) return Colour::Red;
        if (mark >= 2) return Colour::Yellow;
    }
    if (state & StateTrapped) return Colour::Red;
    // Passing !redraw keeps points out of the magenta case in the page redraw, while EntityColor
    // still colours construction points magenta.
    if (HeaderLineType(h) == LineConstruction && IsConstructionColoured(kind, !redraw)) return Colour::Magenta;
    return CurrentPageColour(ClassOf(kind), dark);
}

} // namespace

Rgb EntityColor(const DrawingView& view, EntitySlot slot) { return SlotColour(view, slot, false); }

Rgb RedrawColor(const DrawingView& view, EntitySlot slot) { return SlotColour(view, slot, true); }

Rgb AddedEntityColor(std::uint8_t kind, int lineType)
{
    if (lineType == LineConstruction && IsConstructionColoured(kind, false)) return Colour::Magenta;
    return CurrentPageColour(ClassOf(kind), DarkScreen());
}

Rgb HighlightColor(const DrawingView& view, EntitySlot slot)
{
    // An invalid slot is treated as on the current page and gets yellow.
    if (ValidSlot(view, slot) && HeaderPage(view.EntityHeaders[static_cast<std::size_t>(slot)]) != view.CurrentPage)
        return Colour::Olive;
    return Colour::Yellow;
}
