/*
 * Builds paths below the program folder, creating each named sub folder on the way, and resolves
 * symbol names through one StoredNameMemory kept for the whole program, which ForgetSymbolPaths
 * empties.
 */
#include "core/Folders.h"

#include "core/Settings.h"
#include "platform/base/ProgramFolders.h"
#include "platform/base/StoredNameMemory.h"

std::string ProgramPath(std::string_view subFolder, std::string_view fileName)
{
    std::string base = Settings().ProgramFolder.empty() ? DataRootFolder() : Settings().ProgramFolder;
    if (base.back() != '/') base += '/';
    std::string sub;
    if (auto fixed = FixedFolderByName(subFolder)) {
        sub = std::string(FolderName(*fixed)) + "/";
    } else {
        // A free sub folder: backslashes become '/', leading slashes go so the path stays below
        // base, and one trailing slash is added; an empty sub folder gives base itself and creates
        // nothing.
        for (char c : subFolder) sub += c == '\\' ? '/' : c;
        while (!sub.empty() && sub.front() == '/') sub.erase(sub.begin());
        if (!sub.empty() && sub.back() != '/') sub += '/';
    }
    std::string path = base + sub;
    if (!sub.empty()) EnsureFolder(path);
    if (!fileName.empty()) path += fileName;
    return path;
}

namespace {

StoredNameMemory& SymbolNames()
{
    static StoredNameMemory names;
    return names;
}

} // namespace

std::string SymbolPath(std::string_view symbolName)
{
    return SymbolNames().Resolve(Settings().SymbolFolder, symbolName).string();
}

void ForgetSymbolPaths() { SymbolNames().Forget(); }
