#include "wirecut/CutPanelState.h"

#include "engine/CommandEngine.h"
#include "engine/NeighbourServices.h"
#include "core/CommandState.h"
#include "platform/base/UserServices.h"
#include "wirecut/WireJob.h"
#include "wirecut/WireJobHost.h"

namespace {

using C = CutControl;

constexpr const char* kNames[kCutControlCount] = {
    "CutPostEditBtn", "GCodeEditBtn", "CutGoBtn",  "CutCloseBtn", "CutOpenBtn", "CutSingleBtn",
    "CutHoleBtn",     "CutCoreBtn",   "Op1Btn",    "Op2Btn",      "CutExitBtn", "CutToLeft",
    "CutToRight",     "CutG41",       "CutG42",    "CutUndoBtn",
};

constexpr C kJobButtons[] = {C::CutCloseBtn, C::CutOpenBtn, C::CutSingleBtn, C::CutHoleBtn,
                             C::CutCoreBtn,  C::Op1Btn,     C::Op2Btn,       C::CutExitBtn};

// The radio group of a control (empty for the toggle and the plain buttons).
std::span<const C> GroupOf(C c)
{
    static constexpr C kDirection[] = {C::CutToLeft, C::CutToRight};
    static constexpr C kSide[] = {C::CutG41, C::CutG42};
    for (C j : kJobButtons)
        if (j == c) return kJobButtons;
    if (c == C::CutToLeft || c == C::CutToRight) return kDirection;
    if (c == C::CutG41 || c == C::CutG42) return kSide;
    return {};
}

// A button of a pair (cut direction, compensation side): the job's switch takes its value.
void ChooseSwitch(C button, std::uint8_t& jobSwitch, std::uint8_t value)
{
    jobSwitch = value;
    CutPanel().Press(button, true);
    NotifyCutPanel();
}

} // namespace

const char* CutControlName(CutControl c) { return kNames[static_cast<std::size_t>(c)]; }

std::optional<CutControl> FindCutControl(std::string_view name)
{
    for (int i = 0; i < kCutControlCount; ++i)
        if (name == kNames[i]) return static_cast<CutControl>(i);
    return std::nullopt;
}

std::span<const CutControl> CutJobButtons() { return kJobButtons; }

CommandId CutJobCommand(CutControl jobButton)
{
    return WireClosedContourId + (static_cast<int>(jobButton) - static_cast<int>(C::CutCloseBtn));
}

CutPanelState::CutPanelState()
{
    enabled.fill(true);
    for (C c : kJobButtons) Enable(c, false);
    Press(C::CutCloseBtn, true);
    Press(C::CutToLeft, true);
    Press(C::CutG41, true);
}

void CutPanelState::Press(CutControl c, bool down)
{
    if (down)
        for (C other : GroupOf(c)) pressed[static_cast<std::size_t>(other)] = false;
    pressed[static_cast<std::size_t>(c)] = down;
}

CutPanelState& CutPanel() { return CommandState<CutPanelState>(); }

void NotifyCutPanel()
{
    if (JobHost().PanelChanged) JobHost().PanelChanged();
}

void CutGoBtnClick(DrawingWindow* active)
{
    CutPanel().Press(C::CutGoBtn, active != nullptr);
    NotifyCutPanel();
    if (!active) {
        Services().Beep();
        return;
    }
    EndInterrupt(*active);
    StartCommand(*active, StartWireJobId);
}

void CutSelectBtnClick(DrawingWindow* active, CommandId id)
{
    C button = C::CutExitBtn; // any other id counts as the exit button
    for (C c : kJobButtons)
        if (CutJobCommand(c) == id) button = c;
    CutPanel().Press(button, true);
    NotifyCutPanel();
    if (!active) {
        Services().Beep();
        return;
    }
    TheCommandRecord().CamReturnCommand = active->CurrentCommand;
    EndInterrupt(*active);
    StartCommand(*active, CutJobCommand(button));
}

void CutUndoBtnClick(DrawingWindow* active)
{
    if (!active || CamState().CamMode == 0) {
        Services().Beep();
        return;
    }
    UndoOperation(*active);
}

void CutToLeftClick() { ChooseSwitch(C::CutToLeft, CamState().CamCutToLeft, 1); }
void CutToRightClick() { ChooseSwitch(C::CutToRight, CamState().CamCutToLeft, 0); }
void CutG41Click() { ChooseSwitch(C::CutG41, CamState().CamOffsetSide, 1); }
void CutG42Click() { ChooseSwitch(C::CutG42, CamState().CamOffsetSide, 0); }
