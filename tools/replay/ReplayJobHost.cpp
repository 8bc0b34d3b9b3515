/*
 * Plays the wire-cut job's host during a replay. Install resets the button states and sets
 * callbacks that store the file-command and local-position states and send the post dialog to
 * PlayShowing. PlayShowing pops one queued showing and drives a CutOpenChoice through it.
 */
#include "tools/replay/ReplayJobHost.h"

#include "tools/replay/ScriptWords.h"
#include "wirecut/CutOpenChoice.h"
#include "wirecut/WireJobHost.h"

void ReplayJobHost::Install()
{
    showings.clear();
    localPosPressed = false;
    localPosEnabled = true;
    fileCommandsEnabled = true;
    WireJobHost& host = JobHost();
    // Assigning a fresh host first clears every callback from an earlier install.
    host = WireJobHost{};
    host.RunCutOpenDialog = [this](DrawingWindow&) { return PlayShowing(); };
    host.SetFileCommands = [this](bool enabled) { fileCommandsEnabled = enabled; };
    host.SetLocalPosButton = [this](bool pressed, bool enabled) {
        localPosPressed = pressed;
        localPosEnabled = enabled;
    };
}

bool ReplayJobHost::PlayShowing()
{
    if (showings.empty()) throw ScriptError("the post dialog is shown with an empty cutopen queue");
    const std::optional<Showing> showing = showings.front();
    showings.pop_front();
    bool ok = false;
    if (showing) {
        CutOpenChoice choice;
        choice.FormShow();
        choice.PostText = showing->post;
        choice.CutPostComboChange();
        // Script items count from 1 and the dialog index from 0, so item 1 is index 0.
        choice.MaterialIndex = showing->item - 1;
        ok = choice.OKBtnClick();
    }
    out_.Line(ok ? "cutopen: ok" : "cutopen: cancel");
    return ok;
}
