/*
 * Builds the hole process confirmation: for each step of a named process it shows the tool's label
 * and its T, H and M numbers, and computes the R point and the hole-bottom Z from the job's
 * milling depth, reference level and work thickness. PrepareProcInfo must run first, because it
 * sets ProcessIndex, and OkBtnClick writes nothing while that is -1. OkBtnClick then writes the
 * edited T, H and M texts back into the shared post's tools. Both the post and the job are held by
 * pointer and read at each call, so they reflect what the rest of the program last set.
 */
#include "milling/ProcInfoChoice.h"

#include "core/CommandState.h"
#include "core/Messages.h"
#include "core/Numbers.h"
#include "milling/MillEditTexts.h"
#include "milling/ToolTable.h"
#include "platform/base/SettingsStore.h"
#include "platform/base/Sjis.h"

#include <algorithm>
#include <cmath>

ProcInfoChoice::ProcInfoChoice(MillPostRecord& post, CamJobState& job) : post_(&post), job_(&job) {}

ProcInfoChoice& TheProcInfo()
{
    return CommandState<ProcInfoChoice>();
}

int FindProcessByName(std::string_view sjisName, const MillPostRecord& post)
{
    // Linear scan, so with duplicate names the lowest-numbered process wins.
    for (int i = 0; i < kMillProcesses; ++i)
        if (SlotText(post.Processes[i].ProcName) == sjisName) return i;
    ShowWarning("行程名「" + SjisToUtf8(sjisName) + "」は未登録です");
    return -1;
}

// Example: ZLevel 0 and rapid 3 give 3. ZLevel -10, rapid 2 and thickness 5 give max(-8, -5) = -5.
double ProcessRPoint(double rapid, const CamJobState& job)
{
    return std::max(job.ZLevel + rapid, -job.WorkThickness);
}

double ProcessHoleZ(double factor, double tipLength, bool tipFlag, const CamJobState& job)
{
    const double d = job.MillingDepth;
    const double zl = job.ZLevel;
    const double w = job.WorkThickness;
    if (tipFlag) return -d;
    // Example with d 10, factor 1, tip 2 and w 20: zl 0 gives -13 and zl -2 gives -15. With d 25
    // the sum exceeds w, so the result is -(20 + 1 + 2) = -23.
    if (factor >= 0) {
        // Measured from the reference level: a lowered level (zl < 0) lengthens the hole, a level
        // raised above the surface (zl >= 0.001) shortens it by as much.
        const bool atSurface = zl >= 0 && zl < 0.001;
        double r = d + factor + tipLength - (atSurface ? 0 : zl);
        if (r > w) r = w + factor + tipLength;
        return -r;
    }
    // Example with factor -5, d 10 and zl -2: |factor| < d, so r = 5 + 2 = 7 and Z is -7. With
    // factor -12, r = 2 + 10 = 12.
    const double r = std::fabs(factor) >= d ? std::fabs(zl) + d : std::fabs(factor) + std::fabs(zl);
    const double z = -r;
    return z < -w ? -(std::fabs(tipLength) + w) : z;
}

int ProcInfoChoice::PrepareProcInfo(std::string_view sjisName)
{
    // Every step is cleared first, so an unknown name or a step without a tool shows nothing left
    // over from the previous process.
    for (ProcInfoStep& step : Steps) {
        step.Caption.clear();
        for (InfoEdit* e : {&step.T, &step.H, &step.M, &step.R, &step.Z}) e->Reset();
    }
    ProcName = SjisToUtf8(sjisName);
    // Depth and BaseZ are set before the lookup, so they show even when the name is unknown.
    Depth = RealToText(job_->MillingDepth);
    BaseZ = RealToText(job_->ZLevel);
    ProcessIndex = FindProcessByName(sjisName, *post_);
    if (ProcessIndex < 0) return -1;
    const ProcessRecord& p = post_->Processes[ProcessIndex];
    for (int k = 0; k < kProcessSteps; ++k) {
        ProcInfoStep& step = Steps[k];
        const int tool = ToolIndexOfNumber(p.ToolNo[k]);
        if (tool < 0) {
            for (InfoEdit* e : {&step.T, &step.H, &step.M, &step.R, &step.Z}) e->Disable();
            continue;
        }
        const ToolRecord& t = post_->Tools[tool];
        step.Caption = " " + ToolDisplayName(tool, *post_) + " ";
        step.T.text = std::to_string(t.TCode);
        step.H.text = std::to_string(t.HCode);
        step.M.text = std::to_string(t.MCode);
        step.R.text = FormatFixedTrimmed(ProcessRPoint(p.Rapid[k], *job_), 3);
        const double z = ProcessHoleZ(p.Depth[k], t.L2, p.TopOn[k] != 0, *job_);
        step.Z.text = FormatFixedTrimmed(z, 3);
        // The Z edit turns yellow when the hole bottom lies deeper than the tool's L1.
        step.Z.colour = std::fabs(z) > t.L1 ? EditColour::Yellow : EditColour::Window;
    }
    return ProcessIndex;
}

bool ProcInfoChoice::OkBtnClick()
{
    // Also guards an index the header's -1 convention does not cover; the dialog closes either
    // way.
    if (ProcessIndex < 0 || ProcessIndex >= kMillProcesses) return true;
    const ProcessRecord& p = post_->Processes[ProcessIndex];
    for (int k = 0; k < kProcessSteps; ++k) {
        const int tool = ToolIndexOfNumber(p.ToolNo[k]);
        if (tool < 0) continue;
        ToolRecord& t = post_->Tools[tool];
        // Only T, H and M are stored back. R and Z stay as texts in the edits for the NC output.
        t.TCode = Signed16Text(Steps[k].T.text);
        t.HCode = Signed16Text(Steps[k].H.text);
        t.MCode = Signed16Text(Steps[k].M.text);
    }
    return true;
}
