/*
 * Implements the replay's user and screen services. ReplayUser writes message boxes, questions and
 * started programs to the transcript and answers questions from its queues. ReplayScreen writes
 * prompts, pointer moves and reports, and plays input boxes. ReplayUser::texts serves both AskText
 * and the input boxes a command opens itself, so scripted answers for both are used up in the
 * order the program asks.
 */
#include "tools/replay/ReplayHost.h"

#include "core/Settings.h"
#include "engine/InputBox.h"
#include "platform/base/DetachedProgram.h"
#include "platform/base/Sjis.h"
#include "tools/replay/ScriptWords.h"
#include "view/Redraw.h"


// A one-button box needs no answer and always returns Ok; it is logged as a warning only with both
// the warning icon and the program's caption.
MsgResult ReplayUser::MessageBox(const std::string& text, MsgButtons buttons, MsgIcon icon, const std::string& caption)
{
    if (buttons == MsgButtons::Ok) {
        if (icon == MsgIcon::Warning && caption == Settings().MessageCaption)
            out_.Warning(text);
        else
            out_.Box(text);
        return MsgResult::Ok;
    }
    if (answers.empty()) throw ScriptError("a question with an empty answer queue: " + text);
    const std::string answer = answers.front();
    answers.pop_front();
    out_.Ask(text, answer);
    // Any word other than yes, no or ok becomes Cancel.
    if (answer == "yes") return MsgResult::Yes;
    if (answer == "no") return MsgResult::No;
    if (answer == "ok") return MsgResult::Ok;
    return MsgResult::Cancel;
}

bool ReplayUser::StartProgram(const std::string& program, const std::vector<std::string>& args)
{
    std::string line = "start: " + program;
    for (const std::string& a : args) line += " " + a;
    out_.Line(line);
    // The line is written before the start, so it appears even when starting fails and false is
    // returned.
    return StartDetachedProgram(program, args);
}

std::optional<std::string> ReplayUser::AskText(const std::string& caption, const std::string& prompt,
                                               const std::string&)
{
    if (texts.empty()) throw ScriptError("a text question with an empty answer queue: " + prompt);
    std::optional<std::string> answer = texts.front();
    texts.pop_front();
    out_.Query(caption, prompt, answer);
    return answer;
}

void ReplayScreen::ShowPrompt(const std::string& text, Rgb colour)
{
    const char* name = "";
    // Only these two colours get a name in the transcript; any other colour gets none.
    if (colour == Rgb{0, 0, 255})
        name = "blue";
    else if (colour == Rgb{0, 128, 0})
        name = "green";
    out_.Prompt(name, text);
}

void ReplayScreen::RedrawPage(DrawingWindow& window) { ::RedrawPage(window, true); }

InputBoxResult ReplayScreen::RunInputBox(DrawingWindow& window, const std::string& text)
{
    // A box opened by a typed key enters the text it was opened with.
    std::string line = Utf8ToSjis(text);
    const bool typed = typed_;
    typed_ = false; // a box the command opens after this one is its own
    if (!typed) {
        out_.InputBox(text);
        if (user_.texts.empty()) throw ScriptError("an input box with an empty answer queue: " + text);
        const std::optional<std::string> answer = user_.texts.front();
        user_.texts.pop_front();
        if (!answer) return InputBoxResult::Cancel; // Esc
        line = Utf8ToSjis(*answer);
    }
    // A box that neither closes nor stays after the second Enter ends as Cancel.
    for (int enter = 0; enter < 2; ++enter) {
        const InputBoxAnswer a = InputBoxEnter(window, line);
        if (a.step == InputBoxStep::Close) return InputBoxResult::Ok;
        if (a.step == InputBoxStep::Stay) {
            // A refusal without an error text writes nothing.
            if (!a.error.empty()) out_.InputError(a.error);
            return InputBoxResult::Cancel;
        }
        line = a.text; // shown back; the second Enter confirms it
    }
    return InputBoxResult::Cancel;
}

void ReplayScreen::MovePointer(DrawingWindow&, int px, int py)
{
    out_.Line("pointer: " + std::to_string(px) + " " + std::to_string(py));
}

void ReplayScreen::ShowReportWindow(const std::string& sjisText) { out_.Report(SjisToUtf8(sjisText)); }

void ReplayScreen::ReleaseButton(MainButton button)
{
    // erase and insert report whether the state changed, so only a real change of PlotBtn is
    // logged and a repeated press or release writes nothing.
    if (pressed.erase(button) != 0 && button == MainButton::PlotBtn) out_.Line("button PlotBtn up");
}

void ReplayScreen::PressButton(MainButton button)
{
    if (pressed.insert(button).second && button == MainButton::PlotBtn) out_.Line("button PlotBtn down");
}
