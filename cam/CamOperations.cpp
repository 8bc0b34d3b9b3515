/*
 * Keeps the per-operation bookkeeping of a CAM job in CamState(), indexed by operation number.
 * EndOperation closes the slot under OperationCount: it records the end point and sets the active
 * flag, or, when the temporary NC lines could not be kept, uses up the number without setting the
 * flag. AddCutLength fills the same slot beforehand. TakeBackLastOperation clears the highest
 * active flag, and PutToolBack moves the tool to the end of the active operation before it, or to
 * the origin. TotalCutLength counts only active flags, so taken-back and failed operations drop
 * out of the sum.
 */
#include "cam/CamOperations.h"
#include "cam/TrackFile.h"

#include "engine/CommandEngine.h"
#include "engine/DrawingWindow.h"
#include "core/Messages.h"
#include "core/Settings.h"
#include "platform/base/UserServices.h"
#include "view/Snap.h"
#include "cam/NcProgramText.h"
#include "cam/NcTempFiles.h"
#include "engine/EngineScreen.h"

#include <algorithm>
#include <filesystem>

namespace {

// Whether the operation being written has its place in the arrays.
bool CountInRange(const CamJobState& job) { return job.OperationCount >= 0 && job.OperationCount < kCamOperations; }

// The tool where the highest active operation below `below` ended, or at the machining origin;
// false when no operation is active there.
bool PutToolBack(CamJobState& job, int below)
{
    // Example: operations 0 and 1 active and below = 1 gives before = 0, so the tool goes to
    // operation 0's end.
    if (const int before = HighestActiveOperation(job, below); before >= 0) {
        job.CamPositionX = job.OperationEndX[static_cast<std::size_t>(before)];
        job.CamPositionY = job.OperationEndY[static_cast<std::size_t>(before)];
        return true;
    }
    job.CamPositionX = job.MachiningOriginX;
    job.CamPositionY = job.MachiningOriginY;
    return false;
}

} // namespace

bool EndOperation(DrawingWindow& w, double x, double y)
{
    CamJobState& job = CamState();
    // The first test caps the count at kLastOperationNumber; CountInRange keeps the index below
    // kCamOperations.
    if (job.OperationCount > kLastOperationNumber || !CountInRange(job)) {
        ShowWarning(kTooManyOperations);
        return false;
    }
    const auto n = static_cast<std::size_t>(job.OperationCount);
    // A non-empty result holds the lines the temporary files did not take.
    if (const std::string unwritten = KeepNcTempLines(); !unwritten.empty()) {
        job.OperationActive[n] = 0;
        // The count still grows, so the next operation writes under a new number while this one
        // stays inactive.
        ++job.OperationCount;
        // Searching below the new count covers the failed number, whose flag is now 0, so the
        // previous active operation wins.
        if (!PutToolBack(job, job.OperationCount)) {
            // Nothing active: the next operation is again the first of the programs.
            job.FirstOperationPending = 1;
            job.SecondFirstOperationPending = 1;
        }
        Screen().RedrawPage(w);
        TakeLostTracks(); // the operation and its tracks are gone
        ShowWarning(std::string(kNcTempWriteFailedHead) + unwritten + kNcTempWriteFailedTail);
        return false;
    }
    job.OperationActive[n] = 1;
    job.OperationEndX[n] = x;
    job.OperationEndY[n] = y;
    ++job.OperationCount;
    // The operation stands, but a redraw would lose the tracks the file did not take.
    if (TakeLostTracks()) ShowWarning(kTrackWriteFailed);
    return true;
}

void AddCutLength(DrawingWindow&, double length)
{
    CamJobState& job = CamState();
    // A length outside the arrays is dropped. It stays in its slot if the operation later fails,
    // but the sum never counts it.
    if (CountInRange(job)) job.OperationLength[static_cast<std::size_t>(job.OperationCount)] += length;
}

double TotalCutLength()
{
    const CamJobState& job = CamState();
    double total = 0;
    // Only flag value 1 counts.
    for (std::size_t n = 0; n < job.OperationActive.size(); ++n)
        if (job.OperationActive[n] == 1) total += job.OperationLength[n];
    return total;
}

void ClearCamOperations(CamJobState& job)
{
    job.OperationCount = 0;
    job.OperationActive.fill(0);
    job.OperationEndX.fill(0);
    job.OperationEndY.fill(0);
    job.OperationLength.fill(0);
    job.OperationLeavesWire.fill(0);
}

int HighestActiveOperation(const CamJobState& job, int below)
{
    // The min keeps the scan inside the arrays: with below past kCamOperations the scan starts at
    // the last slot.
    for (int n = std::min(below, kCamOperations) - 1; n >= 0; --n)
        if (job.OperationActive[static_cast<std::size_t>(n)] == 1) return n;
    return -1;
}

TakenBack TakeBackLastOperation(CamJobState& job)
{
    const int last = HighestActiveOperation(job, job.OperationCount);
    // With a count of 0 there is nothing to undo, and neither is there when every operation is
    // already taken back.
    if (job.OperationCount < 1 || last < 0) {
        Services().Beep();
        return TakenBack::None;
    }
    if (Services().MessageBox(kUndoQuestion, MsgButtons::YesNo, MsgIcon::Question, Settings().MessageCaption) !=
        MsgResult::Yes)
        return TakenBack::None;
    // OperationCount is not lowered. With count 3 and operation 2 taken back, the next operation
    // writes under 3.
    job.OperationActive[static_cast<std::size_t>(last)] = 0;
    return PutToolBack(job, last) ? TakenBack::Earlier : TakenBack::NoneLeft;
}

void TakeMachiningOrigin(DrawingWindow& w, int event, CamJobState& job)
{
    if (event == EventStart || event == EventFreePoint || event == EventIntersection) {
        job.MachiningOriginX = w.InputX;
        job.MachiningOriginY = w.InputY;
    } else if (event == EventPicked) {
        double x = w.InputX, y = w.InputY;
        // The click position is the starting point that EntitySnapPoint is given; the snapped
        // point becomes the origin.
        EntitySnapPoint(w, x, y);
        job.MachiningOriginX = x;
        job.MachiningOriginY = y;
    }
}

void AskNcSavePath(DrawingWindow& w, int parmExt)
{
    const NcSaveChoice choice = NcSaveDialogChoice(parmExt);
    // A fresh dialog, so nothing from an earlier save carries over.
    w.SaveDialog = WindowFileDialog{};
    w.SaveDialog.InitialDir = Settings().NcFolder;
    w.SaveDialog.Filter = choice.filter;
    w.SaveDialog.DefaultExt = choice.defaultExt;
    SetPrompt(w, kSaveNcPrompt);
    SetPickMask(w, 0);
    SetInputFlags(w, InputSaveFile | InputSaveButton);
    w.CommandStep = 1;
}

bool NcOverwriteRefused(const std::string& path)
{
    std::error_code ec;
    // An error while checking counts as no file, so no question is asked.
    if (!std::filesystem::exists(path, ec)) return false;
    // Cancel, or any answer other than OK, counts as a refusal.
    return Services().MessageBox(path, MsgButtons::OkCancel, MsgIcon::Question, kOverwriteCaption) != MsgResult::Ok;
}
