/*
 * Binds the MILL tab to the shared CAM panel logic. A table of control names, control places, the
 * hole and start command ids and the host getter drives CamPanelOf, and most handlers forward to
 * the Cam* functions with the milling panel. The tab state lives in CommandState, so MillPanel()
 * gives every caller the same object.
 */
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

// The names are indexed by MillControl, so they must stay in the enum's order.
constexpr const char* kMillNames[kMillControlCount] = {
    "MillPostEditBtn", "MillCodeEditBtn", "MillGoBtn",  "HandHoleBtn", "AutoHoleBtn",  "AutoArearBtn", "ContBtn",
    "ContOfstBtn",     "OpenContOfstBtn", "LineContBtn", "PockBtn",    "ZigzagBtn",    "MouseMillBtn", "MillExitBtn",
    "MillToLeft",      "MillToRight",     "MillG41",    "MillG42",     "MillUndoBtn",  "ZLevelBtn",
};
static_assert(kMillControlCount <= kMaxCamControls);

constexpr int MillPlace(M c) { return static_cast<int>(c); }

CamJobHost& MillTabHost() { return MillHost(); }

// The control places CamPanelOf needs, followed by the hole and start command ids and the host the
// tab reports to.
constexpr CamTabControls kMillTab{
    kMillNames,
    MillPlace(M::MillPostEditBtn), MillPlace(M::MillCodeEditBtn), MillPlace(M::MillGoBtn),
    MillPlace(M::HandHoleBtn), MillPlace(M::MillExitBtn),
    MillPlace(M::MillToLeft), MillPlace(M::MillToRight), MillPlace(M::MillG41), MillPlace(M::MillG42),
    MillPlace(M::MillUndoBtn),
    MillHoleId, StartMillSessionId, &MillTabHost,
};

} // namespace

MillPanelState::MillPanelState() : CamPanelOf(kMillTab) {}

MillPanelState& MillPanel() { return CommandState<MillPanelState>(); }

void MillGoBtnClick(DrawingWindow* active) { CamGoBtnClick(MillPanel(), active); }

void MillSelectBtnClick(DrawingWindow* active, CommandId id)
{
    active = CamButtonWindow(active);
    if (!active) {
        Services().Beep();
        return;
    }
    const CommandId running = active->CurrentCommand;
    // The hole and free-path commands refuse a switch once a point has been entered: the message
    // is shown and their own button is pressed again, so the panel keeps showing the running
    // command.
    if ((running == MillHoleId || running == MouseMillId) && active->InputPointCount >= 1) {
        Services().MessageBox(kPointInputRunning, MsgButtons::Ok, MsgIcon::Error, Settings().MessageCaption);
        MillPanel().Press(running == MillHoleId ? M::HandHoleBtn : M::MouseMillBtn, true);
        MillPanel().Notify();
        return;
    }
    CamJobBtnClick(MillPanel(), active, id);
}

void MillUndoBtnClick(DrawingWindow* active) { CamUndoBtnClick(active, &UndoMillOperation); }
void MillToLeftClick() { CamSideBtnClick(MillPanel(), MillPlace(M::MillToLeft)); }
void MillToRightClick() { CamSideBtnClick(MillPanel(), MillPlace(M::MillToRight)); }
void MillG41Click() { CamSideBtnClick(MillPanel(), MillPlace(M::MillG41)); }
void MillG42Click() { CamSideBtnClick(MillPanel(), MillPlace(M::MillG42)); }

void ZLevelBtnClick(const std::optional<std::string>& text)
{
    if (!text) return;
    // The dialog's own check decides; a rejected text beeps and leaves ZLevel unchanged.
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
    // A value of -2.5 shows as "Z -2.5", with at most three decimals; Notify tells the host that
    // the panel changed.
    MillPanel().zLevelCaption = "Z " + FormatFixedTrimmed(value, 3);
    MillPanel().Notify();
}
