#pragma once
// The controls of a CAM tab of the main window (CUT for wire cutting, MILL for milling) as plain
// state (enabled, pressed) and the handlers both tabs share. Each machine names the places of its
// controls in a CamTabControls and keeps a state of its own, typed by its control enum
// (CamPanelOf); the tab's widgets show the state and call the handlers, and the job changes the
// state and tells the tab through its host (CamJobHost::PanelChanged).
//
// The job buttons (from the first operation to the exit button) form one radio group, as do the
// two cut directions and the two compensation sides; the go button is a toggle. The direction and
// side buttons show the job's switches (CamCutToLeft, CamOffsetSide), so that both tabs show the
// same; pressing one sets its switch.
#include "engine/CommandTypes.h"

#include <array>
#include <optional>
#include <span>
#include <string_view>

#include <vector>

class DrawingWindow;
struct CamJobHost;

// The places of a tab's controls in the tab's order.
struct CamTabControls {
    std::span<const char* const> names; // the name of every control ("CutGoBtn" ...)
    int postEdit, codeEdit, go;          // the post editor, the NC editor and the job start
    int firstJob, lastJob;               // the job buttons, the exit button last
    int toLeft, toRight, g41, g42;       // the cut direction and the compensation side
    int undo;                            // the one-step undo
    CommandId firstJobCommand;           // the first job button's command; the others follow
    CommandId startCommand;              // the go button's command
    CamJobHost& (*host)();               // the host of the tab's job
};

inline constexpr int kMaxCamControls = 24;

// The name's place in the tab, or -1.
int FindCamControl(const CamTabControls& tab, std::string_view name);
// The command a job button starts.
CommandId CamJobCommand(const CamTabControls& tab, int jobButton);

class CamPanelState {
public:
    // At program start: the job buttons disabled, the first of them pressed.
    explicit CamPanelState(const CamTabControls& tab);

    const CamTabControls& Tab() const { return *tab_; }
    CamJobHost& Host() const { return tab_->host(); }
    bool Enabled(int control) const { return enabled_[Place(control)]; }
    bool Pressed(int control) const;
    void Enable(int control, bool on) { enabled_[Place(control)] = on; }
    // Presses or releases a control; pressing a member of a group releases the others (pressing a
    // direction or side button sets the job's switch).
    void Press(int control, bool down);
    // Tells the host that the state has changed.
    void Notify() const;

    // A job has started: the post-edit, code-edit and go buttons disabled and the go button
    // released; the left cut and G41 pressed; the job buttons enabled with the first pressed.
    void ShowJobStarted();
    // The job has ended: the job buttons disabled; the go button released; the post-edit,
    // code-edit and go buttons enabled.
    void ShowJobEnded();

private:
    static std::size_t Place(int control) { return static_cast<std::size_t>(control); }

    const CamTabControls* tab_;
    std::array<bool, kMaxCamControls> enabled_{}, pressed_{};
};

// The state typed by a machine's control enum, whose values are the places in the tab, with the
// tab's controls by that enum.
template <class Control>
class CamPanelOf : public CamPanelState {
public:
    using CamPanelState::CamPanelState;
    bool Enabled(Control c) const { return CamPanelState::Enabled(static_cast<int>(c)); }
    bool Pressed(Control c) const { return CamPanelState::Pressed(static_cast<int>(c)); }
    void Enable(Control c, bool on) { CamPanelState::Enable(static_cast<int>(c), on); }
    void Press(Control c, bool down) { CamPanelState::Press(static_cast<int>(c), down); }

    // The control's name ("CutGoBtn" ...).
    const char* Name(Control c) const { return Tab().names[static_cast<std::size_t>(c)]; }
    // The job buttons in order, and the command each starts.
    std::vector<Control> JobButtons() const
    {
        std::vector<Control> buttons;
        for (int c = Tab().firstJob; c <= Tab().lastJob; ++c) buttons.push_back(static_cast<Control>(c));
        return buttons;
    }
    CommandId JobCommand(Control jobButton) const { return CamJobCommand(Tab(), static_cast<int>(jobButton)); }
};

// ---- handlers (active: the active drawing window, nullptr when none is open; while a job runs
// they act on the job's window, CamJobWindow, whichever window is active) ----
// The window a tab's button acts on: the running job's, else the active one.
DrawingWindow* CamButtonWindow(DrawingWindow* active);
// The go button: pressed; without a window released with a beep; else a running interrupting
// function ends and the job start begins.
void CamGoBtnClick(CamPanelState& panel, DrawingWindow* active);
// A job button (its command id; any other id counts as the exit button): pressed in its group;
// CamReturnCommand := CurrentCommand; a running interrupting function ends and the command
// starts. Without a window: a beep.
void CamJobBtnClick(CamPanelState& panel, DrawingWindow* active, CommandId id);
// The undo button: the machine's one-step undo while a CAM job runs, else a beep.
void CamUndoBtnClick(DrawingWindow* active, void (*undo)(DrawingWindow&));
// A cut-direction or compensation-side button: pressed, and the job's switch (CamCutToLeft,
// CamOffsetSide) takes its value.
void CamSideBtnClick(CamPanelState& panel, int button);
