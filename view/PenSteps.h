#pragma once
// Pen steps gathered by a drawer and handed to the canvas in runs (Canvas::DrawSteps): the many
// short strokes of a stroke text, a curve or a row of point marks cost one canvas call per run
// rather than one per stroke. The steps are taken exactly as the same MoveTo and LineTo calls
// would be; the buffer gives them to the canvas when it is full and when it goes out of scope.
#include "platform/base/Canvas.h"

#include <array>

class PenSteps {
public:
    explicit PenSteps(Canvas* canvas) : canvas_(canvas) {}
    ~PenSteps() { Flush(); }
    PenSteps(const PenSteps&) = delete;
    PenSteps& operator=(const PenSteps&) = delete;

    void MoveTo(int x, int y) { Add(x, y, false); }
    void LineTo(int x, int y) { Add(x, y, true); }
    // The segment from (x1, y1) to (x2, y2), as a MoveTo and a LineTo.
    void Segment(int x1, int y1, int x2, int y2)
    {
        Add(x1, y1, false);
        Add(x2, y2, true);
    }
    // Room for `count` more steps (at most the buffer's size), to be written straight to the
    // result; Taken then counts those written. For loops that decide without a branch whether
    // the steps they wrote count.
    PenStep* Room(int count)
    {
        if (count_ + count > static_cast<int>(steps_.size())) Flush();
        return steps_.data() + count_;
    }
    void Taken(int count) { count_ += count; }
    void Flush()
    {
        if (canvas_ && count_ > 0) canvas_->DrawSteps(steps_.data(), count_);
        count_ = 0;
    }

private:
    void Add(int x, int y, bool draw)
    {
        if (!canvas_) return;
        if (count_ == static_cast<int>(steps_.size())) Flush();
        steps_[static_cast<std::size_t>(count_++)] = {x, y, draw};
    }

    Canvas* canvas_;
    std::array<PenStep, 256> steps_; // filled only up to count_
    int count_ = 0;
};

// The steps of a polyline whose points are pixels wholly inside the canvas: a point on the pixel
// of the one before adds nothing (a step from a pixel to itself draws nothing), decided without a
// branch since it is as often so as not. The pen is left at the last point either way.
class PixelPath {
public:
    explicit PixelPath(Canvas* canvas) : steps_(canvas) {}

    void Start(int x, int y)
    {
        x_ = x;
        y_ = y;
        steps_.MoveTo(x, y);
    }
    void To(int x, int y)
    {
        *steps_.Room(1) = {x, y, true};
        steps_.Taken(int{x != x_} | int{y != y_});
        x_ = x;
        y_ = y;
    }
    void Flush() { steps_.Flush(); }

private:
    PenSteps steps_;
    int x_ = 0, y_ = 0;
};
