#include "engine/ViewCommands.h"

#include "engine/CommandEngine.h"
#include "engine/EngineScreen.h"
#include "engine/WindowInput.h"
#include "core/CommandState.h"
#include "model/EntityStore.h"
#include "model/Pages.h"
#include "platform/base/UserServices.h"
#include "view/GeometryDrawers.h"
#include "view/Redraw.h"
#include "view/RubberBands.h"
#include "view/Snap.h"
#include "view/TitleFrame.h"
#include "view/Transforms.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// The first corner of the box zoom, in world millimetres, between its two steps.
struct BoxZoomState {
    double CornerX = 0, CornerY = 0;
};

// A pixel origin the transforms can carry (see SetViewScale); a typed point far beyond any drawing
// would give one that no 64-bit pixel sum holds.
bool Representable(double originX, double originY)
{
    return std::fabs(originX) <= MaxPixelOrigin && std::fabs(originY) <= MaxPixelOrigin;
}

// The box of FitView.
struct Extent {
    double xmin, ymin, xmax, ymax;
    void Add(double x, double y)
    {
        if (!std::isfinite(x) || !std::isfinite(y)) return; // a damaged element does not spoil the fit
        xmin = std::min(xmin, x);
        xmax = std::max(xmax, x);
        ymin = std::min(ymin, y);
        ymax = std::max(ymax, y);
    }
};

// Both ends of an arc and the axis extremes its counter-clockwise sweep passes.
void AddArc(Extent& e, double cx, double cy, double r, double start, double end)
{
    if (!std::isfinite(start) || !std::isfinite(end) || !std::isfinite(r)) return;
    e.Add(cx + r * std::cos(start), cy + r * std::sin(start));
    e.Add(cx + r * std::cos(end), cy + r * std::sin(end));
    if (!(end > start)) return;
    const double quarter = std::numbers::pi / 2;
    const double firstQuarter = std::ceil(start / quarter);
    for (double k = firstQuarter; k * quarter <= end && k < firstQuarter + 5; k += 1.0) {
        switch (static_cast<long long>(std::fmod(std::fmod(k, 4.0) + 4.0, 4.0))) {
        case 0: e.Add(cx + r, cy); break;
        case 1: e.Add(cx, cy + r); break;
        case 2: e.Add(cx - r, cy); break;
        default: e.Add(cx, cy - r); break;
        }
    }
}

void AddElement(Extent& e, const DrawingModel& m, EntitySlot s)
{
    const EntityHeader h = m.EntityHeaders[static_cast<std::size_t>(s)];
    const EntityBody& b = m.EntityBodies[static_cast<std::size_t>(s)];
    const std::uint8_t kind = HeaderKind(h);
    switch (kind) {
    case KindPoint:
    case KindSymbol: e.Add(BodyDouble(b, 0), BodyDouble(b, 8)); return;
    case KindLine:
        e.Add(BodyDouble(b, 0), BodyDouble(b, 8));
        e.Add(BodyDouble(b, 16), BodyDouble(b, 24));
        return;
    case KindCircle: {
        const double cx = BodyDouble(b, 0), cy = BodyDouble(b, 8), r = std::fabs(BodyDouble(b, 16));
        e.Add(cx - r, cy - r);
        e.Add(cx + r, cy + r);
        return;
    }
    case KindArc:
        AddArc(e, BodyDouble(b, 0), BodyDouble(b, 8), std::fabs(BodyDouble(b, 16)), BodyDouble(b, 24),
               BodyDouble(b, 32));
        return;
    case KindEllipse: {
        const double cx = BodyDouble(b, 0), cy = BodyDouble(b, 8), a = std::fabs(BodyDouble(b, 24));
        e.Add(cx - a, cy - a);
        e.Add(cx + a, cy + a);
        return;
    }
    case KindCurve: {
        const int n = SlotItemCount(h);
        for (int i = 0; i < n; ++i) e.Add(BodyFloat(b, 4 * i), BodyFloat(b, 32 + 4 * i));
        return;
    }
    case KindHatch: {
        const int n = SlotItemCount(h);
        for (int i = 0; i < n; ++i) {
            e.Add(BodyFloat(b, 4 * i), BodyFloat(b, 16 + 4 * i));
            e.Add(BodyFloat(b, 32 + 4 * i), BodyFloat(b, 48 + 4 * i));
        }
        return;
    }
    default: break;
    }
    if ((kind >= KindLinearDim && kind <= KindLegacyDim24) || (kind >= KindNote && kind <= KindBalloon))
        e.Add(BodyFloat(b, 0), BodyFloat(b, 4));
}

// A pixel origin truncated toward zero. A value within a millionth of a pixel short of a whole
// number is that number: the fit's arithmetic (0.98 and 0.28 have no exact binary form) lands a
// hair short of the whole pixel that centres a paper frame, and truncating the hair would move the
// frame by one pixel, differently for each paper size.
double TruncatedPixel(double v)
{
    return std::trunc(v + std::copysign(1e-6, v));
}

} // namespace

void WindowMoveFunction(DrawingWindow& w, int event)
{
    (void)event;
    switch (w.InterruptStep) {
    case 0:
        SetPrompt(w, " 画面中心位置を指示して下さい");
        SetInputFlags(w, InputPair | InputRightClick);
        SetPickMask(w, 0);
        w.InterruptStep = 1;
        return;
    case 1: {
        const ScreenPoint s = WorldToScreen(w, w.InputX, w.InputY);
        const double originX = std::trunc(static_cast<double>(w.OriginX + w.CentreX) - s.x);
        const double originY = std::trunc(static_cast<double>(w.OriginY + w.CentreY) - s.y);
        if (!Representable(originX, originY)) {
            Services().Beep(); // the view stays as it is
            EndInterrupt(w);
            return;
        }
        PushViewUndo(w);
        w.OriginX = static_cast<std::int64_t>(originX);
        w.OriginY = static_cast<std::int64_t>(originY);
        RedrawPage(w, true);
        EndInterrupt(w);
        return;
    }
    default: EndInterrupt(w); return;
    }
}

void BoxZoomFunction(DrawingWindow& w, int event)
{
    (void)event;
    switch (w.InterruptStep) {
    case 0:
        SetPrompt(w, " 画面拡大対角１を指示して下さい");
        SetInputFlags(w, InputPair | InputRightClick);
        SetPickMask(w, 0);
        w.InterruptStep = 1;
        return;
    case 1:
        CommandState<BoxZoomState>() = {w.InputX, w.InputY};
        SetPrompt(w, " 画面拡大対角２を指示して下さい");
        DragBoxInterrupt(w, DragCapture | DragDraw, w.InputX, w.InputY);
        w.InterruptStep = 2;
        return;
    case 2: {
        const BoxZoomState& corner = CommandState<BoxZoomState>();
        const ScreenPoint a = WorldToScreen(w, corner.CornerX, corner.CornerY);
        const ScreenPoint b = WorldToScreen(w, w.InputX, w.InputY);
        const double width = std::trunc(std::fabs(a.x - b.x));
        const double height = std::trunc(std::fabs(a.y - b.y));
        // Under one pixel in either direction the box has no size on the screen: wait for another
        // second corner.
        if (!(width >= 1.0) || !(height >= 1.0)) {
            Services().Beep();
            return;
        }
        const double mx = (std::min(a.x, b.x) + std::max(a.x, b.x)) / 2;
        const double my = (std::min(a.y, b.y) + std::max(a.y, b.y)) / 2;
        const double kx = 2.0 * w.CentreX / width;
        const double ky = 2.0 * w.CentreY / height;
        const double scale = w.ViewScale * std::min(kx, ky);

        DragBoxInterrupt(w, DragErase, 0, 0);
        ClearInterruptBand(w);
        const std::int64_t oldX = w.OriginX, oldY = w.OriginY;
        const double oldScale = w.ViewScale;
        // The box centre goes to the window centre, then the scale changes about the centre.
        const double shiftedX = std::trunc(static_cast<double>(w.OriginX + w.CentreX) - mx);
        const double shiftedY = std::trunc(static_cast<double>(w.OriginY + w.CentreY) - my);
        const bool shifted = Representable(shiftedX, shiftedY);
        if (shifted) {
            w.OriginX = static_cast<std::int64_t>(shiftedX);
            w.OriginY = static_cast<std::int64_t>(shiftedY);
        } else {
            Services().Beep(); // a box far beyond any drawing: refused like a scale out of range
        }
        if (shifted && SetViewScale(w, scale)) {
            const std::int64_t newX = w.OriginX, newY = w.OriginY;
            const double newScale = w.ViewScale;
            w.OriginX = oldX;
            w.OriginY = oldY;
            w.ViewScale = oldScale;
            PushViewUndo(w);
            w.OriginX = newX;
            w.OriginY = newY;
            w.ViewScale = newScale;
            RedrawPage(w, true);
            ShowScale(w, w.ViewScale);
        } else {
            // Refused (it has beeped): the view stays as the picture shows it.
            w.OriginX = oldX;
            w.OriginY = oldY;
        }
        EndInterrupt(w);
        return;
    }
    default: EndInterrupt(w); return;
    }
}

void LocalOriginFunction(DrawingWindow& w, int event)
{
    if (w.InterruptStep == 0) {
        SetPrompt(w, " ローカル座標を入力して下さい");
        SetPickMask(w, PickPoint | PickLine | PickCircle | PickArc | PickSymbol | PickEllipse);
        SetInputFlags(w, InputPair | InputRightClick | InputCtrlClick);
        w.InterruptStep = 1;
        return;
    }
    if (w.InterruptStep != 1) {
        EndInterrupt(w);
        return;
    }
    double x = w.InputX, y = w.InputY;
    if (event == EventPicked)
        EntitySnapPoint(w, x, y);
    else if (event != EventStart && event != EventFreePoint && event != EventIntersection)
        return; // keeps waiting
    if (x == 0.0 && y == 0.0) {
        Screen().ReleaseButton(MainButton::LocalPosBtn);
    } else {
        w.LocalOriginX = x;
        w.LocalOriginY = y;
        w.LocalOriginOn = 1;
        DrawLocalOriginMark(w, false);
    }
    EndInterrupt(w);
}

void FitView(DrawingWindow& v, int /*flag: no effect*/)
{
    const double vw = (v.ViewRect[2] - v.ViewRect[0]) * 0.28;
    const double vh = (v.ViewRect[3] - v.ViewRect[1]) * 0.28;
    if (!(vw > 0.0) || !(vh > 0.0)) return; // a minimised window: nothing to fit into
    if (v.CurrentPage < 0 || v.CurrentPage >= PageCount) return;
    const PageRecord& page = v.Pages[static_cast<std::size_t>(v.CurrentPage)];
    double ds = page.scale;
    if (!(ds > 0.0) || !std::isfinite(ds)) ds = 1.0;
    const PaperExtent paper = PaperSizeOf(page.paper, page.portrait != 0);
    const double ox = std::isfinite(page.originX) ? page.originX : 0.0;
    const double oy = std::isfinite(page.originY) ? page.originY : 0.0;
    Extent e{ox, oy, ox, oy};
    e.Add(ox + (paper.width + 2.5) / ds, oy + (paper.height + 2.5) / ds);

    for (EntitySlot s = 0; s < v.EntityCount; ++s) {
        const EntityHeader h = v.EntityHeaders[static_cast<std::size_t>(s)];
        const std::uint8_t kind = HeaderKind(h);
        const EntitySlot last = IsChainKind(kind) ? ChainLast(v, s) : s;
        const EntitySlot first = s;
        if (last > s) s = last;
        if (HeaderPage(h) != v.CurrentPage || IsDeleted(v, first)) continue;
        if (IsChainKind(kind)) {
            for (EntitySlot c = first; c <= s; ++c) AddElement(e, v, c);
        } else {
            AddElement(e, v, first);
        }
    }

    const double bw = e.xmax - e.xmin, bh = e.ymax - e.ymin;
    double scale = (bh / vh >= bw / vw) ? vh / bh * 0.98 : vw / bw * 0.98;
    if (std::isnan(scale)) return;
    scale = std::clamp(scale, MinViewScale, MaxViewScale);
    const double cx = (e.xmin + e.xmax) / 2, cy = (e.ymin + e.ymax) / 2;
    const double originX = TruncatedPixel(-cx * scale * PixelsPerMillimetre);
    const double originY = TruncatedPixel(cy * scale * PixelsPerMillimetre - 2);
    // Elements far beyond any drawing: no pixel origin can show them.
    if (!(std::fabs(originX) <= MaxPixelOrigin) || !(std::fabs(originY) <= MaxPixelOrigin)) return;
    v.OriginX = static_cast<std::int64_t>(originX);
    v.OriginY = static_cast<std::int64_t>(originY);
    v.ViewScale = scale;
    ShowScale(v, v.ViewScale);
}

void ShowStoredView(DrawingWindow& w, const StoredView& view)
{
    w.OriginX = view.originX;
    w.OriginY = view.originY;
    w.ViewScale = std::clamp(view.scale, MinViewScale, MaxViewScale);
    FitView(w, 0);
}
