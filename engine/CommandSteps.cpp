/*
 * Helpers that every command's steps share: setting what a step asks for, taking points, box
 * corners and typed magnitudes, grouping undo records, and erasing or redrawing one element. They
 * act only through the engine's prompt, mask and flag setters and the window's command record.
 * TakeBoxCorners expects to be called with the same BoxCorners on every event of its command.
 */
#include "engine/CommandSteps.h"

#include "core/Messages.h"
#include "model/Geometry.h"
#include "model/UndoJournal.h"
#include "platform/base/UserServices.h"
#include "view/Colours.h"
#include "view/DrawEntity.h"
#include "view/Picking.h"
#include "view/Redraw.h"
#include "view/RubberBands.h"
#include "view/Snap.h"

#include <algorithm>
#include <cmath>

namespace {

// Box corners closer than this make no box.
constexpr double kSmallestBox = 0.0001;

} // namespace

void AskFor(DrawingWindow& w, std::string_view prompt, std::int32_t pickMask, std::int32_t inputFlags)
{
    SetPrompt(w, prompt);
    SetPickMask(w, pickMask);
    SetInputFlags(w, inputFlags);
}

void NoRepeatValue(DrawingWindow& w) { SetRepeatValue(w, 0, 0.0); }

void AskYesNo(DrawingWindow& w, std::string_view question)
{
    AskFor(w, question, 0, InputYesNo);
    NoRepeatValue(w);
    w.CommandStep = 1;
}

void Beep() { Services().Beep(); }

// For EventPicked the point comes from EntitySnapPoint writing x and y; for every other unlisted
// event x and y are left as they were.
bool TakePoint(DrawingWindow& w, int event, double& x, double& y)
{
    switch (event) {
    case EventStart:
    case EventFreePoint:
    case EventIntersection:
        x = w.InputX;
        y = w.InputY;
        return true;
    case EventPicked:
        EntitySnapPoint(w, x, y);
        return true;
    default:
        return false;
    }
}

bool TakeBoxCorners(DrawingWindow& w, int event, std::string_view firstPrompt, std::string_view secondPrompt,
                    BoxCorners& c, WorldBox& box)
{
    // Steps 0 and 1 always return false; step 2 and any later step fall through to take the second
    // corner.
    switch (w.CommandStep) {
    case 0:
        AskFor(w, firstPrompt, PickSnapElements, InputPoint);
        w.CommandStep = 1;
        return false;
    case 1:
        if (!TakePoint(w, event, c.firstX, c.firstY)) {
            Beep();
            return false;
        }
        SetPrompt(w, secondPrompt);
        DragBox(w, DragCapture | DragDraw, c.firstX, c.firstY);
        w.CommandStep = 2;
        return false;
    default: break;
    }
    // The distance is checked before EndDrag, so corners that are too close keep the rubber box
    // and step 2 running.
    if (!TakePoint(w, event, c.secondX, c.secondY) || PointDistance(c.firstX, c.firstY, c.secondX, c.secondY) < kSmallestBox) {
        Beep();
        return false;
    }
    EndDrag(w);
    // Corners are sorted so the order does not matter. For example, (4, 2) then (1, 5) gives left
    // 1, top 5, right 4, bottom 2: top is the larger y.
    box = {std::min(c.firstX, c.secondX), std::max(c.firstY, c.secondY), std::max(c.firstX, c.secondX),
           std::min(c.firstY, c.secondY)};
    return true;
}

bool TakeMagnitude(DrawingWindow& w, int event, double lo, double hi, std::string_view warning, double& value)
{
    if (event != EventStart) {
        Beep();
        return false;
    }
    // The sign is dropped, so a typed -2.5 is taken as 2.5.
    const double magnitude = std::fabs(w.InputValue);
    // The negated test also rejects NaN, since every comparison with NaN is false.
    if (!(magnitude >= lo && magnitude <= hi)) {
        ShowWarning(warning);
        return false;
    }
    value = magnitude;
    return true;
}

void UndoStep::Push(int code, EntitySlot slot)
{
    // written_ is set only when PushUndo reports a record. End then closes a group only if
    // something landed in it.
    if (PushUndo(window_, code, slot)) written_ = true;
}

void UndoStep::End()
{
    if (written_) NextUndoGroup(window_);
    // Cleared so that a second End without new records closes no empty group.
    written_ = false;
}

void RecordAdded(DrawingWindow& w, EntitySlot slot)
{
    if (PushUndo(w, UndoAdded, slot)) NextUndoGroup(w);
}

void Restart(DrawingWindow& w) { StartCommand(w, RestartCommandId); }

std::uint8_t SlotKind(const DrawingWindow& w, EntitySlot slot)
{
    return HeaderKind(w.EntityHeaders[static_cast<std::size_t>(slot)]);
}

const EntityBody& SlotBody(const DrawingWindow& w, EntitySlot slot)
{
    return w.EntityBodies[static_cast<std::size_t>(slot)];
}

EntityBody& SlotBodyToChange(DrawingWindow& w, EntitySlot slot) { return w.EntityBodies[static_cast<std::size_t>(slot)]; }

void EraseElement(DrawingWindow& w, EntitySlot slot) { EraseFromScreen(w, slot); }

void DrawElement(DrawingWindow& w, EntitySlot slot, Rgb colour)
{
    EntityState& state = w.EntityStates[static_cast<std::size_t>(slot)];
    // The shown bit follows what DrawEntity reports, so it is cleared when the element was not
    // drawn visibly.
    if (DrawEntity(w, slot, colour))
        state |= StateShown;
    else
        state &= ~StateShown;
}

void RedrawElement(DrawingWindow& w, EntitySlot slot) { DrawElement(w, slot, EntityColor(w, slot)); }

double DirectionAngle(double x1, double y1, double x2, double y2)
{
    return PseudoAngleToAngle(PseudoAngleOfDirection(x1, y1, x2, y2));
}
