#pragma once
// The title-frame commands of the editing group: placing the current page's title frame, and
// saving the current page as a title-frame file (*.WK4) in the title folder.
#include "engine/DrawingWindow.h"

#include <filesystem>
#include <string_view>

// The save dialog's filter and the question asked before a file is replaced.
inline constexpr const char* kTitleFrameFilter = "ZRCAD Ver4 図枠形式(*.WK4)|*.WK4";
inline constexpr const char* kTitleFrameReplaceCaption = "図枠更新しますか！";
inline constexpr const char* kTitleFrameSaveFailed = "保存失敗";

// The file a typed title-frame name (Shift-JIS) is saved as: TitleFolder / (name + ".WK4"). The
// command makes the title folder when it is absent.
std::filesystem::path TypedTitleFramePath(std::string_view sjisName);

void MoveTitleFrameCommand(DrawingWindow& window, int event); // 0x060E
void SaveTitleFrameCommand(DrawingWindow& window, int event); // 0x060F

void RegisterTitleFrameCommands();
