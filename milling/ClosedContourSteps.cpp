/*
 * Drives steps 3 to 5 of a closed-contour milling command from window events. The picked element
 * and approach point are kept in the caller's ApproachPick between calls. Each outcome goes to the
 * operation's callbacks in `steps`, and CommandStep chooses which step handles the next event.
 */
#include "milling/ClosedContourSteps.h"

#include "engine/CommandSteps.h"
#include "engine/DrawingWindow.h"
#include "core/Messages.h"
#include "drafting/ContourOffset.h"
#include "drafting/ContourTracer.h"
#include "cam/ApproachPoints.h"
#include "cam/CamPrompts.h"

void RunClosedContourStep(DrawingWindow& w, int event, ApproachPick& pick, const ClosedContourSteps& steps)
{
    switch (w.CommandStep) {
    case 3:
        if (event != EventPicked) return Beep();
        pick.element = w.PickedEntity;
        AskFor(w, steps.approachPrompt, PickSnapElements, InputPoint);
        w.CommandStep = 4;
        return;
    case 4: {
        double x = 0, y = 0;
        if (!TakePoint(w, event, x, y)) return Beep();
        pick.ax = x;
        pick.ay = y;
        // The point is stored before the test, so the pick holds it even when it is refused.
        if (!IsPointOnEntity(w, pick.element, x, y)) {
            ShowWarning(kChangeApproach);
            return steps.askElement(w);
        }
        if (SlotKind(w, pick.element) == KindCircle) return steps.circlePath(w);
        // Any result other than 1 leaves CommandStep at 4, so the next event is taken as another
        // approach point.
        if (StartContour(w, pick.element, x, y, 0) != 1) return;
        w.CommandStep = 5;
        BeginContourWalk(w);
        return;
    }
    case 5:
        if (event == EventWalkEscape) return Restart(w);
        if (event != EventWalkClick) return Beep();
        // A walk result below 2 counts as open or failed.
        if (ContourWalk().ContourWalkResult < 2) {
            ShowWarning(ContourWalkEndedOnItself() ? kContourCrosses : kContourBroken);
            return steps.brokenWalk(w);
        }
        return steps.contourPath(w);
    // An unexpected step starts the command over.
    default: Restart(w); return;
    }
}
