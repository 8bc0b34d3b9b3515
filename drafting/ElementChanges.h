#pragma once
// Changing an attribute of one element in place: every slot of a curve or hatch chain takes the
// change, and every slot changed is recorded for undo, so that undo gives each one back.
#include "engine/CommandSteps.h"
#include "engine/DrawingWindow.h"
#include "model/EntityStore.h"

#include <functional>

// Records the element that starts at first as it is before a change: a single slot with `code`
// (2 for one element changed, 12 for one of several), a curve or hatch chain with one record of
// operation 12 for every slot.
void PushElementChange(UndoStep& undo, const DrawingWindow& window, EntitySlot first, int code);

// Applies change to the header of every slot of the element that starts at first (the chain of a
// curve or hatching, else first alone).
void ChangeElementHeaders(DrawingWindow& window, EntitySlot first, const std::function<void(EntityHeader&)>& change);
