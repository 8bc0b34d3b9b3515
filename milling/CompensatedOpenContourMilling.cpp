#include "milling/CompensatedOpenContourMilling.h"

#include "engine/CommandSteps.h"
#include "engine/DrawingWindow.h"
#include "engine/NeighbourServices.h"
#include "core/CommandState.h"
#include "core/Messages.h"
#include "cam/ContourClearance.h"
#include "drafting/ContourList.h"
#include "drafting/ContourTracer.h"
#include "cam/OpenChainEnds.h"
#include "milling/CompensatedContourMilling.h"
#include "milling/CompensatedLeads.h"
#include "milling/MillBlocks.h"
#include "milling/MillContourPaths.h"
#include "milling/MillToolSteps.h"
#include "cam/NcWords.h"
#include "cam/UnreachablePieces.h"
#include "cam/OutlineChecks.h"
#include "cam/TrackFile.h"
#include "cam/TrackRecord.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

namespace {

// How many elements at the chain's start the tool may leave uncut to come onto it (within its first
// tool radius).
constexpr int kMostElementsLeftAtTheStart = 4;

void AskOpenElement(DrawingWindow& w)
{
    AskFor(w, kOpenCompensatedElementPrompt, PickLine | PickArc, 0);
    w.CommandStep = 3;
}

void RefuseOpen(DrawingWindow& w, const char* warning)
{
    ShowWarning(warning);
    AskOpenElement(w);
}

// The records a hair long that tidying the traced chain dropped from its ends (FoldTinyRecords):
// left uncut, they are edges drawn beside the chain that the tool keeps its radius from.
std::vector<ContourRecord> DroppedEnds(std::span<const ContourRecord> traced)
{
    std::vector<ContourRecord> besides;
    const std::span<const ContourRecord> kept = TracedRecords();
    if (kept.empty()) return besides;
    const WorldPoint s = RecordStart(kept.front()), e = RecordEnd(kept.back());
    const auto dropped = [](const ContourRecord& r, WorldPoint p, WorldPoint q) {
        return RecordLength(r) < kTinyRecordLength && PointDistance(p.x, p.y, q.x, q.y) > kTouchDistance / 10;
    };
    for (std::size_t i = 0; i < traced.size() && dropped(traced[i], RecordStart(traced[i]), s); ++i)
        besides.push_back(traced[i]);
    for (std::size_t i = traced.size(); i-- > 0 && dropped(traced[i], RecordEnd(traced[i]), e);)
        besides.push_back(traced[i]);
    return besides;
}

// The records a hair long that tidying dropped from the chain's start, in their drawn order, when
// they lead from the drawn start onto the chain's first element without a gap.
std::vector<ContourRecord> DroppedStart(std::span<const ContourRecord> traced, std::span<const ContourRecord> chain)
{
    std::vector<ContourRecord> hairs;
    if (chain.empty()) return hairs;
    const WorldPoint s = RecordStart(chain.front());
    for (const ContourRecord& r : traced) {
        const WorldPoint from = RecordStart(r);
        if (RecordLength(r) >= kTinyRecordLength || PointDistance(from.x, from.y, s.x, s.y) <= kTouchDistance / 10) break;
        hairs.push_back(r);
    }
    if (hairs.empty()) return hairs;
    const WorldPoint end = RecordEnd(hairs.back());
    if (PointDistance(end.x, end.y, s.x, s.y) > kTouchDistance) hairs.clear();
    return hairs;
}

// Leaves uncut the elements at the chain's ends that the tool cannot reach past a concave joint (or
// reaches for no more than `least`), its neighbour cut back to where the tool keeps its radius from
// them and from the records dropped there; all of them become edges beside the chain.
void CutBackTracedEnds(std::vector<ContourRecord>& besides, bool toolLeft, double r, double least)
{
    std::vector<ContourRecord> chain(TracedRecords().begin(), TracedRecords().end());
    const std::vector<ContourRecord> uncut = CutBackUnreachableEnds(chain, besides, toolLeft, r, least);
    std::copy(chain.begin(), chain.end(), ContourList().ContourElements.begin());
    ContourList().ContourCount = static_cast<std::int32_t>(chain.size());
    besides.insert(besides.end(), uncut.begin(), uncut.end());
}

// Why the chain (as traced, its ends cut back) cannot be cut from A, judged the way the control runs
// it; null when it can, the programmed moves then in the ContourList.
const char* OpenChainRefusal(DrawingWindow& w, WorldPoint a, std::span<const ContourRecord> chain,
                             std::span<const ContourRecord> besides, bool left, double r)
{
    std::copy(chain.begin(), chain.end(), ContourList().ContourElements.begin());
    ContourList().ContourCount = static_cast<std::int32_t>(chain.size());
    const double least = kPrintedLeast * NcLastDigit(w);
    if (const char* why = CompensationRefusal(CompensatedPathFault(chain, false, left, r, least))) return why;
    if (!ClearOfContour(a.x, a.y, r)) return kApproachTooClose;
    // The compensation line from A to the chain's start, as the control runs it.
    const std::vector<ContourRecord> drawn = ProgramTracedOutline(false, left, r, least);
    return CompensatedOpenEntryRefusal(w, a, TracedRecords(), {drawn, besides}, left, r);
}

// Step 5: the walk has ended.
void OpenWalkEnded(DrawingWindow& w)
{
    const CompensatedOpenContourValues& v = CompensatedOpenContourState();
    const int result = ContourWalk().ContourWalkResult;
    if (result == 2) return RefuseOpen(w, kContourClosed);
    if (result == 1) {
        const double r = CamState().ToolDiameter * 0.5;
        // Everything drawn beside the chain as traced: the rest of a chain whose walk started at a
        // joint, other parts (taken before short records are folded away).
        std::vector<ContourRecord> besides = DrawnEdgesBeside(w, v.element, TracedRecords());
        const std::vector<ContourRecord> traced(TracedRecords().begin(), TracedRecords().end());
        TidyTracedOutline(false);
        std::vector<ContourRecord> ends = DroppedEnds(traced);
        if (!CompensationSideAgrees()) return RefuseOpen(w, kToolRunsIntoOutline);
        const bool left = CamState().CamOffsetSide != 0;
        CutBackTracedEnds(ends, left, r, kPrintedLeast * NcLastDigit(w));
        besides.insert(besides.end(), ends.begin(), ends.end());
        const std::vector<ContourRecord> cutBack(TracedRecords().begin(), TracedRecords().end());
        std::vector<ContourRecord> chain = cutBack;
        const char* const why = OpenChainRefusal(w, {v.ax, v.ay}, chain, besides, left, r);
        // The straight entry sets the tool aside of its own way at the chain's start, and the
        // control then takes it back along that way to the first element's set-off: a first element
        // shorter than the tool radius may hold no such place (entered square, the tool would have
        // to stand past its end), may be too short for its joint, and the direction its printed
        // ends give it may point anywhere. Such elements lie within the chain's first tool radius,
        // which the entry may leave uncut anyway: the tool comes onto the chain after them instead,
        // keeping its radius from them. Refused as drawn where that does not help either.
        const char* after = why;
        double uncutLength = 0;
        for (int tries = 0; after && tries < kMostElementsLeftAtTheStart && chain.size() > 1 &&
                            uncutLength + RecordLength(chain.front()) < r;
             ++tries) {
            uncutLength += RecordLength(chain.front());
            besides.push_back(chain.front());
            chain.erase(chain.begin());
            after = OpenChainRefusal(w, {v.ax, v.ay}, chain, besides, left, r);
        }
        // The records a hair long at the drawn start, kept as the first moves: the way in then
        // comes onto the chain where it is drawn to start, and the control, taking the corner
        // between the way in and the hair, may set the tool beside the chain where no way onto the
        // first element itself keeps it clear.
        if (after) {
            const std::vector<ContourRecord> hairs = DroppedStart(traced, cutBack);
            if (!hairs.empty()) {
                chain = hairs;
                chain.insert(chain.end(), cutBack.begin(), cutBack.end());
                std::vector<ContourRecord> others;
                for (const ContourRecord& b : besides)
                    if (std::none_of(hairs.begin(), hairs.end(), [&](const ContourRecord& h) { return h == b; }))
                        others.push_back(b);
                after = OpenChainRefusal(w, {v.ax, v.ay}, chain, others, left, r);
            }
        }
        if (after) return RefuseOpen(w, why);
        EndMillOperation(w, WriteCompensatedOpenContourNc(w, v.ax, v.ay));
    }
    AskOpenElement(w);
}

} // namespace

CompensatedOpenContourValues& CompensatedOpenContourState()
{
    return CommandState<CompensatedOpenContourValues>();
}

void MillCompensatedOpenContourCommand(DrawingWindow& w, int event)
{
    if (w.CommandStep <= 2) {
        if (MillToolDepthSteps(w, event, MillInfoType::Compensated, kCompensatedStepTexts)) AskOpenElement(w);
        return;
    }
    CompensatedOpenContourValues& v = CompensatedOpenContourState();
    switch (w.CommandStep) {
    case 3:
        if (event != EventPicked) return Beep();
        v.element = w.PickedEntity;
        AskFor(w, kCompensatedApproachPrompt, PickSnapElements, InputPoint);
        w.CommandStep = 4;
        return;
    case 4:
        if (!TakePoint(w, event, v.ax, v.ay)) return Beep();
        if (StartContour(w, v.element, v.ax, v.ay, 0) != 1) return;
        w.CommandStep = 5;
        BeginContourWalk(w);
        return;
    case 5:
        if (event == EventWalkClick) return OpenWalkEnded(w);
        if (event == EventWalkEscape) return Restart(w);
        return Beep();
    default: Restart(w); return;
    }
}

bool WriteCompensatedOpenContourNc(DrawingWindow& w, double ax, double ay)
{
    CamJobState& job = CamState();
    const WorldPoint s = ChainStart(), e = ChainEnd();
    MillNcSink sink = OperationSink();
    WriteToolBlockHead(w, sink, ax, ay, true);
    WriteEndDepthPlunge(w, sink);
    sink.Line('$', CompensationLine(w, s.x, s.y));
    AddTrack(w, TrackCut, kTrackYellow, ax, ay, s.x, s.y, 0);
    AddTrack(w, TrackDottedCircle, kMillBlue, s.x, s.y, job.ToolDiameter / 2, 0, 0);
    ElementCursor cursor{s.x, s.y, 0, {job.ToolDiameter * 0.5, job.CamOffsetSide != 0}};
    WriteContourElements(w, sink, cursor, NcLineForm::Pass, true);
    sink.Line('$', "G00Z" + FormatNcNumber(w, TheMillPost().InitZ));
    sink.Line('$', "G40" + MillXyWords(w, ax, ay));
    AddTrack(w, TrackCut, kTrackDarkGreen, e.x, e.y, ax, ay, 0);
    WriteToolEndCode(sink);
    job.CamPositionX = ax;
    job.CamPositionY = ay;
    return sink.Flush();
}
