#pragma once
// The display menu's two information boxes (the computer and the program's memory use) and the
// tool menu's two sibling programs: the viewer and the print program, started from folders the
// user names in the settings (FOLDER ZeRazeFolder, DeDizazFolder).
#include "engine/SystemFacts.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

class DrawingWindow;
struct PageRecord;

// The run status text of a drawing window, or of none (UTF-8, lines ending "\r\n").
std::string RunStatusText(const DrawingWindow* window);

// "ｼｽﾃﾑ情報" and "稼動状況": the texts in an information box with MessageCaption.
void SystemEnvClick();
void RunEnvClick(const DrawingWindow* window);

// The program file of a sibling program: folder is an existing absolute directory holding name
// (exactly, else without regard to case), or that name without its ".exe", as a regular
// executable file. Nothing otherwise.
std::optional<std::filesystem::path> FindSiblingProgram(const std::string& folder, const std::string& name);
// The print program's arguments for a plot file and the page it holds: the path, then the paper
// switch ("/A0" .. "/A4", with "R" for a portrait page; none for another paper kind).
std::vector<std::string> PrintProgramArguments(const std::string& plotPath, const PageRecord& page);

// The viewer program started without arguments (no drawing window needed).
void ZERAZEClick();
// The print program on the current page of window: the page written as HPGL/DEDIZAZ.GL (the
// program's own, HPGL/DEDIZAZ.<n>.GL, beside another program on the data root: WorkFiles.h), then
// the program started with it and the paper switch, with "/P" for immediate printing. A beep
// without a window; nothing written and nothing started when the program is not configured;
// nothing started when the plot file could not be written.
void DEDIZAZClick(DrawingWindow* window, bool immediate);

// The warnings of a sibling program that is not configured (UTF-8).
inline constexpr const char* kViewerNotConfigured =
    "ＺＲビュワが設定されていません。\n環境設定のＺＲビュワ フォルダを確認して下さい。";
inline constexpr const char* kPrintProgramNotConfigured =
    "ＺＲプリントが設定されていません。\n環境設定のＺＲプリント フォルダを確認して下さい。";
inline constexpr const char* kViewerProgram = "ZeRaze.exe";
inline constexpr const char* kPrintProgram = "DEDIZAZ.EXE";
