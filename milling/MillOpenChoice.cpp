#include "milling/MillOpenChoice.h"

#include "core/Messages.h"
#include "core/Numbers.h"
#include "milling/MillEditTexts.h"
#include "milling/MillPostFile.h"
#include "platform/base/ProgramFolders.h"
#include "platform/base/UserServices.h"
#include "cam/PostFolder.h"

namespace fs = std::filesystem;

MillOpenChoice::MillOpenChoice(MillPostRecord& post, CamJobState& job) : post_(post), job_(job) {}

fs::path MillOpenChoice::PostPath() const
{
    const fs::path folder = ProgramFolder(Folder::Post);
    if (auto found = FindInFolder(folder, PostText)) return *found;
    return folder / PostText;
}

void MillOpenChoice::FormShow()
{
    PostFiles = PostFilesIn(ProgramFolder(Folder::Post), ".mil");
    PostText.clear();
    Materials.fill(std::string());
    MaterialIndex = 0;
    WorkHeight.clear();
}

void MillOpenChoice::MillPostComboChange()
{
    job_.CutPostName = JobPostName(PostText);
    Materials.fill(std::string());
    std::error_code ec;
    if (PostText.empty() || !fs::is_regular_file(PostPath(), ec) || ReadMillPost(PostPath().string(), post_) != 1) {
        Services().Beep();
        return;
    }
    for (int m = 0; m < kMillMaterials; ++m) Materials[m] = ShownSlot(post_.Mat[m]);
}

bool MillOpenChoice::OKBtnClick()
{
    std::error_code ec;
    if (PostText.empty() || !fs::is_regular_file(PostPath(), ec)) ShowWarning(kMillOpenCannotOpen);
    if (MaterialIndex < 0 || MaterialIndex >= kMillMaterials || Materials[MaterialIndex].empty()) {
        Services().Beep();
        return false;
    }
    job_.CutCondition = MaterialIndex;
    const double thickness = LenientReal(WorkHeight);
    if (thickness < 0.1 || thickness > 1000) {
        ShowWarning(kMillOpenThicknessOutOfRange);
        return false;
    }
    job_.WorkThickness = thickness;
    return true;
}
