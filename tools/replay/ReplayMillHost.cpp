/*
 * Plays the milling job's three dialogs from queued showings. Button and file-command changes go
 * to the wire-cut host's fields, so both jobs share one set of main-window states. Install clears
 * the queues and replaces MillHost() and MillDialogs() with callbacks that capture this and
 * mainWindow, so both must outlive any milling command run after it. Each Play function pops one
 * showing, writes the result to the transcript and returns whether OK was accepted.
 */
#include "tools/replay/ReplayMillHost.h"

#include "milling/MillDialogHost.h"
#include "milling/MillInfoChoice.h"
#include "milling/MillJobHost.h"
#include "milling/MillOpenChoice.h"
#include "milling/ProcInfoChoice.h"
#include "tools/replay/ScriptWords.h"

void ReplayMillHost::Install(ReplayJobHost& mainWindow)
{
    millOpens.clear();
    procInfos.clear();
    millInfos.clear();
    MillJobHost& host = MillHost();
    host = MillJobHost{};
    host.SetFileCommands = [&mainWindow](bool enabled) { mainWindow.fileCommandsEnabled = enabled; };
    host.SetLocalPosButton = [&mainWindow](bool pressed, bool enabled) {
        mainWindow.localPosPressed = pressed;
        mainWindow.localPosEnabled = enabled;
    };
    MillDialogHost& dialogs = MillDialogs();
    dialogs.RunMillOpen = [this] { return PlayMillOpen(); };
    dialogs.RunProcInfo = [this] { return PlayProcInfo(); };
    dialogs.RunMillInfo = [this] { return PlayMillInfo(); };
}

bool ReplayMillHost::PlayMillOpen()
{
    if (millOpens.empty()) throw ScriptError("the milling start dialog is shown with an empty millopen queue");
    const std::optional<MillOpenShowing> showing = millOpens.front();
    millOpens.pop_front();
    bool ok = false;
    if (showing) {
        MillOpenChoice choice;
        choice.FormShow();
        choice.PostText = showing->post;
        choice.MillPostComboChange();
        // Material item 1..5 becomes index 0..4.
        choice.MaterialIndex = showing->item - 1;
        choice.WorkHeight = showing->thickness;
        ok = choice.OKBtnClick();
    }
    out_.Line(ok ? "millopen: ok" : "millopen: cancel");
    return ok;
}

bool ReplayMillHost::PlayProcInfo()
{
    if (procInfos.empty()) throw ScriptError("the hole process dialog is shown with an empty procinfo queue");
    const std::optional<ProcInfoShowing> showing = procInfos.front();
    procInfos.pop_front();
    // Edits are written into the dialog object that TheProcInfo() returns, not into a local one as
    // the other two dialogs use.
    ProcInfoChoice& dialog = TheProcInfo();
    // The dialog's current step values are logged before the showing is applied, even for a Cancel
    // showing; steps with an empty caption are skipped.
    for (std::size_t k = 0; k < dialog.Steps.size(); ++k) {
        const ProcInfoStep& s = dialog.Steps[k];
        if (s.Caption.empty()) continue;
        out_.Line("procinfo " + std::to_string(k) + " " + s.T.text + " " + s.H.text + " " + s.M.text + " " + s.R.text +
                  " " + s.Z.text);
    }
    if (!showing) {
        out_.Line("procinfo: cancel");
        return false;
    }
    for (const auto& [name, text] : *showing) {
        // A name is a letter followed by a step digit 0..4, e.g. "Z2" gives k = 2 and the Z edit
        // of step 2; any other length or digit gives k = 5.
        const std::size_t k = name.size() == 2 && name[1] >= '0' && name[1] <= '4' ? name[1] - '0' : 5;
        // A k at or past the number of steps leaves step null, so the name is rejected below.
        ProcInfoStep* step = k < dialog.Steps.size() ? &dialog.Steps[k] : nullptr;
        InfoEdit* edit = nullptr;
        if (step) {
            // Only the first letter picks the edit; any other letter leaves edit null.
            switch (name[0]) {
            case 'T': edit = &step->T; break;
            case 'H': edit = &step->H; break;
            case 'M': edit = &step->M; break;
            case 'R': edit = &step->R; break;
            case 'Z': edit = &step->Z; break;
            default: break;
            }
        }
        if (!edit) throw ScriptError("procinfo: no edit " + name);
        edit->text = text;
    }
    // A refused OK is reported as cancel.
    const bool ok = dialog.OkBtnClick();
    out_.Line(ok ? "procinfo: ok" : "procinfo: cancel");
    return ok;
}

bool ReplayMillHost::PlayMillInfo()
{
    if (millInfos.empty()) throw ScriptError("the milling parameter dialog is shown with an empty millinfo queue");
    const std::optional<MillInfoShowing> showing = millInfos.front();
    millInfos.pop_front();
    MillInfoChoice& dialog = TheMillInfo();
    bool ok = false;
    if (showing) {
        for (const auto& [name, text] : *showing) {
            // Names are compared exactly; any name not listed gives null.
            InfoEdit* edit = name == "EditT"        ? &dialog.EditT
                             : name == "EditH"      ? &dialog.EditH
                             : name == "EditD"      ? &dialog.EditD
                             : name == "EditM"      ? &dialog.EditM
                             : name == "EditRapidZ" ? &dialog.EditRapidZ
                             : name == "EditThick"  ? &dialog.EditThick
                             : name == "EditXYStep" ? &dialog.EditXYStep
                             : name == "EditZStep"  ? &dialog.EditZStep
                             : name == "EditEndZ"   ? &dialog.EditEndZ
                                                    : nullptr;
            if (!edit) throw ScriptError("millinfo: no edit " + name);
            // A disabled edit is refused rather than set quietly.
            if (!edit->enabled) throw ScriptError("millinfo: " + name + " is disabled");
            edit->text = text;
            // EditEndZ's change handler runs as soon as that edit is set, before any later pairs
            // are applied.
            if (edit == &dialog.EditEndZ) dialog.EditEndZChange();
        }
        ok = dialog.OkBtnClick();
    }
    // Both a Cancel showing and a refused OK end here.
    if (!ok) {
        out_.Line("millinfo: cancel");
        return false;
    }
    // After OK the transcript gets the dialog's resulting values, not the texts that were typed.
    out_.Line("millinfo: ok " + NumberText(dialog.RPointZ) + " " + NumberText(dialog.FinishAllowance) + " " +
              NumberText(dialog.EndZ) + " " + NumberText(dialog.StepXY) + " " + NumberText(dialog.StepZ));
    return true;
}
