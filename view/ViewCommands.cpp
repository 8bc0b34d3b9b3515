/*
 * Runs the interactive view commands (pan to a picked centre, box zoom, local origin) as step
 * functions that are called repeatedly, with InterruptStep selecting the stage, plus FitView,
 * which zooms to the current page's contents. Step 0 prompts and sets the input flags; later steps
 * read the given point from InputX/InputY. Prompts, the end of a command, the view history and the
 * scale box go through ViewServices hooks, which are skipped when empty. The pan and the box zoom
 * check the new origin against MaxPixelOrigin before changing anything, then push the old view and
 * redraw; a refusal beeps and keeps the view.
 */
#include "view/ViewCommands.h"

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

// Each of these four wrappers calls its ViewServices hook only when it is set, so the commands
// still run with any hook left empty.
void Prompt(DrawingView& v, std::string_view text)
{
    if (ViewServices().SetPrompt) ViewServices().SetPrompt(v, text);
}

void End(DrawingView& v)
{
    if (ViewServices().EndInterrupt) ViewServices().EndInterrupt(v);
}

void PushView(DrawingView& v)
{
    if (ViewServices().PushViewUndo) ViewServices().PushViewUndo(v);
}

void ShowScaleBox(DrawingView& v)
{
    if (ViewServices().ShowScale) ViewServices().ShowScale(v, v.ViewScale);
}

// A pixel origin the transforms can carry (see SetViewScale); a typed point far beyond any drawing
// would give one that no 64-bit pixel sum holds.
bool Representable(double originX, double originY)
{
    return std::fabs(originX) <= MaxPixelOrigin && std::fabs(originY) <= MaxPixelOrigin;
}

// The first corner of the box zoom, in world millimetres.
double g_cornerX = 0, g_cornerY = 0;

// The box of FitView.
struct Extent {
    // FitView seeds the box as one point at the page origin; Add only ever widens it.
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
    // Non-finite angles or radius skip the whole arc, ends included.
    if (!std::isfinite(start) || !std::isfinite(end) || !std::isfinite(r)) return;
    e.Add(cx + r * std::cos(start), cy + r * std::sin(start));
    e.Add(cx + r * std::cos(end), cy + r * std::sin(end));
    // With end not greater than start, only the two end points count; for example, start 5.5 and
    // end 0.5 adds no axis extremes.
    if (!(end > start)) return;
    const double quarter = std::numbers::pi / 2;
    // Example: start 1.0 and end 3.5 rad give k = 1 (1.571) and k = 2 (3.142); k = 3 (4.712)
    // passes the end, so the top and left extremes are added.
    const double firstQuarter = std::ceil(start / quarter);
    // The k < firstQuarter + 5 bound stops after five quarter points whatever the sweep; that many
    // already cover each axis direction.
    for (double k = firstQuarter; k * quarter <= end && k < firstQuarter + 5; k += 1.0) {
        // The double fmod maps a negative k into 0..3; for example, k = -1 gives 3, the bottom
        // point.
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
    // The header is read by value and the body by reference; which offsets of the body are read
    // depends on the kind.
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
        // fabs lets a negative stored radius still give a box around the centre.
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
        // Only the value at offset 24 is used, as the half-size in both directions, so the box is
        // a square around the centre.
        const double cx = BodyDouble(b, 0), cy = BodyDouble(b, 8), a = std::fabs(BodyDouble(b, 24));
        e.Add(cx - a, cy - a);
        e.Add(cx + a, cy + a);
        return;
    }
    case KindCurve: {
        // n x values are read as 4-byte floats from offset 0 and their y values from offset 32.
        const int n = SlotItemCount(h);
        for (int i = 0; i < n; ++i) e.Add(BodyFloat(b, 4 * i), BodyFloat(b, 32 + 4 * i));
        return;
    }
    case KindHatch: {
        const int n = SlotItemCount(h);
        for (int i = 0; i < n; ++i) {
            // Each item adds two points: x at 0 with y at 16, and x at 32 with y at 48, stepping 4
            // bytes per item.
            e.Add(BodyFloat(b, 4 * i), BodyFloat(b, 16 + 4 * i));
            e.Add(BodyFloat(b, 32 + 4 * i), BodyFloat(b, 48 + 4 * i));
        }
        return;
    }
    default: break;
    }
    // Dimension and note-range kinds add only the float pair at offsets 0 and 4; any other kind
    // adds nothing.
    if ((kind >= KindLinearDim && kind <= KindLegacyDim24) || (kind >= KindNote && kind <= KindBalloon))
        e.Add(BodyFloat(b, 0), BodyFloat(b, 4));
}

} // namespace

ViewCommandServices& ViewServices()
{
    // A single function-local table, created on first call and shared by every caller.
    static ViewCommandServices services;
    return services;
}

void WindowMoveFunction(WindowRef w, int event)
{
    (void)event;
    DrawingView& v = w.view;
    // Step 0 prompts and waits, step 1 acts on the given point, and any other step just ends the
    // command.
    switch (w.InterruptStep) {
    case 0:
        Prompt(v, " 画面中心位置を指示して下さい");
        w.InputFlags = 0x06;
        v.PickMask = 0;
        w.InterruptStep = 1;
        return;
    case 1: {
        // New origin = old origin + centre - the point's pixel, truncated, which brings the given
        // world point onto the window centre.
        const ScreenPoint s = WorldToScreen(v, v.InputX, v.InputY);
        const double originX = std::trunc(static_cast<double>(v.OriginX + v.CentreX) - s.x);
        const double originY = std::trunc(static_cast<double>(v.OriginY + v.CentreY) - s.y);
        // Refused before PushView, so an unusable pan leaves no history entry.
        if (!Representable(originX, originY)) {
            Services().Beep(); // the view stays as it is
            End(v);
            return;
        }
        PushView(v);
        v.OriginX = static_cast<std::int64_t>(originX);
        v.OriginY = static_cast<std::int64_t>(originY);
        RedrawPage(w, true);
        End(v);
        return;
    }
    default: End(v); return;
    }
}

void BoxZoomFunction(WindowRef w, int event)
{
    (void)event;
    DrawingView& v = w.view;
    switch (w.InterruptStep) {
    case 0:
        Prompt(v, " 画面拡大対角１を指示して下さい");
        w.InputFlags = 0x06;
        v.PickMask = 0;
        w.InterruptStep = 1;
        return;
    case 1:
        // The first corner is kept in file-scope variables so that step 2, on a later call, can
        // read it.
        g_cornerX = v.InputX;
        g_cornerY = v.InputY;
        Prompt(v, " 画面拡大対角２を指示して下さい");
        // Starts the rubber box anchored at the first corner; step 2 erases it before zooming.
        DragBoxInterrupt(w, DragCapture | DragDraw, g_cornerX, g_cornerY);
        w.InterruptStep = 2;
        return;
    case 2: {
        const ScreenPoint a = WorldToScreen(v, g_cornerX, g_cornerY);
        const ScreenPoint b = WorldToScreen(v, v.InputX, v.InputY);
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
        // Taking 2·CentreX as the window width, CentreX 400 and a 200-pixel-wide box give kx = 4;
        // the smaller of kx and ky keeps the whole box in view.
        const double kx = 2.0 * v.CentreX / width;
        const double ky = 2.0 * v.CentreY / height;
        const double scale = v.ViewScale * std::min(kx, ky);

        DragBoxInterrupt(w, DragErase, 0, 0);
        ClearInterruptBand(w);
        // The old origin and scale are kept to push as the history view and to restore on refusal.
        const std::int64_t oldX = v.OriginX, oldY = v.OriginY;
        const double oldScale = v.ViewScale;
        // The box centre goes to the window centre, then the scale changes about the centre.
        const double shiftedX = std::trunc(static_cast<double>(v.OriginX + v.CentreX) - mx);
        const double shiftedY = std::trunc(static_cast<double>(v.OriginY + v.CentreY) - my);
        const bool shifted = Representable(shiftedX, shiftedY);
        if (shifted) {
            v.OriginX = static_cast<std::int64_t>(shiftedX);
            v.OriginY = static_cast<std::int64_t>(shiftedY);
        } else {
            Services().Beep(); // a box far beyond any drawing: refused like a scale out of range
        }
        // SetViewScale zooms about the window centre, where the box centre now lies.
        if (shifted && SetViewScale(v, scale)) {
            const std::int64_t newX = v.OriginX, newY = v.OriginY;
            const double newScale = v.ViewScale;
            // The old view is put back briefly so that PushView records the view from before the
            // zoom; the new one is then reinstated.
            v.OriginX = oldX;
            v.OriginY = oldY;
            v.ViewScale = oldScale;
            PushView(v);
            v.OriginX = newX;
            v.OriginY = newY;
            v.ViewScale = newScale;
            RedrawPage(w, true);
            ShowScaleBox(v);
        } else {
            // Refused (it has beeped): the view stays as the picture shows it.
            v.OriginX = oldX;
            v.OriginY = oldY;
        }
        End(v);
        return;
    }
    default: End(v); return;
    }
}

void LocalOriginFunction(WindowRef w, int event)
{
    DrawingView& v = w.view;
    if (w.InterruptStep == 0) {
        Prompt(v, " ローカル座標を入力して下さい");
        v.PickMask = 0x3F;
        w.InputFlags = 0x0E;
        w.InterruptStep = 1;
        return;
    }
    if (w.InterruptStep != 1) {
        End(v);
        return;
    }
    double x = v.InputX, y = v.InputY;
    // Event 2 snaps the point to an entity, and events 0, 1 and 3 use it as given; any other event
    // returns with the step still 1.
    if (event == 2)
        EntitySnapPoint(v, x, y);
    else if (event != 0 && event != 1 && event != 3)
        return; // keeps waiting
    // A point of exactly (0, 0) calls the release hook instead of setting a local origin, so the
    // world origin itself is never stored as one.
    if (x == 0.0 && y == 0.0) {
        if (ViewServices().ReleaseLocalPosButton) ViewServices().ReleaseLocalPosButton(v);
    } else {
        v.LocalOriginX = x;
        v.LocalOriginY = y;
        v.LocalOriginOn = 1;
        DrawLocalOriginMark(v, false);
    }
    End(v);
}

void FitView(DrawingView& v, int flag)
{
    (void)flag;
    // The target size is 0.28 times the view rectangle's pixel width and height.
    const double vw = (v.ViewRect[2] - v.ViewRect[0]) * 0.28;
    const double vh = (v.ViewRect[3] - v.ViewRect[1]) * 0.28;
    if (!(vw > 0.0) || !(vh > 0.0)) return; // a minimised window: nothing to fit into
    if (v.CurrentPage < 0 || v.CurrentPage >= PageCount) return;
    const PageRecord& page = v.Pages[static_cast<std::size_t>(v.CurrentPage)];
    double ds = page.scale;
    // A missing, non-positive or non-finite page scale is taken as 1.
    if (!(ds > 0.0) || !std::isfinite(ds)) ds = 1.0;
    const PaperExtent paper = PaperSizeOf(page.paper, page.portrait != 0);
    const double ox = std::isfinite(page.originX) ? page.originX : 0.0;
    const double oy = std::isfinite(page.originY) ? page.originY : 0.0;
    Extent e{ox, oy, ox, oy};
    // The paper box plus 2.5 mm, scaled like the paper frame, always joins the extent, so a page
    // with no elements still fits its paper.
    e.Add(ox + (paper.width + 2.5) / ds, oy + (paper.height + 2.5) / ds);

    for (EntitySlot s = 0; s < v.EntityCount; ++s) {
        const EntityHeader h = v.EntityHeaders[static_cast<std::size_t>(s)];
        const std::uint8_t kind = HeaderKind(h);
        // Curve and hatch elements span a chain of slots up to ChainLast; s jumps to the chain's
        // end, so later slots of the chain are not visited again on their own.
        const EntitySlot last = (kind == KindCurve || kind == KindHatch) ? ChainLast(v, s) : s;
        const EntitySlot first = s;
        if (last > s) s = last;
        // Page and deletion are judged by the chain's first slot only.
        if (HeaderPage(h) != v.CurrentPage || IsDeleted(v, first)) continue;
        if (kind == KindCurve || kind == KindHatch) {
            for (EntitySlot c = first; c <= s; ++c) AddElement(e, v, c);
        } else {
            AddElement(e, v, first);
        }
    }

    const double bw = e.xmax - e.xmin, bh = e.ymax - e.ymin;
    // The fit follows the direction the box fills more. Example: bw 400, bh 100, vw 280, vh 140
    // give 0.714 < 1.43, so scale = 280/400 × 0.98 = 0.686.
    double scale = (bh / vh >= bw / vw) ? vh / bh * 0.98 : vw / bw * 0.98;
    // A scale that is not a number leaves the view unchanged; any other value is clamped into the
    // allowed range.
    if (std::isnan(scale)) return;
    scale = std::clamp(scale, MinViewScale, MaxViewScale);
    const double cx = (e.xmin + e.xmax) / 2, cy = (e.ymin + e.ymax) / 2;
    // A world x is at pixel x·s + CentreX + OriginX, so OriginX = -cx·s puts the extent's centre
    // on the window centre; y is mirrored and shifted by 2 pixels.
    const double originX = std::trunc(-cx * scale * PixelsPerMillimetre);
    const double originY = std::trunc(cy * scale * PixelsPerMillimetre - 2);
    // Elements far beyond any drawing: no pixel origin can show them.
    if (!(std::fabs(originX) <= MaxPixelOrigin) || !(std::fabs(originY) <= MaxPixelOrigin)) return;
    v.OriginX = static_cast<std::int64_t>(originX);
    v.OriginY = static_cast<std::int64_t>(originY);
    v.ViewScale = scale;
    // Unlike the pan and box zoom, FitView neither pushes the view history nor redraws.
    ShowScaleBox(v);
}
