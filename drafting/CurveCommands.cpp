/*
 * Runs the curve entry and curve-to-lines commands as step machines driven by CommandStep and the
 * incoming event. Entry keeps pending points in the window's InputPointList and InputPointCount
 * and labels each on screen. StoreCurve turns them into a curve chain when End is pressed. The
 * split command keeps the picked curve and resolution in the shared CurveCommandValues between
 * steps. CurveToLines then adds the lines, and the curve is deleted only after full success.
 */
#include "drafting/CurveCommands.h"

#include "core/CommandState.h"
#include "core/Messages.h"
#include "core/Settings.h"
#include "drafting/CommandSteps.h"
#include "drafting/ConstructionLineType.h"
#include "model/AddEntity.h"
#include "model/EntityStore.h"
#include "model/Geometry.h"
#include "view/Colours.h"
#include "view/DrawEntity.h"
#include "view/GeometryDrawers.h"
#include "view/TextDrawing.h"

#include <cmath>
#include <string>

namespace {

// Consecutive points of the lines closer than this give no line.
constexpr double kShortestLine = 0.0001;
// The label of a pending point: its 1-based number, 12 pixels high.
constexpr int kLabelHeight = 12;

// The label text is the 1-based number; TakeBackPoint erases a label by drawing it again in the
// background colour.
void DrawPointLabel(DrawingWindow& w, int index, Rgb colour)
{
    DrawGothicText(w, kLabelHeight, colour, w.InputPointList.x[static_cast<std::size_t>(index)],
                   w.InputPointList.y[static_cast<std::size_t>(index)], std::to_string(index + 1));
}

void AskForPoint(DrawingWindow& w, int number)
{
    SetPrompt(w, "曲線座標[" + std::to_string(number) + "]を入力して下さい。");
}

void AddCurvePoint(DrawingWindow& w, double x, double y)
{
    const int count = w.InputPointCount;
    if (count >= MaxCurvePoints) {
        ShowWarning("曲線構成点は最大２００個です。");
        return;
    }
    // Once two points are pending, a point equal to the last one is refused with a beep and not
    // stored.
    if (count >= 2 && x == w.InputPointList.x[static_cast<std::size_t>(count - 1)] &&
        y == w.InputPointList.y[static_cast<std::size_t>(count - 1)])
        return Beep();
    w.InputPointList.x[static_cast<std::size_t>(count)] = x;
    w.InputPointList.y[static_cast<std::size_t>(count)] = y;
    DrawPointLabel(w, count, Colour::PointNumber);
    w.InputPointCount = static_cast<std::int16_t>(count + 1);
    // count + 2 is the 1-based number of the next point, since this point is number count + 1.
    AskForPoint(w, count + 2);
}

void TakeBackPoint(DrawingWindow& w)
{
    if (w.InputPointCount <= 0) return Beep();
    // The count drops first, so index InputPointCount is the point just taken back and its label
    // is the one erased.
    w.InputPointCount = static_cast<std::int16_t>(w.InputPointCount - 1);
    DrawPointLabel(w, w.InputPointCount, BackgroundColour());
    AskForPoint(w, w.InputPointCount + 1);
}

// The End key: the pending points become a curve chain when they are enough and the chain fits
// in the entity table with room to spare (the table never ends full with a curve's last slot).
void StoreCurve(DrawingWindow& w)
{
    const int count = w.InputPointCount;
    if (count < 3) {
        ShowWarning("曲線の生成には３点以上必要です。");
        return;
    }
    SwitchConstructionToDotted();
    // Ceiling division: the slots needed when each holds CurveSlotPoints points, the last possibly
    // partly filled.
    const std::int64_t slots = (count + CurveSlotPoints - 1) / CurveSlotPoints;
    // Because of >=, at least one slot stays free after the chain; a chain that would end exactly
    // at ElementLimit is refused.
    if (static_cast<std::int64_t>(w.EntityCount) + slots >= w.ElementLimit) return WarnDataLimit(w);
    const std::span<const double> x(w.InputPointList.x.data(), static_cast<std::size_t>(count));
    const std::span<const double> y(w.InputPointList.y.data(), static_cast<std::size_t>(count));
    const EntitySlot first = AddCurveChain(w, x, y);
    if (first < 0) return; // refused with its message: the points stay
    RecordAdded(w, first);
    DrawEntity(w, first, EntityColor(w, first));
    Restart(w);
}

} // namespace

CurveCommandValues& CurveCommandState() { return CommandState<CurveCommandValues>(); }

void CurveCommand(DrawingWindow& w, int event)
{
    if (w.CommandStep == 0) {
        // Step 0 forgets points from an earlier run, so each curve starts empty.
        w.InputPointCount = 0;
        AskFor(w, "曲線座標[1]を入力して下さい。", PickSnapElements, InputPoint | InputBackspace | InputEndKey);
        w.CommandStep = 1;
        return;
    }
    double x = 0.0, y = 0.0;
    // End and Backspace are handled before TakePoint, so they never become points.
    if (event == EventEndKey) return StoreCurve(w);
    if (event == EventBackspace) return TakeBackPoint(w);
    if (!TakePoint(w, event, x, y)) return Beep();
    AddCurvePoint(w, x, y);
}

int CurveToLines(DrawingWindow& w, EntitySlot first, int resolution)
{
    const auto points = CurveLinePoints(CurveChainPoints(w, first), resolution);
    UndoStep undo(w);
    for (std::size_t i = 1; i < points.size(); ++i) {
        const double x1 = points[i - 1].first, y1 = points[i - 1].second;
        const double x2 = points[i].first, y2 = points[i].second;
        // Such pairs add nothing and do not stop the loop.
        if (PointDistance(x1, y1, x2, y2) < kShortestLine) continue;
        // The table is checked before and after each add. A table that is full right after a line
        // returns 0 even when that line was the last, so the caller keeps the curve and warns.
        if (EntityTableFull(w)) {
            undo.End();
            return 0;
        }
        undo.Push(UndoAddedMany, AddLine(w, true, x1, y1, x2, y2));
        if (EntityTableFull(w)) {
            undo.End();
            return 0;
        }
    }
    undo.End();
    return 1;
}

void CurveToLinesCommand(DrawingWindow& w, int event)
{
    CurveCommandValues& v = CurveCommandState();
    switch (w.CommandStep) {
    case 0:
        AskFor(w, "直線化する曲線を選択して下さい。", PickCurve | PickCurrentPageOnly, 0);
        w.CommandStep = 1;
        return;
    case 1:
        if (event != EventPicked || !ValidSlot(w, w.PickedEntity) || SlotKind(w, w.PickedEntity) != KindCurve)
            return Beep();
        // The chain's first slot is stored, whichever slot of the curve was picked.
        v.curve = ChainFirst(w, w.PickedEntity);
        AskFor(w, "分解能を入力して下さい(3～20)", 0, InputNumber);
        SetRepeatValue(w, 1, v.resolution);
        w.CommandStep = 2;
        return;
    default: break;
    }
    double resolution = 0.0;
    if (!TakeMagnitude(w, event, 3.0, 20.0, "分解能の値が範囲外です。", resolution)) return;
    // The value is truncated, so 3.9 becomes 3; TakeMagnitude has already held it to 3..20.
    v.resolution = static_cast<int>(resolution);
    // The loop below treats slots from firstLine to the new EntityCount as the added lines and
    // redraws them.
    const EntitySlot firstLine = w.EntityCount;
    if (CurveToLines(w, v.curve, v.resolution) == 1) {
        EraseElement(w, v.curve);
        if (PushUndo(w, UndoDeleted, v.curve)) NextUndoGroup(w);
        // Every slot of the curve chain is marked deleted, not only the first.
        SetChainDeleted(w, v.curve);
        for (EntitySlot s = firstLine; s < w.EntityCount; ++s) RedrawElement(w, s);
    } else {
        // The curve is kept, and the lines already added stay.
        WarnDataLimit(w);
    }
    Restart(w);
}

void RegisterCurveCommands()
{
    RegisterCommand(0x010b, &CurveCommand);
    RegisterCommand(0x010c, &CurveToLinesCommand);
}
