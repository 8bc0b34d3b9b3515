#pragma once
// How a change to several elements reaches the screen: element by element (each erased before and
// drawn after its change) while they are few, or by one redraw of the page when they are many, so
// that a command over a large selection draws the page once and not each element twice. The
// elements erased one by one are painted over together, once, when the change is finished: what
// lay beneath them shows again.
#include "engine/DrawingWindow.h"
#include "engine/EngineScreen.h"
#include "model/UndoJournal.h"
#include "view/Redraw.h"

#include <cstdint>

class ChangeOnScreen {
public:
    ChangeOnScreen(DrawingWindow& window, std::int64_t elements)
        : window_(window), whole_(RedrawsWholePage(window, elements))
    {
        if (!whole_) OpenEraseBatch(window_);
    }
    ~ChangeOnScreen() { Finish(); }
    ChangeOnScreen(const ChangeOnScreen&) = delete;
    ChangeOnScreen& operator=(const ChangeOnScreen&) = delete;
    // True when the command erases and draws each element itself.
    bool EachElement() const { return !whole_; }
    // Redraws the page once when the change is shown whole, or else what the erased elements
    // covered.
    void Finish()
    {
        if (finished_) return;
        finished_ = true;
        if (whole_)
            Screen().RedrawPage(window_);
        else
            CloseEraseBatch(window_);
    }

private:
    DrawingWindow& window_;
    bool whole_;
    bool finished_ = false;
};
