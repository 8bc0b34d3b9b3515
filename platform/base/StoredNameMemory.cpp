/*
 * Remembers what ResolveStoredName returns for one folder at a time, keyed by the stored name, and
 * drops it all when the folder or its modification time changes. On a miss, Resolve hands
 * ResolveStoredName a lambda that calls Find, which tries the exact name and then a case-folded
 * listing that is cached per folder. Find itself takes no lock; it is reached only through that
 * lambda, while Resolve holds mutex_. Forget empties both caches.
 */
#include "platform/base/StoredNameMemory.h"

#include "platform/base/ProgramFolders.h"

#include <system_error>

namespace fs = std::filesystem;

namespace {

// The folder's modification time; the oldest time when it cannot be read.
fs::file_time_type ModificationTime(const fs::path& folder)
{
    std::error_code ec;
    const fs::file_time_type t = fs::last_write_time(folder, ec);
    // An unreadable folder always yields the same min() time, so its remembered answers last until
    // Forget.
    return ec ? fs::file_time_type::min() : t;
}

} // namespace

fs::path StoredNameMemory::Resolve(const fs::path& folder, std::string_view sjisName)
{
    const std::lock_guard lock(mutex_);
    const fs::file_time_type time = ModificationTime(folder);
    const auto find = [this](const fs::path& dir, std::string_view part) { return Find(dir, part); };
    // Any change of folder or of its time empties resolved_, since a cached path may no longer
    // exist.
    if (folder != folder_ || time != folderTime_) {
        resolved_.clear();
        folder_ = folder;
        folderTime_ = time;
    }
    const std::string name(sjisName);
    if (const auto known = resolved_.find(name); known != resolved_.end()) return known->second;
    fs::path path = ResolveStoredName(folder, sjisName, find);
    resolved_.emplace(name, path);
    return path;
}

void StoredNameMemory::Forget()
{
    const std::lock_guard lock(mutex_);
    resolved_.clear();
    listings_.clear();
    folder_.clear();
}

std::optional<fs::path> StoredNameMemory::Find(const fs::path& folder, std::string_view name)
{
    // As FindInFolder: the exact name first, then the listing without regard to case.
    if (name.empty()) return std::nullopt;
    std::error_code ec;
    fs::path exact = folder / fs::path(std::string(name));
    if (fs::exists(exact, ec)) return exact;
    const fs::file_time_type time = ModificationTime(folder);
    // A new entry (made) is always listed; an existing one is listed again only when the folder's
    // time has moved.
    auto [it, made] = listings_.try_emplace(folder);
    Listing& listing = it->second;
    if (made || listing.time != time) {
        listing.entries = ListFolderByFoldedName(folder);
        listing.time = time;
    }
    const auto found = listing.entries.find(FoldNameCase(name));
    if (found == listing.entries.end()) return std::nullopt;
    return found->second;
}
