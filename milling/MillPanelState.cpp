#include "milling/MillPanelState.h"

#include "engine/CommandButtons.h"
#include "engine/CommandEngine.h"
#include "engine/DrawingWindow.h"
#include "engine/NeighbourServices.h"
#include "core/CommandState.h"
#include "core/Numbers.h"
#include "core/Settings.h"
#include "milling/MillJob.h"
#include "milling/MillJobHost.h"
#include "platform/base/UserServices.h"

namespace {

using M = MillControl;

constexpr const char* kNames[kMillControlCount] = {
    "MillPostEditBtn", "MillCodeEditBtn", "MillGoBtn",  "HandHoleBtn", "AutoHoleBtn",  "AutoArearBtn", "ContBtn",
    "ContOfstBtn",     "OpenContOfstBtn", "LineContBtn", "PockBtn",    "ZigzagBtn",    "MouseMillBtn", "MillExitBtn",
    "MillToLeft",      "MillToRight",     "MillG41",    "MillG42",     "MillUndoBtn",  "ZLevelBtn",
};

constexpr M kOperationButtons[] = {M::HandHoleBtn, M::AutoHoleBtn,  M::AutoArearBtn, M::ContBtn,
                                   M::ContOfstBtn, M::OpenContOfstBtn, M::LineContBtn, M::PockBtn,
                                   M::ZigzagBtn,   M::MouseMillBtn, M::MillExitBtn};

std::span<const M> GroupOf(M c)
{
    static constexpr M kDirection[] = {M::MillToLeft, M::MillToRight};
    static constexpr M kSide[] = {M::MillG41, M::MillG42};
    for (M op : kOperationButtons)
        if (op == c) return kOperationButtons;
    if (c == M::MillToLeft || c == M::MillToRight) return kDirection;
    if (c == M::MillG41 || c == M::MillG42) return kSide;
    return {};
}

void PressSide(M button)
{
    MillPanel().Press(button, true);
    NotifyMillPanel();
}

} // namespace

const char* MillControlName(MillControl c) { return kNames[static_cast<std::size_t>(c)]; }

std::optional<MillControl> FindMillControl(std::string_view name)
{
    for (int i = 0; i < kMillControlCount; ++i)
        if (name == kNames[i]) return static_cast<MillControl>(i);
    return std::nullopt;
}

std::span<const MillControl> MillOperationButtons() { return kOperationButtons; }

CommandId MillOperationCommand(MillControl operationButton)
{
    return MillHoleId + (static_cast<int>(operationButton) - static_cast<int>(M::HandHoleBtn));
}

MillPanelState::MillPanelState()
{
    enabled.fill(true);
    for (M c : kOperationButtons) Enable(c, false);
    Press(M::HandHoleBtn, true);
    Press(M::MillToLeft, true);
    Press(M::MillG41, true);
}

void MillPanelState::Press(MillControl c, bool down)
{
    if (down)
        for (M other : GroupOf(c)) pressed[static_cast<std::size_t>(other)] = false;
    pressed[static_cast<std::size_t>(c)] = down;
}

MillPanelState& MillPanel() { return CommandState<MillPanelState>(); }

void NotifyMillPanel()
{
    if (MillHost().PanelChanged) MillHost().PanelChanged();
}

void MillGoBtnClick(DrawingWindow* active)
{
    MillPanel().Press(M::MillGoBtn, active != nullptr);
    NotifyMillPanel();
    if (!active) {
        Services().Beep();
        return;
    }
    EndInterrupt(*active);
    StartCommand(*active, StartMillSessionId);
}

void MillSelectBtnClick(DrawingWindow* active, CommandId id)
{
    if (!active) {
        Services().Beep();
        return;
    }
    const CommandId running = active->CurrentCommand;
    if ((running == MillHoleId || running == MouseMillId) && active->InputPointCount >= 1) {
        Services().MessageBox(kPointInputRunning, MsgButtons::Ok, MsgIcon::Error, Settings().MessageCaption);
        MillPanel().Press(running == MillHoleId ? M::HandHoleBtn : M::MouseMillBtn, true);
        NotifyMillPanel();
        return;
    }
    M button = M::MillExitBtn; // any other id counts as the exit button
    for (M c : kOperationButtons)
        if (MillOperationCommand(c) == id) button = c;
    MillPanel().Press(button, true);
    NotifyMillPanel();
    TheCommandRecord().CamReturnCommand = running;
    EndInterrupt(*active);
    StartCommand(*active, MillOperationCommand(button));
}

void MillUndoBtnClick(DrawingWindow* active)
{
    if (!active || CamState().CamMode == 0) {
        Services().Beep();
        return;
    }
    UndoMillOperation(*active);
}

void MillToLeftClick()
{
    CamState().CamCutToLeft = 1;
    PressSide(M::MillToLeft);
}
void MillToRightClick()
{
    CamState().CamCutToLeft = 0;
    PressSide(M::MillToRight);
}
void MillG41Click()
{
    CamState().CamOffsetSide = 1;
    PressSide(M::MillG41);
}
void MillG42Click()
{
    CamState().CamOffsetSide = 0;
    PressSide(M::MillG42);
}

void ZLevelBtnClick(const std::optional<std::string>& text)
{
    if (!text) return;
    const std::optional<double> value = AcceptDialogValue(ZLevelDialog(), *text);
    if (!value) {
        Services().Beep();
        return;
    }
    SetZLevel(*value);
}

void SetZLevel(double value)
{
    CamState().ZLevel = value;
    MillPanel().zLevelCaption = "Z " + FormatFixedTrimmed(value, 3);
    NotifyMillPanel();
}
