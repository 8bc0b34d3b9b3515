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
#include "view/RubberBands.h"

#include <algorithm>

namespace {

// Box corners closer than this are refused.
constexpr double kSmallestBox = 0.0001;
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
        s = last + 1;
    }
}

void DeleteMarked(DrawingWindow& w)
{
    UndoStep undo(w);
    EraseBatch erased(w); // what the elements covered is painted over once, when they are all deleted
    ForEachMarkedElement(w, [&](EntitySlot first, EntitySlot last) {
        EraseElement(w, first);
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
    int caught = 0;
    for (EntitySlot s = 0; s < w.EntityCount;) {
        const EntitySlot last = ElementLast(w, s);
        for (EntitySlot i = s; i <= last; ++i) w.EntityStates[static_cast<std::size_t>(i)] &= ~StateWork;
        const EntityState st = w.EntityStates[static_cast<std::size_t>(s)];
        const bool candidate = (st & StateShown) && !(st & StateDeleted) &&
                               HeaderPage(w.EntityHeaders[static_cast<std::size_t>(s)]) == w.CurrentPage;
        if (candidate && ElementInTrapBox(w, s, last, box)) {
            DrawEntity(w, s, Colour::Yellow);
            w.EntityStates[static_cast<std::size_t>(s)] |= StateWork;
            ++caught;
        }
        s = last + 1;
    }
    return caught;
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
    const EntitySlot first = ChainFirst(w, w.PickedEntity);
    EraseElement(w, first);
    if (PushUndo(w, UndoDeleted, first)) NextUndoGroup(w);
    const std::uint8_t kind = SlotKind(w, first);
    if (kind == KindCurve || kind == KindHatch)
        SetChainDeleted(w, first);
    else
        SetDeleted(w, first);
    Restart(w);
}

void DeleteInBoxCommand(DrawingWindow& w, int event)
{
    DeleteCommandValues& v = DeleteCommandState();
    switch (w.CommandStep) {
    case 0:
        AskFor(w, "削除範囲１を入力して下さい。", PickSnapElements, InputPoint);
        w.CommandStep = 1;
        return;
    case 1:
        if (!TakePoint(w, event, v.firstX, v.firstY)) return Beep();
        SetPrompt(w, "削除範囲２を入力して下さい。");
        DragBox(w, DragCapture | DragDraw, v.firstX, v.firstY);
        w.CommandStep = 2;
        return;
    case 2: {
        if (!TakePoint(w, event, v.secondX, v.secondY)) return Beep();
        if (PointDistance(v.firstX, v.firstY, v.secondX, v.secondY) < kSmallestBox) return Beep();
        EndDrag(w);
        const WorldBox box{std::min(v.firstX, v.secondX), std::max(v.firstY, v.secondY), std::max(v.firstX, v.secondX),
                           std::min(v.firstY, v.secondY)};
        if (MarkElementsInBox(w, box) == 0) {
            Beep();
            return Restart(w);
        }
        AskFor(w, "指定要素削除してよいですか ｙ/ｎ", 0, InputYesNo);
        w.CommandStep = kAskDelete;
        return;
    }
    default: break;
    }
    if (event == EventYes) {
        DeleteMarked(w);
        return Restart(w);
    }
    if (event == EventNo) {
        ForEachMarkedElement(w, [&](EntitySlot first, EntitySlot) { RedrawElement(w, first); });
        return Restart(w);
    }
    Beep();
}

void RegisterDeleteCommands()
{
    RegisterCommand(0x0607, &DeleteElementCommand);
    RegisterCommand(0x0608, &DeleteInBoxCommand);
}
