/*
 * Runs the two move commands step by step, each call handling one event at the step held in the
 * window's CommandStep. The parallel move takes a typed vector and, when CopyMode is not zero, a
 * run count. The base-point move takes a source point and a target point, and their difference is
 * the vector. Both keep the vector in the one shared MoveCommandValues and hand it to the
 * transform frame as a translation.
 */
#include "drafting/MoveCommands.h"

#include "core/CommandState.h"
#include "core/Messages.h"
#include "core/Settings.h"
#include "drafting/CommandSteps.h"
#include "drafting/TransformFrame.h"
#include "model/Geometry.h"
#include "view/RubberBands.h"

#include <cmath>

namespace {

// The most copies of one parallel-move run.
constexpr double kMostCopies = 256.0;

// A vector shorter than the geometry tolerance in both directions moves nothing.
bool TooSmall(double dx, double dy) { return std::fabs(dx) < GeometryTolerance && std::fabs(dy) < GeometryTolerance; }

// Reads the vector from the shared values, so these must be set before the call; n is the run
// count passed to the frame.
void Translate(DrawingWindow& w, int n)
{
    const MoveCommandValues& v = MoveCommandState();
    RunTransformFrame(w, Translation(v.dx, v.dy), n);
}

} // namespace

MoveCommandValues& MoveCommandState() { return CommandState<MoveCommandValues>(); }

void ParallelMoveCommand(DrawingWindow& w, int event)
{
    MoveCommandValues& v = MoveCommandState();
    switch (w.CommandStep) {
    case 0:
        AskFor(w, "平行移動量を入力して下さい。", 0, InputPair | InputQuickTexts);
        EndDrag(w);
        NoRepeatValue(w);
        w.CommandStep = 1;
        return;
    case 1:
        if (event != EventStart) return Beep();
        v.dx = w.InputX;
        v.dy = w.InputY;
        if (TooSmall(v.dx, v.dy)) {
            ShowWarning("移動量が少なすぎます。");
            return Restart(w);
        }
        if (Settings().CopyMode == 0) return Translate(w, 1);
        AskFor(w, "移動回数を入力して下さい。", 0, InputNumber);
        w.CommandStep = 2;
        return;
    default: break;
    }
    if (event != EventStart) return Beep();
    // The count is truncated before the range test: 3.7 runs 3 times, 0.9 becomes 0 and is
    // refused, and a NaN fails both comparisons and is refused too.
    const double n = std::trunc(w.InputValue);
    if (!(n >= 1.0 && n <= kMostCopies)) {
        ShowWarning("移動回数が範囲外");
        return;
    }
    Translate(w, static_cast<int>(n));
}

void BasePointMoveCommand(DrawingWindow& w, int event)
{
    MoveCommandValues& v = MoveCommandState();
    switch (w.CommandStep) {
    case 0:
        AskFor(w, "移動元基準座標を入力して下さい。", PickSnapElements, InputPoint);
        w.CommandStep = 1;
        return;
    case 1:
        // The source point stays in the shared values until the next event brings the target.
        if (!TakePoint(w, event, v.sourceX, v.sourceY)) return Beep();
        AskFor(w, "移動先基準座標を入力して下さい。", PickSnapElements, InputPoint);
        w.CommandStep = 2;
        return;
    default: break;
    }
    double x = 0, y = 0;
    if (!TakePoint(w, event, x, y)) return Beep();
    // Example: a source of (10, 5) and a target of (13, 9) give the vector (3, 4).
    v.dx = x - v.sourceX;
    v.dy = y - v.sourceY;
    if (TooSmall(v.dx, v.dy)) {
        ShowWarning("移動量が少なすぎます。");
        return Restart(w);
    }
    Translate(w, 1);
}

void RegisterMoveCommands()
{
    RegisterCommand(0x0705, &ParallelMoveCommand);
    RegisterCommand(0x0706, &BasePointMoveCommand);
}
