/*
 * Provides the steps that the note, arrow and balloon commands share: point and text inputs with
 * their checks, the room test before adding, and a kind lookup that tolerates stale picks. The
 * lead-out point is stored in the shared NoteCommandValues and read later, when the annotation is
 * built.
 */
#include "annotation/NoteSteps.h"

#include "annotation/NoteCommands.h"
#include "core/Messages.h"
#include "model/AddEntity.h"
#include "model/StringTable.h"

void Refuse(std::string_view message) { ShowWarning(message); }

void SetBodyPoint(EntityBody& b, int offset, double x, double y)
{
    // Adding 0.0f turns -0 into +0, so a coordinate of -0 is stored as 0.
    SetBodyFloat(b, offset, static_cast<float>(x) + 0.0f);
    SetBodyFloat(b, offset + 4, static_cast<float>(y) + 0.0f);
}

double BodyX(const EntityBody& b, int offset) { return BodyFloat(b, offset); }
double BodyY(const EntityBody& b, int offset) { return BodyFloat(b, offset + 4); }

bool TakeArrowhead(DrawingWindow& w, int event, double& x, double& y)
{
    if (event == EventPicked) {
        // The result of EntityTouchPoint is not checked, so the pick is taken even when the
        // element has no touch point.
        EntityTouchPoint(w, w.PickedEntity, w.InputX, w.InputY, x, y);
        return true;
    }
    if (TakePoint(w, event, x, y)) return true; // typed, right click, Ctrl+click
    Beep();
    return false;
}

bool TakeLeadOut(DrawingWindow& w, int event, std::string_view nextPrompt)
{
    NoteCommandValues& v = NoteCommandState();
    // On refusal nothing else changes: the prompt and the step stay.
    if (!TakeArrowhead(w, event, v.leadX, v.leadY)) return false;
    SetPrompt(w, nextPrompt);
    w.CommandStep = 2;
    return true;
}

bool TakeTypedText(DrawingWindow& w, int event, std::string_view tooLong, std::string& text)
{
    if (event != EventStart) {
        Beep();
        return false;
    }
    if (w.InputText.empty()) {
        ShowWarning(kInvalidText);
        return false;
    }
    // A text of 254 bytes passes and one of 255 bytes is refused.
    if (w.InputText.size() > MaxNoteTextBytes) {
        ShowWarning(tooLong);
        return false;
    }
    text = w.InputText;
    return true;
}

void AskForPoint(DrawingWindow& w, std::string_view prompt) { AskFor(w, prompt, PickSnapElements, InputPoint); }

void AskForLeadOut(DrawingWindow& w)
{
    AskForPoint(w, kLeadOutPrompt);
    w.CommandStep = 1;
}

bool RoomForOne(DrawingWindow& w)
{
    // The test is strictly less: with a limit of 1000, a table of 999 takes one more element and a
    // table of 1000 does not.
    if (w.EntityCount < w.ElementLimit) return true;
    WarnDataLimit(w);
    return false;
}

void AddAnnotation(DrawingWindow& w, std::uint8_t kind, EntityBody body, int textOffset, const std::string* text)
{
    // The string is added before AddNote, so the body already carries its index when the element
    // is added.
    if (text) SetBodyInt32(body, textOffset, AddString(w, *text));
    RecordAdded(w, AddNote(w, kind, true, body));
}

std::uint8_t AnnotationKindOf(const DrawingWindow& w, EntitySlot slot)
{
    // 255 lies above every annotation kind, so kind checks and range tests reject it.
    if (!ValidSlot(w, slot) || IsDeleted(w, slot)) return 255;
    return SlotKind(w, slot);
}
