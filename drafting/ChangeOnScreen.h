#pragma once
// How a change to several elements reaches the screen: element by element (each erased before and
// drawn after its change) while they are few, or by one redraw of the page when they are many, so
// that a command over a large selection draws the page once and not each element twice.
#include "engine/DrawingWindow.h"
#include "engine/EngineScreen.h"
#include "model/UndoJournal.h"

#include <cstdint>

class ChangeOnScreen {
public:
    ChangeOnScreen(DrawingWindow& window, std::int64_t elements)
        : window_(window), whole_(RedrawsWholePage(window, elements))
    {
    }
    // True when the command erases and draws each element itself.
    bool EachElement() const { return !whole_; }
    // Redraws the page once when the change is shown whole.
    void Finish()
    {
        if (whole_) Screen().RedrawPage(window_);
    }

private:
    DrawingWindow& window_;
    bool whole_;
};
