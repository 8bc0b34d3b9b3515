#include "wirecut/OpenContourOperation.h"

#include "engine/CommandSteps.h"
#include "engine/DrawingWindow.h"
#include "engine/NeighbourServices.h"
#include "core/Messages.h"
#include "drafting/ContourList.h"
#include "drafting/ContourTracer.h"
#include "cam/NcWords.h"
#include "cam/PrintedMoves.h"
#include "cam/ProgramGate.h"
#include "cam/UnreachablePieces.h"
#include "cam/CamOperations.h"
#include "wirecut/CutPostRecord.h"
#include "wirecut/OperationOpening.h"
#include "wirecut/PostBlocks.h"
#include "cam/TrackFile.h"
#include "wirecut/WireClearance.h"
#include "wirecut/WireMotions.h"
#include "wirecut/WireOperationState.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

namespace {

const ContourRecord& OpenElement(int i) { return ContourList().ContourElements[static_cast<std::size_t>(i)]; }

// Why the compensated wire cannot follow the chain between its lead-in and lead-out lines: it finds
// no place beside it, or an arc of it no printed form of which keeps the wire out of the element
// after it. Where it can, the chain in the ContourList is the one it runs, the pieces it cannot stand
// beside left out.
const char* CutChainRefusal(DrawingWindow& w)
{
    ContourListRecord& list = ContourList();
    const std::span<const ContourRecord> cut = TracedRecords().subspan(1, list.ContourCount - 2);
    const WirePath path = CompensatedWirePath(cut, false, WireOffset(), WireOnLeft(), kPrintedLeast * NcLastDigit(w));
    if (const char* refusal = WireFaultText(path.fault)) return refusal;
    if (FirstInterferingArc(w, path.records, RecordEnd(OpenElement(0)), WireTool()) >= 0) return kWireInterferes;
    // The control reads the numbers as printed (the gate, cam/ProgramGate.h): a piece whose set-off
    // barely survives its neighbours may have it used up there, and the control stop. The lead-in
    // and lead-out lines are the user's own: nothing else drawn is looked at.
    std::vector<ContourRecord> moves{OpenElement(0)};
    moves.insert(moves.end(), path.records.begin(), path.records.end());
    GatedProgram program;
    program.from = program.back = RecordStart(OpenElement(0));
    program.moves = moves;
    program.radius = WireOffset();
    program.toolLeft = WireOnLeft();
    program.besideTool = {1, static_cast<int>(path.records.size())};
    if (!JudgeProgram(w, program).Clean()) return kWireInterferes;
    const ContourRecord leadOut = OpenElement(list.ContourCount - 1);
    std::copy(path.records.begin(), path.records.end(), list.ContourElements.begin() + 1);
    list.ContourCount = static_cast<std::int32_t>(path.records.size() + 2);
    list.ContourElements[static_cast<std::size_t>(list.ContourCount - 1)] = leadOut;
    return nullptr;
}

// Step 2: the walk has ended (event 9).
void CutTracedChain(DrawingWindow& w)
{
    const int result = ContourWalk().ContourWalkResult;
    const int n = ContourList().ContourCount;
    if (result == 2) {
        ShowWarning(kContourClosed);
    } else if (result == 1) {
        if (n < 4) {
            ShowWarning(kTooFewContourElements);
        } else if (OpenElement(n - 1).kind != ContourLine) {
            ShowWarning(kNotEndingWithLine);
        } else if (const char* refusal = CutChainRefusal(w)) {
            ShowWarning(refusal);
        } else {
            const WorldPoint s = RecordStart(OpenElement(0));
            AddCutLength(w, WriteOpenContourNc(w, s.x, s.y));
            EndOperation(w, CamState().CamPositionX, CamState().CamPositionY);
        }
    }
    Restart(w);
}

} // namespace

void WireOpenContourCommand(DrawingWindow& w, int event)
{
    switch (w.CommandStep) {
    case 0:
        AskFor(w, kOpenLinePrompt, PickLine, 0);
        w.CommandStep = 1;
        return;
    case 1: {
        if (event != EventPicked) return Beep();
        WireOperationValues& v = WireOperationState();
        v.element = w.PickedEntity;
        v.clickX = w.InputX;
        v.clickY = w.InputY;
        if (StartContour(w, v.element, v.clickX, v.clickY, 1) != 1) return;
        w.CommandStep = 2;
        BeginContourWalk(w);
        return;
    }
    case 2:
        if (event == EventWalkClick) return CutTracedChain(w);
        if (event == EventWalkEscape) return Restart(w);
        return Beep();
    default: Restart(w); return;
    }
}

double WriteOpenContourNc(DrawingWindow& w, double x, double y)
{
    const NcSink main = NcSink::Temp(NcProgram::Main);
    OpenOperation(w, x, y);
    WritePostBlock(w, BlockB, main);
    const int n = ContourList().ContourCount;
    WorldPoint current{x, y};
    ModalMark mark = ModalMark::None;
    double length = 0;
    for (int i = 0; i < n; ++i) {
        const ContourRecord& r = OpenElement(i);
        if (i == n - 2) WritePostBlock(w, BlockD, main);
        if (i == n - 1) WritePostBlock(w, BlockE, main);
        const WorldPoint end = RecordEnd(r);
        if (r.kind == ContourLine) {
            const LineNote note = NoteOfRecord(w, r);
            if (note.form == LineNote::Before) main.Line(note.text);
            if (note.form == LineNote::Appended) {
                main.Line(LineWord(w, mark, end.x, end.y) + note.text);
            } else if (i == 0) {
                main.Line(LeadInWords(w, end));
                TrackLine(w, TrackCut, kTrackYellow, current, end);
            } else if (i == n - 1) {
                main.Line(LeadOutWords(w, end));
                TrackLine(w, TrackCut, LeadOutColour(), current, end);
            } else {
                main.Line(LineWord(w, mark, end.x, end.y));
                TrackLine(w, TrackCut, kTrackMagenta, current, end);
            }
            if (note.form == LineNote::After) main.Line(note.text);
            mark = ModalMark::Line;
        } else {
            for (const std::string& motion : RecordMotion(w, mark, r, current, WireTool())) main.Line(motion);
            RecordTrack(w, r);
        }
        if (i == 0) WritePostBlock(w, BlockC, main);
        length += RecordLength(r);
        current = end;
    }
    if (!TheCutPost().ParmEsc) WritePostBlock(w, BlockF, main);
    main.Line("");
    SetCamPosition(current);
    return length;
}
