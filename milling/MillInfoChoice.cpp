/*
 * Prepares and checks the milling parameter dialog. PrepareMillInfo resets every edit and fills it
 * from the post, the job and the chosen tool. EditEndZChange recolours the end Z as it is typed.
 * OkBtnClick parses the edits into the results, shows the first out-of-range value, and only after
 * every check passes writes the T, H, D and M numbers back into the tool. The post and job are
 * held by pointer from construction, and TheMillInfo returns the command-state instance.
 */
#include "milling/MillInfoChoice.h"

#include "core/CommandState.h"
#include "core/Messages.h"
#include "core/Numbers.h"
#include "milling/MillEditTexts.h"
#include "milling/ToolTable.h"
#include "platform/base/SettingsStore.h"

#include <algorithm>
#include <cmath>

namespace {

std::string Three(double v) { return FormatFixedTrimmed(v, 3); }

} // namespace

MillInfoChoice::MillInfoChoice(MillPostRecord& post, CamJobState& job) : post_(&post), job_(&job) {}

MillInfoChoice& TheMillInfo()
{
    return CommandState<MillInfoChoice>();
}

void MillInfoChoice::PrepareMillInfo(int toolIndex, double depth, MillInfoType type)
{
    ToolInfo.clear();
    for (InfoEdit* e : {&EditT, &EditH, &EditD, &EditM, &EditRapidZ, &EditThick, &EditXYStep, &EditZStep, &EditEndZ})
        e->Reset();
    // Clamping keeps Tool() inside Tools; for example, an index of 300 becomes kMillTools-1.
    ToolIndex = std::clamp(toolIndex, 0, kMillTools - 1);
    const ToolRecord& tool = Tool();
    // The R point lies ApHight above the job's Z level and the end Z lies depth below it: ZLevel 0
    // and depth 5 give EndZ -5.
    RPointZ = job_->ZLevel + post_->ApHight;
    FinishAllowance = post_->StndThick;
    StepXY = tool.XYStep;
    StepZ = tool.ZStep;
    EndZ = job_->ZLevel - depth;
    BaseZ = RealToText(job_->ZLevel);

    ToolInfo = " " + ToolDisplayName(ToolIndex, *post_) + " ";
    EditT.text = std::to_string(tool.TCode);
    EditH.text = std::to_string(tool.HCode);
    EditD.text = std::to_string(tool.DCode);
    EditM.text = std::to_string(tool.MCode);

    EditRapidZ.text = Three(RPointZ);
    EditEndZ.text = Three(EndZ);
    // Finish allowance is editable for centre-line and pocket work, XY step only for pocket, and Z
    // step for line path and pocket; disabled edits are empty and later parse as 0.
    const bool thick = type == MillInfoType::CentreLine || type == MillInfoType::Pocket;
    const bool xyStep = type == MillInfoType::Pocket;
    const bool zStep = type == MillInfoType::LinePath || type == MillInfoType::Pocket;
    auto fill = [](InfoEdit& edit, bool enabled, double value) {
        if (enabled)
            edit.text = Three(value);
        else
            edit.Disable();
    };
    fill(EditThick, thick, FinishAllowance);
    fill(EditXYStep, xyStep, StepXY);
    fill(EditZStep, zStep, StepZ);

    // On opening the depth itself is compared; while the user edits, the end Z (EditEndZChange).
    EditEndZ.colour = std::fabs(depth) > tool.L1 ? EditColour::Yellow : EditColour::Window;
}

void MillInfoChoice::EditEndZChange()
{
    EditEndZ.colour = std::fabs(ParseSmallReal(EditEndZ.text)) > Tool().L1 ? EditColour::Yellow : EditColour::Window;
}

bool MillInfoChoice::OkBtnClick()
{
    ToolRecord& tool = post_->Tools[ToolIndex];
    // The diameter goes into the job before any check, so a rejected OK still changes it.
    job_->ToolDiameter = tool.Dia;
    const double dia = job_->ToolDiameter;
    // Disabled edits are read as well: they are empty and give 0.
    RPointZ = ParseSmallReal(EditRapidZ.text);
    FinishAllowance = ParseSmallReal(EditThick.text);
    EndZ = ParseSmallReal(EditEndZ.text);
    StepXY = ParseSmallReal(EditXYStep.text);
    StepZ = ParseSmallReal(EditZStep.text);
    const char* failure = nullptr;
    // Checks run in this order and only the first failure is shown. With a diameter of 10, the
    // allowance may be 0..5, the XY step 0.01..10 and the Z step 0.01..20.
    if (EditThick.enabled && !(FinishAllowance >= 0 && FinishAllowance <= dia * 0.5))
        failure = "仕上げ代の値がおかしい（最大で工具半径まで）";
    else if (EditEndZ.enabled && !(RPointZ >= EndZ))
        failure = "Ｚ終了位置がおかしい";
    else if (EditXYStep.enabled && !(StepXY >= 0.01 && StepXY <= dia))
        failure = "ＸＹステップ量がおかしい（最大で工具径まで）";
    else if (EditZStep.enabled && !(StepZ >= 0.01 && StepZ <= dia * 2))
        failure = "Ｚステップ量がおかしい（最大で工具径×２まで）";
    if (failure) {
        ShowWarning(failure);
        return false;
    }
    // The codes are stored only after every check passes; an unreadable or out-of-range number
    // becomes 0.
    tool.TCode = Signed16Text(EditT.text);
    tool.HCode = Signed16Text(EditH.text);
    tool.DCode = Signed16Text(EditD.text);
    tool.MCode = Signed16Text(EditM.text);
    return true;
}
