#pragma once
// The main window as the wire-cut job sees it during a replay (WireJobHost): the post and condition
// dialog is played from a queue of showings (the "cutopen" directive), the local-coordinates
// button and the file commands keep their states for "cutpanel"; nothing is maximised and the save
// dialog is answered by the "file" directive.
#include "tools/replay/Transcript.h"

#include <deque>
#include <optional>
#include <string>

class ReplayJobHost {
public:
    explicit ReplayJobHost(Transcript& out) : out_(out) {}

    // Makes this the job's host (JobHost()), with the buttons at their start states.
    void Install();

    // One showing of the dialog: the post file's name typed and condition item 1..10 chosen, then
    // OK; nothing: Cancel.
    struct Showing {
        std::string post;
        int item = 1;
    };
    std::deque<std::optional<Showing>> showings;

    bool localPosPressed = false, localPosEnabled = true;
    bool fileCommandsEnabled = true;

private:
    // Plays the next showing: "cutopen: ok" or "cutopen: cancel" (a refused OK counts as Cancel).
    // An empty queue is a fault of the script.
    bool PlayShowing();

    Transcript& out_;
};
