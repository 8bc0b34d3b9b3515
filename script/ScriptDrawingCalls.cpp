// The drawing family: page, line type and pen; points, lines, circles, arcs, dimensions, symbols
// and notes created in the active drawing (each one an added-elements undo record, the run's
// records one group); the rotation of created geometry; scale and dimension settings; erasing.
#include "script/ScriptBridge.h"

#include "core/Settings.h"
#include "model/AddEntity.h"
#include "model/EntityStore.h"
#include "model/Geometry.h"
#include "model/Pages.h"
#include "model/StringTable.h"
#include "model/UndoJournal.h"

#include <cmath>

namespace {

// Comparisons below are written as !(v >= kShortest), so a NaN length or radius is rejected as
// well.
constexpr double kShortest = 0.00005; // lines and radii below it are not created
constexpr double kDimensionShortest = 0.001;

// A created element: its undo record, and the slot (or -1) as the call's result.
void Created(ScriptCall& call, DrawingWindow& w, EntitySlot slot)
{
    // A failed add (slot < 0) writes no undo record. The run counts as having drawn only when
    // PushUndo answers 1, and the script receives the slot or -1 either way.
    if (slot >= 0 && PushUndo(w, UndoAddedMany, slot) == 1) TheScriptRun().ScriptDrew = 1;
    call.SetResultInteger(slot);
}

// An angle of a created element (degrees from the script) with the rotation added, in radians.
double RotatedAngle(double degrees) { return degrees * kDegreesToRadians + TheScriptRun().RotationAngle; }

// A linear dimension (kind 16) measuring value between P1 and P2, extension lines along (dx, dy),
// its text at (tx, ty).
EntitySlot AddLinearDimension(DrawingWindow& w, const ScriptCall& call, double dx, double dy, double value)
{
    // Body layout: the text position (arguments 4, 5) at 0 and 4, the two measured points at 8 to
    // 20, the extension direction at 24 and 28, the measured value as a double at 32, and the
    // string index at 40.
    EntityBody b;
    SetBodyFloat(b, 0, static_cast<float>(call.Real(4)));
    SetBodyFloat(b, 4, static_cast<float>(call.Real(5)));
    SetBodyFloat(b, 8, static_cast<float>(call.Real(0)));
    SetBodyFloat(b, 12, static_cast<float>(call.Real(1)));
    SetBodyFloat(b, 16, static_cast<float>(call.Real(2)));
    SetBodyFloat(b, 20, static_cast<float>(call.Real(3)));
    SetBodyFloat(b, 24, static_cast<float>(dx));
    SetBodyFloat(b, 28, static_cast<float>(dy));
    SetBodyDouble(b, 32, value);
    SetBodyInt32(b, 40, AddString(w, call.String(6)));
    SetBodyInt32(b, 44, -1);
    SetBodyInt32(b, 48, -1);
    return AddDimension(w, KindLinearDim, true, b);
}

// The distance case uses the unit normal of P1→P2: from (0,0) to (3,4) the value is 5 and (dx, dy)
// = (-0.8, 0.6). Dimensions are not turned by Rotation.
void Dimension(ScriptCall& call, DrawingWindow& w, const std::string& n)
{
    const double x1 = call.Real(0), y1 = call.Real(1), x2 = call.Real(2), y2 = call.Real(3);
    double dx = 0, dy = 0, value = 0;
    if (n == "DIMHORIZON") {
        value = std::fabs(x2 - x1);
        dy = 1;
    } else if (n == "DIMVERTICAL") {
        value = std::fabs(y2 - y1);
        dx = 1;
    } else {
        value = PointDistance(x1, y1, x2, y2);
        if (value >= kDimensionShortest) {
            dx = -(y2 - y1) / value;
            dy = (x2 - x1) / value;
        }
    }
    // The negated test also rejects a NaN value, and a measurement below 0.001 gives -1 with
    // nothing created.
    if (!(value >= kDimensionShortest)) {
        call.SetResultInteger(-1);
        return;
    }
    Created(call, w, AddLinearDimension(w, call, dx, dy, value));
}

// A note (kind 32) or leader note (kind 33): floats and the text's string index at 16.
EntitySlot AddNoteOf(DrawingWindow& w, std::uint8_t kind, const float (&values)[4], const std::string& text)
{
    EntityBody b;
    // The four floats are stored at offsets 0, 4, 8 and 12, just before the string index at 16.
    for (int k = 0; k < 4; ++k) SetBodyFloat(b, 4 * k, values[k]);
    SetBodyInt32(b, 16, AddString(w, text));
    return AddNote(w, kind, true, b);
}

// Erases one element on screen (the background colour) and draws it again in its own colour.
void EraseOnScreen(DrawingWindow& w, EntitySlot slot)
{
    // When no hook is installed, the element is marked deleted but the screen is left as it is.
    if (UndoJournalHooks().EraseEntity) UndoJournalHooks().EraseEntity(w, slot);
}

} // namespace

void RotatePoint(double& x, double& y)
{
    const ScriptRunState& run = TheScriptRun();
    // An angle of exactly 0 leaves the point untouched. Example: centre (0,0) and 90° turn (1,0)
    // into (0,1), within rounding.
    if (run.RotationAngle == 0.0) return;
    const double c = std::cos(run.RotationAngle), s = std::sin(run.RotationAngle);
    const double dx = x - run.RotationCentreX, dy = y - run.RotationCentreY;
    x = run.RotationCentreX + dx * c - dy * s;
    y = run.RotationCentreY + dx * s + dy * c;
}

int HandleScriptDrawingCall(ScriptCall& call)
{
    DrawingWindow* active = TheScriptHost().ActiveWindow();
    // With no active window, nothing is done, the result is left unset and the run goes on.
    if (!active) return 0;
    DrawingWindow& w = *active;
    // A full store stops the run, whatever the function.
    if (EntityTableFull(w)) {
        call.SetResultInteger(-1);
        return ScriptErrorCode::UserStop;
    }
    ScriptRunState& run = TheScriptRun();
    SettingsBlock& cfg = Settings();
    const std::string& n = call.Name();
    auto r = [&call](std::size_t k) { return call.Real(k); };
    if (n == "ACTIVEPAGE") {
        const std::int32_t page = call.Integer(0);
        // Pages 0..255 are accepted, and anything else is ignored. A page not used before is
        // initialised first, and the undo history is reset because it belongs to the page left.
        if (page < 0 || page > 255) return 0;
        if (!w.PageUsed[static_cast<std::size_t>(page)]) InitPage(w, page);
        w.PageUsed[static_cast<std::size_t>(page)] = 1;
        w.PageShown[static_cast<std::size_t>(page)] = 1;
        w.CurrentPage = page;
        ResetUndo(w);
        run.PageChanged = true;
    } else if (n == "GETACTIVEPAGE") {
        call.SetResultInteger(w.CurrentPage);
    } else if (n == "LINETYPE") {
        const std::int32_t t = call.Integer(0);
        if (t < 0 || t > 6) return 0;
        cfg.CurrentLineType = t;
        TheScriptHost().ShowLineTypeButton(t);
    } else if (n == "PENNO") {
        const std::int32_t p = call.Integer(0);
        if (p < 0 || p > 8) return 0;
        cfg.CurrentPen = p;
        TheScriptHost().ShowPenButton(p);
    } else if (n == "POINT") {
        double x = r(0), y = r(1);
        RotatePoint(x, y);
        Created(call, w, AddPoint(w, true, x, y));
    } else if (n == "LINE") {
        double x1 = r(0), y1 = r(1), x2 = r(2), y2 = r(3);
        // The length is checked before rotation, which does not change it.
        if (!(PointDistance(x1, y1, x2, y2) >= kShortest)) {
            call.SetResultInteger(-1);
            return 0;
        }
        RotatePoint(x1, y1);
        RotatePoint(x2, y2);
        Created(call, w, AddLine(w, true, x1, y1, x2, y2));
    } else if (n == "CIRCLE") {
        double x = r(0), y = r(1);
        if (!(r(2) >= kShortest)) {
            call.SetResultInteger(-1);
            return 0;
        }
        RotatePoint(x, y);
        Created(call, w, AddCircle(w, true, x, y, r(2)));
    } else if (n == "ARC") {
        double x = r(0), y = r(1);
        if (!(r(2) >= kShortest)) {
            call.SetResultInteger(-1);
            return 0;
        }
        RotatePoint(x, y);
        // Both angles are converted from degrees to radians, and the rotation angle is added to
        // each.
        Created(call, w, AddArc(w, true, x, y, r(2), RotatedAngle(r(3)), RotatedAngle(r(4))));
    } else if (n == "DIMHORIZON" || n == "DIMVERTICAL" || n == "DIMDISTANCE") {
        Dimension(call, w, n);
    } else if (n == "SYMBOL") {
        const std::string name = call.String(4);
        if (name.empty()) {
            call.SetResultInteger(-1);
            return 0;
        }
        double x = r(0), y = r(1);
        RotatePoint(x, y);
        Created(call, w, AddSymbol(w, name, true, x, y, RotatedAngle(r(2)), r(3)));
    } else if (n == "TEXT") {
        const double height = r(3);
        // A height outside 0.01..100, or NaN, gives -1 and no note.
        if (!(height >= 0.01 && height <= 100)) {
            call.SetResultInteger(-1);
            return 0;
        }
        double x = r(0), y = r(1);
        RotatePoint(x, y);
        const float values[4] = {static_cast<float>(x), static_cast<float>(y), static_cast<float>(RotatedAngle(r(2))),
                                 static_cast<float>(height)};
        Created(call, w, AddNoteOf(w, KindNote, values, call.String(4)));
    } else if (n == "ARROWTEXT") {
        double ax = r(0), ay = r(1), tx = r(2), ty = r(3);
        const std::string text = call.String(4);
        if (!(PointDistance(ax, ay, tx, ty) >= 0.01) || text.empty()) {
            call.SetResultInteger(-1);
            return 0;
        }
        RotatePoint(ax, ay);
        RotatePoint(tx, ty);
        // The text position comes first and the arrow's point second, the reverse of the script's
        // argument order.
        const float values[4] = {static_cast<float>(tx), static_cast<float>(ty), static_cast<float>(ax),
                                 static_cast<float>(ay)};
        Created(call, w, AddNoteOf(w, KindLeaderNote, values, text));
    } else if (n == "ROTATION") {
        run.RotationCentreX = r(0);
        run.RotationCentreY = r(1);
        // Applies only to elements created after this call, until the next Rotation or the next
        // run, which resets the angle to 0.
        run.RotationAngle = r(2) * kDegreesToRadians;
    } else if (n == "GETSCALE") {
        // The scale is read from the current page, so it follows ActivePage.
        call.SetResultReal(w.Pages[static_cast<std::size_t>(w.CurrentPage)].scale);
    } else if (n == "GETDIMSCALE") {
        call.SetResultReal(w.Pages[static_cast<std::size_t>(w.CurrentPage)].dimScale);
    } else if (n == "GETDIMPARMA") {
        call.SetResultReal(cfg.ArrowWidth);
    } else if (n == "GETDIMPARMB") {
        call.SetResultReal(cfg.ArrowHeight);
    } else if (n == "GETDIMPARMC") {
        call.SetResultReal(cfg.DimOutLen);
    } else if (n == "GETDIMPARMD") {
        call.SetResultReal(cfg.DimOverLen);
    } else if (n == "GETDIMPARME") {
        call.SetResultReal(cfg.DimSpace);
    } else if (n == "GETDIMPARMF") {
        call.SetResultReal(cfg.DimTextShift);
    } else if (n == "ERASE") {
        const EntitySlot id = call.Integer(0);
        if (!ValidSlot(w, id)) {
            call.SetResultBoolean(false);
            return 0;
        }
        const EntityHeader h = w.EntityHeaders[static_cast<std::size_t>(id)];
        const std::uint8_t kind = HeaderKind(h);
        // Elements on another page, curves and hatches cannot be erased, and the script gets
        // false.
        if (HeaderPage(h) != w.CurrentPage || kind == KindCurve || kind == KindHatch) {
            call.SetResultBoolean(false);
            return 0;
        }
        // Not journalled; the drawing counts as changed, so closing it asks before its loss.
        if (!IsDeleted(w, id)) {
            SetDeleted(w, id);
            EraseOnScreen(w, id);
            w.Modified = 1;
        }
        call.SetResultBoolean(true);
    }
    return 0;
}
