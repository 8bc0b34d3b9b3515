#include "drafting/ContourOffsetCommand.h"

#include "core/CommandState.h"
#include "core/Messages.h"
#include "drafting/CommandSteps.h"
#include "drafting/ContourList.h"
#include "drafting/ContourOffset.h"
#include "drafting/ContourTracer.h"
#include "drafting/MeasureCommands.h"
#include "drafting/OutlineRegion.h"
#include "model/Geometry.h"
#include "model/AddEntity.h"
#include "platform/base/UserServices.h"

#include <algorithm>
#include <span>
#include <vector>

namespace {

// Offsets above this are refused.
constexpr double kLargestOffset = 100.0;

enum Step { Pick = 1, Walk = 2, Distance = 5 };

// A drawn arc is one element up to all but a whole turn; a whole circle is drawn as two halves.
constexpr double kLargestDrawnArc = kTwoPi - 1e-6;

// The traced contour's offset by d to the left of its travel: the region it bounds grown by d
// where it was traced clockwise (left is outside), shrunk by d where counter-clockwise. Every loop
// of the offset, as records; false after the step's message when the contour crosses itself, the
// offset fails or leaves nothing, or it has more records than a contour holds.
bool OffsetTracedContour(double d, std::vector<std::vector<ContourRecord>>& loops)
{
    if (!ClosedContourIsSimple()) {
        ShowWarning(kContourCrosses);
        return false;
    }
    const ContourListRecord& list = ContourList();
    const std::size_t n = static_cast<std::size_t>(std::clamp(list.ContourCount, 0, ContourCapacity));
    const OutlineRegion outline(std::span<const ContourRecord>(list.ContourElements.data(), n));
    const double grow = ContourSignedArea() < 0.0 ? d : -d;
    const bool made = outline.Built() && outline.OffsetLoops(grow, kLargestDrawnArc, loops);
    // A corner of the offset at a joint that turns by a hair is an arc shorter than the drawing
    // tells apart from a point: left out, its neighbours meet within the tolerance.
    std::size_t records = 0;
    for (auto& loop : loops) {
        std::erase_if(loop, [](const ContourRecord& r) { return RecordLength(r) < GeometryTolerance; });
        records += loop.size();
    }
    std::erase_if(loops, [](const std::vector<ContourRecord>& loop) { return loop.size() < 2; });
    if (!made || loops.empty()) {
        ShowWarning(kContourOffsetFailed);
        return false;
    }
    if (records > static_cast<std::size_t>(ContourCapacity)) {
        ShowWarning(kContourTooManyRecords);
        return false;
    }
    return true;
}

// Adds every record of the loops as a line or arc; one undo record each, one group.
void AddContourElements(DrawingWindow& w, const std::vector<std::vector<ContourRecord>>& loops)
{
    UndoStep undo(w);
    for (const auto& loop : loops)
        for (ContourRecord r : loop) {
            for (double* g : {&r.g1, &r.g2, &r.g3, &r.g4, &r.g5}) *g += 0.0; // no negative zeros stored
            EntitySlot slot = -1;
            if (r.kind == ContourLine)
                slot = AddLine(w, true, r.g1, r.g2, r.g3, r.g4);
            else if (r.kind == ContourArcCw || r.kind == ContourArcCcw)
                slot = AddArc(w, true, r.g1, r.g2, r.g3, r.g4, r.g5);
            undo.Push(UndoAddedMany, slot);
        }
    undo.End();
}

} // namespace

ContourOffsetValues& ContourOffsetState() { return CommandState<ContourOffsetValues>(); }

void ContourOffsetCommand(DrawingWindow& w, int event)
{
    ContourOffsetValues& v = ContourOffsetState();
    switch (w.CommandStep) {
    case 0:
    case Pick:
    case Walk:
        if (w.CommandStep == 0) NoRepeatValue(w);
        if (!TraceContour(w, event, "輪郭オフセット要素を選択して下さい", PickLine | PickArc, 2, "輪郭が切れています")) return;
        AskFor(w, "オフセット量を入力して下さい", 0, InputNumber);
        SetRepeatValue(w, 1, v.lastDistance);
        w.CommandStep = Distance;
        return;
    case Distance: {
        double d = 0.0;
        if (!TakeMagnitude(w, event, 0.0, kLargestOffset, "オフセット量が範囲外です", d)) return;
        v.lastDistance = d; // the sign is ignored: the offset goes to the side of the pick
        Services().ShowBusy(true);
        std::vector<std::vector<ContourRecord>> loops;
        if (d >= GeometryTolerance && OffsetTracedContour(d, loops)) AddContourElements(w, loops);
        Services().ShowBusy(false);
        return Restart(w);
    }
    default: return Restart(w);
    }
}

void RegisterContourOffsetCommands() { RegisterCommand(0x070b, &WalkingCommand<&ContourOffsetCommand>); }
