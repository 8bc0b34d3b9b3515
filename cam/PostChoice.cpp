/*
 * Holds the post-file part of a job's start dialog, built on PostText and MaterialIndex. ShowPosts
 * lists the post folder and resets the controls. TakePostName stores the job's post name and
 * returns the file to read. TakeMaterial checks the file again and accepts the chosen material.
 * Both Take methods find the file through PostPath.
 */
#include "cam/PostChoice.h"

#include "cam/PostFolder.h"
#include "core/Messages.h"
#include "engine/NeighbourServices.h"
#include "platform/base/ProgramFolders.h"
#include "platform/base/UserServices.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kPostCannotOpen = "ファイルが開けません。";

bool RegularFile(const fs::path& path)
{
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

} // namespace

fs::path PostChoice::PostPath() const
{
    const fs::path folder = ProgramFolder(Folder::Post);
    // When the search finds nothing, the plain joined path is returned, so callers still decide
    // through RegularFile.
    if (auto found = FindInFolder(folder, PostText)) return *found;
    return folder / PostText;
}

void PostChoice::ShowPosts(std::span<std::string> materials)
{
    PostFiles = PostFilesIn(ProgramFolder(Folder::Post), extension_);
    PostText.clear();
    for (std::string& m : materials) m.clear();
    MaterialIndex = 0;
}

fs::path PostChoice::TakePostName(std::span<std::string> materials)
{
    // The name as the NC header shows it; a longer name is cut, the file is opened by the full one.
    job_.CutPostName = JobPostName(PostText);
    for (std::string& m : materials) m.clear();
    const fs::path path = PostPath();
    // CutPostName is set and the materials are emptied even when this refusal follows.
    if (PostText.empty() || !RegularFile(path)) {
        Services().Beep();
        return {};
    }
    return path;
}

bool PostChoice::TakeMaterial(std::span<const std::string> materials)
{
    // Only a warning: a valid material after it still returns true.
    if (PostText.empty() || !RegularFile(PostPath())) ShowWarning(kPostCannotOpen);
    // An index outside the list, or an item with no text, is refused.
    if (MaterialIndex < 0 || MaterialIndex >= static_cast<int>(materials.size()) ||
        materials[static_cast<std::size_t>(MaterialIndex)].empty()) {
        Services().Beep();
        return false;
    }
    job_.CutCondition = MaterialIndex;
    return true;
}
