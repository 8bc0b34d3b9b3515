/*
 * Builds the view from the saved settings, draws newly added elements, recomputes the scaled
 * sizes, and keeps the client size and cursor.
 */
#include "view/DrawingView.h"

#include "core/Settings.h"
#include "core/Timing.h"
#include "model/EntityStore.h"
#include "view/Colours.h"
#include "view/DrawEntity.h"
#include "view/Transforms.h"

#include <cmath>

DrawingView::DrawingView(std::int32_t elementLimit, std::int32_t stringLimit) : DrawingModel(elementLimit, stringLimit)
{
    const SettingsBlock& s = Settings();
    // The scale is taken only within [MinViewScale, MaxViewScale] and the grid pitch only when
    // positive and finite; otherwise the field initialisers stand.
    if (s.Scale >= MinViewScale && s.Scale <= MaxViewScale) ViewScale = s.Scale;
    if (s.Grid > 0.0 && std::isfinite(s.Grid)) GridPitch = s.Grid;
    ShowGrid = s.ShowGrid != 0 ? 1 : 0;
    // Scaled sizes exist from the start.
    UpdateScaledSizes(*this, 1.0);
    // A negative wait becomes 0.
    FlashWait = [](int ms) { BusyWait(static_cast<std::uint32_t>(ms < 0 ? 0 : ms)); };
}

bool DrawingView::DrawAddedEntity(EntitySlot slot)
{
    // Without a canvas or with an invalid slot, nothing is drawn.
    if (!canvas || !ValidSlot(*this, slot)) return false;
    const EntityHeader h = EntityHeaders[static_cast<std::size_t>(slot)];
    return DrawEntity(*this, slot, AddedEntityColor(HeaderKind(h), HeaderLineType(h))) != 0;
}

void DrawingView::RecomputeScaledSizes(double factor) { UpdateScaledSizes(*this, factor); }

void SetClientSize(DrawingView& view, int width, int height)
{
    if (width < 0) width = 0;
    if (height < 0) height = 0;
    view.ViewRect = {0.0, 0.0, static_cast<double>(width), static_cast<double>(height)};
    // Width 801 gives CentreX 400.
    view.CentreX = width / 2;
    view.CentreY = height / 2;
}

void SetScreenCursor(DrawingView& view, int cursor)
{
    view.ScreenCursor = cursor;
    if (view.CursorChanged) view.CursorChanged(cursor);
}
