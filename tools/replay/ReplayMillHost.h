#pragma once
// The milling job's dialogs and main window during a replay: the start dialog, the hole process
// dialog and the parameter dialog are played from queues of showings (the "millopen", "procinfo"
// and "millinfo" directives);
// LocalPosBtn and the file commands go to the wire-cut host's states (one main window); nothing is
// maximised and the save dialog is answered by the "file" directive.
#include "tools/replay/ReplayJobHost.h"
#include "tools/replay/Transcript.h"

#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class ReplayMillHost {
public:
    explicit ReplayMillHost(Transcript& out) : out_(out) {}

    // Makes this the milling job's host and dialog host (MillHost(), MillDialogs()).
    void Install(ReplayJobHost& mainWindow);

    // The start dialog: the post file's name typed, material item 1..5, the work's thickness, OK;
    // nothing: Cancel.
    struct MillOpenShowing {
        std::string post;
        int item = 1;
        std::string thickness;
    };
    std::deque<std::optional<MillOpenShowing>> millOpens;

    // The hole process dialog: the edits to set (name such as "Z2", UTF-8 text), then OK; nothing:
    // Cancel.
    using ProcInfoShowing = std::vector<std::pair<std::string, std::string>>;
    std::deque<std::optional<ProcInfoShowing>> procInfos;

    // The milling parameter dialog: the edits to set (name such as "EditEndZ", UTF-8 text), then
    // OK; nothing: Cancel.
    using MillInfoShowing = std::vector<std::pair<std::string, std::string>>;
    std::deque<std::optional<MillInfoShowing>> millInfos;

private:
    bool PlayMillOpen();
    bool PlayProcInfo();
    bool PlayMillInfo();

    Transcript& out_;
};
