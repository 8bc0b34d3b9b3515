/*
 * Writes the opening of each operation's NC text, an optional sequence word and then the
 * positioning at the start point, into either the main or the cut-off program. Each program has
 * its own first-operation flag in CamState, which Position reads and clears.
 */
#include "wirecut/OperationOpening.h"

#include "engine/NeighbourServices.h"
#include "wirecut/CutPostRecord.h"
#include "cam/NcTempFiles.h"
#include "cam/NcWords.h"
#include "cam/TrackFile.h"

#include <cstdio>
#include <string>

namespace {

std::string SequenceWord(std::int32_t number)
{
    char text[32];
    // Zero-padded to four digits: 30 gives N0030, while larger numbers simply widen.
    std::snprintf(text, sizeof text, "N%04i", static_cast<int>(number));
    return text;
}

void RapidTrack(DrawingWindow& w, double sx, double sy)
{
    const CamJobState& job = CamState();
    AddTrack(w, TrackRapid, kTrackMagenta, job.CamPositionX, job.CamPositionY, sx, sy, 0);
}

// The positioning of one program: first (the program's first operation) or a later one.
void Position(DrawingWindow& w, NcProgram program, std::uint8_t& firstPending, double sx, double sy,
              bool rapidTrack)
{
    CamJobState& job = CamState();
    const std::string moveTo = "G90G00X" + NcX(w, sx) + "Y" + NcY(w, sy);
    // A later operation needs only an absolute rapid move to S, with a track only when asked for.
    if (!firstPending) {
        WriteNcTemp(program, moveTo);
        if (rapidTrack) RapidTrack(w, sx, sy);
        return;
    }
    // Without ParmCanLocate the origin is declared as 0,0 and the wire moved to S; with it, S
    // itself is declared, nothing moves and no track is drawn.
    if (!TheCutPost().ParmCanLocate) {
        if (job.G92Output) WriteNcTemp(program, "G92X" + FormatNcNumber(w, 0) + "Y" + FormatNcNumber(w, 0));
        WriteNcTemp(program, moveTo);
        if (program == NcProgram::Main) RapidTrack(w, sx, sy);
    } else if (job.G92Output) {
        WriteNcTemp(program, "G92X" + NcX(w, sx) + "Y" + NcY(w, sy));
    }
    // Cleared only on a first call, so every following call takes the plain move above.
    firstPending = 0;
}

} // namespace

void OpenOperation(DrawingWindow& w, double sx, double sy)
{
    CamJobState& job = CamState();
    if (job.SequenceOutput) {
        WriteNcTemp(NcProgram::Main, SequenceWord(job.SequenceNumber));
        job.SequenceNumber += 10;
    }
    // Read before Position clears the flag, so only the first operation sets CamPosition to S
    // here.
    const bool first = job.FirstOperationPending != 0;
    Position(w, NcProgram::Main, job.FirstOperationPending, sx, sy, true);
    if (first) {
        job.CamPositionX = sx;
        job.CamPositionY = sy;
    }
}

void OpenCutOffOperation(DrawingWindow& w, double sx, double sy, bool rapidTrack)
{
    CamJobState& job = CamState();
    // Reuses the number the main program's operation has just advanced past, so both programs
    // label the operation alike.
    if (job.SequenceOutput) WriteNcTemp(NcProgram::CutOff, SequenceWord(job.SequenceNumber - 10));
    Position(w, NcProgram::CutOff, job.SecondFirstOperationPending, sx, sy, rapidTrack);
}
