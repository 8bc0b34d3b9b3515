#pragma once
// The dimension text editor as a replay plays it (DimensionEditorHook): each showing runs the
// editor's FormShow for the picked dimension, prints its texts, then takes the actions queued by
// the "dimedit" directive until "ok" or "cancel". DimTextAdd keeps its state from one showing to
// the next, as the editor dialog does.
#include "annotation/DimensionEditor.h"
#include "tools/replay/Transcript.h"

#include <deque>
#include <string>
#include <vector>

class ReplayDimensionEditor {
public:
    explicit ReplayDimensionEditor(Transcript& out) : out_(out) {}

    // Makes this the editor EditDimensionCommand shows, with an empty queue and DimTextAdd checked.
    void Install();

    // One action: its verb (focus, text, press, check, ok, cancel) and words, checked when queued.
    struct Action {
        std::string verb;
        std::vector<std::string> words;
    };
    // Checks the action's words (ScriptError) and appends it to the queue.
    void Queue(Action action);

private:
    // One showing: true for OK. A queue that runs out before ok or cancel is a fault of the script.
    bool Play(DrawingWindow& window, EntitySlot slot);
    void Run(const Action& action, DrawingWindow& window);
    // "DimText T DimExt T HiLimit T LoLimit T RealData T".
    std::string StateLine() const;

    Transcript& out_;
    std::deque<Action> queue_;
    DimEditState state_;
};
