#include "drafting/EllipseCommands.h"

#include "core/CommandState.h"
#include "core/Messages.h"
#include "core/Settings.h"
#include "drafting/CommandSteps.h"
#include "model/AddEntity.h"
#include "model/EntityStore.h"
#include "model/Geometry.h"

#include <cmath>

namespace {

// Axis lengths must lie strictly between these.
constexpr double kShortestAxis = 0.01;
constexpr double kLongestAxis = 100000.0;
// Placement angles must lie strictly within ±this (degrees).
constexpr double kLargestAngle = 180.0;
// Lines of the split.
constexpr int kFewestLines = 10;
constexpr int kMostLines = 360;
// Start and end angles closer than this make no span to split.
constexpr double kSmallestSweep = 0.00005;

// Body of an ellipse: centre, rotation, semi-axes, start and end angle.
constexpr int kRotation = 16;

// A typed axis length: true when it lies strictly between the limits, else the warning.
bool TakeAxis(DrawingWindow& w, int event, const char* warning, double& length)
{
    if (event != EventStart) {
        Beep();
        return false;
    }
    const double v = w.InputValue;
    if (!(v > kShortestAxis && v < kLongestAxis)) {
        ShowWarning(warning);
        return false;
    }
    length = v;
    return true;
}

// A typed placement angle: true when |v| < 180, else "配置角度の値がおかしい。".
bool TakeAngle(DrawingWindow& w, int event, double& angle)
{
    if (event != EventStart) {
        Beep();
        return false;
    }
    const double v = w.InputValue;
    if (!(std::fabs(v) < kLargestAngle)) {
        ShowWarning("配置角度の値がおかしい。");
        return false;
    }
    angle = v;
    return true;
}

struct EllipsePoint {
    double x, y;
};

EllipsePoint PointAt(const EntityBody& b, double t)
{
    const double cx = BodyDouble(b, 0), cy = BodyDouble(b, 8), rotation = BodyDouble(b, kRotation);
    const double a = BodyDouble(b, 24), bb = BodyDouble(b, 32);
    if (rotation == 0.0) return {cx + a * std::cos(t), cy + bb * std::sin(t)};
    const double c = std::cos(rotation), s = std::sin(rotation);
    return {cx + a * std::cos(t) * c - bb * std::sin(t) * s, cy + a * std::cos(t) * s + bb * std::sin(t) * c};
}

// The n lines of the ellipse (or elliptic arc) from its start to its end angle, with its line
// type and pen, each recorded for undo; stops at a full entity table.
void AddEllipseLines(DrawingWindow& w, const EntityHeader h, const EntityBody& b, int n)
{
    const double start = BodyDouble(b, 40), end = BodyDouble(b, 48);
    const double step = std::fabs(end - start) / n;
    const double limit = end + 0.00005;
    SettingsBlock& cfg = Settings();
    const int lineType = cfg.CurrentLineType, pen = cfg.CurrentPen;
    cfg.CurrentLineType = HeaderLineType(h);
    cfg.CurrentPen = HeaderPen(h);
    UndoStep undo(w);
    EllipsePoint from = PointAt(b, start);
    double t = start + step;
    for (int k = 0; k <= kMostLines; ++k) {
        const bool last = t + step > limit;
        if (last) t = end;
        const EllipsePoint to = PointAt(b, t);
        const EntitySlot line = AddLine(w, true, from.x, from.y, to.x, to.y);
        if (line < 0 && EntityTableFull(w)) break; // refused with the data-limit message once
        undo.Push(UndoAddedMany, line);
        from = to;
        if (last) break;
        t += step;
    }
    undo.End();
    cfg.CurrentLineType = lineType;
    cfg.CurrentPen = pen;
}

} // namespace

EllipseCommandValues& EllipseCommandState() { return CommandState<EllipseCommandValues>(); }

void EllipseCommand(DrawingWindow& w, int event)
{
    EllipseCommandValues& v = EllipseCommandState();
    switch (w.CommandStep) {
    case 0:
        AskFor(w, "楕円中心点を入力して下さい。", PickSnapElements, InputPoint);
        NoRepeatValue(w);
        w.CommandStep = 1;
        return;
    case 1:
        if (!TakePoint(w, event, v.centreX, v.centreY)) return Beep();
        AskFor(w, "長軸径を入力して下さい。", 0, InputNumber);
        SetRepeatValue(w, 1, v.firstAxis);
        w.CommandStep = 2;
        return;
    case 2:
        if (!TakeAxis(w, event, "長軸径の値がおかしい。", v.firstAxis)) return;
        SetPrompt(w, "短軸径を入力して下さい。");
        SetRepeatValue(w, 1, v.secondAxis);
        w.CommandStep = 3;
        return;
    case 3:
        if (!TakeAxis(w, event, "短軸径の値がおかしい。", v.secondAxis)) return;
        SetPrompt(w, "配置角度を入力して下さい。");
        SetRepeatValue(w, 1, v.placementAngle);
        w.CommandStep = 4;
        return;
    default: break;
    }
    if (!TakeAngle(w, event, v.placementAngle)) return;
    const EntitySlot s = AddEllipse(w, true, v.centreX, v.centreY, DegreesToRadians(v.placementAngle),
                                    v.firstAxis / 2.0, v.secondAxis / 2.0, 0.0, kTwoPi);
    if (s >= 0) RecordAdded(w, s);
    Restart(w);
}

namespace {

// The ellipse the user picked, into slot; false for any other event or element.
bool TakePickedEllipse(const DrawingWindow& w, int event, EntitySlot& slot)
{
    if (event != EventPicked || !ValidSlot(w, w.PickedEntity) || SlotKind(w, w.PickedEntity) != KindEllipse)
        return false;
    slot = w.PickedEntity;
    return true;
}

} // namespace

void RotateEllipseCommand(DrawingWindow& w, int event)
{
    EllipseCommandValues& v = EllipseCommandState();
    switch (w.CommandStep) {
    case 0:
        AskFor(w, "配置角度変更楕円を選択して下さい。", PickEllipse | PickCurrentPageOnly, 0);
        w.CommandStep = 1;
        return;
    case 1:
        if (!TakePickedEllipse(w, event, v.ellipse)) return Beep();
        SetPrompt(w, "配置角度を入力して下さい。");
        SetInputFlags(w, InputNumber);
        SetRepeatValue(w, 1, v.rotationAngle);
        w.CommandStep = 2;
        return;
    default: break;
    }
    if (!TakeAngle(w, event, v.rotationAngle)) return;
    if (PushUndo(w, UndoChanged, v.ellipse)) NextUndoGroup(w);
    EraseElement(w, v.ellipse);
    SetBodyDouble(SlotBodyToChange(w, v.ellipse), kRotation, DegreesToRadians(v.rotationAngle));
    RedrawElement(w, v.ellipse);
    Restart(w);
}

void EllipseToLinesCommand(DrawingWindow& w, int event)
{
    EllipseCommandValues& v = EllipseCommandState();
    switch (w.CommandStep) {
    case 0:
        AskFor(w, "分解する楕円を選択して下さい。", PickEllipse | PickCurrentPageOnly, 0);
        w.CommandStep = 1;
        return;
    case 1:
        if (!TakePickedEllipse(w, event, v.ellipse)) return Beep();
        AskFor(w, "分割数を入力して下さい。", 0, InputNumber);
        SetRepeatValue(w, 1, v.lineCount);
        w.CommandStep = 2;
        return;
    default: break;
    }
    if (event != EventStart) return Beep();
    const double typed = std::fabs(w.InputValue);
    // The count is kept also when it is then refused (a value beyond any count is kept as one).
    v.lineCount = typed < kMostLines + 1 ? static_cast<int>(typed) : kMostLines + 1;
    if (v.lineCount < kFewestLines || v.lineCount > kMostLines) {
        ShowWarning("分割数が範囲外です。（１０～３６０）");
        return;
    }
    const EntityHeader h = w.EntityHeaders[static_cast<std::size_t>(v.ellipse)];
    const EntityBody b = SlotBody(w, v.ellipse);
    if (!(std::fabs(BodyDouble(b, 48) - BodyDouble(b, 40)) >= kSmallestSweep)) {
        Beep(); // no span to split: the ellipse stays as it is
        return Restart(w);
    }
    if (PushUndo(w, UndoDeleted, v.ellipse)) NextUndoGroup(w);
    EraseElement(w, v.ellipse);
    SetDeleted(w, v.ellipse);
    AddEllipseLines(w, h, b, v.lineCount);
    Restart(w);
}

void RegisterEllipseCommands()
{
    RegisterCommand(0x0206, &EllipseCommand);
    RegisterCommand(0x0207, &RotateEllipseCommand);
    RegisterCommand(0x0208, &EllipseToLinesCommand);
}
