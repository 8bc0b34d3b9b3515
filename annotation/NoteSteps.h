#pragma once
// What the steps of the note, arrow and balloon commands share: the arrowhead input, the text
// inputs with their limits, adding an annotation with its text and changing one in place.
#include "engine/CommandSteps.h"
#include "engine/DrawingWindow.h"

#include <cstdint>
#include <string>
#include <string_view>

inline constexpr const char* kInvalidText = "無効な文字列です。";
inline constexpr const char* kPositionPrompt = "注記配置座標を入力して下さい。";
inline constexpr const char* kTextPrompt = "注記文字を入力してください。";
inline constexpr const char* kLeadOutPrompt = "引き出し位置を入力して下さい。";
inline constexpr const char* kEndPrompt = "終了位置を入力して下さい。";
inline constexpr const char* kDiameterPrompt = "バルーン直径を入力して下さい。";
inline constexpr const char* kDiameterRange = "バルーン直径が範囲外\n（３００以内）";

// Pick masks and input flags of the steps.
inline constexpr std::int32_t PickAnnotationsOfPage = PickAnnotation | PickCurrentPageOnly; // 0x1200
inline constexpr std::int32_t InputNoteText = InputTextValue | InputQuickTexts;            // 0x10010

// The byte limit of every stored note and balloon text (what the drawing file's length byte
// carries).
inline constexpr std::size_t MaxNoteTextBytes = 254;

// A warning (ShowWarning); the step stays.
void Refuse(std::string_view message);

// Body fields.
void SetBodyPoint(EntityBody& body, int offset, double x, double y); // f32 x at offset, y at offset + 4, never -0
double BodyX(const EntityBody& body, int offset);
double BodyY(const EntityBody& body, int offset);

// The arrowhead input: events 0, 1 and 3 give (InputX, InputY); event 2 where the picked element
// is touched seen from the cursor (EntityTouchPoint; an element without such a point leaves (x,
// y) as they were). False, with a beep, for any other event.
bool TakeArrowhead(DrawingWindow& window, int event, double& x, double& y);

// Step 1 of the leader, arrow and balloon commands: the arrowhead (lead-out) point into the kept
// values, then nextPrompt and step 2. False when the step stays.
bool TakeLeadOut(DrawingWindow& window, int event, std::string_view nextPrompt);

// A text input: event 0's InputText, an empty one refused with "無効な文字列です。" and one longer
// than 254 bytes with tooLong. Any other event beeps. False when the step stays.
bool TakeTypedText(DrawingWindow& window, int event, std::string_view tooLong, std::string& text);

// A step that asks for a point: prompt, pick mask 0x3F, input flags 0x0E.
void AskForPoint(DrawingWindow& window, std::string_view prompt);

// Step 0 of the leader, arrow and balloon commands: the lead-out prompt as a point step, step 1.
void AskForLeadOut(DrawingWindow& window);

// True when the entity table takes one more element; else the data-limit message (false).
bool RoomForOne(DrawingWindow& window);
// Adds an annotation: text (when not null) stored with AddString at textOffset, the element added
// with AddNote and drawn, its undo record and the end of the undo group. A full string table
// leaves -1 in the text field and the element is added all the same. The room must have been
// checked (RoomForOne).
void AddAnnotation(DrawingWindow& window, std::uint8_t kind, EntityBody body, int textOffset, const std::string* text);

// The change of an annotation in place: its record before the change (operation 2) and the end of
// the group, erase, change(body), shown again in its colour.
template <class Change>
void ChangeAnnotation(DrawingWindow& window, EntitySlot slot, Change&& change);

// The slot's kind when it is a valid, undeleted slot, else 255.
std::uint8_t AnnotationKindOf(const DrawingWindow& window, EntitySlot slot);

template <class Change>
void ChangeAnnotation(DrawingWindow& w, EntitySlot slot, Change&& change)
{
    if (PushUndo(w, UndoChanged, slot)) NextUndoGroup(w);
    EraseElement(w, slot);
    change(SlotBodyToChange(w, slot));
    RedrawElement(w, slot);
}
