#pragma once
// The NC lines of one hole operation: for every used step of the process (a tool number of
// 1..256) a complete tool block, keyed "%03i0%1i%03i" (operation, step, tool number), followed by
// a canned drilling cycle over all positions of the window's InputPointList or by a macro file
// repeated at each position, with the rapid moves and hole circles drawn as tracks. R and Z of a
// step are the texts of TheProcInfo()'s edits as the user left them.
#include "milling/MillNcSink.h"

#include <string_view>

class DrawingWindow;

enum class HoleNcResult {
    Written,
    WriteFailed, // a line could not be written to the temporary file
    Refused,     // a cycle step's tool has G code 0 for the depth: nothing written
};

// Writes the operation (the caller ends it). A cycle with G code 0 is refused before anything is
// written, with "固定サイクル中に無効なコードが検出されました\n危険です工具ファイルを確認して下さい。".
HoleNcResult WriteHoleProcessNc(DrawingWindow& window, int processIndex);

// Appends the macro MAC/<name>.MAC line by line, each as a '$' line of the sink (CR before LF
// dropped, a last line without LF counted). A name that leads to no regular file of MAC writes
// "(ERROR MACRO NAME NOT FOUND)" instead.
void WriteNcMacro(MillNcSink& sink, std::string_view sjisName);

inline constexpr const char* kInvalidCycleCode =
    "固定サイクル中に無効なコードが検出されました\n危険です工具ファイルを確認して下さい。";
