/*
 * Draws one store slot by its kind. It checks the slot, sets copy mode, reads the slot's header
 * and body, picks the pen from the line type and colour, and hands the body's values to the drawer
 * for that kind, returning the drawer's visibility.
 */
#include "view/DrawEntity.h"

#include "model/EntityStore.h"
#include "view/DimensionDrawers.h"
#include "view/DrawingView.h"
#include "view/GeometryDrawers.h"
#include "view/Pens.h"

int DrawEntity(DrawingView& view, EntitySlot slot, Rgb colour)
{
    if (!ValidSlot(view, slot)) return 0;
    // Copy mode is set only when a canvas exists, before any drawer runs.
    if (view.canvas) view.canvas->SetPenMode(PenMode::Copy);
    const EntityHeader h = view.EntityHeaders[static_cast<std::size_t>(slot)];
    const EntityBody& b = view.EntityBodies[static_cast<std::size_t>(slot)];
    const std::uint8_t kind = HeaderKind(h);
    const int lineType = HeaderLineType(h);
    switch (kind) {
    case KindPoint:
        SetLinePen(view, LineSolid, colour);
        // A point always gets the solid pen, whatever its line type. Its body holds x at offset 0
        // and y at offset 8.
        return DrawPoint(view, BodyDouble(b, 0), BodyDouble(b, 8));
    case KindLine:
        SetLinePen(view, lineType, colour);
        return DrawLine(view, BodyDouble(b, 0), BodyDouble(b, 8), BodyDouble(b, 16), BodyDouble(b, 24));
    case KindCircle:
        SetLinePen(view, lineType, colour);
        return DrawCircle(view, BodyDouble(b, 0), BodyDouble(b, 8), BodyDouble(b, 16));
    case KindArc:
        SetLinePen(view, lineType, colour);
        return DrawArc(view, BodyDouble(b, 0), BodyDouble(b, 8), BodyDouble(b, 16), BodyDouble(b, 24),
                       BodyDouble(b, 32));
    case KindSymbol:
        // No pen is set here. The colour goes to DrawSymbol along with the int at offset 32 and
        // four doubles.
        return DrawSymbol(view, BodyInt32(b, 32), colour, BodyDouble(b, 0), BodyDouble(b, 8), BodyDouble(b, 16),
                          BodyDouble(b, 24));
    case KindEllipse:
        SetLinePen(view, lineType, colour);
        return DrawEllipse(view, b);
    case KindCurve: {
        SetLinePen(view, lineType, colour);
        EntitySlot s = slot;
        return DrawCurve(view, s);
    }
    case KindHatch: {
        SetLinePen(view, lineType, colour);
        EntitySlot s = slot;
        return DrawHatchChain(view, s);
    }
    default:
        break;
    }
    // Dimensions and notes are tested as two kind ranges after the switch. They always use the
    // solid pen, and every other kind falls through to return 0.
    if ((kind >= KindLinearDim && kind <= KindLegacyDim24) || (kind >= KindNote && kind <= KindBalloon)) {
        SetLinePen(view, LineSolid, colour);
        return DrawDimensionOrNote(view, h, b);
    }
    return 0;
}
