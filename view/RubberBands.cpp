/*
 * Keeps one state per band kind, plus a separate one for the interrupting box, and drives every
 * band along the same path. A public Drag function first captures its anchor, or a copy of an
 * element, when flagged. RunBand then erases the figure at the kept last position and draws it at
 * the new one through DrawBand. Because the pen inverts, erasing is just drawing the same figure
 * again, so the kept last position must always match what is on screen. EndDrag, SuspendDrag,
 * ResumeDrag, MoveDrag and RedrawDrag reach a band only through its kind, via CallBand, which
 * passes back the kept slot or radius.
 */
#include "view/RubberBands.h"

#include "core/CommandState.h"
#include "model/EntityStore.h"
#include "model/Geometry.h"
#include "view/Colours.h"
#include "view/DimensionDrawers.h"
#include "view/GeometryDrawers.h"

#include <array>
#include <cmath>

namespace {

// What one band kind keeps between its calls.
struct BandState {
    double ax = 0, ay = 0; // anchor (the centre of circles, the first point of the three-point circle)
    double bx = 0, by = 0; // second anchor of the three-point circle
    // Must equal where the band currently stands on screen, because the next erase redraws the
    // figure exactly there.
    double lx = 0, ly = 0; // the last drawn position
    double radius = 0;     // fixed circle
    // The band draws this copy, so moving it never changes the stored element.
    EntityHeader header = 0; // element bands: the captured element's header and a copy of its body
    EntityBody body{};
    EntitySlot slot = -1;
};

// The bands' states, kept for the whole program (only the active window shows a band).
struct RubberBandState {
    // Indexed by the DragKinds value; entry 0 (DragNone) is never drawn because IsBandKind and the
    // switch in DrawBand skip it.
    std::array<BandState, 13> bands{}; // by band kind
    BandState interruptBox;            // the interrupting function's box
};

// There is no bounds check here: callers pass only a band kind constant or a kind already checked
// by IsBandKind.
BandState& Band(int kind) { return CommandState<RubberBandState>().bands[static_cast<std::size_t>(kind)]; }

// Sets the inverting pen of temporary figures; keeps the width for the element copies.
void BandPen(DrawingView& v, Rgb colour, bool keepWidth)
{
    if (!v.canvas) return;
    v.canvas->SetPenMode(InvertingPenMode());
    // Element copies keep the width already set on the canvas, so dimension and note lines keep
    // their look; all other figures use width 1.
    v.canvas->SetPen(colour, PenStyle::Solid, keepWidth ? v.canvas->PenWidth() : 1);
}

// Draws the band of kind at the position (px, py) as kept in its state.
void DrawBand(DrawingView& w, int kind, const BandState& s, double px, double py)
{
    DrawingView& v = w;
    // Saved so that the inverting mode set for the band is restored afterwards and does not leak
    // into later drawing.
    const PenMode before = v.canvas ? v.canvas->GetPenMode() : PenMode::Copy;
    switch (kind) {
    case DragKindLine:
    case DragKindConstructionLine: // (px, py) is the foot already
        BandPen(v, Colour::Red, false);
        DrawLine(v, s.ax, s.ay, px, py);
        break;
    case DragKindOrthoLine: {
        BandPen(v, Colour::Red, false);
        // The line is horizontal when the x distance is larger; a tie goes vertical, e.g. anchor
        // (0,0) and point (3,3) draw (0,0)-(0,3).
        if (std::fabs(s.ax - px) > std::fabs(s.ay - py))
            DrawLine(v, s.ax, s.ay, px, s.ay);
        else
            DrawLine(v, s.ax, s.ay, s.ax, py);
        break;
    }
    case DragKindBox:
        BandPen(v, Colour::Red, false);
        DrawRectangle(v, s.ax, s.ay, px, py);
        break;
    case DragKindCircle:
        BandPen(v, Colour::Red, false);
        DrawCircle(v, s.ax, s.ay, PointDistance(s.ax, s.ay, px, py));
        break;
    case DragKindFixedCircle:
        BandPen(v, Colour::Red, false);
        DrawCircle(v, px, py, s.radius);
        break;
    case DragKindThreePointArc: {
        double cx = 0, cy = 0, r = 0;
        // Collinear points give no circle and nothing is drawn; the later erase at the same
        // position is collinear too, so the screen stays in step.
        if (CircleFrom3Points(s.ax, s.ay, s.bx, s.by, px, py, &cx, &cy, &r)) {
            BandPen(v, Colour::Red, false);
            DrawCircle(v, cx, cy, r);
        }
        break;
    }
    case DragKindDimension:
    case DragKindNote:
    case DragKindArrow: {
        EntityBody copy = s.body;
        // Dimensions and notes move their first point (floats at bytes 0 and 4); the arrow moves
        // its second point, the floats at bytes 8 and 12.
        const int offset = kind == DragKindArrow ? 8 : 0;
        SetBodyFloat(copy, offset, static_cast<float>(px));
        SetBodyFloat(copy, offset + 4, static_cast<float>(py));
        BandPen(v, Colour::Red, true);
        DrawDimensionOrNote(v, s.header, copy);
        break;
    }
    case DragKindSymbol:
        // The symbol takes its colour as an argument, so only the pen mode is set here.
        if (v.canvas) v.canvas->SetPenMode(InvertingPenMode());
        DrawSymbol(v, BodyInt32(s.body, 32), Colour::Red, px, py, BodyDouble(s.body, 16), BodyDouble(s.body, 24));
        break;
    case DragKindToolStroke: {
        BandPen(v, Colour::Magenta, false);
        v.DrawToolSweep(s.ax, s.ay, px, py);
        break;
    }
    default:
        break;
    }
    if (v.canvas) v.canvas->SetPenMode(before);
}

// The common protocol of the bands: capture, erase at the last position, draw at the new one.
void RunBand(DrawingView& w, int kind, BandState& s, int flags, double x, double y)
{
    // The erase comes first and uses the kept position, so the x and y passed with an erase-only
    // call are ignored.
    if (flags & DragErase) DrawBand(w, kind, s, s.lx, s.ly);
    if (flags & DragDraw) {
        double px = x, py = y;
        // When no foot exists the band collapses onto the anchor. The foot, not the cursor, is
        // kept, so the next erase redraws the very same line.
        if (kind == DragKindConstructionLine && !ConstructionFoot(s.ax, s.ay, w.ConstructionAngle, x, y, &px, &py)) {
            px = s.ax;
            py = s.ay;
        }
        s.lx = px;
        s.ly = py;
        DrawBand(w, kind, s, px, py);
    }
}

void CaptureAnchor(DrawingView& w, int kind, int flags, double x, double y)
{
    // Without the capture flag, the anchor kept from the last capture stays in force, so a move
    // (flags 12) draws from it.
    if (!(flags & DragCapture)) return;
    BandState& s = Band(kind);
    s.ax = x;
    s.ay = y;
    // The last position starts at the anchor, which matches what a start with flags 9 draws right
    // after.
    s.lx = x;
    s.ly = y;
    w.DragKind = kind;
}

void CaptureElement(DrawingView& w, int kind, int flags, EntitySlot slot)
{
    if (!(flags & DragCapture)) return;
    BandState& s = Band(kind);
    s.slot = slot;
    // An invalid slot clears the copy instead of keeping the previously captured element.
    if (ValidSlot(w, slot)) {
        s.header = w.EntityHeaders[static_cast<std::size_t>(slot)];
        s.body = w.EntityBodies[static_cast<std::size_t>(slot)];
    } else {
        s.header = 0;
        s.body = EntityBody{};
    }
    // The element's own point is the band's position until the first draw.
    const int offset = kind == DragKindArrow ? 8 : 0;
    // A symbol keeps its point as doubles at bytes 0 and 8; the other element kinds keep it as
    // floats at offset and offset + 4.
    if (kind == DragKindSymbol) {
        s.lx = BodyDouble(s.body, 0);
        s.ly = BodyDouble(s.body, 8);
    } else {
        s.lx = BodyFloat(s.body, offset);
        s.ly = BodyFloat(s.body, offset + 4);
    }
    w.DragKind = kind;
}

// Calls the band function of kind with flags at (x, y), using its kept slot and radius.
void CallBand(DrawingView& w, int kind, int flags, double x, double y)
{
    // EndDrag, SuspendDrag and ResumeDrag never pass the capture flag, so the Drag functions here
    // only replay the kept state.
    switch (kind) {
    case DragKindLine: DragLine(w, flags, x, y); break;
    case DragKindOrthoLine: DragOrthoLine(w, flags, x, y); break;
    case DragKindBox: DragBox(w, flags, x, y); break;
    case DragKindConstructionLine: DragConstructionLine(w, flags, x, y); break;
    case DragKindCircle: DragCircle(w, flags, x, y); break;
    case DragKindFixedCircle: DragFixedCircle(w, flags, Band(DragKindFixedCircle).radius, x, y); break;
    case DragKindThreePointArc: DragThreePointArc(w, flags, x, y); break;
    case DragKindDimension: DragDimension(w, flags, Band(DragKindDimension).slot, x, y); break;
    case DragKindNote: DragNote(w, flags, Band(DragKindNote).slot, x, y); break;
    case DragKindArrow: DragArrow(w, flags, Band(DragKindArrow).slot, x, y); break;
    case DragKindSymbol: DragSymbol(w, flags, Band(DragKindSymbol).slot, x, y); break;
    case DragKindToolStroke: DragToolStroke(w, flags, x, y); break;
    default: break;
    }
}

bool IsBandKind(int kind) { return kind >= DragKindLine && kind <= DragKindToolStroke; }

} // namespace

void DragLine(DrawingView& w, int flags, double x, double y)
{
    CaptureAnchor(w, DragKindLine, flags, x, y);
    RunBand(w, DragKindLine, Band(DragKindLine), flags, x, y);
}

void DragOrthoLine(DrawingView& w, int flags, double x, double y)
{
    CaptureAnchor(w, DragKindOrthoLine, flags, x, y);
    RunBand(w, DragKindOrthoLine, Band(DragKindOrthoLine), flags, x, y);
}

void DragBox(DrawingView& w, int flags, double x, double y)
{
    CaptureAnchor(w, DragKindBox, flags, x, y);
    RunBand(w, DragKindBox, Band(DragKindBox), flags, x, y);
}

void DragConstructionLine(DrawingView& w, int flags, double x, double y)
{
    CaptureAnchor(w, DragKindConstructionLine, flags, x, y);
    RunBand(w, DragKindConstructionLine, Band(DragKindConstructionLine), flags, x, y);
}

void DragCircle(DrawingView& w, int flags, double x, double y)
{
    CaptureAnchor(w, DragKindCircle, flags, x, y);
    RunBand(w, DragKindCircle, Band(DragKindCircle), flags, x, y);
}

void DragFixedCircle(DrawingView& w, int flags, double radius, double x, double y)
{
    CaptureAnchor(w, DragKindFixedCircle, flags, x, y);
    // The radius is stored only on capture; later calls through CallBand pass the kept value back.
    if (flags & DragCapture) Band(DragKindFixedCircle).radius = radius;
    RunBand(w, DragKindFixedCircle, Band(DragKindFixedCircle), flags, x, y);
}

void DragThreePointArc(DrawingView& w, int flags, double x, double y)
{
    BandState& s = Band(DragKindThreePointArc);
    // Capture keeps only the first anchor. DragKind and the last position are set only by the
    // second anchor (flag 2).
    if (flags & DragCapture) {
        s.ax = x;
        s.ay = y;
    }
    if (flags & DragSecondAnchor) {
        s.bx = x;
        s.by = y;
        s.lx = x;
        s.ly = y;
        w.DragKind = DragKindThreePointArc;
    }
    RunBand(w, DragKindThreePointArc, s, flags, x, y);
}

void DragDimension(DrawingView& w, int flags, EntitySlot slot, double x, double y)
{
    CaptureElement(w, DragKindDimension, flags, slot);
    RunBand(w, DragKindDimension, Band(DragKindDimension), flags, x, y);
}

void DragNote(DrawingView& w, int flags, EntitySlot slot, double x, double y)
{
    CaptureElement(w, DragKindNote, flags, slot);
    RunBand(w, DragKindNote, Band(DragKindNote), flags, x, y);
}

void DragArrow(DrawingView& w, int flags, EntitySlot slot, double x, double y)
{
    CaptureElement(w, DragKindArrow, flags, slot);
    RunBand(w, DragKindArrow, Band(DragKindArrow), flags, x, y);
}

void DragSymbol(DrawingView& w, int flags, EntitySlot slot, double x, double y)
{
    CaptureElement(w, DragKindSymbol, flags, slot);
    RunBand(w, DragKindSymbol, Band(DragKindSymbol), flags, x, y);
}

void DragToolStroke(DrawingView& w, int flags, double x, double y)
{
    CaptureAnchor(w, DragKindToolStroke, flags, x, y);
    RunBand(w, DragKindToolStroke, Band(DragKindToolStroke), flags, x, y);
}

void DragBoxInterrupt(DrawingView& w, int flags, double x, double y)
{
    if (flags & DragCapture) {
        // The interrupting box has state of its own, so the step's own box band keeps its anchor
        // while a zoom window is dragged.
        CommandState<RubberBandState>().interruptBox.ax = CommandState<RubberBandState>().interruptBox.lx = x;
        CommandState<RubberBandState>().interruptBox.ay = CommandState<RubberBandState>().interruptBox.ly = y;
        w.InterruptDragKind = DragKindBox;
    }
    RunBand(w, DragKindBox, CommandState<RubberBandState>().interruptBox, flags, x, y);
}

void EndDrag(DrawingView& w)
{
    // This erase-only replay removes the band at its kept last position.
    if (IsBandKind(w.DragKind)) CallBand(w, w.DragKind, DragErase, 0, 0);
    if (w.canvas) w.canvas->SetPenMode(PenMode::Copy);
    w.DragKind = DragNone;
}

void SuspendDrag(DrawingView& w)
{
    // With no band running, SuspendedDragKind keeps its earlier value.
    if (w.DragKind == DragNone) return;
    if (IsBandKind(w.DragKind)) CallBand(w, w.DragKind, DragErase, 0, 0);
    w.SuspendedDragKind = w.DragKind;
    w.DragKind = DragNone;
}

void ResumeDrag(DrawingView& w)
{
    w.DragKind = w.SuspendedDragKind;
    // With the inverting pen, the erase flag draws the arrow again at its kept position. Every
    // other band is drawn at the current input point, which becomes its new last position.
    if (w.DragKind == DragKindArrow)
        CallBand(w, DragKindArrow, DragErase, 0, 0);
    else if (IsBandKind(w.DragKind))
        CallBand(w, w.DragKind, DragDraw, w.InputX, w.InputY);
    w.SuspendedDragKind = DragNone;
}

void ClearInterruptBand(DrawingView& w) { w.InterruptDragKind = 0; }

void EraseInterruptBox(DrawingView& w)
{
    // Only a box band in force is erased; InterruptDragKind is cleared either way.
    if (w.InterruptDragKind == DragKindBox) DragBoxInterrupt(w, DragErase, 0, 0);
    ClearInterruptBand(w);
}

void MoveDrag(DrawingView& w)
{
    const int moveFlags = DragErase | DragDraw;
    // The interrupting box takes priority, so the step's band is left untouched while the box
    // shows.
    if (w.InterruptDragKind == DragKindBox)
        DragBoxInterrupt(w, moveFlags, w.InputX, w.InputY);
    else if (IsBandKind(w.DragKind))
        CallBand(w, w.DragKind, moveFlags, w.InputX, w.InputY);
}

void RedrawDrag(DrawingView& w)
{
    // A fresh picture holds no band, so a single draw without erase puts it back. The arrow again
    // returns at its kept position through the erase flag.
    if (w.InterruptDragKind == DragKindBox)
        DragBoxInterrupt(w, DragDraw, w.InputX, w.InputY);
    else if (w.DragKind == DragKindArrow)
        CallBand(w, DragKindArrow, DragErase, 0, 0);
    else if (IsBandKind(w.DragKind))
        CallBand(w, w.DragKind, DragDraw, w.InputX, w.InputY);
}
