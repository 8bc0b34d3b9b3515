#pragma once
// The controls of the main window's CUT tab as plain state (CamPanelState.h: enabled, pressed)
// and the handlers of the ones that drive the wire-cut job. The tab's widgets (app/CutPanel.h)
// show this state and call these handlers; the job changes the state and tells the host
// (WireJobHost::PanelChanged).
//
// The eight job buttons (CutCloseBtn .. CutExitBtn) form one radio group, as do CutToLeft /
// CutToRight and CutG41 / CutG42; CutGoBtn is a toggle.
#include "cam/CamPanelState.h"
#include "engine/CommandTypes.h"

class DrawingWindow;

// In the order of the tab.
enum class CutControl : int {
    CutPostEditBtn, GCodeEditBtn, CutGoBtn,
    CutCloseBtn, CutOpenBtn, CutSingleBtn, CutHoleBtn, CutCoreBtn, Op1Btn, Op2Btn, CutExitBtn,
    CutToLeft, CutToRight, CutG41, CutG42, CutUndoBtn,
};
inline constexpr int kCutControlCount = 16;

// The job buttons start the commands 0x0900 .. 0x0907 in their order.
struct CutPanelState : CamPanelOf<CutControl> {
    // At program start: the job buttons disabled, CutCloseBtn pressed.
    CutPanelState();
};
CutPanelState& CutPanel();

// ---- handlers (active: the active drawing window, nullptr when none is open) ----
// CutGoBtn: pressed; without a window released with a beep; else a running interrupting function
// ends and the job start (0x090F) begins.
void CutGoBtnClick(DrawingWindow* active);
// A job button (its command id): pressed in its group; CamReturnCommand := CurrentCommand; a
// running interrupting function ends and the command starts. Without a window: a beep.
void CutSelectBtnClick(DrawingWindow* active, CommandId id);
// CutUndoBtn: the one-step undo while a CAM job runs, else a beep.
void CutUndoBtnClick(DrawingWindow* active);
// The cut direction and the compensation side of the job.
void CutToLeftClick();
void CutToRightClick();
void CutG41Click();
void CutG42Click();
