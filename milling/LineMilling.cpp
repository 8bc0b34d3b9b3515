/*
 * Runs line milling as a step machine: the shared tool and depth steps, then a pick that starts a
 * contour trace, then the walk, whose result decides whether a chain is milled. A finished chain
 * must pass the program gate. WriteMillLineNc then writes it in Z-step passes along the traced
 * elements. Either way, the command then asks for the next element.
 */
#include "milling/LineMilling.h"

#include "engine/CommandSteps.h"
#include "engine/DrawingWindow.h"
#include "engine/NeighbourServices.h"
#include "drafting/ContourList.h"
#include "drafting/ContourTracer.h"
#include "milling/MillBlocks.h"
#include "milling/MillContourPaths.h"
#include "milling/MillToolSteps.h"
#include "cam/ProgramGate.h"
#include "cam/TrackFile.h"
#include "core/Messages.h"

namespace {

void AskLineElement(DrawingWindow& w)
{
    AskFor(w, kLineElementPrompt, PickLine | PickArc, 0);
    w.CommandStep = 3;
}

// Step 4: the walk has ended.
void WalkEnded(DrawingWindow& w)
{
    // Only results 1 and 2 are chains to mill, 2 being a closed one; any other result writes
    // nothing.
    const int result = ContourWalk().ContourWalkResult;
    if (result == 1 || result == 2) {
        // Through the gate (cam/ProgramGate.h): every arc run as meant. The tool runs along the
        // drawn elements themselves: nothing else drawn is looked at.
        GatedProgram program;
        program.moves = TracedRecords();
        if (const char* why = GateRefusalText(JudgeProgram(w, program), -1, ContourList().ContourCount))
            ShowWarning(why);
        else
            EndMillOperation(w, WriteMillLineNc(w, result == 2));
    }
    AskLineElement(w);
}

} // namespace

void MillLineCommand(DrawingWindow& w, int event)
{
    if (w.CommandStep <= 2) {
        if (MillToolDepthSteps(w, event, MillInfoType::LinePath, kMillStepTexts)) AskLineElement(w);
        return;
    }
    switch (w.CommandStep) {
    case 3:
        if (event != EventPicked) return Beep();
        // When the trace does not start, the step stays at 3 and waits for another pick.
        if (StartContour(w, w.PickedEntity, w.InputX, w.InputY, 0) != 1) return;
        w.CommandStep = 4;
        BeginContourWalk(w);
        return;
    case 4:
        if (event == EventWalkClick) return WalkEnded(w);
        if (event == EventWalkEscape) return Restart(w);
        return;
    default: Restart(w); return;
    }
}

bool WriteMillLineNc(DrawingWindow& w, bool closed)
{
    CamJobState& job = CamState();
    const WorldPoint s = ChainStart(), e = ChainEnd();
    MillNcSink sink = OperationSink();
    WriteToolBlockHead(w, sink, s.x, s.y, false);
    AddTrack(w, TrackCircle, kMillBlue, s.x, s.y, job.ToolDiameter / 2, 0, 0);
    int passes = 0;
    ZStepPasses(w, sink, s.x, s.y, closed, [&](bool tracks) {
        // On an open chain the return from its end to its start is drawn once, on the second pass;
        // ZStepPasses writes the moves themselves.
        if (!closed && passes++ == 1) AddTrack(w, TrackRapid, kMillMagenta, e.x, e.y, s.x, s.y, 0);
        // Each pass starts a fresh cursor at the chain start with no modal motion, so its first
        // element writes its G word and the feed again.
        ElementCursor cursor{s.x, s.y, 0};
        WriteContourElements(w, sink, cursor, NcLineForm::Pass, tracks);
    });
    WriteToolBlockTail(w, sink);
    job.CamPositionX = e.x;
    job.CamPositionY = e.y;
    return sink.Flush();
}
