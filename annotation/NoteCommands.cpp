/*
 * Runs the step machines of the plain, angled and leader note commands and of the commands that
 * change or move existing annotations, and looks up the handlers of group 5. Each handler is
 * called with the window's CommandStep and an input event. A step asks for its next input, keeps
 * what it took in the shared NoteCommandValues and advances CommandStep; a refused input leaves
 * the step as it is. New notes go through AddAnnotation, and changes go through ChangeAnnotation
 * or an UndoStep, so each edit lands in an undo group.
 */
#include "annotation/NoteCommands.h"

#include "annotation/ArrowCommands.h"
#include "annotation/NoteSteps.h"
#include "engine/CommandSteps.h"
#include "engine/EngineScreen.h"
#include "core/CommandState.h"
#include "core/Messages.h"
#include "core/Settings.h"
#include "model/Geometry.h"
#include "model/StringTable.h"
#include "platform/base/Sjis.h"
#include "view/RubberBands.h"

#include <cmath>

namespace {

constexpr const char* kNoteTooLong = "注記文字数は２５５文字までです。";
constexpr const char* kChangeTooLong = "寸法文字数は２５５文字までです。";
constexpr const char* kBalloonTooLong = "バルーン文字数は１０文字までです。";
constexpr std::size_t MaxChangedBalloonBytes = 10;
constexpr const char* kPickTextPrompt = "文字変更注記を選択してください。";

// The string field of a note, leader note or balloon (its first text).
int TextOffset(std::uint8_t kind) { return kind == KindBalloon ? 20 : 16; }

// A step that picks annotations of the current page only.
void AskForAnnotation(DrawingWindow& w, std::string_view prompt)
{
    AskFor(w, prompt, PickAnnotationsOfPage, 0);
    NoRepeatValue(w);
}

// The text step of the three note commands.
void AskForText(DrawingWindow& w)
{
    AskFor(w, kTextPrompt, PickAnnotation, InputNoteText);
    NoRepeatValue(w);
}

// The position step of AngledNoteCommand, also where it returns after each note.
void AskForAngledPosition(DrawingWindow& w)
{
    // Setting step 2 here lets the last step of AngledNoteCommand loop back to the position
    // without asking for the angle again.
    AskForPoint(w, kPositionPrompt);
    NoRepeatValue(w);
    w.CommandStep = 2;
}

// The note position (the point input rule), kept for the text step; other events beep.
bool TakeNotePosition(DrawingWindow& w, int event)
{
    // Seeded with the cursor position, which TakePoint replaces or keeps according to the event;
    // the shared state is written only on success, so a refused input keeps the previous position.
    double x = w.InputX, y = w.InputY;
    if (!TakePoint(w, event, x, y)) {
        Beep();
        return false;
    }
    NoteCommandState().x = x;
    NoteCommandState().y = y;
    return true;
}

// A note text: typed (1 to 254 bytes), or quoted from a picked note or leader note.
bool TakeNoteText(DrawingWindow& w, int event, std::string& text)
{
    // Any event but a pick goes through the typed-text rule, so an empty or over-254-byte typed
    // text is refused there.
    if (event != EventPicked) return TakeTypedText(w, event, kNoteTooLong, text);
    const std::uint8_t kind = AnnotationKindOf(w, w.PickedEntity);
    // Arrows and balloons are refused here, and so is the 255 that AnnotationKindOf gives for a
    // deleted or invalid slot.
    if (kind != KindNote && kind != KindLeaderNote) {
        ShowWarning("引用出来るのは注記のみです。");
        return false;
    }
    // Offset 16 is the text field of both kinds accepted above.
    const std::string& quoted = GetString(w, BodyInt32(SlotBody(w, w.PickedEntity), 16));
    if (quoted.empty()) {
        ShowWarning(kInvalidText); // a note without text has nothing to quote
        return false;
    }
    text = quoted;
    return true;
}

// A plain note at the command's position.
void AddPlainNote(DrawingWindow& w, double angle, const std::string& text)
{
    const NoteCommandValues& v = NoteCommandState();
    EntityBody body;
    SetBodyPoint(body, 0, v.x, v.y);
    // Adding 0.0f turns a -0 angle into +0, as SetBodyPoint does for coordinates.
    SetBodyFloat(body, 8, static_cast<float>(angle) + 0.0f);
    // The height is the current setting at the moment of creation.
    SetBodyFloat(body, 12, static_cast<float>(Settings().NoteTextSize));
    AddAnnotation(w, KindNote, body, 16, &text);
}

// A picked note (kind 32), else the warning; other events beep.
bool TakeNote(DrawingWindow& w, int event, std::string_view otherKind)
{
    if (event != EventPicked) {
        Beep();
        return false;
    }
    // Only kind 32 is accepted; leader notes have no height or angle field to change.
    if (AnnotationKindOf(w, w.PickedEntity) != KindNote) {
        ShowWarning(otherKind);
        return false;
    }
    return true;
}

// Passed as the change function to ChangeAnnotation and used directly by
// ChangeAllNoteSizesCommand, so both apply the same current size.
void SetHeight(EntityBody& b) { SetBodyFloat(b, 12, static_cast<float>(Settings().NoteTextSize)); }

} // namespace

// One instance is shared by the note, arrow and balloon commands, so a value taken in one step is
// still there in the next.
NoteCommandValues& NoteCommandState() { return CommandState<NoteCommandValues>(); }

bool EntityTouchPoint(const DrawingWindow& w, EntitySlot slot, double px, double py, double& x, double& y)
{
    if (!ValidSlot(w, slot)) return false;
    const EntityBody& b = SlotBody(w, slot);
    switch (SlotKind(w, slot)) {
    case KindLine: {
        const double x1 = BodyDouble(b, 0), y1 = BodyDouble(b, 8), x2 = BodyDouble(b, 16), y2 = BodyDouble(b, 24);
        double a = 0, bn = 0, c = 0;
        LineThroughPoints(x1, y1, x2, y2, &a, &bn, &c);
        if (a == 0.0 && bn == 0.0) { // the ends coincide: no line to drop a foot on
            x = x1;
            y = y1;
            return true;
        }
        // a·x + b·y = −c and b·x − a·y = b·Px − a·Py, with a² + b² = 1.
        const double d = bn * px - a * py;
        // Worked case: a line through (0,5) and (10,5) with P = (3,7) gives the foot (3,5),
        // whichever signs LineThroughPoints gives a, b and c.
        x = -a * c + bn * d;
        y = -bn * c - a * d;
        return true;
    }
    case KindCircle:
    case KindArc: {
        const double cx = BodyDouble(b, 0), cy = BodyDouble(b, 8);
        // Only the centre and the radius at offset 16 are read, so for an arc the returned point
        // lies on its full circle.
        PointOnCircleAtPseudoAngle(cx, cy, BodyDouble(b, 16), PseudoAngleOfDirection(cx, cy, px, py), &x, &y);
        return true;
    }
    case KindPoint:
    case KindSymbol:
    case KindEllipse:
        x = BodyDouble(b, 0);
        y = BodyDouble(b, 8);
        return true;
    default:
        // Other kinds leave (x, y) untouched, so a caller keeps its previous values.
        return false;
    }
}

void NoteCommand(DrawingWindow& w, int event)
{
    std::string text;
    switch (w.CommandStep) {
    case 0:
        // The sequence is step 0, then position at step 1, then text at step 2, after which the
        // note is added and the command restarts.
        AskForPoint(w, kPositionPrompt);
        w.CommandStep = 1;
        return;
    case 1:
        if (!TakeNotePosition(w, event)) return;
        AskForText(w);
        w.CommandStep = 2;
        return;
    default:
        if (!TakeNoteText(w, event, text)) return;
        // When the entity table is full, the data-limit message shows, the typed text is dropped
        // and the command still restarts.
        if (RoomForOne(w)) AddPlainNote(w, 0.0, text);
        Restart(w);
        return;
    }
}

void AngledNoteCommand(DrawingWindow& w, int event)
{
    NoteCommandValues& v = NoteCommandState();
    std::string text;
    switch (w.CommandStep) {
    case 0:
        AskFor(w, "注記配置角度を入力して下さい。", 0, InputNumber);
        // The angle is kept in radians but offered again in degrees.
        SetRepeatValue(w, 1, RadiansToDegrees(v.noteAngle));
        w.CommandStep = 1;
        return;
    case 1:
        if (event != EventStart) return Beep();
        // Written negated so that a NaN input is refused as well; exactly ±360 passes.
        if (!(std::fabs(w.InputValue) <= 360.0)) return Refuse("角度設定範囲は ±360.0度です。");
        v.noteAngle = DegreesToRadians(w.InputValue);
        AskForAngledPosition(w);
        return;
    case 2:
        if (!TakeNotePosition(w, event)) return;
        AskForText(w);
        w.CommandStep = 3;
        return;
    default:
        if (!TakeNoteText(w, event, text)) return;
        if (RoomForOne(w)) AddPlainNote(w, v.noteAngle, text);
        AskForAngledPosition(w); // further notes at the same angle
        return;
    }
}

void LeaderNoteCommand(DrawingWindow& w, int event)
{
    NoteCommandValues& v = NoteCommandState();
    std::string text;
    switch (w.CommandStep) {
    // Steps 0 and 1 are the shared lead-out steps; TakeLeadOut stores the lead-out point and sets
    // step 2 itself.
    case 0: return AskForLeadOut(w);
    case 1: TakeLeadOut(w, event, kPositionPrompt); return;
    case 2:
        if (!TakeNotePosition(w, event)) return;
        AskForText(w);
        w.CommandStep = 3;
        return;
    default: {
        if (!TakeNoteText(w, event, text)) return;
        if (RoomForOne(w)) {
            // The note position first, although the lead-out point was entered first.
            EntityBody body;
            SetBodyPoint(body, 0, v.x, v.y);
            SetBodyPoint(body, 8, v.leadX, v.leadY);
            AddAnnotation(w, KindLeaderNote, body, 16, &text);
        }
        Restart(w);
        return;
    }
    }
}

void ChangeNoteTextCommand(DrawingWindow& w, int event)
{
    if (w.CommandStep == 0) {
        AskForAnnotation(w, kPickTextPrompt);
        w.CommandStep = 1;
        return;
    }
    // Only picks count, and every refusal below keeps step 1 so the next pick is tried.
    if (event != EventPicked) return Beep();
    const EntitySlot slot = w.PickedEntity;
    const std::uint8_t kind = AnnotationKindOf(w, slot);
    if (kind != KindNote && kind != KindLeaderNote && kind != KindBalloon)
        return Refuse("対象外の注記です。");
    NoteCommandState().changing = slot;
    const int field = TextOffset(kind);
    SetPrompt(w, "更新文字を入力してください。");
    SetInputFlags(w, InputNoteText);
    // The box opens at once with the element's text; only OK goes on.
    const std::string old = GetString(w, BodyInt32(SlotBody(w, slot), field));
    // The stored text is Shift JIS while the box works in UTF-8; any result but OK leaves the
    // element as it was and the step at 1.
    if (Screen().RunInputBox(w, SjisToUtf8(old)) != InputBoxResult::Ok) return;
    const std::string text = w.InputText;
    if (text.empty()) return Refuse(kInvalidText);
    // The balloon limit is tested first, so a 12-byte balloon text gets the balloon message rather
    // than passing the 254-byte test.
    if (kind == KindBalloon && text.size() > MaxChangedBalloonBytes) return Refuse(kBalloonTooLong);
    if (text.size() > MaxNoteTextBytes) return Refuse(kChangeTooLong);
    // A new entry, so that undo brings the old text back and redo the new one; a full table
    // (AddString beeps) changes nothing.
    const std::int32_t index = AddString(w, text);
    if (index < 0) return;
    // Only the string index changes; ChangeAnnotation records the old body for undo, erases the
    // element and redraws it.
    ChangeAnnotation(w, slot, [&](EntityBody& b) { SetBodyInt32(b, field, index); });
    Restart(w);
}

void ChangeNoteSizeCommand(DrawingWindow& w, int event)
{
    if (w.CommandStep == 0) {
        AskForAnnotation(w, "文字サイズ変更注記を選択して下さい。");
        w.CommandStep = 1;
        return;
    }
    if (!TakeNote(w, event, "文字サイズ変更できるのは注記のみです。")) return;
    // There is no restart, so each further pick gets the current note size.
    ChangeAnnotation(w, w.PickedEntity, SetHeight);
}

void ChangeNoteAngleCommand(DrawingWindow& w, int event)
{
    NoteCommandValues& v = NoteCommandState();
    switch (w.CommandStep) {
    case 0:
        AskFor(w, "注記変更角度を入力して下さい。", 0, InputNumber);
        SetRepeatValue(w, 1, v.changedAngle);
        w.CommandStep = 1;
        return;
    case 1:
        if (event != EventStart) return Beep();
        v.changedAngle = w.InputValue; // kept even when refused
        // The bound is strictly less than 360, unlike the inclusive ±360 of AngledNoteCommand; NaN
        // is refused too.
        if (!(std::fabs(v.changedAngle) < 360.0)) return Refuse("設定角度が範囲外です。");
        AskForAnnotation(w, "角度変更注記を選択してください。");
        w.CommandStep = 2;
        return;
    default: {
        if (!TakeNote(w, event, "角度変更できるのは注記のみです。")) return;
        // The kept degrees are turned into radians on each change; the +0.0f keeps a zero angle
        // from being stored as -0.
        const float angle = static_cast<float>(DegreesToRadians(v.changedAngle)) + 0.0f;
        ChangeAnnotation(w, w.PickedEntity, [&](EntityBody& b) { SetBodyFloat(b, 8, angle); });
        // The step stays at 2, so each further pick gets the same angle.
        return;
    }
    }
}

void MoveNoteCommand(DrawingWindow& w, int event)
{
    NoteCommandValues& v = NoteCommandState();
    switch (w.CommandStep) {
    case 0:
        AskForAnnotation(w, "再配置注記を選択して下さい。");
        w.CommandStep = 1;
        return;
    case 1: {
        const std::uint8_t kind = AnnotationKindOf(w, w.PickedEntity);
        // Kinds 32 to 37 cover notes, leader notes, arrows and balloons; the 255 of an invalid or
        // deleted pick falls outside and beeps.
        if (event != EventPicked || kind < KindNote || kind > KindBalloon) return Beep();
        v.changing = w.PickedEntity;
        AskForPoint(w, "再配置座標を入力して下さい。");
        // The element is taken off the screen while DragNote draws it under the cursor.
        EraseElement(w, v.changing);
        // A command change or an undo during the move draws it again where it was.
        w.EditedEntity = v.changing;
        DragNote(w, DragCapture | DragDraw, v.changing, w.InputX, w.InputY);
        w.CommandStep = 2;
        return;
    }
    default: {
        const EntitySlot slot = v.changing;
        double x = w.InputX, y = w.InputY;
        // The slot kept since step 1 is checked again before it is used.
        if (!ValidSlot(w, slot) || !TakePoint(w, event, x, y)) return Beep();
        // The undo record is pushed before the body changes, so it holds the old position.
        if (PushUndo(w, UndoChanged, slot)) NextUndoGroup(w);
        EndDrag(w);
        if (w.EditedEntity != slot) EraseElement(w, slot); // shown again by a redraw meanwhile
        // Only the first point moves: a leader's lead-out point and an arrow's head and bends stay
        // where they are.
        SetBodyPoint(SlotBodyToChange(w, slot), 0, x, y);
        w.EditedEntity = -1;
        RedrawElement(w, slot);
        Restart(w);
        return;
    }
    }
}

void ChangeAllNoteSizesCommand(DrawingWindow& w, int event)
{
    // Step 0 only asks; the answer comes back as EventYes or EventNo on the next call.
    if (w.CommandStep == 0) return AskYesNo(w, "注記サイズすべて変更しますか ｙ/ｎ");
    if (event == EventNo) return Restart(w);
    if (event != EventYes) return Beep();
    // One undo step covers every changed note, so a single undo restores all their heights.
    UndoStep undo(w);
    for (EntitySlot s = 0; s < w.EntityCount; ++s) {
        // Only live kind-32 notes of the current page are changed; leader notes have no height
        // field.
        if (SlotKind(w, s) != KindNote || IsDeleted(w, s) ||
            HeaderPage(w.EntityHeaders[static_cast<std::size_t>(s)]) != w.CurrentPage)
            continue;
        undo.Push(UndoChangedMany, s);
        EraseElement(w, s);
        SetHeight(SlotBodyToChange(w, s));
        RedrawElement(w, s);
    }
    undo.End();
    Restart(w);
}

namespace {

struct NoteCommandEntry {
    std::uint16_t id;
    CommandHandler handler;
};

constexpr NoteCommandEntry kNoteCommands[] = {
    {0x0500, &NoteCommand},           {0x0501, &AngledNoteCommand},
    {0x0502, &LeaderNoteCommand},     {0x0503, &ArrowCommand},
    {0x0504, &TwoLineArrowCommand},   {0x0505, &ThreeLineArrowCommand},
    {0x0506, &BalloonCommand},        {0x0507, &BalloonDiameterCommand},
    {0x0508, &MoveArrowCommand},      {0x0509, &ChangeNoteTextCommand},
    {0x050A, &ChangeNoteSizeCommand}, {0x050B, &ChangeNoteAngleCommand},
    {0x050C, &MoveNoteCommand},       {0x050D, &ChangeAllNoteSizesCommand},
};

} // namespace

CommandHandler FindNoteCommand(std::uint16_t id)
{
    for (const NoteCommandEntry& e : kNoteCommands)
        if (e.id == id) return e.handler;
    // Any id outside the fourteen entries, such as 0x050E, gives nullptr.
    return nullptr;
}

void RegisterNoteCommands()
{
    // RegisterCommand is called once for each entry, in table order.
    for (const NoteCommandEntry& e : kNoteCommands) RegisterCommand(e.id, e.handler);
}
