#include "wirecut/CutOpenChoice.h"

#include "core/Messages.h"
#include "engine/InputBox.h"
#include "platform/base/ProgramFolders.h"
#include "platform/base/Sjis.h"
#include "platform/base/UserServices.h"
#include "wirecut/CutPostFile.h"
#include "cam/PostFolder.h"

namespace fs = std::filesystem;

void InstallCutConditionNames()
{
    InputListSources().CutConditionNames = [] {
        std::array<std::string, 10> names;
        for (int c = 0; c < kCutConditions; ++c) names[c] = SlotText(TheCutPost().Name[c]);
        return names;
    };
}

CutOpenChoice::CutOpenChoice(CutPostRecord& post, CamJobState& job) : post_(post), job_(job) {}

fs::path CutOpenChoice::PostPath() const
{
    const fs::path folder = ProgramFolder(Folder::Post);
    if (auto found = FindInFolder(folder, PostText)) return *found;
    return folder / PostText;
}

void CutOpenChoice::FormShow()
{
    PostFiles = PostFilesIn(ProgramFolder(Folder::Post), ".cut");
    PostText.clear();
    Materials.fill(std::string());
    MaterialIndex = 0;
}

void CutOpenChoice::CutPostComboChange()
{
    // The name as the NC header shows it; a longer name is cut, the file is opened by the full one.
    job_.CutPostName = JobPostName(PostText);
    Materials.fill(std::string());
    if (PostText.empty() || ReadCutPostFile(PostPath().string(), post_, false) != CutPostLoad::Loaded) {
        Services().Beep();
        return;
    }
    for (int c = 0; c < kCutConditions; ++c) Materials[c] = SjisToUtf8(SlotText(post_.Name[c]));
}

bool CutOpenChoice::OKBtnClick()
{
    std::error_code ec;
    if (PostText.empty() || !fs::is_regular_file(PostPath(), ec)) ShowWarning(kCutPostCannotOpen);
    if (MaterialIndex < 0 || MaterialIndex >= kCutConditions || Materials[MaterialIndex].empty()) {
        Services().Beep();
        return false;
    }
    job_.CutCondition = MaterialIndex;
    return true;
}
