#pragma once
// The option codes of the wire-cut job (commands 0x0905 and 0x0906): after a beep and the question
// "オプションコード１出力しますか" ("…２…"), OK writes the non-empty lines of the post's Option1
// (Option2) as they stand, keyed with the number of the operation written next, so that they
// precede that operation in the program (and are lost when it never completes). Either way the
// command that ran before the button was pressed (CamReturnCommand) starts again. Option codes
// never reach the cut-off program.
class DrawingWindow;

void WireOptionCode1Command(DrawingWindow& window, int event);
void WireOptionCode2Command(DrawingWindow& window, int event);

inline constexpr const char* kOptionCode1Question = "オプションコード１出力しますか";
inline constexpr const char* kOptionCode2Question = "オプションコード２出力しますか";
