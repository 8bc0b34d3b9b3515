#pragma once
// The coreless operation (command 0x0904): removes the whole inside (or outside) of a closed
// contour or a circle in passes, so that no core falls out. The wire starts in a start hole of a
// given diameter, cuts loops of the contour spaced by the step, innermost first, and returns to the
// start point. The start-hole diameter, the step and the finishing allowance are typed once (into
// CorelessHoleDiameter, CorelessStep, CorelessFinish), then elements and start points are picked one
// after another. A circle is cut as concentric full rings; another contour's passes are loops of the offsets of the
// region it bounds (CorelessPasses.h), kept in WORK/NCDATA.BIN (52-byte contour records, the entity
// field holding the pass number) until they are written. Coreless operations add no cut length.
#include "cam/OutlineChecks.h"

#include <filesystem>

class DrawingWindow;

void WireCorelessCommand(DrawingWindow& window, int event);

// The rings of CamCircle (centre, radius) from the start point P into the main program: inside the
// circle (|CP| < radius) from the start hole out to radius - finish, outside from the start hole in
// to radius + 2 finish. Refused with "工具が干渉します。" when radius - finish is not positive and
// with "アプローチ位置 が 近すぎます。" when P lies within step + finish of the first ring's entry:
// nothing is written then.
void WriteCorelessCircleNc(DrawingWindow& window, double px, double py);
// The loops of the ContourList (closed, split at the foot of P on its picked element) from P: the
// first at the finishing allowance, then one step further each, until a loop comes near the start
// hole or the offset passes P by (where a part of the outline's inside or outside falls away from
// P's, its loops are not cut); written innermost first, each from its point nearest P. Refused,
// with nothing written, when the scratch file cannot be made ("ファイルが開けません。"), when P lies
// within step + finish of the contour's start or within the allowance of the outline ("アプローチ位置
// が 近すぎます。") or when an offset fails ("計算に失敗しました。"). The list keeps the last loop.
void WriteCorelessContourNc(DrawingWindow& window, double px, double py);

// WORK/NCDATA.BIN.
std::filesystem::path CorelessPassFile();

inline constexpr const char* kHoleDiameterPrompt = "開始穴径を入力してください。";
inline constexpr const char* kStepPrompt = "ステップ量を入力してください。";
inline constexpr const char* kFinishPrompt = "仕上げ代を入力してください。";
inline constexpr const char* kCorelessElementPrompt = "コアレス加工要素を選択して下さい。";
inline constexpr const char* kBadHoleDiameter = "開始穴径がおかしい。";
inline constexpr const char* kBadStep = "ステップ量がおかしい。";
inline constexpr const char* kBadFinish = "仕上げ代がおかしい。";
inline constexpr const char* kHoleTooLarge = "加工円に対して開始穴径が大きすぎます。";
inline constexpr const char* kToolInterferes = "工具が干渉します。";
inline constexpr const char* kApproachTooClose = kApproachPointTooClose;
inline constexpr const char* kOffsetFailed = "計算に失敗しました。";
inline constexpr const char* kPassFileCannotOpen = "ファイルが開けません。";
