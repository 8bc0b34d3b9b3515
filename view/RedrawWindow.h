#pragma once
// The drawing window as the page redraw, the rubber bands and the view commands see it. The
// window type itself (DrawingWindow, app/engine/DrawingWindow.h) belongs to the command engine,
// one layer above the view; a WindowRef binds the members these functions use. Any type derived
// from DrawingView that has those members converts to it implicitly, so a command passes its
// DrawingWindow as it is and a view test passes a small stand-in.
#include "view/DrawingView.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>

class DrawingWindow;

struct WindowRef {
    DrawingView& view;
    std::int32_t& DragKind;          // the running step's band, 0 none or 1..12
    std::int32_t& InterruptDragKind; // the running interrupting function's band (3 = box)
    std::int32_t& SuspendedDragKind; // the step's band kept during an interrupting function
    std::int32_t& InputFlags;        // what the running step accepts
    std::int32_t& InterruptStep;     // the running interrupting function's step
    const double& ConstructionAngle; // direction of the construction-line band (radians)
    const std::int16_t& InputPointCount; // the collected input points
    const double* InputPointX;
    const double* InputPointY;
    std::size_t InputPointCapacity;
    const std::uint8_t& ShowPointToolPath; // show the collected points as a tool path
    const std::array<double, 4>& HoleSearchBox; // x min, x max, y min, y max
    // The engine's window when the caller has one (the CAM services take it); else null.
    DrawingWindow* window;

    template <class W>
        requires(std::is_base_of_v<DrawingView, W> && !std::is_const_v<W>)
    WindowRef(W& w)
        : view(w), DragKind(w.DragKind), InterruptDragKind(w.InterruptDragKind),
          SuspendedDragKind(w.SuspendedDragKind), InputFlags(w.InputFlags), InterruptStep(w.InterruptStep),
          ConstructionAngle(w.ConstructionAngle), InputPointCount(w.InputPointCount),
          InputPointX(w.InputPointList.x.data()), InputPointY(w.InputPointList.y.data()),
          InputPointCapacity(std::min(w.InputPointList.x.size(), w.InputPointList.y.size())),
          ShowPointToolPath(w.ShowPointToolPath), HoleSearchBox(w.HoleSearchBox), window(EngineWindow(w))
    {
    }

    DrawingView* operator->() const { return &view; }

private:
    template <class W>
    static DrawingWindow* EngineWindow(W& w)
    {
        if constexpr (std::is_same_v<W, DrawingWindow>)
            return &w;
        else
            return nullptr;
    }
};
