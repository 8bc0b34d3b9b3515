#pragma once
// The contour tracer: from one picked line or arc it follows the lines and arcs of the same page
// whose ends meet, filling the ContourList (ContourList.h). It goes on by itself while the way is
// unique and asks the user to click the element to follow where several continue; it ends when
// the chain closes on its start point, when nothing continues, or when the list is full. The pick
// point decides the direction of travel: it lies on the left of it (on the right while a CAM job
// runs with CamCutToLeft 0), and in wire cut and milling it is the approach point of the tool.
//
// How a command runs a trace (every user does it this way):
//  1. At a pick step, event 2 brings a line or arc: StartContour(window, PickedEntity, InputX,
//     InputY, note switch). Only the wire-cut contour operations pass the note switch on.
//  2. When it returns 1, the command moves to its next step and calls BeginContourWalk as the
//     last thing it does. The walk's first step runs as soon as the handler has returned (the
//     command is registered through WalkingCommand<handler>, which runs the posted step).
//  3. While the walk runs, left clicks in the window go to ChooseContourDirection; at a branch the
//     user clicks near the element to follow. Esc at a branch ends the walk with event 10 and
//     leaves ContourWalkResult as it was.
//  4. Event 9 tells the command that the walk has ended: it reads ContourWalkResult (2 closed,
//     1 open, 0 failed) and the ContourList.
//  5. StartCommand ends any walk (ContourWalkActive 0, contour marks cleared).
//
// Elements are offered only when they were on the screen at the last redraw (state bit 1): a
// contour that runs off the screen ends open there.
#include "engine/DrawingWindow.h"
#include "platform/base/Canvas.h"

#include <cstdint>
#include <vector>

// A line or arc the walk may continue with: kind 1 line, 2 arc, negated once it has been offered
// or taken (it is never offered again in the same walk); the line's ends as stored, or the arc's
// points at its start and end angle, and the arc's radius (0 for a line).
struct ContourCandidate {
    std::int8_t kind = 0;
    std::int32_t entity = -1;
    double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
    double radius = 0.0;
};

inline constexpr int MaxContourCandidates = 20000;
inline constexpr int MaxContourBranches = 8;

// The walk state beside the ContourList: one for the program.
struct ContourWalkRecord {
    std::int32_t ContourWalkActive = 0; // 0 no walk, 1 walking, 3 waiting for a click at a branch
    std::int32_t ContourWalkResult = 0; // last walk ended: 2 closed, 1 open, 0 failed (too many elements)
    std::vector<ContourCandidate> candidates; // built once per trace
    ContourCandidate chosen;
    int branchCount = 0;
    std::int32_t branches[MaxContourBranches] = {}; // candidate indices offered at the branch
    double branchDistance[MaxContourBranches] = {};
    double walkX = 0.0, walkY = 0.0;   // R, where the chain goes on
    double startX = 0.0, startY = 0.0; // S, the start point of the chain
    std::uint8_t noteSwitch = 0;       // lines take the leader note that touches them
    // The window the walk runs in (compared, never used to reach the window) and whether its first
    // step waits to run.
    const DrawingWindow* window = nullptr;
    bool firstStepPosted = false;
};
// The walk state of the program (a command state).
ContourWalkRecord& ContourWalk();

// Starts a trace at the picked slot: 1 started (record 0 written, drawn in red and marked, the
// candidate list built); 0 refused with a message (the pick point on the picked arc's circle, or
// 20000 candidates on the page); -1 the slot is a circle. Any other kind gives 0 without a message.
int StartContour(DrawingWindow& window, EntitySlot slot, double px, double py, int noteSwitch);

// Sets ContourWalkActive to 1 and posts the walk's first step, which WalkingCommand runs once the
// command's step has returned: a walk that ends at once so delivers event 9 to a command already
// at its next step. Call it as the last action of the step after StartContour returned 1.
void BeginContourWalk(DrawingWindow& window);
// Runs the posted first step, if any: a walk that ends at once delivers event 9 to the command.
void RunPostedContourStep(DrawingWindow& window);

// The command table entry of a command that starts walks: the handler, then the posted step.
template <void (*Handler)(DrawingWindow&, int)>
void WalkingCommand(DrawingWindow& window, int event)
{
    Handler(window, event);
    RunPostedContourStep(window);
}

// One step of the walk, entered while ContourWalkActive is 1 or 3 (at 3 the click is at InputX,
// InputY): 1 when the walk has ended (result in ContourWalkResult, ContourWalkActive 0, marks
// cleared); 0 when it waits for a click at a branch.
int ChooseContourDirection(DrawingWindow& window);

// Appends the chosen candidate when one of its ends meets the walk point: 2 the chain closed;
// 1 go on; 0 too many elements ("輪郭構成要素が多すぎます。"). Ends meet within 0.0001 (along x
// plus along y), once an arc's end has slid along its circle by up to its radius times 1e-6 rad (as
// far as angles written to 6 decimals move it); the records then hold the slid angles, and a line
// joined to such an end starts or ends on it. The chain closes the same way, or where the walk
// point lies within 0.0001 of the start point.
int AppendContourElement(DrawingWindow& window);
// After a walk that did not close: true when it stopped at a point the contour had already passed,
// or where an element passed by at a branch goes on (an outline that touches itself, as a figure 8
// does), rather than at a gap.
bool ContourWalkEndedOnItself();

// The first leader note in slot order on the current page (shown, not deleted, its page shown)
// whose lead-out point lies within 0.01 of the segment; it is drawn in red. -1 when none.
EntitySlot FindLeaderNoteOnSegment(DrawingWindow& window, double x1, double y1, double x2, double y2);

// Clears the contour marks (state bits 3 and 4) of every slot.
void ClearContourMarks(DrawingWindow& window);

// Draws with SetLinePen(lineType, colour) in the pen mode in force: type 0 a point (g1, g2),
// 1 a line (g1, g2)-(g3, g4), 2 a circle (g1, g2) radius g3, 3 an arc (g1, g2) radius g3 from g4
// to g5. Returns the drawer's visibility.
int DrawContourElement(DrawingWindow& window, int type, Rgb colour, int lineType, double g1, double g2, double g3,
                       double g4, double g5);

// What the window's routing asks of the walk (the drafting services): whether a walk runs in the
// window; a left click during it (ChooseContourDirection; true when the command is to receive
// event 9); whether it waits for the choice at a branch (Esc then ends it with event 10); and the
// end of the walk with its marks cleared (StartCommand, Esc).
bool ContourWalkRunsIn(const DrawingWindow& window);
bool ContourWalkClick(DrawingWindow& window);
bool ContourWalkChoosing(const DrawingWindow& window);
void EndContourWalk(DrawingWindow& window);
