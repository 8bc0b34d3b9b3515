#pragma once
// What the steps of every subsystem's commands share: the input words of a step, the point input
// rule, the undo records of a step, and erasing and redrawing one element.
#include "engine/CommandEngine.h"
#include "model/EntityStore.h"
#include "model/UndoJournal.h"
#include "platform/base/Canvas.h"
#include "view/Picking.h"

#include <string_view>

// Pick masks the command steps use.
inline constexpr std::int32_t PickSnapElements =
    PickPoint | PickLine | PickCircle | PickArc | PickSymbol | PickEllipse;         // 0x3f
inline constexpr std::int32_t PickCircleOrArc = PickCircle | PickArc;                // 0x0c
inline constexpr std::int32_t PickLineCircleOrArc = PickLine | PickCircle | PickArc; // 0x0e

// Input flags of a step that takes a point: a typed pair, a right click, a Ctrl+click.
inline constexpr std::int32_t InputPoint = InputPair | InputRightClick | InputCtrlClick; // 0x0e

// Sets the prompt, the pick mask and the input flags of a step.
void AskFor(DrawingWindow& window, std::string_view prompt, std::int32_t pickMask, std::int32_t inputFlags);
// The repeat value is withdrawn.
void NoRepeatValue(DrawingWindow& window);
// Step 0 of a command that only asks yes or no: the question, no pick, yes/no input, no repeat
// value; step 1 takes the answer.
void AskYesNo(DrawingWindow& window, std::string_view question);

void Beep();

// The point input rule: events 0, 1 and 3 give (InputX, InputY), event 2 the snap point of the
// picked element (EntitySnapPoint). False, and (x, y) unchanged, for any other event.
bool TakePoint(DrawingWindow& window, int event, double& x, double& y);

// The two corners of a box as a command keeps them between its steps.
struct BoxCorners {
    double firstX = 0.0, firstY = 0.0;
    double secondX = 0.0, secondY = 0.0;
};
// Steps 0 to 2 of a command that asks for a box by two corners. Step 0 asks firstPrompt for a
// point (PickSnapElements, InputPoint); step 1 takes the first corner by the point input rule and
// starts the rubber box from it with secondPrompt; step 2 takes the second corner. Corners closer
// than 0.0001 beep and the step stays; otherwise the band ends, box holds the corners in order
// (left, top, right, bottom) and the result is true. False while the command waits for its next
// event (a step done, or an event that beeped).
bool TakeBoxCorners(DrawingWindow& window, int event, std::string_view firstPrompt, std::string_view secondPrompt,
                    BoxCorners& corners, WorldBox& box);

// A typed number taken by its magnitude: true with |InputValue| in `value` when it lies within
// lo..hi; outside, the warning is shown and the step stays (false); any event but 0 beeps (false).
bool TakeMagnitude(DrawingWindow& window, int event, double lo, double hi, std::string_view warning, double& value);

// The undo records of one step: Push writes a record (nothing for slot -1), End closes the group
// when any was written.
class UndoStep {
public:
    explicit UndoStep(DrawingWindow& window) : window_(window) {}
    void Push(int code, EntitySlot slot);
    void End();

private:
    DrawingWindow& window_;
    bool written_ = false;
};
// One added element: its record (operation 0) and the end of the group when it was written.
void RecordAdded(DrawingWindow& window, EntitySlot slot);

// StartCommand(window, -1): the command begins again at step 0.
void Restart(DrawingWindow& window);

// The slot's kind, header and body (the slot must exist).
std::uint8_t SlotKind(const DrawingWindow& window, EntitySlot slot);
const EntityBody& SlotBody(const DrawingWindow& window, EntitySlot slot);
EntityBody& SlotBodyToChange(DrawingWindow& window, EntitySlot slot);

// Takes the element off the screen: what lay beneath it shows again (EraseFromScreen).
void EraseElement(DrawingWindow& window, EntitySlot slot);
// Draws the element in colour and keeps whether it was visible (the shown bit).
void DrawElement(DrawingWindow& window, EntitySlot slot, Rgb colour);
// Draws the element in its colour (EntityColor) and keeps whether it was visible.
void RedrawElement(DrawingWindow& window, EntitySlot slot);

// The direction from (x1, y1) to (x2, y2) in [0, 2π), as the commands measure angles.
double DirectionAngle(double x1, double y1, double x2, double y2);
