#pragma once
// Pocket milling (commands 0x0A07 contour-parallel, 0x0A08 zigzag): the tool number, the depth and
// the parameter dialog, then, pocket after pocket with the same tool and values, the outline (a
// closed contour traced from a picked line or arc, or a picked circle), the islands inside it
// likewise, and the start point; each pocket is one operation of the milling job
// (PocketPaths.h).
#include "engine/CommandTypes.h"

class DrawingWindow;

// The step machine of both pocket commands; the running command's id chooses the passes.
void PocketCommand(DrawingWindow& window, int event);

inline constexpr const char* kPocketOutlinePrompt = "ポケット加工要素を選択して下さい";
inline constexpr const char* kPocketIslandQuestion = "島残しをしますか ｙ/ｎ";
inline constexpr const char* kPocketIslandPrompt = "島要素を選択して下さい";
inline constexpr const char* kPocketStartPrompt = "開始点を入力して下さい";
inline constexpr const char* kPocketOpenOutline = "輪郭が切れています。";
