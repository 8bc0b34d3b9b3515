/*
 * Implements single-element deletion and box deletion as event-driven steps. The box command marks
 * each caught element with the work bit on its first slot and asks yes or no. Yes deletes every
 * marked element under one undo step. No redraws them in their own colours. ForEachMarkedElement
 * walks the table element by element, so a chain is reached only through its first slot.
 */
#include "drafting/DeleteCommands.h"

#include "core/CommandState.h"
#include "drafting/CommandSteps.h"
#include "drafting/TrapCommands.h"
#include "drafting/TrapMarks.h"
#include "model/EntityStore.h"
#include "model/Geometry.h"
#include "view/Colours.h"
#include "view/DrawEntity.h"
#include "view/Redraw.h"

namespace {

// Every element kind, current page only.
constexpr std::int32_t kPickAnyOnPage = 0x1FFF;

// The range delete's steps after the second corner.
constexpr int kAskDelete = 3;

bool HasWorkMark(const DrawingWindow& w, EntitySlot s) { return (w.EntityStates[static_cast<std::size_t>(s)] & StateWork) != 0; }

// Calls fn(first, last) for every element whose first slot holds the work mark.
template <typename Fn>
void ForEachMarkedElement(DrawingWindow& w, Fn&& fn)
{
    for (EntitySlot s = 0; s < w.EntityCount;) {
        const EntitySlot last = ElementLast(w, s);
        if (HasWorkMark(w, s)) fn(s, last);
        // Stepping to last + 1 skips the rest of a chain, so fn sees each element once.
        s = last + 1;
    }
}

void DeleteMarked(DrawingWindow& w)
{
    UndoStep undo(w);
    EraseBatch erased(w); // what the elements covered is painted over once, when they are all deleted
    ForEachMarkedElement(w, [&](EntitySlot first, EntitySlot last) {
        EraseElement(w, first);
        // Only the first slot gets an undo record; the chain's other slots lose their trap mark
        // and are deleted with it.
        undo.Push(UndoDeletedMany, first);
        SetDeleted(w, first);
        for (EntitySlot s = first + 1; s <= last; ++s) {
            w.EntityStates[static_cast<std::size_t>(s)] &= ~StateTrapped;
            SetDeleted(w, s);
        }
    });
    undo.End();
}

} // namespace

DeleteCommandValues& DeleteCommandState() { return CommandState<DeleteCommandValues>(); }

int MarkElementsInBox(DrawingWindow& w, const WorldBox& box)
{
    // The callback runs once for each caught element, and their number is returned.
    return CatchElementsInBox(w, box, [](DrawingWindow& window, EntitySlot first) {
        DrawEntity(window, first, Colour::Yellow);
        window.EntityStates[static_cast<std::size_t>(first)] |= StateWork;
    });
}

void DeleteElementCommand(DrawingWindow& w, int event)
{
    if (w.CommandStep == 0) {
        AskFor(w, "削除要素を選択して下さい。", kPickAnyOnPage, 0);
        NoRepeatValue(w);
        w.CommandStep = 1;
        return;
    }
    if (event != EventPicked || !ValidSlot(w, w.PickedEntity)) return Beep();
    // A pick on any slot of a chain takes the whole element.
    const EntitySlot first = ChainFirst(w, w.PickedEntity);
    EraseElement(w, first);
    if (PushUndo(w, UndoDeleted, first)) NextUndoGroup(w);
    const std::uint8_t kind = SlotKind(w, first);
    // Curves and hatches span several slots and are deleted as a chain; other kinds are one slot.
    if (kind == KindCurve || kind == KindHatch)
        SetChainDeleted(w, first);
    else
        SetDeleted(w, first);
    Restart(w);
}

void DeleteInBoxCommand(DrawingWindow& w, int event)
{
    DeleteCommandValues& v = DeleteCommandState();
    if (w.CommandStep <= 2) {
        WorldBox box{};
        // Returns false until both corners are in, taking steps 0 to 2 itself.
        if (!TakeBoxCorners(w, event, "削除範囲１を入力して下さい。", "削除範囲２を入力して下さい。", v, box)) return;
        // If nothing was caught, it beeps and starts over without asking.
        if (MarkElementsInBox(w, box) == 0) {
            Beep();
            return Restart(w);
        }
        AskFor(w, "指定要素削除してよいですか ｙ/ｎ", 0, InputYesNo);
        w.CommandStep = kAskDelete;
        return;
    }
    if (event == EventYes) {
        DeleteMarked(w);
        return Restart(w);
    }
    if (event == EventNo) {
        // The yellow highlight is replaced by each element's own drawing; the work marks stay set
        // until the next scan clears them.
        ForEachMarkedElement(w, [&](EntitySlot first, EntitySlot) { RedrawElement(w, first); });
        return Restart(w);
    }
    // Any other answer beeps, and the question stays.
    Beep();
}

void RegisterDeleteCommands()
{
    RegisterCommand(0x0607, &DeleteElementCommand);
    RegisterCommand(0x0608, &DeleteInBoxCommand);
}
