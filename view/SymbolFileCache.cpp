/*
 * Keeps one parsed V1 symbol file per path, shared through shared_ptr, and returns it again while
 * the file's device, inode, size and modification time all match. The stamp is taken from stat
 * before the map lookup. A changed stamp triggers a new read that replaces the entry.
 */
#include "view/SymbolFileCache.h"

#include <sys/stat.h>

#include <map>
#include <mutex>
#include <string>

namespace {

// Device and inode are part of the stamp, so a file replaced by another one under the same path
// counts as changed even when size and time match.
struct Stamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    long long seconds = 0, nanoseconds = 0;
    bool operator==(const Stamp&) const = default;
};

struct Entry {
    Stamp stamp;
    std::shared_ptr<const SymbolFileContents> contents;
};

// Few symbol files are in use at once; past this many the cache starts afresh.
constexpr std::size_t kMaxFiles = 256;

// Guards g_files; it is held across the file read, so concurrent misses are read one after
// another.
std::mutex g_mutex;
std::map<std::string, Entry> g_files;

std::shared_ptr<const SymbolFileContents> Read(const std::filesystem::path& path)
{
    return std::make_shared<const SymbolFileContents>(ReadSymbolFile(path));
}

} // namespace

std::shared_ptr<const SymbolFileContents> CachedSymbolFile(const std::filesystem::path& path)
{
    struct stat st {};
    // A path that stat cannot inspect, or that is not a regular file, is read on each call and
    // never stored.
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return Read(path);
    const Stamp stamp{st.st_dev, st.st_ino, st.st_size, static_cast<long long>(st.st_mtim.tv_sec),
                      static_cast<long long>(st.st_mtim.tv_nsec)};
    const std::lock_guard lock(g_mutex);
    const auto it = g_files.find(path.native());
    if (it != g_files.end() && it->second.stamp == stamp) return it->second.contents;
    std::shared_ptr<const SymbolFileContents> contents = Read(path);
    // The whole map is dropped at the limit; callers still holding contents keep them through
    // their shared_ptr.
    if (g_files.size() >= kMaxFiles) g_files.clear();
    g_files[path.native()] = Entry{stamp, contents};
    return contents;
}
