#pragma once
// The logic of the hole process confirmation dialog (TProcInfoDlg), shown by the hole commands
// after a process name and a depth are typed: it looks the process up, shows for each of its five
// steps the tool, its T, H and M numbers and the computed R point and hole bottom Z, and writes
// the T, H and M numbers back into the tools on OK. The hole NC output takes R and Z from the
// edits' texts as the user left them.
//
// Texts of the controls are UTF-8. The program has one (TheProcInfo(), a command state put back by
// the program's reset), as it has one form.
#include "milling/MillInfoChoice.h"

#include <array>
#include <string>
#include <string_view>

struct ProcInfoStep {
    std::string Caption; // the group box: the step's tool, "" without one
    InfoEdit T, H, M, R, Z;
};

class ProcInfoChoice {
public:
    explicit ProcInfoChoice(MillPostRecord& post = TheMillPost(), CamJobState& job = CamState());

    // ---- what the controls show ----
    std::string PostName, WorkName, WorkT, BaseZ; // labels (the job sets the first three)
    std::string ProcName, Depth;                  // labels
    std::array<ProcInfoStep, kProcessSteps> Steps;

    int ProcessIndex = -1; // the process shown, -1 none

    // Clears the dialog, shows the depth (MillingDepth), looks up the process named sjisName and
    // fills its steps: the process index, or -1 after "行程名「name」は未登録です".
    int PrepareProcInfo(std::string_view sjisName);
    // The T, H, M numbers of every step with a tool go into that tool: true (the dialog closes).
    bool OkBtnClick();

private:
    MillPostRecord* post_;
    CamJobState* job_;
};

ProcInfoChoice& TheProcInfo();

// The first process whose name is sjisName exactly (byte by byte), or -1 after the warning
// "行程名「name」は未登録です".
int FindProcessByName(std::string_view sjisName, const MillPostRecord& post = TheMillPost());

// The R point of a step: the reference level plus the rapid position, never below the work's
// bottom (-WorkThickness).
double ProcessRPoint(double rapid, const CamJobState& job = CamState());

// The Z of a hole's bottom for the step's depth factor and the tool's tip length: the typed depth
// (MillingDepth) below the reference level (ZLevel) plus factor and tip, a through hole breaking
// through the work (WorkThickness) by factor and tip; a negative factor an absolute depth below
// the reference level that never exceeds the typed one; with the tip flag the typed depth alone.
double ProcessHoleZ(double factor, double tipLength, bool tipFlag, const CamJobState& job = CamState());
