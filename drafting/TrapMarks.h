#pragma once
// The selection as the commands see it: the trap mark (state bit 0) of each element. A curve or
// hatch chain is one element whose mark is that of its first slot; every walk over the elements
// of a page steps over a chain as a whole.
#include "engine/DrawingWindow.h"
#include "model/EntityStore.h"

// The last slot of the element that starts at first: the chain's last slot for a curve or
// hatching, else first itself.
inline EntitySlot ElementLast(const DrawingModel& m, EntitySlot first)
{
    const std::uint8_t kind = HeaderKind(m.EntityHeaders[static_cast<std::size_t>(first)]);
    return kind == KindCurve || kind == KindHatch ? ChainLast(m, first) : first;
}

inline bool IsTrapped(const DrawingModel& m, EntitySlot slot)
{
    return (m.EntityStates[static_cast<std::size_t>(slot)] & StateTrapped) != 0;
}

// Calls fn(first, last) for every element of the current page that is not deleted, in slot order.
template <typename Fn>
void ForEachElementOfPage(const DrawingModel& m, Fn&& fn)
{
    for (EntitySlot s = 0; s < m.EntityCount;) {
        const EntitySlot last = ElementLast(m, s);
        const EntityHeader h = m.EntityHeaders[static_cast<std::size_t>(s)];
        if (HeaderPage(h) == m.CurrentPage && !(m.EntityStates[static_cast<std::size_t>(s)] & StateDeleted)) fn(s, last);
        s = last + 1;
    }
}

// Calls fn(first, last) for every trapped element of the current page that is not deleted.
template <typename Fn>
void ForEachTrappedElement(const DrawingModel& m, Fn&& fn)
{
    ForEachElementOfPage(m, [&](EntitySlot first, EntitySlot last) {
        if (IsTrapped(m, first)) fn(first, last);
    });
}

// Sets the element's trap mark and draws it in red.
void TrapElement(DrawingWindow& window, EntitySlot first);
// Clears the trap marks of the element (every slot of a chain) and draws it in its colour.
void ReleaseElement(DrawingWindow& window, EntitySlot first, EntitySlot last);
