/*
 * Two pick commands that change one attribute of a picked element in place. ChangeLineTypeCommand
 * gives the element the current line type from Settings, and ToggleSlantCommand flips the slant
 * flag of a dimension or note. Both prompt at step 0 and handle picks at step 1. Each records the
 * change for undo, erases the element, changes its header and redraws it.
 */
#include "drafting/LineTypeCommands.h"

#include "core/Messages.h"
#include "core/Settings.h"
#include "drafting/CommandSteps.h"
#include "drafting/ElementChanges.h"
#include "model/EntityStore.h"
#include "platform/base/UserServices.h"

void ChangeLineTypeCommand(DrawingWindow& w, int event)
{
    if (w.CommandStep == 0) {
        AskFor(w, "線種変更要素を選択して下さい。",
               PickLine | PickCircle | PickArc | PickEllipse | PickCurve | PickHatch | PickCurrentPageOnly, 0);
        NoRepeatValue(w);
        w.CommandStep = 1;
        return;
    }
    if (event != EventPicked || !ValidSlot(w, w.PickedEntity)) return Beep();
    // The rest works from the chain's first slot. Its kind decides the refusal, and both the undo
    // record and the header change start from it.
    const EntitySlot first = ChainFirst(w, w.PickedEntity);
    const std::uint8_t kind = SlotKind(w, first);
    const int lineType = Settings().CurrentLineType;
    if ((kind == KindCurve || kind == KindHatch) && lineType == LineConstruction) {
        // Refused before anything is recorded: the journal and the drawing stay as they were.
        Services().MessageBox("曲線とハッチングは作図線への変更は出来ません。", MsgButtons::Ok, MsgIcon::None,
                              Settings().MessageCaption);
        return;
    }
    // The undo record is made before any header changes, so it holds the old line type. The
    // element is erased before the change and redrawn after it.
    UndoStep undo(w);
    PushElementChange(undo, w, first, UndoChanged);
    undo.End();
    EraseElement(w, first);
    ChangeElementHeaders(w, first, [&](EntityHeader& h) { SetHeaderLineType(h, static_cast<unsigned>(lineType)); });
    RedrawElement(w, first);
    w.Modified = 1;
    Restart(w);
}

void ToggleSlantCommand(DrawingWindow& w, int event)
{
    if (w.CommandStep == 0) {
        AskFor(w, "スラント文字変更要素を選択して下さい。", PickDimension | PickAnnotation, 0);
        NoRepeatValue(w);
        w.CommandStep = 1;
        return;
    }
    if (event != EventPicked || !ValidSlot(w, w.PickedEntity)) return Beep();
    const EntitySlot s = w.PickedEntity;
    const std::uint8_t kind = SlotKind(w, s);
    if (kind < KindLinearDim || kind > 47) {
        ShowWarning("スラント文字できるのは寸法と注記だけです。");
        return;
    }
    if (kind == KindArrow1 || kind == KindArrow2 || kind == KindArrow3) {
        ShowWarning("矢印にはスラントする文字がありません。");
        return;
    }
    EraseElement(w, s);
    // PushUndo's result only decides whether a new undo group is opened; the toggle runs either
    // way.
    if (PushUndo(w, UndoChanged, s)) NextUndoGroup(w);
    EntityHeader& h = w.EntityHeaders[static_cast<std::size_t>(s)];
    // A second pick of the same element switches the lettering back.
    SetHeaderSlant(h, !HeaderSlant(h));
    RedrawElement(w, s);
    // The step stays: the next element can be picked at once.
}

void RegisterLineTypeCommands()
{
    RegisterCommand(0x0606, &ChangeLineTypeCommand);
    RegisterCommand(0x060a, &ToggleSlantCommand);
}
