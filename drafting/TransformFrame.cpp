#include "drafting/TransformFrame.h"

#include "core/Messages.h"
#include "core/Settings.h"
#include "drafting/ChangeOnScreen.h"
#include "drafting/CommandSteps.h"
#include "drafting/TrapMarks.h"
#include "model/EntityCopy.h"
#include "model/EntityStore.h"
#include "model/UndoJournal.h"
#include "view/Colours.h"
#include "view/DrawEntity.h"

#include <vector>

namespace {

EntityState& FrameStateOf(DrawingWindow& w, EntitySlot s) { return w.EntityStates[static_cast<std::size_t>(s)]; }

bool Taken(const DrawingWindow& w, const EntityTransform& t, EntitySlot first)
{
    return t.Takes(HeaderKind(w.EntityHeaders[static_cast<std::size_t>(first)]));
}

// Calls fn(first, last) for every trapped element the transformation takes, in slot order.
template <typename Fn>
void ForEachTaken(const DrawingWindow& w, const EntityTransform& t, Fn&& fn)
{
    ForEachTrappedElement(w, [&](EntitySlot first, EntitySlot last) {
        if (Taken(w, t, first)) fn(first, last);
    });
}

// The trapped elements the transformation takes, in slot order.
struct Element {
    EntitySlot first, last;
};
std::vector<Element> TakenElements(const DrawingWindow& w, const EntityTransform& t)
{
    std::vector<Element> elements;
    ForEachTaken(w, t, [&](EntitySlot first, EntitySlot last) { elements.push_back({first, last}); });
    return elements;
}

// Every slot is recorded before anything changes, so that a journal that cannot take the records
// leaves the drawing as it is.
void ChangeFrameInPlace(DrawingWindow& w, const EntityTransform& t)
{
    UndoGroupWriter undo(w);
    std::int64_t elements = 0;
    ForEachTaken(w, t, [&](EntitySlot first, EntitySlot last) {
        ++elements;
        for (EntitySlot s = first; s <= last; ++s) undo.Push(UndoChangedMany, s);
    });
    if (!undo.Commit()) return;
    ChangeOnScreen screen(w, elements);
    const bool each = screen.EachElement();
    const bool onePass = t.OnePass();
    if (each && !onePass) ForEachTaken(w, t, [&](EntitySlot first, EntitySlot) { EraseElement(w, first); });
    ForEachTaken(w, t, [&](EntitySlot first, EntitySlot last) {
        if (each && onePass) EraseElement(w, first);
        for (EntitySlot s = first; s <= last; ++s)
            t.Apply(w.EntityHeaders[static_cast<std::size_t>(s)], w.EntityBodies[static_cast<std::size_t>(s)], 1);
        if (each) DrawElement(w, first, Colour::Red);
    });
    screen.Finish();
}

// Releases a source element of a copy run, draws it in its colour (when drawn element by element)
// and sets its work mark.
void MarkSource(DrawingWindow& w, const Element& e, bool draw)
{
    for (EntitySlot s = e.first; s <= e.last; ++s) FrameStateOf(w, s) &= ~(StateTrapped | StateWork);
    if (draw) DrawEntity(w, e.first, EntityColor(w, e.first));
    FrameStateOf(w, e.first) |= StateWork;
}

// Appends the copy of one source element transformed `times` times, trapped or not (a chain on
// every new slot, or on its first only), and records every new slot.
void AppendCopy(DrawingWindow& w, const EntityTransform& t, const Element& e, int times, bool trapped,
                bool trapFirstOnly, UndoGroupWriter& undo)
{
    for (EntitySlot s = e.first; s <= e.last; ++s) {
        const std::size_t from = static_cast<std::size_t>(s);
        const EntitySlot to = w.EntityCount;
        const EntityHeader header = w.EntityHeaders[from];
        EntityBody body = w.EntityBodies[from];
        t.Apply(header, body, times);
        w.EntityHeaders[static_cast<std::size_t>(to)] = header;
        CopyEntityRecord(w, s, w.EntityBodies[static_cast<std::size_t>(to)], body);
        FrameStateOf(w, to) = trapped && (!trapFirstOnly || s == e.first) ? StateTrapped : 0;
        ++w.EntityCount;
        undo.Push(UndoAddedMany, to);
    }
}

// Draws the copy in slots first..last, in red when trapped or else in the colour of its class,
// and keeps on every slot of it whether it was visible.
void DrawCopy(DrawingWindow& w, EntitySlot first, EntitySlot last)
{
    const EntityHeader h = w.EntityHeaders[static_cast<std::size_t>(first)];
    const Rgb colour = FrameStateOf(w, first) & StateTrapped ? Colour::Red : AddedEntityColor(HeaderKind(h), HeaderLineType(h));
    const EntityState shown = DrawEntity(w, first, colour) ? StateShown : 0;
    for (EntitySlot s = first; s <= last; ++s) FrameStateOf(w, s) |= shown;
}

// The copies are appended and recorded first; when the journal cannot take them, the run is taken
// back whole (slots and texts). Only then are the sources released and everything drawn.
void CopyRun(DrawingWindow& w, const EntityTransform& t, int n)
{
    const std::vector<Element> sources = TakenElements(w, t);
    const EntitySlot end = w.EntityCount;
    const std::int32_t strings = w.StringCount;
    // A one-pass transformation makes one copy of each source, trapped on its first new slot only.
    const bool onePass = t.OnePass();
    const int series = onePass ? 1 : n;
    UndoGroupWriter undo(w);
    for (int k = 1; k <= series; ++k)
        for (const Element& e : sources) AppendCopy(w, t, e, k, k == series, onePass, undo);
    if (!undo.Commit()) {
        w.EntityCount = end;
        w.StringCount = strings;
        return;
    }
    // The work mark is left on other slots by earlier runs, hatching, range delete and symbol
    // registration: clear it everywhere, so that only this run's sources carry it.
    for (EntitySlot s = 0; s < end; ++s) FrameStateOf(w, s) &= ~StateWork;
    ChangeOnScreen screen(w, static_cast<std::int64_t>(sources.size()) * (series + 1));
    const bool each = screen.EachElement();
    EntitySlot copy = end;
    const auto drawCopy = [&](const Element& e) {
        const EntitySlot last = copy + (e.last - e.first);
        if (each) DrawCopy(w, copy, last);
        copy = last + 1;
    };
    if (onePass) {
        // Each source is released just before its own copy is drawn.
        for (const Element& e : sources) {
            MarkSource(w, e, each);
            drawCopy(e);
        }
    } else {
        for (const Element& e : sources) MarkSource(w, e, each);
        for (int k = 1; k <= series; ++k)
            for (const Element& e : sources) drawCopy(e);
    }
    screen.Finish();
}

} // namespace

void Translation::Apply(EntityHeader header, EntityBody& body, int times) const
{
    TranslateEntityBody(header, body, dx_ * times, dy_ * times);
}

std::int64_t TrappedSlotCount(const DrawingWindow& w, const EntityTransform& t)
{
    std::int64_t count = 0;
    ForEachTaken(w, t, [&](EntitySlot first, EntitySlot last) { count += last - first + 1; });
    return count;
}

void RunTransformFrame(DrawingWindow& w, const EntityTransform& t, int n)
{
    const std::int64_t slots = TrappedSlotCount(w, t);
    if (slots == 0) {
        ShowWarning("トラップ要素がありません。");
        return Restart(w);
    }
    if (Settings().CopyMode == 0) {
        ChangeFrameInPlace(w, t);
        return Restart(w);
    }
    const std::int64_t end = static_cast<std::int64_t>(w.EntityCount) + static_cast<std::int64_t>(n) * slots;
    if (end >= w.ElementLimit || !ReserveSlots(w, end)) {
        ShowWarning("総要素量を超過します。");
        return Restart(w);
    }
    CopyRun(w, t, n);
    Restart(w);
}
