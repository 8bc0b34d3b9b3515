#pragma once
// The rule of every import at the element capacity: the first element that finds the table full
// shows the data-limit box (WarnDataLimit), once, and the import ends there; what was read stays.
// A file that fills the table exactly loses nothing and shows nothing.
#include "model/AddEntity.h"
#include "model/EntityStore.h"

struct ImportCapacity {
    bool reached = false; // an element was refused: the import ends

    // Whether the next element may be added (slots: the table slots it takes).
    bool Room(DrawingModel& m, int slots = 1)
    {
        if (!reached && static_cast<long long>(m.EntityCount) + slots <= m.ElementLimit) return true;
        if (!reached) {
            reached = true;
            WarnDataLimit(m);
        }
        return false;
    }
};
