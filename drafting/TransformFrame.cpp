#include "drafting/TransformFrame.h"

#include "core/Messages.h"
#include "core/Settings.h"
#include "drafting/CommandSteps.h"
#include "drafting/TrapMarks.h"
#include "model/EntityCopy.h"
#include "model/EntityStore.h"
#include "model/UndoJournal.h"
#include "view/Colours.h"
#include "view/DrawEntity.h"

#include <vector>

namespace {

EntityState& StateOf(DrawingWindow& w, EntitySlot s) { return w.EntityStates[static_cast<std::size_t>(s)]; }

// Draws the element that starts at first and keeps on first whether it was visible.
void DrawAndKeepShown(DrawingWindow& w, EntitySlot first, Rgb colour)
{
    if (DrawEntity(w, first, colour))
        StateOf(w, first) |= StateShown;
    else
        StateOf(w, first) &= ~StateShown;
}

bool Taken(const DrawingWindow& w, const EntityTransform& t, EntitySlot first)
{
    return t.Takes(HeaderKind(w.EntityHeaders[static_cast<std::size_t>(first)]));
}

// The trapped elements the transformation takes, in slot order.
struct Element {
    EntitySlot first, last;
};
std::vector<Element> TakenElements(const DrawingWindow& w, const EntityTransform& t)
{
    std::vector<Element> elements;
    ForEachTrappedElement(w, [&](EntitySlot first, EntitySlot last) {
        if (Taken(w, t, first)) elements.push_back({first, last});
    });
    return elements;
}

void ChangeInPlace(DrawingWindow& w, const EntityTransform& t)
{
    const std::vector<Element> elements = TakenElements(w, t);
    const bool onePass = t.OnePass();
    if (!onePass)
        for (const auto [first, last] : elements) EraseElement(w, first);
    UndoStep undo(w);
    for (const auto [first, last] : elements) {
        if (onePass) EraseElement(w, first);
        for (EntitySlot s = first; s <= last; ++s) {
            undo.Push(UndoChangedMany, s);
            t.Apply(w.EntityHeaders[static_cast<std::size_t>(s)], w.EntityBodies[static_cast<std::size_t>(s)], 1);
        }
        DrawAndKeepShown(w, first, Colour::Red);
    }
    undo.End();
}

// Releases a source element of a copy run, draws it in its colour and sets its work mark.
void MarkSource(DrawingWindow& w, const Element& e)
{
    for (EntitySlot s = e.first; s <= e.last; ++s) StateOf(w, s) &= ~(StateTrapped | StateWork);
    DrawEntity(w, e.first, EntityColor(w, e.first));
    StateOf(w, e.first) |= StateWork;
}

// Appends the copy of one source element transformed `times` times, trapped or not (a chain on
// every new slot, or on its first only), draws it and records every new slot.
void AppendCopy(DrawingWindow& w, const EntityTransform& t, const Element& e, int times, bool trapped,
                bool trapFirstOnly, UndoStep& undo)
{
    const EntitySlot copyFirst = w.EntityCount;
    for (EntitySlot s = e.first; s <= e.last; ++s) {
        const std::size_t from = static_cast<std::size_t>(s);
        const std::size_t to = static_cast<std::size_t>(w.EntityCount);
        const EntityHeader header = w.EntityHeaders[from];
        EntityBody body = w.EntityBodies[from];
        t.Apply(header, body, times);
        w.EntityHeaders[to] = header;
        CopyEntityRecord(w, s, w.EntityBodies[to], body);
        w.EntityStates[to] = trapped && (!trapFirstOnly || s == e.first) ? StateTrapped : 0;
        ++w.EntityCount;
    }
    const EntityHeader h = w.EntityHeaders[static_cast<std::size_t>(copyFirst)];
    const Rgb colour = trapped ? Colour::Red : AddedEntityColor(HeaderKind(h), HeaderLineType(h));
    const EntityState shown = DrawEntity(w, copyFirst, colour) ? StateShown : 0;
    for (EntitySlot s = copyFirst; s < w.EntityCount; ++s) {
        StateOf(w, s) |= shown;
        undo.Push(UndoAddedMany, s);
    }
}

void CopyRun(DrawingWindow& w, const EntityTransform& t, int n)
{
    // The work mark is left on other slots by earlier runs, hatching, range delete and symbol
    // registration: clear it everywhere, so that only this run's sources carry it.
    for (EntitySlot s = 0; s < w.EntityCount; ++s) StateOf(w, s) &= ~StateWork;
    const std::vector<Element> sources = TakenElements(w, t);
    UndoStep undo(w);
    if (t.OnePass()) {
        // One copy each, every source released just before its own copy is made.
        for (const Element& e : sources) {
            MarkSource(w, e);
            AppendCopy(w, t, e, 1, true, true, undo);
        }
        return undo.End();
    }
    for (const Element& e : sources) MarkSource(w, e);
    for (int k = 1; k <= n; ++k)
        for (const Element& e : sources) AppendCopy(w, t, e, k, k == n, false, undo);
    undo.End();
}

} // namespace

void Translation::Apply(EntityHeader header, EntityBody& body, int times) const
{
    TranslateEntityBody(header, body, dx_ * times, dy_ * times);
}

std::int64_t TrappedSlotCount(const DrawingWindow& w, const EntityTransform& t)
{
    std::int64_t count = 0;
    ForEachTrappedElement(w, [&](EntitySlot first, EntitySlot last) {
        if (Taken(w, t, first)) count += last - first + 1;
    });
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
        ChangeInPlace(w, t);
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
