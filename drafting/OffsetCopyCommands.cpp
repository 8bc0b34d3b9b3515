#include "drafting/OffsetCopyCommands.h"

#include "core/CommandState.h"
#include "core/Messages.h"
#include "core/Settings.h"
#include "drafting/ChangeOnScreen.h"
#include "drafting/CommandSteps.h"
#include "drafting/ContourList.h"
#include "drafting/ContourTracer.h"
#include "drafting/TrapMarks.h"
#include "model/AddEntity.h"
#include "model/EntityCopy.h"
#include "model/Geometry.h"
#include "view/Colours.h"

namespace {

// Offset distances accepted.
constexpr double kSmallestOffset = 0.001;
constexpr double kLargestCopyOffset = 100000.0;
// The smallest radius the add functions keep.
constexpr double kSmallestCopyRadius = 0.0001;
// Every kind, on any page shown in the window.
constexpr std::int32_t kPickAnyShownPage = 0x0FFF;

enum OffsetCopyStep { Start = 0, CopyDistance = 1, CopyElement = 2 };

std::uint8_t PageOf(const DrawingWindow& w, EntitySlot slot)
{
    return HeaderPage(w.EntityHeaders[static_cast<std::size_t>(slot)]);
}

bool OnCurrentPage(const DrawingWindow& w, EntitySlot slot) { return PageOf(w, slot) == w.CurrentPage; }

// Appends a copy of the slot on the current page: its header with the page changed, the body
// given, state 0. The caller has checked the room.
EntitySlot AppendOnCurrentPage(DrawingWindow& w, EntitySlot source, const EntityBody& body)
{
    EntityHeader h = w.EntityHeaders[static_cast<std::size_t>(source)];
    SetHeaderPage(h, static_cast<std::uint8_t>(w.CurrentPage));
    return AppendSlot(w, h, body, 0);
}

// The offset of the picked line, circle or arc on the side of the click.
void OffsetPicked(DrawingWindow& w, double v)
{
    const EntitySlot picked = w.PickedEntity;
    const EntityBody& b = SlotBody(w, picked);
    const double qx = w.InputX, qy = w.InputY;
    EntitySlot added = -1;
    if (SlotKind(w, picked) == KindLine) {
        const double x1 = BodyDouble(b, 0), y1 = BodyDouble(b, 8), x2 = BodyDouble(b, 16), y2 = BodyDouble(b, 24);
        double a = 0, bb = 0, c = 0, ux = 0, uy = 0;
        LineThroughPoints(x1, y1, x2, y2, &a, &bb, &c);
        const double d = a * qx + bb * qy + c >= 0.0 ? -v : v;
        UnitDirection(x1, y1, x2, y2, &ux, &uy);
        added = AddLine(w, true, x1 + d * uy, y1 - d * ux, x2 + d * uy, y2 - d * ux);
    } else {
        const double cx = BodyDouble(b, 0), cy = BodyDouble(b, 8), r = BodyDouble(b, 16);
        const double radius = PointDistance(cx, cy, qx, qy) >= r ? r + v : r - v;
        // A radius the add functions do not keep (below 0.0001) is refused the same way, so that
        // the command never ends without an element and without a word.
        if (radius <= GeometryTolerance || radius < kSmallestCopyRadius) {
            ShowWarning("半径 が 負になります。");
            return;
        }
        added = SlotKind(w, picked) == KindCircle
                    ? AddCircle(w, true, cx, cy, radius)
                    : AddArc(w, true, cx, cy, radius, BodyDouble(b, 24), BodyDouble(b, 32));
    }
    UndoStep undo(w);
    undo.Push(UndoAddedMany, added);
    undo.End();
}

// A curve or hatching copied whole: every slot must fit, else nothing is written.
void CopyChain(DrawingWindow& w, EntitySlot first)
{
    const EntitySlot last = ChainLast(w, first);
    if (static_cast<std::int64_t>(w.EntityCount) + (last - first + 1) > w.ElementLimit) return WarnDataLimit(w);
    const EntitySlot copyFirst = w.EntityCount;
    for (EntitySlot s = first; s <= last; ++s)
        if (AppendOnCurrentPage(w, s, SlotBody(w, s)) < 0) {
            // The arrays could not grow: the slots written so far are given back.
            w.EntityCount = copyFirst;
            return WarnDataLimit(w);
        }
    UndoStep undo(w);
    for (EntitySlot s = copyFirst; s < w.EntityCount; ++s) undo.Push(UndoAddedMany, s);
    undo.End();
    RedrawElement(w, copyFirst);
}

// One element of another page, by kind.
void CopyPicked(DrawingWindow& w, EntitySlot picked)
{
    const std::uint8_t kind = SlotKind(w, picked);
    if (kind == KindCurve || kind == KindHatch) return CopyChain(w, ChainFirst(w, picked));
    const bool geometry = kind <= KindEllipse;
    if (!geometry && !(kind >= KindLinearDim && kind <= KindBalloon)) return;
    if (EntityTableFull(w)) return WarnDataLimit(w);
    EntityBody body = SlotBody(w, picked);
    // A symbol's copy refers to the same name entry; dimensions and notes own new texts.
    if (!geometry) CopyEntityRecord(w, picked, body, SlotBody(w, picked));
    const EntitySlot s = AppendOnCurrentPage(w, picked, body);
    if (s < 0) return WarnDataLimit(w);
    RedrawElement(w, s);
    RecordAdded(w, s);
}

// The elements of the traced contour copied onto the current page, as far as the table holds.
void CopyContourElements(DrawingWindow& w)
{
    const ContourListRecord& list = ContourList();
    UndoStep undo(w);
    for (int i = 0; i < list.ContourCount && i < ContourCapacity; ++i) {
        const EntitySlot source = list.ContourElements[static_cast<std::size_t>(i)].entity;
        if (!ValidSlot(w, source)) continue;
        if (EntityTableFull(w)) {
            WarnDataLimit(w);
            break;
        }
        const EntitySlot s = AppendOnCurrentPage(w, source, SlotBody(w, source));
        if (s < 0) {
            WarnDataLimit(w);
            break;
        }
        RedrawElement(w, s);
        undo.Push(UndoAddedMany, s);
    }
    undo.End();
}

} // namespace

OffsetCopyValues& OffsetCopyState() { return CommandState<OffsetCopyValues>(); }

void OffsetCommand(DrawingWindow& w, int event)
{
    OffsetCopyValues& v = OffsetCopyState();
    switch (w.CommandStep) {
    case Start:
        AskFor(w, "オフセット量を入力して下さい。", 0, InputNumber);
        SetRepeatValue(w, 1, v.offsetDistance);
        w.CommandStep = CopyDistance;
        return;
    case CopyDistance:
        if (event != EventStart) return Beep();
        // Zero and negative values are refused with the rest below the smallest offset.
        if (!(w.InputValue >= kSmallestOffset && w.InputValue <= kLargestCopyOffset)) {
            ShowWarning("オフセット量が範囲外です(0～100000)");
            return;
        }
        v.offsetDistance = w.InputValue;
        AskFor(w, "オフセット要素を選択して下さい。", PickLineCircleOrArc, 0);
        NoRepeatValue(w);
        w.CommandStep = CopyElement;
        return;
    default: break;
    }
    if (event != EventPicked || !ValidSlot(w, w.PickedEntity)) return Beep();
    const std::uint8_t kind = SlotKind(w, w.PickedEntity);
    if (kind != KindLine && kind != KindCircle && kind != KindArc) return Beep();
    OffsetPicked(w, v.offsetDistance);
    Restart(w);
}

void CopyFromPageCommand(DrawingWindow& w, int event)
{
    if (w.CommandStep == 0) {
        AskFor(w, "コピー要素を選択して下さい。", kPickAnyShownPage, 0);
        NoRepeatValue(w);
        w.CommandStep = 1;
        return;
    }
    if (event != EventPicked || !ValidSlot(w, w.PickedEntity)) return Beep();
    if (OnCurrentPage(w, w.PickedEntity)) {
        ShowWarning("実行ページの要素です。");
        return;
    }
    CopyPicked(w, w.PickedEntity);
    Restart(w);
}

void ContourCopyFromPageCommand(DrawingWindow& w, int event)
{
    if (!TraceContour(w, event, "輪郭コピー開始要素を選択して下さい。", PickLine | PickArc, 1, "輪郭が異常です。")) return;
    const EntitySlot first = ContourList().ContourElements[0].entity;
    if (ValidSlot(w, first) && OnCurrentPage(w, first)) {
        ShowWarning("実行ページの要素です。");
        return Restart(w);
    }
    CopyContourElements(w);
    Restart(w);
}

void SetTrapLineType(DrawingWindow& w)
{
    const int lineType = Settings().CurrentLineType;
    // Only the marked slot changes: a chain is trapped, and drawn, by its first slot.
    const auto forEachChanged = [&](auto&& fn) {
        ForEachTrappedElement(w, [&](EntitySlot first, EntitySlot) {
            const std::uint8_t kind = SlotKind(w, first);
            if (!IsGeometryKind(kind)) return;
            if ((kind == KindCurve || kind == KindHatch) && lineType == LineConstruction) return;
            fn(first);
        });
    };
    // Every element is recorded before anything changes: a journal that cannot take the records
    // leaves the drawing as it is.
    UndoGroupWriter undo(w);
    std::int64_t changed = 0;
    forEachChanged([&](EntitySlot first) {
        undo.Push(UndoChangedMany, first);
        ++changed;
    });
    if (!undo.Commit()) return Restart(w);
    ChangeOnScreen screen(w, changed);
    forEachChanged([&](EntitySlot first) {
        if (screen.EachElement()) EraseElement(w, first);
        SetHeaderLineType(w.EntityHeaders[static_cast<std::size_t>(first)], static_cast<unsigned>(lineType));
        if (screen.EachElement()) RedrawElement(w, first);
    });
    screen.Finish();
    Restart(w);
}

void RegisterOffsetCopyCommands()
{
    RegisterCommand(0x070a, &OffsetCommand);
    RegisterCommand(0x070c, &CopyFromPageCommand);
    RegisterCommand(0x070d, &WalkingCommand<&ContourCopyFromPageCommand>);
}
