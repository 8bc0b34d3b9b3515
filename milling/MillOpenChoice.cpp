/*
 * Handles the milling start dialog: picking a post reads it into the shared record and shows its
 * materials; OK checks the material and the thickness before the thickness goes into the job.
 */
#include "milling/MillOpenChoice.h"

#include "core/Messages.h"
#include "core/Numbers.h"
#include "milling/MillEditTexts.h"
#include "milling/MillPostFile.h"
#include "platform/base/UserServices.h"

MillOpenChoice::MillOpenChoice(MillPostRecord& post, CamJobState& job) : PostChoice(job, ".mil"), post_(post) {}

void MillOpenChoice::FormShow()
{
    ShowPosts(Materials);
    WorkHeight.clear();
}

void MillOpenChoice::MillPostComboChange()
{
    const std::filesystem::path path = TakePostName(Materials);
    if (path.empty()) return;
    // A post that does not read with result 1 only beeps; this handler leaves the shown materials
    // untouched.
    if (ReadMillPost(path.string(), post_) != 1) {
        Services().Beep();
        return;
    }
    for (int m = 0; m < kMillMaterials; ++m) Materials[m] = ShownSlot(post_.Mat[m]);
}

bool MillOpenChoice::OKBtnClick()
{
    if (!TakeMaterial(Materials)) return false;
    const double thickness = LenientReal(WorkHeight);
    // A thickness such as 0.05 or 1200 is refused and the dialog stays open.
    if (thickness < 0.1 || thickness > 1000) {
        ShowWarning(kMillOpenThicknessOutOfRange);
        return false;
    }
    job_.WorkThickness = thickness;
    return true;
}
