#include "wirecut/CutOpenChoice.h"

#include "core/Messages.h"
#include "app/engine/InputBox.h"
#include "platform/base/ProgramFolders.h"
#include "platform/base/Sjis.h"
#include "platform/base/UserServices.h"
#include "wirecut/CutPostFile.h"

#include <algorithm>

namespace fs = std::filesystem;

std::vector<std::string> CutPostFilesIn(const fs::path& folder)
{
    std::vector<std::string> names;
    std::error_code ec;
    fs::directory_iterator it(folder, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        std::error_code typeEc;
        if (!it->is_regular_file(typeEc)) continue;
        std::string name = it->path().filename().string();
        if (name.size() < 4) continue;
        std::string ext = name.substr(name.size() - 4);
        std::transform(ext.begin(), ext.end(), ext.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; });
        if (ext == ".cut") names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end());
    return names;
}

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
    PostFiles = CutPostFilesIn(ProgramFolder(Folder::Post));
    PostText.clear();
    Materials.fill(std::string());
    MaterialIndex = 0;
}

void CutOpenChoice::CutPostComboChange()
{
    // The name as the NC header shows it; a longer name is cut, the file is opened by the full one.
    job_.CutPostName = SjisTruncate(SjisUpperAscii(Utf8ToSjis(PostText)), kCutSlotText);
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
