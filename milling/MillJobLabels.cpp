/*
 * Copies the post name, the material and the thickness (as text) into both info dialogs' choice
 * objects, so that the two dialogs show the same job.
 */
#include "milling/MillJobLabels.h"

#include "milling/MillInfoChoice.h"
#include "milling/ProcInfoChoice.h"
#include "platform/base/SettingsStore.h"

void SetMillJobLabels(const std::string& post, const std::string& material, double thickness)
{
    const std::string t = RealToText(thickness);
    MillInfoChoice& info = TheMillInfo();
    info.PostName = post;
    info.WorkName = material;
    info.WorkT = t;
    ProcInfoChoice& proc = TheProcInfo();
    proc.PostName = post;
    proc.WorkName = material;
    proc.WorkT = t;
}
