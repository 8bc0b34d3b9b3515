#pragma once
// What the user would have seen during a replayed drawing script, one item a line on the output
// (UTF-8): prompts, warnings, message boxes, questions and their answers, beeps, refusals of the
// input box, report lines, and the entity and candidate lists.
//
//   prompt: TEXT             prompt blue: TEXT / prompt green: TEXT (a leading blank / "@")
//   warning: TEXT            a warning box (ShowWarning); its beep is part of it
//   box: TEXT                any other message box with one button
//   ask: TEXT -> ANSWER      a question box and the answer taken from the queue
//   query: CAPTION | PROMPT -> =TEXT    a text question answered with TEXT (-> cancel: Cancel)
//   beep                     every other beep
//   input-error: TEXT        the input box refused what was typed (its beep included)
//   input-box: TEXT          a command opened the input box itself with TEXT in its line
//   pointer: PX PY           a command moved the mouse pointer to the client pixel
//   report: LINE             a line of the report window
//
// A line feed inside a text is written \n, a carriage return \r.
#include "model/DrawingModel.h"

#include <optional>
#include <ostream>
#include <string>
#include <string_view>

class DrawingView;

class Transcript {
public:
    explicit Transcript(std::ostream& out) : out_(out) {}

    // A beep waits until the next item: a warning box right after it takes it as its own.
    void Beep() { ++pendingBeeps_; }
    void Prompt(std::string_view colour, std::string_view text); // colour "" (black), "blue", "green"
    void Warning(std::string_view text);
    void Box(std::string_view text);
    void Ask(std::string_view text, std::string_view answer);
    // A text question and its answer; nothing for Cancel.
    void Query(std::string_view caption, std::string_view prompt, const std::optional<std::string>& answer);
    void InputError(std::string_view text);
    void InputBox(std::string_view preset);
    // Each line of a text shown in the report window (split at CR LF).
    void Report(std::string_view text);
    // Any other line, written as it is.
    void Line(std::string_view text);
    // Writes the beeps still waiting (at the end of every script line).
    void Flush();

    // Nothing is written while muted (the start-up's own prompt).
    void Mute(bool muted) { muted_ = muted; }

private:
    void Item(std::string_view kind, std::string_view text);
    std::ostream& out_;
    int pendingBeeps_ = 0;
    bool muted_ = false;
};

// ---- Formatting ----
// The shortest text that reads back to the same value (a float as a float).
std::string NumberText(double value);
std::string NumberText(float value);
// A text in double quotes, '"' and '\' escaped, line feeds and carriage returns as \n and \r.
std::string QuotedText(std::string_view utf8);
// A Shift-JIS text of the drawing quoted as above; the string index -1 gives "-".
std::string StringFieldText(const DrawingModel& model, std::int32_t index);

// "list ENTITYCOUNT STRINGCOUNT", then one line for every slot that is not deleted:
// SLOT KIND PAGE LINETYPE PEN FLAGS VALUES... (FLAGS "-" or the letters t trap, s slant,
// c chain bits set).
void WriteEntityList(Transcript& out, const DrawingModel& model);
// "candidates N", then "line X1 Y1 X2 Y2" or "circle CX CY R" for each solution on display.
void WriteCandidateList(Transcript& out, const DrawingView& view);
