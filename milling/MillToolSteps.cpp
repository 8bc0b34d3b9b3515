/*
 * Runs the first three steps of a milling operation on w.CommandStep. Step 0 prompts for the tool,
 * step 1 takes the tool and prompts for the depth, and step 2 takes the depth and runs the
 * parameter dialog. Along the way it writes CurrentToolIndex, ToolDiameter and MillingDepth into
 * CamState(), which the later steps and ToolDiameter() read.
 */
#include "milling/MillToolSteps.h"

#include "engine/CommandSteps.h"
#include "engine/DrawingWindow.h"
#include "engine/NeighbourServices.h"
#include "core/Messages.h"
#include "milling/MillDialogHost.h"
#include "milling/MillPostRecord.h"

#include <cmath>

namespace {

// Step 1: the tool number; true when the tool is taken.
bool TakeTool(DrawingWindow& w, const MillStepTexts& texts)
{
    const double n = w.InputValue;
    // Written as a negated range so that NaN is refused; 256.9 passes (below 257) and 0.5 fails.
    if (!(n >= 1 && n < kMillTools + 1)) {
        ShowWarning(texts.badTool);
        return false;
    }
    CamJobState& job = CamState();
    // The fraction is dropped: 3.7 gives tool 3, entry 2.
    job.CurrentToolIndex = static_cast<int>(std::trunc(n)) - 1;
    job.ToolDiameter = TheMillPost().Tools[static_cast<std::size_t>(job.CurrentToolIndex)].Dia;
    // Checked after the index and diameter are stored, so a refused tool leaves them set.
    if (!(job.ToolDiameter >= 0.1 && job.ToolDiameter <= 300)) {
        ShowWarning(texts.badDiameter);
        return false;
    }
    return true;
}

} // namespace

bool MillToolDepthSteps(DrawingWindow& w, int event, MillInfoType type, const MillStepTexts& texts)
{
    switch (w.CommandStep) {
    case 0:
        AskFor(w, texts.toolPrompt, 0, kMillToolInput);
        NoRepeatValue(w);
        w.CommandStep = 1;
        return false;
    case 1:
        // Only EventStart advances; any other event beeps and keeps the step.
        if (event != EventStart) {
            Beep();
            return false;
        }
        if (!TakeTool(w, texts)) return false;
        AskFor(w, texts.depthPrompt, 0, InputNumber);
        NoRepeatValue(w);
        w.CommandStep = 2;
        return false;
    case 2: {
        if (event != EventStart) {
            Beep();
            return false;
        }
        const double d = w.InputValue;
        // The negated range also refuses NaN; 299.99 passes, 300 fails.
        if (!(d >= 0 && d < 300)) {
            ShowWarning(texts.badDepth);
            return false;
        }
        CamJobState& job = CamState();
        job.MillingDepth = d;
        TheMillInfo().PrepareMillInfo(job.CurrentToolIndex, d, type);
        // With no dialog registered, or a cancelled dialog, the command restarts at step 0.
        if (MillDialogs().RunMillInfo && MillDialogs().RunMillInfo()) return true;
        Restart(w);
        return false;
    }
    default: return false;
    }
}
