#include "annotation/NoteSteps.h"

#include "annotation/NoteCommands.h"
#include "core/Messages.h"
#include "model/AddEntity.h"
#include "model/StringTable.h"

void Refuse(std::string_view message) { ShowWarning(message); }

void SetBodyPoint(EntityBody& b, int offset, double x, double y)
{
    SetBodyFloat(b, offset, static_cast<float>(x) + 0.0f);
    SetBodyFloat(b, offset + 4, static_cast<float>(y) + 0.0f);
}

double BodyX(const EntityBody& b, int offset) { return BodyFloat(b, offset); }
double BodyY(const EntityBody& b, int offset) { return BodyFloat(b, offset + 4); }

bool TakeArrowhead(DrawingWindow& w, int event, double& x, double& y)
{
    switch (event) {
    case EventStart:
    case EventFreePoint:
    case EventIntersection:
        x = w.InputX;
        y = w.InputY;
        return true;
    case EventPicked:
        EntityTouchPoint(w, w.PickedEntity, w.InputX, w.InputY, x, y);
        return true;
    default:
        Beep();
        return false;
    }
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
    if (w.InputText.size() > MaxNoteTextBytes) {
        ShowWarning(tooLong);
        return false;
    }
    text = w.InputText;
    return true;
}

void AskForPoint(DrawingWindow& w, std::string_view prompt) { AskFor(w, prompt, PickSnapElements, InputPoint); }

bool RoomForOne(DrawingWindow& w)
{
    if (w.EntityCount < w.ElementLimit) return true;
    WarnDataLimit(w);
    return false;
}

void AddAnnotation(DrawingWindow& w, std::uint8_t kind, EntityBody body, int textOffset, const std::string* text)
{
    if (text) SetBodyInt32(body, textOffset, AddString(w, *text));
    RecordAdded(w, AddNote(w, kind, true, body));
}

std::uint8_t AnnotationKindOf(const DrawingWindow& w, EntitySlot slot)
{
    if (!ValidSlot(w, slot) || IsDeleted(w, slot)) return 255;
    return SlotKind(w, slot);
}
