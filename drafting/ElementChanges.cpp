/*
 * Walks an element's slots from first to ElementLast, recording undo or changing each header.
 */
#include "drafting/ElementChanges.h"

#include "drafting/TrapMarks.h"
#include "model/UndoJournal.h"

void PushElementChange(UndoStep& undo, const DrawingWindow& w, EntitySlot first, int code)
{
    const EntitySlot last = ElementLast(w, first);
    // A single slot keeps the caller's code; a chain ignores it, recording each slot as
    // UndoChangedMany.
    if (last == first) return undo.Push(code, first);
    for (EntitySlot s = first; s <= last; ++s) undo.Push(UndoChangedMany, s);
}

void ChangeElementHeaders(DrawingWindow& w, EntitySlot first, const std::function<void(EntityHeader&)>& change)
{
    const EntitySlot last = ElementLast(w, first);
    for (EntitySlot s = first; s <= last; ++s) change(w.EntityHeaders[static_cast<std::size_t>(s)]);
}
