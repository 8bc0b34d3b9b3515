#pragma once
// The screen and the person at it, for a replayed drawing script: every prompt, message box,
// question and beep goes to the transcript; questions take their answers from a queue; the input
// box reads the typed text as the real box does; the page is redrawn into an off-screen image.
#include "engine/EngineScreen.h"
#include "platform/base/UserServices.h"
#include "tools/replay/Transcript.h"

#include <deque>
#include <functional>
#include <optional>
#include <set>
#include <string>

class ReplayUser final : public SilentServices {
public:
    explicit ReplayUser(Transcript& out) : out_(out) {}

    // Answers for the next question boxes, in order: "yes", "no", "ok", "cancel".
    std::deque<std::string> answers;
    // Answers for the next text questions, in order (UTF-8); nothing is Cancel.
    std::deque<std::optional<std::string>> texts;

    void Beep() override { out_.Beep(); }
    // A box with one button is a warning (with the warning icon and the program's caption) or a
    // plain box; any other box is a question answered from the queue. An empty queue is a fault
    // of the script (ScriptError).
    MsgResult MessageBox(const std::string& text, MsgButtons buttons, MsgIcon icon,
                         const std::string& caption) override;
    // A text question takes the next answer of texts; an empty queue is a fault of the script.
    std::optional<std::string> AskText(const std::string& caption, const std::string& prompt,
                                       const std::string& initial) override;
    // The choosers choose nothing (files come through the "file" directive).
    // A program is started as the workstation starts it (detached, never through a shell), after
    // the transcript line "start: PROGRAM ARG...".
    bool StartProgram(const std::string& program, const std::vector<std::string>& args) override;

private:
    Transcript& out_;
};

class ReplayScreen final : public EngineScreen {
public:
    // Boxes a command opens by itself take their answers from user.texts.
    ReplayScreen(Transcript& out, ReplayUser& user) : out_(out), user_(user) {}

    // Marks the input box opened while it lives as opened by the user (a typed key, Space):
    // it reads the typed text. Any other box is one a command opened with its own text.
    class Typing {
    public:
        explicit Typing(ReplayScreen& screen) : screen_(screen) { screen_.typed_ = true; }
        ~Typing() { screen_.typed_ = false; }
        Typing(const Typing&) = delete;
        Typing& operator=(const Typing&) = delete;

    private:
        ReplayScreen& screen_;
    };

    void ShowPrompt(const std::string& text, Rgb colour) override;
    void SetUndoButton(bool enabled) override { undoEnabled = enabled; }
    void SetRedoButton(bool enabled) override { redoEnabled = enabled; }
    // The plot button's changes go to the transcript: "button PlotBtn down" / "button PlotBtn up".
    void ReleaseButton(MainButton button) override;
    void PressButton(MainButton button) override;
    void RedrawPage(DrawingWindow& window) override;
    // Enter with the text (and once more when the box shows an evaluated expression); a refusal
    // goes to the transcript and closes the box without a value. A box a command opened itself
    // writes "input-box: TEXT" (the text it was opened with) and takes the next answer of
    // user.texts in place of that text (nothing: Esc, Cancel); an empty queue is a fault of the
    // script (ScriptError).
    InputBoxResult RunInputBox(DrawingWindow& window, const std::string& text) override;
    // Writes "pointer: PX PY".
    void MovePointer(DrawingWindow& window, int px, int py) override;
    std::optional<std::string> ChooseSymbolFile(const std::string&, const std::string&, const std::string&) override
    {
        return std::nullopt;
    }
    // The report window's text, line by line.
    void ShowReportWindow(const std::string& sjisText) override;
    DrawingWindow* NewDrawingWindow(const std::string& caption) override
    {
        return openWindow ? openWindow(caption) : nullptr;
    }

    // Makes the session's further windows (set by the session).
    std::function<DrawingWindow*(const std::string&)> openWindow;

    bool undoEnabled = false, redoEnabled = false;
    std::set<MainButton> pressed; // buttons of the main window shown down

private:
    Transcript& out_;
    ReplayUser& user_;
    bool typed_ = false; // the next box was opened by a typed key
};
