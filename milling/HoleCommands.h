#pragma once
// The hole commands of the milling job: MillHoleCommand (0x0A00) takes the positions one by one,
// MillAutoHoleCommand (0x0A01) every circle of the picked one's radius or every symbol of the
// picked one's name inside the window's HoleSearchBox, MillAutoHoleAreaCommand (0x0A02) sets that
// box. Both hole commands first ask for a process name and a depth and confirm the process in
// TProcInfoDlg; each End (or each search) writes one operation (WriteHoleProcessNc).
#include "engine/CommandTypes.h"
#include "model/DrawingModel.h"

#include <string>
#include <vector>

class DrawingWindow;

void MillHoleCommand(DrawingWindow& window, int event);
void MillAutoHoleCommand(DrawingWindow& window, int event);
void MillAutoHoleAreaCommand(DrawingWindow& window, int event);

struct HolePoint {
    double x = 0, y = 0;
};
// The holes alike the picked element: circles of its radius (within 0.00005) or symbols of its
// name (without regard to case), on shown pages, not deleted, with the centre or insertion point
// inside the window's HoleSearchBox (bounds included), in slot order, at most 1998 (a circle
// beyond them beeps).
std::vector<HolePoint> CollectHoleCandidates(const DrawingWindow& window, EntitySlot picked);
// Nearest neighbour by |dx| + |dy| from (startX, startY) + (0.005, 0.005) (a tie goes to the
// earlier candidate); a candidate within 0.00005 of the point before it is dropped.
std::vector<HolePoint> OrderHoles(const std::vector<HolePoint>& candidates, double startX, double startY);

inline constexpr int kMaxHoleCandidates = 1998;
inline constexpr const char* kProcessNamePrompt = "行程名を入力して下さい。";
inline constexpr const char* kNameTooLong = "入力文字列が長すぎます。";
inline constexpr const char* kDepthPrompt = "加工深さを入力して下さい。";
inline constexpr const char* kDepthOutOfRange = "深さ設定範囲は 0～200mm です。";
inline constexpr const char* kPickHolePrompt = "加工する穴を選択して下さい。（円かシンボル）";
inline constexpr const char* kSearchCorner1 = "検索範囲１を入力して下さい。";
inline constexpr const char* kSearchCorner2 = "検索範囲２を入力して下さい。";
