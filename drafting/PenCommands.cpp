/*
 * The three pen-number commands as step handlers: each is called with the window and an event, and
 * w.CommandStep picks the stage. Step 0 asks a yes/no question or for a pick, and a later event
 * does the work and calls Restart. The two change commands record each element in an UndoStep
 * before SetPenOf rewrites its headers, then close the step with End. The show command only draws
 * in yellow and stores nothing.
 */
#include "drafting/PenCommands.h"

#include "core/Settings.h"
#include "drafting/CommandSteps.h"
#include "drafting/ElementChanges.h"
#include "drafting/TrapMarks.h"
#include "model/EntityStore.h"
#include "view/Colours.h"
#include "view/DrawEntity.h"

namespace {

// The change commands may pick only these geometry kinds on the current page; the single-pick
// change adds annotations to this mask.
constexpr std::int32_t kGeometryToChange =
    PickLine | PickCircle | PickArc | PickEllipse | PickCurve | PickHatch | PickCurrentPageOnly; // 0x10ee

void SetPenOf(DrawingWindow& w, EntitySlot first, int pen)
{
    // The pen is written through ChangeElementHeaders from the element's first slot, so every
    // header that it visits gets the same pen.
    ChangeElementHeaders(w, first, [&](EntityHeader& h) { SetHeaderPen(h, static_cast<unsigned>(pen)); });
}

// Every element of the current page with the current pen (not deleted) is drawn in yellow: the
// geometry kinds 0 to 7 and notes; other kinds are left as they are.
void HighlightCurrentPen(DrawingWindow& w)
{
    const int pen = Settings().CurrentPen;
    ForEachElementOfPage(w, [&](EntitySlot first, EntitySlot) {
        // Only the header of the element's first slot is read, and it decides pen and kind for the
        // whole element.
        const EntityHeader h = w.EntityHeaders[static_cast<std::size_t>(first)];
        const std::uint8_t kind = HeaderKind(h);
        // Kinds 0 up to KindHatch and notes pass; an element with another pen, or of another kind,
        // is skipped.
        if (HeaderPen(h) != pen || !(kind <= KindHatch || kind == KindNote)) return;
        DrawElement(w, first, Colour::Yellow);
    });
}

} // namespace

void ShowPenNumberCommand(DrawingWindow& w, int event)
{
    // Step 0 only asks the question; the answer comes as a later event.
    if (w.CommandStep == 0) return AskYesNo(w, "現在のペン番号要素強調表示しますか ｙ/ｎ");
    if (event == EventNo) return Restart(w);
    // An event other than yes or no beeps and leaves the step as it is, so the question stays
    // open.
    if (event != EventYes) return Beep();
    SetPickMask(w, 0);
    SetInputFlags(w, 0);
    HighlightCurrentPen(w);
    Restart(w); // the question again; the highlight stays until the next redraw
}

void ChangePenNumberCommand(DrawingWindow& w, int event)
{
    if (w.CommandStep == 0) {
        AskFor(w, "ペン番号変更要素を選択して下さい。", kGeometryToChange | PickAnnotation, 0);
        NoRepeatValue(w);
        w.CommandStep = 1;
        return;
    }
    // An invalid slot or another event beeps and keeps step 1, so the user can pick again.
    if (event != EventPicked || !ValidSlot(w, w.PickedEntity)) return Beep();
    // The pick may land on any slot of a chained element; kind, undo record and pen change all
    // start from its first slot.
    const EntitySlot first = ChainFirst(w, w.PickedEntity);
    const std::uint8_t kind = SlotKind(w, first);
    if (IsGeometryKind(kind) || IsAnnotationKind(kind)) {
        // The element is pushed and the undo step closed before the pen is set: one undo step per
        // pick. Other kinds change nothing, but the command still restarts.
        UndoStep undo(w);
        PushElementChange(undo, w, first, UndoChanged);
        undo.End();
        SetPenOf(w, first, Settings().CurrentPen);
    }
    Restart(w);
}

void ChangePenByLineTypeCommand(DrawingWindow& w, int event)
{
    if (w.CommandStep == 0) {
        AskFor(w, "ペン番号線種別変更要素選択して下さい。", kGeometryToChange, 0);
        NoRepeatValue(w);
        w.CommandStep = 1;
        return;
    }
    if (event != EventPicked || !ValidSlot(w, w.PickedEntity)) return Beep();
    // The line type is taken from the picked slot's own header, not from its chain's first slot.
    const int lineType = HeaderLineType(w.EntityHeaders[static_cast<std::size_t>(w.PickedEntity)]);
    const int pen = Settings().CurrentPen;
    UndoStep undo(w);
    ForEachElementOfPage(w, [&](EntitySlot first, EntitySlot) {
        const EntityHeader h = w.EntityHeaders[static_cast<std::size_t>(first)];
        // Elements that already have the current pen are skipped, so a second run with the same
        // pen and line type pushes and changes nothing.
        if (!IsGeometryKind(HeaderKind(h)) || HeaderPen(h) == pen || HeaderLineType(h) != lineType) return;
        // Every change of this pick goes into the one undo step that End closes after the loop;
        // End runs even when nothing matched.
        PushElementChange(undo, w, first, UndoChangedMany);
        SetPenOf(w, first, pen);
        DrawEntity(w, first, Colour::Yellow);
    });
    undo.End();
    Restart(w);
}

void RegisterPenCommands()
{
    // The numbers here match those next to the declarations in the header.
    RegisterCommand(0x060b, &ShowPenNumberCommand);
    RegisterCommand(0x060c, &ChangePenNumberCommand);
    RegisterCommand(0x060d, &ChangePenByLineTypeCommand);
}
