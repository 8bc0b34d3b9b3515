#include "drafting/ContourOffsetCommand.h"

#include "core/CommandState.h"
#include "core/Messages.h"
#include "drafting/CommandSteps.h"
#include "drafting/ContourList.h"
#include "drafting/ContourOffset.h"
#include "drafting/ContourTracer.h"
#include "model/AddEntity.h"
#include "platform/base/UserServices.h"

namespace {

// Offsets above this are refused.
constexpr double kLargestOffset = 100.0;

enum Step { Pick = 1, Walk = 2, Distance = 5 };

// Splits the traced contour, offsets it by d and joins the split element again; the messages of
// each step are shown by the step.
bool OffsetTracedContour(DrawingWindow& w, double d)
{
    if (!SplitFirstContourElement()) return false;
    if (!ContourIsSimple()) {
        ShowWarning(kContourCrosses);
        return false;
    }
    return OffsetContour(w, d) && MergeSplitElement();
}

// Adds every record of the list as a line or arc; one undo record each, one group.
void AddContourElements(DrawingWindow& w)
{
    UndoStep undo(w);
    const ContourListRecord& list = ContourList();
    for (int i = 0; i < list.ContourCount && i < ContourCapacity; ++i) {
        ContourRecord r = list.ContourElements[static_cast<std::size_t>(i)];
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
        if (OffsetTracedContour(w, d) && ContourList().ContourCount > 1) AddContourElements(w);
        Services().ShowBusy(false);
        return Restart(w);
    }
    default: return Restart(w);
    }
}

void RegisterContourOffsetCommands() { RegisterCommand(0x070b, &WalkingCommand<&ContourOffsetCommand>); }
