#pragma once
// The wire-cut post's code blocks A to G written into NC text: the lines of the job's cutting
// condition, with the O number asked for at the head of block A, the NC header in place of a
// "<SPEC>" line of block A, and prompt lines (a line holding '?') asked for and replaced by the
// answer. The cut-off program takes blocks B, C, E and F without questions, its block B's prompt
// line replaced by the kept answer with its sign turned. Texts are Shift-JIS; the questions go
// through the user services (UTF-8).
#include "cam/NcTempFiles.h"

#include <string>
#include <string_view>

class DrawingWindow;

// The code blocks of a condition, as WritePostBlock numbers them.
enum PostBlock : int { BlockA, BlockB, BlockC, BlockD, BlockE, BlockF, BlockG };

// Where NC lines go: a temporary file (each line keyed with NcLineKey) or the text of an NC
// program being assembled (unkeyed, each line ending with CR LF).
class NcSink {
public:
    static NcSink Temp(NcProgram program) { return NcSink(program, nullptr); }
    static NcSink Text(std::string& text) { return NcSink(NcProgram::Main, &text); }
    void Line(std::string_view text) const;

private:
    NcSink(NcProgram program, std::string* text) : program_(program), text_(text) {}
    NcProgram program_;
    std::string* text_;
};

// Block 0..6 (A..G) of the condition CutCondition into the sink:
// - block A line 0 with ParmONo: the O number is asked ("Ｏナンバー入力して下さい、先頭の'Ｏ'は不要です。");
//   OK writes line 0 when it begins with '%', then "O" and the answer; Cancel writes nothing;
// - empty lines are skipped; in block A a line holding "<SPEC>" gives the three header lines
//   (NcHeaderLines 0..2);
// - a prompt line asks "ＮＣ文挿入しますか？" with the line after its first character as the prompt;
//   a non-empty answer is written, else nothing; block B keeps each non-empty line's answer (empty
//   for a line without prompt) and block C each non-empty answer in NcHeaderLines[3];
// - any other line is written as it stands.
void WritePostBlock(DrawingWindow& window, int block, const NcSink& sink);
// Block 1, 2, 4 or 5 (B, C, E, F) of the condition into the cut-off program's temporary file,
// without questions: in block B a prompt line becomes the kept answer with its sign turned ("A1.5"
// gives "A-1.5", "A-1.5" gives "A1.5"; an empty answer or one not beginning with 'A' writes
// nothing); blocks C, E and F are written line by line as they stand; other blocks write nothing.
void WriteSecondPostBlock(DrawingWindow& window, int block);

// The compensation number to append to a compensation start: with ParmOfstNoIn the answer to
// "補正番号を入力して下さい。例 D70" (empty for Cancel), else empty without asking.
std::string AskDNumber();

inline constexpr const char* kONumberPrompt = "Ｏナンバー入力して下さい、先頭の'Ｏ'は不要です。";
inline constexpr const char* kPromptLineCaption = "ＮＣ文挿入しますか？";
inline constexpr const char* kDNumberPrompt = "補正番号を入力して下さい。例 D70";
