/*
 * Holds a CAM tab's button state in arrays indexed by control place, and the click handlers both
 * tabs share. The direction and side buttons have no stored state: Pressed and Press read and
 * write CamState()'s CamCutToLeft and CamOffsetSide. Other buttons use pressed_, where pressing
 * one releases every other member of its radio group. Each handler picks the job's window over the
 * active one, updates the state, calls Notify so the host shows it, and then starts a command or
 * beeps.
 */
#include "cam/CamPanelState.h"

#include "cam/CamJobHost.h"
#include "engine/CommandEngine.h"
#include "engine/DrawingWindow.h"
#include "engine/NeighbourServices.h"
#include "platform/base/UserServices.h"

namespace {

// Both ends are inclusive, so the exit button (lastJob) belongs to the group.
bool InJobGroup(const CamTabControls& tab, int c) { return c >= tab.firstJob && c <= tab.lastJob; }

// Whether two controls are members of one radio group.
bool SameGroup(const CamTabControls& tab, int a, int b)
{
    if (InJobGroup(tab, a)) return InJobGroup(tab, b);
    if (a == tab.toLeft || a == tab.toRight) return b == tab.toLeft || b == tab.toRight;
    if (a == tab.g41 || a == tab.g42) return b == tab.g41 || b == tab.g42;
    // Go and undo belong to no group, so pressing them releases nothing else.
    return false;
}

} // namespace

int FindCamControl(const CamTabControls& tab, std::string_view name)
{
    // An exact match is needed; the first match wins.
    for (std::size_t i = 0; i < tab.names.size(); ++i)
        if (name == tab.names[i]) return static_cast<int>(i);
    return -1;
}

// Job commands are consecutive. Example: firstJob 5 and firstJobCommand 100 give button 7 the
// command 102.
CommandId CamJobCommand(const CamTabControls& tab, int jobButton) { return tab.firstJobCommand + (jobButton - tab.firstJob); }

CamPanelState::CamPanelState(const CamTabControls& tab) : tab_(&tab)
{
    // Every control starts enabled; only the job buttons are then disabled.
    enabled_.fill(true);
    for (int c = tab.firstJob; c <= tab.lastJob; ++c) Enable(c, false);
    Press(tab.firstJob, true);
}

bool CamPanelState::Pressed(int control) const
{
    const CamTabControls& tab = *tab_;
    const CamJobState& job = CamState();
    // Exactly one button of each pair always shows pressed: toLeft when the switch is non-zero,
    // toRight when it is 0.
    if (control == tab.toLeft || control == tab.toRight) return (job.CamCutToLeft != 0) == (control == tab.toLeft);
    if (control == tab.g41 || control == tab.g42) return (job.CamOffsetSide != 0) == (control == tab.g41);
    return pressed_[Place(control)];
}

void CamPanelState::Press(int control, bool down)
{
    const CamTabControls& tab = *tab_;
    CamJobState& job = CamState();
    if (control == tab.toLeft || control == tab.toRight) {
        // Releasing a direction or side button changes nothing, since its partner would show
        // pressed anyway.
        if (down) job.CamCutToLeft = control == tab.toLeft ? 1 : 0;
        return;
    }
    if (control == tab.g41 || control == tab.g42) {
        if (down) job.CamOffsetSide = control == tab.g41 ? 1 : 0;
        return;
    }
    if (down)
        for (int other = 0; other < static_cast<int>(tab_->names.size()); ++other)
            if (SameGroup(*tab_, control, other)) pressed_[Place(other)] = false;
    pressed_[Place(control)] = down;
}

void CamPanelState::Notify() const
{
    // An empty host member makes this do nothing.
    if (Host().PanelChanged) Host().PanelChanged();
}

void CamPanelState::ShowJobStarted()
{
    const CamTabControls& tab = *tab_;
    for (int c : {tab.postEdit, tab.codeEdit, tab.go}) Enable(c, false);
    // Pressing toLeft and g41 sets the job's switches to the left cut and G41.
    Press(tab.go, false);
    Press(tab.toLeft, true);
    Press(tab.g41, true);
    for (int c = tab.firstJob; c <= tab.lastJob; ++c) Enable(c, true);
    Press(tab.firstJob, true);
}

void CamPanelState::ShowJobEnded()
{
    const CamTabControls& tab = *tab_;
    for (int c = tab.firstJob; c <= tab.lastJob; ++c) Enable(c, false);
    Press(tab.go, false);
    for (int c : {tab.postEdit, tab.codeEdit, tab.go}) Enable(c, true);
}

DrawingWindow* CamButtonWindow(DrawingWindow* active)
{
    DrawingWindow* job = CamJobWindow();
    return job ? job : active;
}

void CamGoBtnClick(CamPanelState& panel, DrawingWindow* active)
{
    active = CamButtonWindow(active);
    // The go button stays pressed only when there is a window to act on.
    panel.Press(panel.Tab().go, active != nullptr);
    panel.Notify();
    if (!active) {
        Services().Beep();
        return;
    }
    EndInterrupt(*active);
    StartCommand(*active, panel.Tab().startCommand);
}

void CamJobBtnClick(CamPanelState& panel, DrawingWindow* active, CommandId id)
{
    active = CamButtonWindow(active);
    const CamTabControls& tab = panel.Tab();
    // The loop keeps the last matching button; with no match the exit button stands.
    int button = tab.lastJob; // any other id counts as the exit button
    for (int c = tab.firstJob; c <= tab.lastJob; ++c)
        if (CamJobCommand(tab, c) == id) button = c;
    panel.Press(button, true);
    panel.Notify();
    if (!active) {
        Services().Beep();
        return;
    }
    // This is taken before the job command starts, so it names the command that was running
    // before.
    TheCommandRecord().CamReturnCommand = active->CurrentCommand;
    EndInterrupt(*active);
    StartCommand(*active, CamJobCommand(tab, button));
}

void CamUndoBtnClick(DrawingWindow* active, void (*undo)(DrawingWindow&))
{
    active = CamButtonWindow(active);
    // CamMode 0 means no job runs.
    if (!active || CamState().CamMode == 0) {
        Services().Beep();
        return;
    }
    undo(*active);
}

void CamSideBtnClick(CamPanelState& panel, int button)
{
    panel.Press(button, true);
    panel.Notify();
}
