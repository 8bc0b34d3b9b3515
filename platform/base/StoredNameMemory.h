#pragma once
// What the stored names of one folder resolve to (ResolveStoredName), remembered: a name is looked
// up once, and a folder is listed at most once to find names without regard to case, until the
// folder's modification time changes (a file added, removed or renamed in it) or Forget is
// called. A drawing of many placed symbols naming a file that is missing would otherwise list
// the symbol folder once per symbol each time it is drawn. A folder that changes twice within one
// tick of the file system's clock keeps its time the second time: what was remembered after the
// first change is kept until Forget, which each redraw of a whole page calls, so an answer is
// never older than the last such redraw. Safe to use from several threads.
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

class StoredNameMemory {
public:
    // ResolveStoredName(folder, sjisName), from memory where it is still good.
    std::filesystem::path Resolve(const std::filesystem::path& folder, std::string_view sjisName);
    // Forgets every resolution and listing.
    void Forget();

private:
    struct Listing {
        std::filesystem::file_time_type time;
        std::unordered_map<std::string, std::filesystem::path> entries; // by folded name
    };
    std::optional<std::filesystem::path> Find(const std::filesystem::path& folder, std::string_view name);

    std::mutex mutex_;
    std::filesystem::path folder_;
    std::filesystem::file_time_type folderTime_{};
    std::unordered_map<std::string, std::filesystem::path> resolved_; // stored name → file
    std::map<std::filesystem::path, Listing> listings_;
};
