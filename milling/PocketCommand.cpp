/*
 * Drives the pocket command as a step machine. Steps 0 to 2 choose the tool and depth, step 3
 * takes a picked element, step 4 waits for a contour trace to end, step 5 asks whether islands
 * follow, and step 6 takes the start point and computes the pocket. The element buffer collects
 * the outline first and then each island. A refused pick leaves the buffer as it was and asks
 * again, while too many elements or duplicates empty it and start over at the outline. After each
 * pocket the buffer is emptied and the next outline is asked for with the same tool and values.
 */
#include "milling/PocketCommand.h"

#include "engine/CommandSteps.h"
#include "engine/DrawingWindow.h"
#include "engine/NeighbourServices.h"
#include "core/Messages.h"
#include "drafting/RecordGeometry.h"
#include "drafting/ContourList.h"
#include "drafting/ContourTracer.h"
#include "milling/MillBlocks.h"
#include "milling/MillPanelState.h"
#include "milling/MillToolSteps.h"
#include "milling/PocketElements.h"
#include "milling/PocketPaths.h"
#include "model/EntityStore.h"
#include "platform/base/UserServices.h"
#include "view/Colours.h"
#include "cam/OutlineChecks.h"

#include <span>

namespace {

// Back to picking the next outline; the buffer emptied when asked.
void SelectOutline(DrawingWindow& w, bool empty)
{
    if (empty) EmptyPocketElements();
    AskFor(w, kPocketOutlinePrompt, PickLineCircleOrArc, 0);
    w.CommandStep = 3;
}

void AskIslands(DrawingWindow& w)
{
    AskFor(w, kPocketIslandQuestion, 0, InputYesNo);
    w.CommandStep = 5;
}

// The outline (nothing collected yet) or an island.
bool PickingIsland() { return ThePocketElements().PocketElementCount > 0; }

// A contour that cannot be taken: the warning, and the same pick asked again.
void RefusePick(DrawingWindow& w, const char* warning)
{
    ShowWarning(warning);
    // Before any outline is held, the outline prompt is asked again without emptying; otherwise
    // the island prompt is asked.
    if (!PickingIsland()) return SelectOutline(w, false);
    AskFor(w, kPocketIslandPrompt, PickLineCircleOrArc, 0);
    w.CommandStep = 3;
}

// The warning that refuses a closed contour as the next island, or null.
const char* IslandRefusal(std::span<const ContourRecord> records)
{
    // With the buffer empty, CheckPocketIsland returns None, so an outline passes unchecked and
    // only islands are tested.
    switch (CheckPocketIsland(records)) {
    case IslandFault::Crosses: return kOutlineCrosses;
    case IslandFault::Outside: return kPocketIslandOutside;
    case IslandFault::Overlaps: return kPocketIslandsOverlap;
    case IslandFault::None: break;
    }
    return nullptr;
}

// Step 3: a picked circle is stored at once; a line or arc starts a trace.
void TakeElement(DrawingWindow& w, int event)
{
    if (event != EventPicked) return Beep();
    const EntitySlot slot = w.PickedEntity;
    // A circle needs no trace: its centre and radius are checked as an island and stored at once.
    if (SlotKind(w, slot) == KindCircle) {
        const EntityBody& b = SlotBody(w, slot);
        const double cx = BodyDouble(b, 0), cy = BodyDouble(b, 8), r = BodyDouble(b, 16);
        if (const char* refusal = IslandRefusal(CircleRecords(cx, cy, r))) return RefusePick(w, refusal);
        DrawElement(w, slot, Colour::Red);
        // A failed append has already emptied the buffer, so the user starts over at the outline.
        if (!AppendPocketCircle(cx, cy, r)) {
            ShowWarning(kPocketTooManyElements);
            return SelectOutline(w, true);
        }
        return AskIslands(w);
    }
    // When StartContour does not return 1, the step stays at 3 and the next pick is awaited.
    if (StartContour(w, slot, w.InputX, w.InputY, 0) != 1) return;
    w.CommandStep = 4;
    BeginContourWalk(w);
}

// Step 4: the walk has ended.
void TakeContour(DrawingWindow& w, int event)
{
    // Escape abandons the trace and returns to the outline prompt, keeping the buffer.
    if (event == EventWalkEscape) return SelectOutline(w, false);
    if (event != EventWalkClick) return Beep();
    // A result below 2 means the walk did not close. The warning tells a walk that ran into itself
    // apart from one that stopped open.
    if (ContourWalk().ContourWalkResult < 2) {
        ShowWarning(ContourWalkEndedOnItself() ? kContourCrosses : kPocketOpenOutline);
        return SelectOutline(w, false);
    }
    // The traced outline is tidied and must not cross itself before the island checks run.
    TidyTracedOutline(true);
    if (!TracedOutlineIsSimple(true)) return RefusePick(w, kOutlineCrosses);
    if (const char* refusal = IslandRefusal(TracedRecords())) return RefusePick(w, refusal);
    if (!AppendPocketContour()) {
        ShowWarning(kPocketTooManyElements);
        return SelectOutline(w, true);
    }
    AskIslands(w);
}

void AnswerIslands(DrawingWindow& w, int event)
{
    if (event == EventYes) {
        AskFor(w, kPocketIslandPrompt, PickLineCircleOrArc, 0);
        w.CommandStep = 3;
        return;
    }
    if (event != EventNo) return Beep();
    // Duplicates are checked only once collecting ends, over every record of the outline and
    // islands, and any duplicate empties the buffer.
    if (HasDuplicatePocketElements()) {
        ShowWarning(kPocketDuplicates);
        return SelectOutline(w, true);
    }
    AskFor(w, kPocketStartPrompt, PickSnapElements, InputPoint);
    w.CommandStep = 6;
}

void TakeStartPoint(DrawingWindow& w, int event)
{
    double x = 0, y = 0;
    if (!TakePoint(w, event, x, y)) return Beep();
    Services().ShowBusy(true);
    // The running command's id picks zigzag or contour-parallel passes. ComputePocketPaths also
    // returns true when it refused the pocket with a warning, so EndMillOperation sees false only
    // for a failed write.
    const bool written = ComputePocketPaths(w, x, y, w.CurrentCommand == MillPocketZigzagId ? kZigzagPocket : kParallelPocket);
    Services().ShowBusy(false);
    EndMillOperation(w, written);
    // The buffer is emptied for the next pocket while the tool and depth stay.
    SelectOutline(w, true);
}

} // namespace

void PocketCommand(DrawingWindow& w, int event)
{
    if (w.CommandStep <= 2) {
        if (MillToolDepthSteps(w, event, MillInfoType::Pocket, kPocketStepTexts)) SelectOutline(w, true);
        return;
    }
    switch (w.CommandStep) {
    case 3: return TakeElement(w, event);
    case 4: return TakeContour(w, event);
    case 5: return AnswerIslands(w, event);
    case 6: return TakeStartPoint(w, event);
    // Any other step restarts the command.
    default: return Restart(w);
    }
}
