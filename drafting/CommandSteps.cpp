/*
 * Carries a contour-walking command through its steps by w.CommandStep, and returns true only at
 * the moment a walk the command accepts has just ended.
 */
#include "drafting/CommandSteps.h"

#include "core/Messages.h"
#include "drafting/ContourTracer.h"

bool TraceContour(DrawingWindow& w, int event, std::string_view prompt, std::int32_t pickMask, int minimumResult,
                  std::string_view refusal)
{
    switch (w.CommandStep) {
    case 0:
        AskFor(w, prompt, pickMask, 0);
        w.CommandStep = 1;
        return false;
    case 1:
        if (event != EventPicked) {
            Beep();
            return false;
        }
        // Any result other than 1 or 0 beeps and leaves the command at step 1.
        switch (StartContour(w, w.PickedEntity, w.InputX, w.InputY, 0)) {
        case 1:
            w.CommandStep = 2;
            BeginContourWalk(w);
            return false;
        case 0: return false; // refused with its message: the pick is asked again
        default: Beep(); return false;
        }
    case 2:
        if (event == EventWalkEscape) {
            Restart(w);
            return false;
        }
        if (event != EventWalkClick) {
            Beep();
            return false;
        }
        if (ContourWalk().ContourWalkResult < minimumResult) {
            ShowWarning(refusal);
            Restart(w);
            return false;
        }
        return true;
    // A step outside 0 to 2 restarts the command instead of waiting in it.
    default: Restart(w); return false;
    }
}
