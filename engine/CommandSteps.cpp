#include "engine/CommandSteps.h"

#include "core/Messages.h"
#include "model/Geometry.h"
#include "model/UndoJournal.h"
#include "platform/base/UserServices.h"
#include "view/Colours.h"
#include "view/DrawEntity.h"
#include "view/Picking.h"
#include "view/Redraw.h"
#include "view/Snap.h"

#include <cmath>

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

bool TakeMagnitude(DrawingWindow& w, int event, double lo, double hi, std::string_view warning, double& value)
{
    if (event != EventStart) {
        Beep();
        return false;
    }
    const double magnitude = std::fabs(w.InputValue);
    if (!(magnitude >= lo && magnitude <= hi)) {
        ShowWarning(warning);
        return false;
    }
    value = magnitude;
    return true;
}

void UndoStep::Push(int code, EntitySlot slot)
{
    if (PushUndo(window_, code, slot)) written_ = true;
}

void UndoStep::End()
{
    if (written_) NextUndoGroup(window_);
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
