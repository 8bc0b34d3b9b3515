#include "annotation/ArrowCommands.h"

#include "annotation/NoteCommands.h"
#include "annotation/NoteSteps.h"
#include "engine/CommandSteps.h"
#include "engine/EngineScreen.h"
#include "core/Messages.h"
#include "model/Geometry.h"
#include "view/RubberBands.h"
#include "view/Transforms.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <span>

namespace {

constexpr double MinBalloonDiameter = 0.05, MaxBalloonDiameter = 300.0;
// The arrowhead may not come nearer than this to the point its first line runs to.
constexpr double MinArrowLength = 0.00005;

// A point input (the point input rule); other events beep.
bool TakeArrowPoint(DrawingWindow& w, int event, double& x, double& y)
{
    double px = w.InputX, py = w.InputY;
    if (!TakePoint(w, event, px, py)) {
        Beep();
        return false;
    }
    x = px;
    y = py;
    return true;
}

// The steps of the three arrow commands: the arrowhead, the bends in order (one prompt each),
// the end point; then the arrow is added and the command begins again.
void ArrowSteps(DrawingWindow& w, int event, std::uint8_t kind, std::span<const char* const> bendPrompts)
{
    NoteCommandValues& v = NoteCommandState();
    const int step = w.CommandStep;
    if (step == 0) return AskForLeadOut(w);
    if (step == 1) {
        TakeLeadOut(w, event, bendPrompts.empty() ? kEndPrompt : bendPrompts[0]);
        return;
    }
    const auto bend = static_cast<std::size_t>(step - 2);
    if (bend < bendPrompts.size() && bend < std::size(v.bendX)) {
        if (!TakeArrowPoint(w, event, v.bendX[bend], v.bendY[bend])) return;
        SetPrompt(w, bend + 1 < bendPrompts.size() ? bendPrompts[bend + 1] : kEndPrompt);
        w.CommandStep = step + 1;
        return;
    }
    double x = 0, y = 0;
    if (!TakeArrowPoint(w, event, x, y)) return;
    if (RoomForOne(w)) {
        // The end point first, although the arrowhead was entered first; unused bends stay 0.
        EntityBody body;
        SetBodyPoint(body, 0, x, y);
        SetBodyPoint(body, 8, v.leadX, v.leadY);
        for (std::size_t i = 0; i < bendPrompts.size() && i < std::size(v.bendX); ++i)
            SetBodyPoint(body, 16 + 8 * static_cast<int>(i), v.bendX[i], v.bendY[i]);
        AddAnnotation(w, kind, body, 0, nullptr);
    }
    Restart(w);
}

// The diameter step of a balloon: the diameter prompt, a number, the last diameter offered.
void AskForDiameter(DrawingWindow& w)
{
    AskFor(w, kDiameterPrompt, 0, InputNumber);
    SetRepeatValue(w, 1, NoteCommandState().balloonDiameter);
}

// A typed diameter within 0.05 .. 300, kept as the last diameter; other events beep.
bool TakeDiameter(DrawingWindow& w, int event)
{
    if (event != EventStart) {
        Beep();
        return false;
    }
    if (!(w.InputValue >= MinBalloonDiameter && w.InputValue <= MaxBalloonDiameter)) {
        ShowWarning(kDiameterRange);
        return false;
    }
    NoteCommandState().balloonDiameter = w.InputValue;
    return true;
}

// The point the arrowhead's first line runs to: the first bend of a two- or three-line arrow, the
// first point of every other kind.
int NeighbourOffset(std::uint8_t kind) { return kind == KindArrow2 || kind == KindArrow3 ? 16 : 0; }

} // namespace

void ArrowCommand(DrawingWindow& w, int event) { ArrowSteps(w, event, KindArrow1, {}); }

void TwoLineArrowCommand(DrawingWindow& w, int event)
{
    static constexpr std::array<const char*, 1> prompts{"折れ位置を入力して下さい。"};
    ArrowSteps(w, event, KindArrow2, prompts);
}

void ThreeLineArrowCommand(DrawingWindow& w, int event)
{
    static constexpr std::array<const char*, 2> prompts{"折れ位置１を入力して下さい。", "折れ位置２を入力して下さい。"};
    ArrowSteps(w, event, KindArrow3, prompts);
}

void BalloonCommand(DrawingWindow& w, int event)
{
    NoteCommandValues& v = NoteCommandState();
    switch (w.CommandStep) {
    case 0: return AskForLeadOut(w);
    case 1: TakeLeadOut(w, event, kEndPrompt); return;
    case 2:
        if (!TakeArrowPoint(w, event, v.x, v.y)) return;
        AskForDiameter(w);
        w.CommandStep = 3;
        return;
    case 3:
        if (!TakeDiameter(w, event)) return;
        AskFor(w, "バルーン文字を入力してください。", 0, InputNoteText);
        NoRepeatValue(w);
        w.CommandStep = 4;
        return;
    default: {
        std::string text;
        if (!TakeTypedText(w, event, "バルーン文字数は２５５文字までです。", text)) return;
        if (RoomForOne(w)) {
            EntityBody body;
            SetBodyPoint(body, 0, v.x, v.y);
            SetBodyPoint(body, 8, v.leadX, v.leadY);
            SetBodyFloat(body, 16, static_cast<float>(v.balloonDiameter / 2.0));
            SetBodyInt32(body, 24, -1); // no second text
            AddAnnotation(w, KindBalloon, body, 20, &text);
        }
        Restart(w);
        return;
    }
    }
}

void BalloonDiameterCommand(DrawingWindow& w, int event)
{
    NoteCommandValues& v = NoteCommandState();
    switch (w.CommandStep) {
    case 0:
        AskFor(w, "直径変更バルーンを選択してください。", PickAnnotationsOfPage, 0);
        NoRepeatValue(w);
        w.CommandStep = 1;
        return;
    case 1:
        if (event != EventPicked) return Beep();
        if (AnnotationKindOf(w, w.PickedEntity) != KindBalloon) return Refuse("バルーンのみ対象です。");
        v.changing = w.PickedEntity;
        AskForDiameter(w);
        w.CommandStep = 2;
        return;
    default: {
        if (!TakeDiameter(w, event)) return;
        if (AnnotationKindOf(w, v.changing) != KindBalloon) return Restart(w);
        const float radius = static_cast<float>(v.balloonDiameter / 2.0);
        ChangeAnnotation(w, v.changing, [&](EntityBody& b) { SetBodyFloat(b, 16, radius); });
        Restart(w);
        return;
    }
    }
}

void MoveArrowCommand(DrawingWindow& w, int event)
{
    NoteCommandValues& v = NoteCommandState();
    switch (w.CommandStep) {
    case 0:
        AskFor(w, "移動する矢印を選択してください。", PickAnnotationsOfPage, 0);
        NoRepeatValue(w);
        w.CommandStep = 1;
        return;
    case 1: {
        if (event != EventPicked) return Beep();
        const std::uint8_t kind = AnnotationKindOf(w, w.PickedEntity);
        if (kind < KindLeaderNote || kind > KindBalloon) return Refuse("矢印ではありません。");
        const EntitySlot slot = w.PickedEntity;
        v.changing = slot;
        const EntityBody& b = SlotBody(w, slot);
        v.leadX = BodyX(b, 8);
        v.leadY = BodyY(b, 8);
        // The pointer goes to the arrowhead, kept within the window.
        const ScreenPoint at = WorldToScreen(w, v.leadX, v.leadY);
        const int right = std::max(0, ToPixel(w.ViewRect[2]) - 1), bottom = std::max(0, ToPixel(w.ViewRect[3]) - 1);
        Screen().MovePointer(w, std::clamp(ToPixel(at.x), 0, right), std::clamp(ToPixel(at.y), 0, bottom));
        AskForPoint(w, "移動先を入力してください。");
        EraseElement(w, slot);
        // A command change or an undo during the move draws it again where it was.
        w.EditedEntity = slot;
        DragArrow(w, DragCapture | DragDraw, slot, v.leadX, v.leadY);
        w.CommandStep = 2;
        return;
    }
    default: {
        const EntitySlot slot = v.changing;
        const std::uint8_t kind = AnnotationKindOf(w, slot);
        if (kind < KindLeaderNote || kind > KindBalloon) return Beep();
        double x = v.leadX, y = v.leadY;
        if (!TakeArrowhead(w, event, x, y)) return;
        const EntityBody& b = SlotBody(w, slot);
        const int neighbour = NeighbourOffset(kind);
        if (!(PointDistance(x, y, BodyX(b, neighbour), BodyY(b, neighbour)) >= MinArrowLength)) {
            // A refused pick leaves the moved element as the picked one: a command change draws
            // the picked element again.
            w.PickedEntity = slot;
            return Beep();
        }
        if (PushUndo(w, UndoChanged, slot)) NextUndoGroup(w);
        EndDrag(w);
        if (w.EditedEntity != slot) EraseElement(w, slot); // shown again by a redraw meanwhile
        SetBodyPoint(SlotBodyToChange(w, slot), 8, x, y);
        w.EditedEntity = -1;
        RedrawElement(w, slot);
        Restart(w);
        return;
    }
    }
}
