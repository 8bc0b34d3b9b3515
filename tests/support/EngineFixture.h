#pragma once
// A headless drawing window for engine tests: the program started as the workstation starts it
// (InitialiseProgram, with default settings and a data root of the test's own), a recording
// screen that keeps what the engine showed (prompts, status boxes, buttons, redraws) and answers
// the input box from a queue, a scripted user (beeps, messages, file choices), a recording canvas,
// and a registration guard; everything goes back with ResetProgramState at the end.
#include "engine/CommandEngine.h"
#include "engine/EngineScreen.h"
#include "engine/InputBox.h"
#include "engine/WindowInput.h"
#include "core/Settings.h"
#include "model/UndoJournal.h"
#include "platform/base/RecordingCanvas.h"
#include "tests/support/ScriptedServices.h"
#include "tests/support/ProgramFixture.h"
#include "view/DrawingView.h"

#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class RecordingScreen : public EngineScreen {
public:
    struct Prompt {
        std::string text;
        Rgb colour;
    };
    std::vector<Prompt> prompts;
    std::vector<std::pair<StatusBox, std::string>> statuses;
    std::vector<MainButton> released;
    bool undoEnabled = false, redoEnabled = false;
    bool repeatEnabled = false;
    std::string repeatText;
    int redraws = 0;
    // Input box: the texts that the user types and confirms with Enter, one per opening; an
    // evaluated expression is confirmed again with a second Enter. An empty queue cancels.
    std::deque<std::string> typed;
    std::vector<std::string> boxOpenedWith;
    std::vector<std::string> boxErrors;
    std::deque<InputBoxResult> boxResults; // forced results (Retry), before `typed` is used

    void ShowPrompt(const std::string& text, Rgb colour) override { prompts.push_back({text, colour}); }
    void ShowStatus(StatusBox box, const std::string& text) override { statuses.emplace_back(box, text); }
    void SetRepeatBox(bool enabled, const std::string& text) override
    {
        repeatEnabled = enabled;
        repeatText = text;
    }
    void SetUndoButton(bool enabled) override { undoEnabled = enabled; }
    void SetRedoButton(bool enabled) override { redoEnabled = enabled; }
    void ReleaseButton(MainButton b) override { released.push_back(b); }
    void RedrawPage(DrawingWindow&) override { ++redraws; }
    InputBoxResult RunInputBox(DrawingWindow& w, const std::string& text) override
    {
        boxOpenedWith.push_back(text);
        if (!boxResults.empty()) {
            InputBoxResult r = boxResults.front();
            boxResults.pop_front();
            return r;
        }
        if (typed.empty()) return InputBoxResult::Cancel;
        std::string line = typed.front();
        typed.pop_front();
        for (int enter = 0; enter < 2; ++enter) {
            InputBoxAnswer a = InputBoxEnter(w, line);
            if (a.step == InputBoxStep::Close) return InputBoxResult::Ok;
            if (a.step == InputBoxStep::Stay) {
                boxErrors.push_back(a.error);
                return InputBoxResult::Cancel;
            }
            line = a.text; // shown back; the second Enter confirms it
        }
        return InputBoxResult::Cancel;
    }
    std::string LastPrompt() const { return prompts.empty() ? std::string() : prompts.back().text; }
};

// Everything one engine test needs, set up fresh and torn down in order.
// Commands, interrupting functions and neighbour services a test enters go through
// `registrations`, so that none outlives the test.
struct EngineFixture : ProgramFixture {
    ScopedServices user;
    RecordingScreen screen;
    RecordingCanvas canvas{800, 600};
    std::unique_ptr<DrawingWindow> window;

    EngineFixture()
    {
        SetEngineScreen(&screen);
        window = NewWindow();
    }
    ~EngineFixture()
    {
        window.reset();
        SetEngineScreen(nullptr); // the recording screen goes before the program is reset
    }
    std::unique_ptr<DrawingWindow> NewWindow()
    {
        auto w = std::make_unique<DrawingWindow>(1000, 299);
        w->canvas = &canvas;
        w->FlashWait = [](int) {};
        SetClientSize(*w, 800, 600);
        w->ViewScale = 1.0;
        return w;
    }
    DrawingWindow& W() { return *window; }
};
