/*
 * Drives the three hole commands as step machines keyed on the window's CommandStep. Steps 0 to 2
 * ask for a process name and a depth and run the process dialog. Step 3 then fills the window's
 * InputPointList, either one point at a time until End or all at once by matching the picked
 * circle or symbol and ordering the matches nearest first. Both ways end in MachineHoles and
 * Restart. The area command only records the box the automatic search filters by, and the process
 * index, name and first corner are kept in the command state between events.
 */
#include "milling/HoleCommands.h"

#include "engine/CommandEngine.h"
#include "engine/CommandSteps.h"
#include "engine/DrawingWindow.h"
#include "engine/EngineScreen.h"
#include "engine/NeighbourServices.h"
#include "core/CommandState.h"
#include "core/Messages.h"
#include "milling/HoleProcessNc.h"
#include "milling/MillBlocks.h"
#include "milling/MillDialogHost.h"
#include "milling/ProcInfoChoice.h"
#include "model/EntityStore.h"
#include "model/Geometry.h"
#include "model/StringTable.h"
#include "platform/base/Sjis.h"
#include "view/Colours.h"
#include "view/RubberBands.h"
#include "view/TextDrawing.h"

#include <cmath>
#include <cstdio>

namespace {

// What the hole commands keep between their steps.
struct HoleCommandState {
    // Set from PrepareProcInfo in step 2 and left at -1 until then; WriteHoleProcessNc refuses any
    // negative index.
    int HoleProcessIndex = -1;
    std::string name; // the typed process name, upper-cased (Shift-JIS)
    // First corner of the search box, held from step 1 to step 2 of the area command.
    double cornerX = 0, cornerY = 0;
};
HoleCommandState& Holes() { return CommandState<HoleCommandState>(); }

constexpr std::int32_t kHolePickMask = PickPoint | PickCircle | PickSymbol; // 21
// In step 3 of the manual command a point adds a position, Backspace drops the last one and End
// machines them.
constexpr std::int32_t kHoleInputFlags = InputPoint | InputBackspace | InputEndKey; // 6158

// n is the 1-based number of the position being asked for.
std::string PositionPrompt(int n)
{
    char text[64];
    std::snprintf(text, sizeof text, "加工座標[%i]を入力して下さい", n);
    return text;
}

// Drawing the same label again in the background colour is how Backspace erases it.
void DrawNumber(DrawingWindow& w, double x, double y, int n, Rgb colour)
{
    DrawGothicText(w, 12, colour, x, y, std::to_string(n));
}

// Steps 0 to 2 of both hole commands; true once the process is confirmed (the caller then sets
// up step 3).
bool NameAndDepth(DrawingWindow& w, int event)
{
    HoleCommandState& s = Holes();
    CamJobState& job = CamState();
    switch (w.CommandStep) {
    case 0:
        // A fresh command starts with no positions collected.
        w.InputPointCount = 0;
        AskFor(w, kProcessNamePrompt, 0, InputTextValue | InputProcesses);
        NoRepeatValue(w);
        w.CommandStep = 1;
        return false;
    case 1: {
        // Only a finished text entry is accepted; any other event beeps and the step stays at 1.
        if (event != EventStart) {
            Beep();
            return false;
        }
        // Names of 33 bytes or more are refused before the lookup, and the user can type again.
        if (w.InputText.size() >= 33) {
            ShowWarning(kNameTooLong);
            return false;
        }
        const std::string name = SjisUpperAscii(w.InputText);
        // An unknown name returns quietly and keeps step 1, so another name can be typed.
        if (FindProcessByName(name) < 0) return false;
        s.name = name;
        AskFor(w, kDepthPrompt, 0, InputNumber);
        // The depth used last is offered as the repeat value.
        SetRepeatValue(w, 1, job.MillingDepth);
        w.CommandStep = 2;
        return false;
    }
    case 2: {
        if (event != EventStart) {
            Beep();
            return false;
        }
        // The limit applies to the magnitude, so -200 and 200 both pass and 200.1 is refused.
        if (std::fabs(w.InputValue) > 200) {
            ShowWarning(kDepthOutOfRange);
            return false;
        }
        // A depth typed as a negative Z (-10 for ten deep) is the same depth: kept as it stands it
        // would put every hole's bottom above its R point.
        job.MillingDepth = std::fabs(w.InputValue);
        ProcInfoChoice& dialog = TheProcInfo();
        dialog.ProcName = SjisToUtf8(s.name);
        // A negative index means the dialog could not be prepared for this name, and the command
        // stays at step 2.
        s.HoleProcessIndex = dialog.PrepareProcInfo(s.name);
        if (s.HoleProcessIndex < 0) return false;
        // A missing dialog runner counts as not confirmed; only a confirmed dialog lets the caller
        // go on to step 3.
        return MillDialogs().RunProcInfo && MillDialogs().RunProcInfo();
    }
    default: return false;
    }
}

// Writes the operation of the collected positions and ends it; a refused cycle uses no number.
void MachineHoles(DrawingWindow& w)
{
    const HoleNcResult result = WriteHoleProcessNc(w, Holes().HoleProcessIndex);
    // Refused means nothing was written, so the operation is not ended at all; a write failure
    // still ends it and marks the lost lines.
    if (result != HoleNcResult::Refused) EndMillOperation(w, result == HoleNcResult::Written);
}

} // namespace

void MillHoleCommand(DrawingWindow& w, int event)
{
    // Until the process is confirmed every event goes to NameAndDepth; the event that confirms it
    // also asks for the first position.
    if (w.CommandStep < 3) {
        if (!NameAndDepth(w, event)) return;
        AskFor(w, PositionPrompt(1), kHolePickMask, kHoleInputFlags);
        NoRepeatValue(w);
        w.CommandStep = 3;
        return;
    }
    // Events at any step past 3 are ignored.
    if (w.CommandStep != 3) return;
    InputPoints& list = w.InputPointList;
    if (event == EventBackspace) {
        if (w.InputPointCount < 1) {
            Beep();
            return;
        }
        // The count drops first, so n indexes the removed point; e.g. with 3 points, Backspace
        // erases label 3 and asks for position 3 again.
        const int n = --w.InputPointCount;
        DrawNumber(w, list.x[n], list.y[n], n + 1, BackgroundColour());
        SetPrompt(w, PositionPrompt(n + 1));
        return;
    }
    if (event == EventEndKey) {
        // End with no positions only beeps.
        if (w.InputPointCount < 1) {
            Beep();
            return;
        }
        MachineHoles(w);
        Restart(w);
        return;
    }
    double x = 0, y = 0;
    // An event that TakePoint does not turn into a point changes nothing.
    if (!TakePoint(w, event, x, y)) return;
    // A point beyond MaxInputPoints only beeps and is not stored.
    if (w.InputPointCount >= MaxInputPoints) {
        Beep();
        return;
    }
    const int n = w.InputPointCount++;
    list.x[n] = x;
    list.y[n] = y;
    DrawNumber(w, x, y, n + 1, Colour::Magenta);
    SetPrompt(w, PositionPrompt(n + 2));
}

std::vector<HolePoint> CollectHoleCandidates(const DrawingWindow& w, EntitySlot picked)
{
    std::vector<HolePoint> holes;
    // An invalid slot, or a pick that is neither a circle nor a symbol, gives no candidates.
    if (!ValidSlot(w, picked)) return holes;
    const std::uint8_t kind = HeaderKind(w.EntityHeaders[static_cast<std::size_t>(picked)]);
    if (kind != KindCircle && kind != KindSymbol) return holes;
    const EntityBody& pickedBody = w.EntityBodies[static_cast<std::size_t>(picked)];
    // Circles are matched on the value at body offset 16. It is read for symbols as well but not
    // used for them.
    const double radius = BodyDouble(pickedBody, 16);
    // Symbols are compared on the upper-cased text of the string index at body offset 32; circles
    // use an empty name.
    const std::string name = kind == KindSymbol ? SjisUpperAscii(GetString(w, BodyInt32(pickedBody, 32))) : "";
    const std::array<double, 4>& box = w.HoleSearchBox;
    // The picked element itself is scanned like any other, so it becomes a candidate when it lies
    // in the box.
    for (EntitySlot s = 0; s < w.EntityCount; ++s) {
        const auto i = static_cast<std::size_t>(s);
        const EntityHeader h = w.EntityHeaders[i];
        if (HeaderKind(h) != kind || !w.PageShown[HeaderPage(h)] || (w.EntityStates[i] & StateDeleted)) continue;
        const EntityBody& b = w.EntityBodies[i];
        const double x = BodyDouble(b, 0), y = BodyDouble(b, 8);
        // The box bounds are included, so a point on an edge passes.
        if (x < box[0] || x > box[1] || y < box[2] || y > box[3]) continue;
        if (kind == KindCircle) {
            if (!(std::fabs(BodyDouble(b, 16) - radius) < GeometryTolerance)) continue;
            // Once the cap is reached, each further matching circle beeps, while further symbols
            // are skipped without a sound.
            if (static_cast<int>(holes.size()) >= kMaxHoleCandidates) {
                Beep();
                continue;
            }
        } else {
            if (SjisUpperAscii(GetString(w, BodyInt32(b, 32))) != name) continue;
            if (static_cast<int>(holes.size()) >= kMaxHoleCandidates) continue;
        }
        holes.push_back({x, y});
    }
    return holes;
}

std::vector<HolePoint> OrderHoles(const std::vector<HolePoint>& candidates, double startX, double startY)
{
    std::vector<HolePoint> ordered;
    std::vector<bool> visited(candidates.size(), false);
    // Distances are measured from the start nudged by 0.005 in x and y; e.g. from (0, 0), a hole
    // at (1, 0) scores 1.0 and one at (-1, 0) scores 1.01, so the first is taken.
    double cx = startX + 0.005, cy = startY + 0.005;
    // Each round marks exactly one candidate as visited, so every candidate is looked at once.
    for (std::size_t left = candidates.size(); left > 0; --left) {
        std::size_t best = candidates.size();
        double bestDistance = 0;
        for (std::size_t i = 0; i < candidates.size(); ++i) {
            if (visited[i]) continue;
            const double d = std::fabs(candidates[i].x - cx) + std::fabs(candidates[i].y - cy);
            // Strict less-than keeps the earliest index on a tie.
            if (best == candidates.size() || d < bestDistance) {
                best = i;
                bestDistance = d;
            }
        }
        visited[best] = true;
        // A candidate within the tolerance of the current point is marked visited but not kept,
        // and the current point does not move, so several holes at one spot give one hole.
        if (PointDistance(cx, cy, candidates[best].x, candidates[best].y) > GeometryTolerance) {
            ordered.push_back(candidates[best]);
            cx = candidates[best].x;
            cy = candidates[best].y;
        }
    }
    return ordered;
}

void MillAutoHoleCommand(DrawingWindow& w, int event)
{
    if (w.CommandStep < 3) {
        if (!NameAndDepth(w, event)) return;
        // Only circles and symbols can be picked here, and no typed input is taken.
        AskFor(w, kPickHolePrompt, PickCircle | PickSymbol, 0);
        NoRepeatValue(w);
        w.CommandStep = 3;
        return;
    }
    if (w.CommandStep != 3) return;
    // Step 3 accepts only a pick.
    if (event != EventPicked) {
        Beep();
        return;
    }
    const CamJobState& job = CamState();
    const std::vector<HolePoint> holes =
        OrderHoles(CollectHoleCandidates(w, w.PickedEntity), job.MachiningOriginX, job.MachiningOriginY);
    // When nothing matches, the command beeps and restarts without writing anything.
    if (holes.empty()) {
        Beep();
        Restart(w);
        return;
    }
    // The ordered holes replace any earlier positions in InputPointList, which is where
    // WriteHoleProcessNc reads them.
    w.InputPointCount = 0;
    for (const HolePoint& h : holes) {
        const int n = w.InputPointCount++;
        w.InputPointList.x[n] = h.x;
        w.InputPointList.y[n] = h.y;
        DrawNumber(w, h.x, h.y, n + 1, Colour::Magenta);
    }
    MachineHoles(w);
    Restart(w);
}

void MillAutoHoleAreaCommand(DrawingWindow& w, int event)
{
    HoleCommandState& s = Holes();
    switch (w.CommandStep) {
    case 0:
        AskFor(w, kSearchCorner1, PickSnapElements, InputPoint);
        w.CommandStep = 1;
        return;
    case 1:
        if (!TakePoint(w, event, s.cornerX, s.cornerY)) return;
        AskFor(w, kSearchCorner2, PickSnapElements, InputPoint);
        // A rubber box follows the cursor from the first corner.
        DragBox(w, DragCapture | DragDraw, s.cornerX, s.cornerY);
        w.CommandStep = 2;
        return;
    case 2: {
        double x = 0, y = 0;
        if (!TakePoint(w, event, x, y)) return;
        // Corners closer together than 0.0001 are refused, and the second corner is asked for
        // again.
        if (PointDistance(s.cornerX, s.cornerY, x, y) < 0.0001) {
            Beep();
            return;
        }
        EndDrag(w);
        // Stored as min x, max x, min y, max y, the order CollectHoleCandidates compares against.
        w.HoleSearchBox = {std::min(s.cornerX, x), std::max(s.cornerX, x), std::min(s.cornerY, y), std::max(s.cornerY, y)};
        Screen().RedrawPage(w);
        Restart(w);
        return;
    }
    default: return;
    }
}
