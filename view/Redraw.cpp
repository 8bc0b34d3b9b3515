#include "view/Redraw.h"

#include "model/EntityStore.h"
#include "model/Pages.h"
#include "platform/base/Canvas.h"
#include "view/Colours.h"
#include "view/DrawEntity.h"
#include "view/Extents.h"
#include "view/GeometryDrawers.h"
#include "view/Grid.h"
#include "view/Picking.h"
#include "view/RubberBands.h"
#include "view/TextDrawing.h"
#include "view/TitleFrame.h"
#include "view/Transforms.h"

#include <string>

namespace {

bool DrawnKind(std::uint8_t kind)
{
    return kind <= KindHatch || (kind >= KindLinearDim && kind <= KindLegacyDim24) ||
           (kind >= KindNote && kind <= KindBalloon);
}

bool IsChainKind(std::uint8_t kind) { return kind == KindCurve || kind == KindHatch; }

// One pass over the slots of either the current page or the other shown pages.
void DrawPageEntities(DrawingView& view, bool currentPage)
{
    const RedrawSwitches& sw = RedrawOptions();
    const int current = view.CurrentPage;
    const bool currentShown = current >= 0 && current < PageCount && view.PageShown[static_cast<std::size_t>(current)];
    const ViewWindow window = VisibleWindow(view);
    for (EntitySlot s = 0; s < view.EntityCount; ++s) {
        const EntityHeader h = view.EntityHeaders[static_cast<std::size_t>(s)];
        const std::uint8_t kind = HeaderKind(h);
        const int page = HeaderPage(h);
        // A chain is handled as one element from its first slot.
        const EntitySlot last = IsChainKind(kind) ? ChainLast(view, s) : s;
        const EntitySlot first = s;
        s = last < first ? first : last;

        if ((page == current) != currentPage) continue;
        if (currentPage ? !currentShown : !view.PageShown[static_cast<std::size_t>(page)]) continue;
        if (IsDeleted(view, first)) continue;
        if (currentPage && first == view.EditedEntity) continue;
        if (!DrawnKind(kind)) continue;
        EntityState& state = view.EntityStates[static_cast<std::size_t>(first)];
        if ((IsDimensionKind(kind) && sw.DimensionsHidden) || (IsAnnotationKind(kind) && sw.NotesHidden)) {
            state &= ~StateShown;
            continue;
        }
        // An element wholly outside the view would draw nothing and count as not shown.
        if (!view.FullDetail && EntityOutsideView(view, window, first)) {
            if (state & StateShown) state &= ~StateShown; // most stay unwritten from one redraw to the next
            continue;
        }
        const int shown = DrawEntity(view, first, RedrawColor(view, first));
        if (shown)
            state |= StateShown;
        else
            state &= ~StateShown;
    }
}

// A page other than the current one is listed as shown.
bool OtherPageShown(const DrawingView& view)
{
    for (int p = 0; p < PageCount; ++p)
        if (p != view.CurrentPage && view.PageShown[static_cast<std::size_t>(p)]) return true;
    return false;
}

} // namespace

RedrawSwitches& RedrawOptions()
{
    static RedrawSwitches switches;
    return switches;
}

void RedrawEntities(DrawingView& view)
{
    if (OtherPageShown(view)) DrawPageEntities(view, false);
    DrawPageEntities(view, true);
}

void DrawCollectedPoints(DrawingView& v, const double* x, const double* y, std::size_t count, bool showToolPath)
{
    if (count == 0) return;
    if (showToolPath && v.canvas) {
        v.canvas->SetPenMode(PenMode::Copy);
        v.canvas->SetPen(Colour::Magenta, PenStyle::Solid, 1);
        for (std::size_t i = 1; i < count; ++i) v.DrawToolSweep(x[i - 1], y[i - 1], x[i], y[i]);
    }
    for (std::size_t i = 0; i < count; ++i) DrawGothicText(v, 12, Colour::PointNumber, x[i], y[i], std::to_string(i + 1));
}

void DrawHoleSearchBox(DrawingView& v, const double box[4])
{
    if (!v.canvas) return;
    v.canvas->SetPenMode(InvertingPenMode());
    v.canvas->SetPen(Colour::HoleSearchBox, PenStyle::Dot, 1);
    DrawRectangle(v, box[0], box[2], box[1], box[3]);
    v.canvas->SetPenMode(PenMode::Copy);
}

void RedrawPage(DrawingView& v, bool direct)
{
    const int current = v.CurrentPage;
    const double dimScale =
        current >= 0 && current < PageCount ? v.Pages[static_cast<std::size_t>(current)].dimScale : 1.0;
    UpdateScaledSizes(v, dimScale);
    if (v.canvas) v.canvas->SetPenMode(PenMode::Copy);

    const int cursorBefore = v.ScreenCursor;
    if (direct) SetScreenCursor(v, CursorHourglass);
    if (v.canvas) v.canvas->FillRect(0, 0, v.canvas->Width(), v.canvas->Height(), BackgroundColour());

    DrawTitleFrame(v, Colour::Purple);
    if (v.ShowGrid) DrawGrid(v);
    RedrawEntities(v);

    if (v.LocalOriginOn) DrawLocalOriginMark(v, false);

    v.DrawJobOverlays();
    if (v.canvas) v.canvas->SetPenMode(PenMode::Copy);

    RedrawDrag(v);
    if (v.SolutionCount > 0) DrawCandidates(v);
    if (v.canvas) v.canvas->SetPenMode(PenMode::Copy);

    if (direct) SetScreenCursor(v, cursorBefore == CursorHourglass ? CursorDefault : cursorBefore);
}
