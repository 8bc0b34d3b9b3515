/*
 * Commands here trap elements of the current page, release them or delete the trapped ones, and a
 * box test serves window trapping. Trapping sets StateTrapped on an element's first slot and draws
 * the element red; releasing clears the bit on every slot of the element and redraws it in its own
 * colour. ElementInTrapBox chooses its test by kind. Points, symbols, ellipses, dimensions and
 * notes use one anchor point; lines and hatches use segments; circles and arcs use sampled points;
 * curves use their stored vertices. CatchElementsInBox walks whole elements and hands each shown,
 * undeleted element of the current page that passes the test to a callback.
 */
#include "drafting/TrapCommands.h"

#include "core/CommandState.h"
#include "core/Messages.h"
#include "drafting/ChangeOnScreen.h"
#include "drafting/CommandSteps.h"
#include "drafting/ContourList.h"
#include "drafting/ContourTracer.h"
#include "drafting/TrapMarks.h"
#include "model/Geometry.h"
#include "view/Colours.h"
#include "view/DrawEntity.h"
#include "view/Transforms.h"

#include <cmath>

namespace {

// The step between the sample points of circles and arcs, radians.
constexpr double kSampleStep = 0.087;
// The toggle picks an element of any kind on the current page.
constexpr std::int32_t kTrapAnyOnPage = 0x1FFF;

// A zero outcode from the clip test means the point lies inside the box.
bool InBox(const WorldBox& box, double x, double y) { return ClipOutcode(box[0], box[1], box[2], box[3], x, y) == 0; }

// Some sample point of the arc from start (inclusive) to end (exclusive) lies in the box.
bool SampleInBox(const WorldBox& box, double cx, double cy, double r, double start, double end)
{
    // Samples lie kSampleStep apart from start, and the end itself is never sampled. A full circle
    // gives 73 samples, while an arc shorter than one step is tested only at its start point.
    for (int i = 0;; ++i) {
        const double a = start + kSampleStep * i;
        // Because the test is written negated, a NaN bound also ends the loop with false.
        if (!(a < end)) return false;
        if (InBox(box, cx + r * std::cos(a), cy + r * std::sin(a))) return true;
    }
}

bool CurveInBox(const DrawingModel& m, EntitySlot first, EntitySlot last, const WorldBox& box)
{
    for (EntitySlot s = first; s <= last; ++s) {
        const EntityBody& b = m.EntityBodies[static_cast<std::size_t>(s)];
        // The header's item count gives the vertices held in this slot: x values are floats from
        // offset 0, y values floats from offset 32.
        const int count = SlotItemCount(m.EntityHeaders[static_cast<std::size_t>(s)]);
        for (int i = 0; i < count; ++i)
            if (InBox(box, BodyFloat(b, 4 * i), BodyFloat(b, 32 + 4 * i))) return true;
    }
    return false;
}

bool HatchInBox(const DrawingModel& m, EntitySlot first, EntitySlot last, const WorldBox& box)
{
    for (EntitySlot s = first; s <= last; ++s) {
        const EntityBody& b = m.EntityBodies[static_cast<std::size_t>(s)];
        const int count = SlotItemCount(m.EntityHeaders[static_cast<std::size_t>(s)]);
        // Each hatch item is read from four float columns at offsets 0, 16, 32 and 48 and tested
        // as one segment.
        for (int i = 0; i < count; ++i)
            if (SegmentTouchesBox(BodyFloat(b, 4 * i), BodyFloat(b, 16 + 4 * i), BodyFloat(b, 32 + 4 * i),
                                  BodyFloat(b, 48 + 4 * i), box))
                return true;
    }
    return false;
}

} // namespace

TrapCommandValues& TrapCommandState() { return CommandState<TrapCommandValues>(); }

void TrapElement(DrawingWindow& w, EntitySlot first)
{
    // Only the first slot gets the trapped bit.
    w.EntityStates[static_cast<std::size_t>(first)] |= StateTrapped;
    DrawEntity(w, first, Colour::Red);
}

void ReleaseElement(DrawingWindow& w, EntitySlot first, EntitySlot last)
{
    for (EntitySlot s = first; s <= last; ++s) w.EntityStates[static_cast<std::size_t>(s)] &= ~StateTrapped;
    DrawEntity(w, first, EntityColor(w, first));
}

bool ElementInTrapBox(const DrawingModel& m, EntitySlot first, EntitySlot last, const WorldBox& box)
{
    const EntityBody& b = m.EntityBodies[static_cast<std::size_t>(first)];
    const std::uint8_t kind = HeaderKind(m.EntityHeaders[static_cast<std::size_t>(first)]);
    switch (kind) {
    case KindPoint:
    case KindSymbol:
    // These kinds are caught only by their insertion point or centre at offsets 0 and 8, not by
    // their extent.
    case KindEllipse: return InBox(box, BodyDouble(b, 0), BodyDouble(b, 8));
    case KindLine: return SegmentTouchesBox(BodyDouble(b, 0), BodyDouble(b, 8), BodyDouble(b, 16), BodyDouble(b, 24), box);
    // A circle is sampled over the full turn from 0.
    case KindCircle: return SampleInBox(box, BodyDouble(b, 0), BodyDouble(b, 8), BodyDouble(b, 16), 0.0, kTwoPi);
    case KindArc:
        return SampleInBox(box, BodyDouble(b, 0), BodyDouble(b, 8), BodyDouble(b, 16), BodyDouble(b, 24), BodyDouble(b, 32));
    case KindCurve: return CurveInBox(m, first, last, box);
    case KindHatch: return HatchInBox(m, first, last, box);
    default: break;
    }
    // Dimension kinds and the note-to-balloon range are tested by one anchor held as floats at
    // offsets 0 and 4; any other kind is never caught.
    if ((kind >= KindLinearDim && kind <= KindLegacyDim24) || (kind >= KindNote && kind <= KindBalloon))
        return InBox(box, BodyFloat(b, 0), BodyFloat(b, 4));
    return false;
}

int CatchElementsInBox(DrawingWindow& w, const WorldBox& box, void (*caught)(DrawingWindow&, EntitySlot))
{
    int count = 0;
    // The loop advances by whole elements through ElementLast, so the later slots of a chain are
    // never tested on their own.
    for (EntitySlot s = 0; s < w.EntityCount;) {
        const EntitySlot last = ElementLast(w, s);
        // The work mark is cleared on every slot of every element before the test, whether the
        // element is caught or not.
        for (EntitySlot i = s; i <= last; ++i) w.EntityStates[static_cast<std::size_t>(i)] &= ~StateWork;
        const EntityState st = w.EntityStates[static_cast<std::size_t>(s)];
        // The state is read from the first slot only.
        const bool candidate = (st & StateShown) && !(st & StateDeleted) &&
                               HeaderPage(w.EntityHeaders[static_cast<std::size_t>(s)]) == w.CurrentPage;
        if (candidate && ElementInTrapBox(w, s, last, box)) {
            caught(w, s);
            ++count;
        }
        s = last + 1;
    }
    return count;
}

int TrapElementsInBox(DrawingWindow& w, const WorldBox& box) { return CatchElementsInBox(w, box, &TrapElement); }

void WindowTrapCommand(DrawingWindow& w, int event)
{
    WorldBox box{};
    if (!TakeBoxCorners(w, event, "トラップ範囲１を入力して下さい", "トラップ範囲２を入力して下さい", TrapCommandState(), box))
        return;
    // When nothing is caught the command beeps; it restarts either way.
    if (TrapElementsInBox(w, box) == 0) Beep();
    Restart(w);
}

void ContourTrapCommand(DrawingWindow& w, int event)
{
    // The loop below runs only when TraceContour returns true; otherwise the command returns and
    // waits for the next event.
    if (!TraceContour(w, event, "輪郭トラップ開始要素を選択して下さい", PickLine | PickArc | PickCurrentPageOnly, 1,
                      "輪郭が異常です"))
        return;
    const ContourListRecord& list = ContourList();
    // The list is bounded both by its count and by ContourCapacity, and invalid slots are skipped.
    for (int i = 0; i < list.ContourCount && i < ContourCapacity; ++i) {
        const EntitySlot slot = list.ContourElements[static_cast<std::size_t>(i)].entity;
        if (ValidSlot(w, slot)) TrapElement(w, slot);
    }
    Restart(w);
}

void ToggleTrapCommand(DrawingWindow& w, int event)
{
    if (w.CommandStep == 0) {
        AskFor(w, "トラップ変更要素を選択して下さい", kTrapAnyOnPage, 0);
        NoRepeatValue(w);
        w.CommandStep = 1;
        return;
    }
    // A pick that is not a valid slot beeps. The step stays at 1, so elements can be toggled one
    // after another.
    if (event != EventPicked || !ValidSlot(w, w.PickedEntity)) return Beep();
    const EntitySlot first = w.PickedEntity;
    if (IsTrapped(w, first))
        ReleaseElement(w, first, ElementLast(w, first));
    else
        TrapElement(w, first);
}

void ReleaseTrapCommand(DrawingWindow& w, int event)
{
    // Step 0 asks the yes/no question; No restarts without a change, and any other event beeps.
    if (w.CommandStep == 0) return AskYesNo(w, "トラップ解除しますか ｙ/ｎ");
    if (event == EventNo) return Restart(w);
    if (event != EventYes) return Beep();
    ForEachTrappedElement(w, [&](EntitySlot first, EntitySlot last) { ReleaseElement(w, first, last); });
    Restart(w);
}

void DeleteTrappedCommand(DrawingWindow& w, int event)
{
    if (w.CommandStep == 0) return AskYesNo(w, "トラップ要素削除しますか ｙ/ｎ");
    if (event == EventNo) return Restart(w);
    if (event != EventYes) return Beep();
    // Every element is recorded before anything changes: a journal that cannot take the records
    // leaves the drawing as it is.
    UndoGroupWriter undo(w);
    std::int64_t deleted = 0;
    // Only the first slot of each element is recorded, while the later pass marks every slot.
    ForEachTrappedElement(w, [&](EntitySlot first, EntitySlot) {
        undo.Push(UndoDeletedMany, first);
        ++deleted;
    });
    // With nothing trapped, a warning shows and no group is committed.
    if (deleted == 0) {
        ShowWarning("トラップ対象要素が検索出来ません");
        return Restart(w);
    }
    if (!undo.Commit()) return Restart(w);
    ChangeOnScreen screen(w, deleted);
    ForEachTrappedElement(w, [&](EntitySlot first, EntitySlot last) {
        // Elements are erased one by one only when the change is shown element by element;
        // otherwise screen.Finish updates the display.
        if (screen.EachElement()) EraseElement(w, first);
        for (EntitySlot s = first; s <= last; ++s) {
            EntityState& st = w.EntityStates[static_cast<std::size_t>(s)];
            // Deleted slots stay in place: the trapped bit is cleared and the deleted bit set on
            // each slot of the element.
            st = (st & ~StateTrapped) | StateDeleted;
        }
    });
    screen.Finish();
    Restart(w);
}

void RegisterTrapCommands()
{
    RegisterCommand(0x0700, &WindowTrapCommand);
    RegisterCommand(0x0701, &WalkingCommand<&ContourTrapCommand>);
    RegisterCommand(0x0702, &ToggleTrapCommand);
    RegisterCommand(0x0703, &ReleaseTrapCommand);
    RegisterCommand(0x0704, &DeleteTrappedCommand);
}
