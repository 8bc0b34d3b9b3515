#pragma once
// The controls of the main window's MILL tab as plain state (CamPanelState.h: enabled, pressed;
// and the ZLevelBtn caption) and the handlers of the ones that drive the milling job. The tab's
// widgets (app/MillPanel.h) show this state and call these handlers; the job changes the state and
// tells the host (MillJobHost::PanelChanged).
//
// The eleven operation buttons (HandHoleBtn .. MillExitBtn) form one radio group, as do
// MillToLeft / MillToRight and MillG41 / MillG42; MillGoBtn is a toggle.
#include "cam/CamPanelState.h"
#include "engine/CommandTypes.h"

#include <optional>
#include <string>

class DrawingWindow;

inline constexpr CommandId MillHoleId = 0x0A00;
inline constexpr CommandId MillAutoHoleId = 0x0A01;
inline constexpr CommandId MillAutoHoleAreaId = 0x0A02;
inline constexpr CommandId MillContourId = 0x0A03;
inline constexpr CommandId MillCompensatedContourId = 0x0A04;
inline constexpr CommandId MillCompensatedOpenContourId = 0x0A05;
inline constexpr CommandId MillLineId = 0x0A06;
inline constexpr CommandId MillPocketParallelId = 0x0A07;
inline constexpr CommandId MillPocketZigzagId = 0x0A08;
inline constexpr CommandId MouseMillId = 0x0A09;
inline constexpr CommandId FinishMillSessionId = 0x0A0A;
inline constexpr CommandId StartMillSessionId = 0x0A0F;

// In the order of the tab.
enum class MillControl : int {
    MillPostEditBtn, MillCodeEditBtn, MillGoBtn,
    HandHoleBtn, AutoHoleBtn, AutoArearBtn, ContBtn, ContOfstBtn, OpenContOfstBtn, LineContBtn, PockBtn,
    ZigzagBtn, MouseMillBtn, MillExitBtn,
    MillToLeft, MillToRight, MillG41, MillG42, MillUndoBtn, ZLevelBtn,
};
inline constexpr int kMillControlCount = 20;

// The operation buttons (the job buttons) start the commands 0x0A00 .. 0x0A0A in their order.
struct MillPanelState : CamPanelOf<MillControl> {
    // At program start: the operation buttons disabled, HandHoleBtn pressed, ZLevelBtn reading
    // "Z 0".
    MillPanelState();
    std::string zLevelCaption = "Z 0";
};
MillPanelState& MillPanel();

// ---- handlers (active: the active drawing window, nullptr when none is open) ----
// MillGoBtn: pressed; without a window released with a beep; else a running interrupting function
// ends and the job start (0x0A0F) begins.
void MillGoBtnClick(DrawingWindow* active);
// An operation button (its command id). While the hole command or the free-path command has
// collected a point: "現在座標の入力中です。\nいつたん「ＥＮＤ」キーを押して終わって下さい。" and
// that command's button is pressed again. Otherwise the button is pressed in its group,
// CamReturnCommand := CurrentCommand, a running interrupting function ends and the command starts.
// Without a window: a beep.
void MillSelectBtnClick(DrawingWindow* active, CommandId id);
// MillUndoBtn: the one-step undo while a CAM job runs, else a beep.
void MillUndoBtnClick(DrawingWindow* active);
// The cut direction and the compensation side of the job (CamState(): the CUT tab shows the same).
void MillToLeftClick();
void MillToRightClick();
void MillG41Click();
void MillG42Click();
// ZLevelBtn after its dialog: the confirmed text (nothing for Cancel). A value outside -1000..0
// beeps and changes nothing; otherwise it becomes ZLevel and the caption "Z " and the value with
// at most three decimals.
void ZLevelBtnClick(const std::optional<std::string>& text);
// ZLevel and the ZLevelBtn caption for an accepted value.
void SetZLevel(double value);

inline constexpr const char* kPointInputRunning =
    "現在座標の入力中です。\nいつたん「ＥＮＤ」キーを押して終わって下さい。";
