#include "platform/base/TemporaryNames.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <climits>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The owner part of this process's names, drawn afresh in a forked child.
std::string OwnerPart()
{
    static std::mutex lock;
    static pid_t drawnFor = 0;
    static std::string owner;
    const std::lock_guard guard(lock);
    if (drawnFor != ::getpid()) {
        std::uint64_t bits = 0;
        if (::getrandom(&bits, sizeof bits, 0) != static_cast<ssize_t>(sizeof bits))
            bits = (static_cast<std::uint64_t>(std::random_device{}()) << 32) ^ std::random_device{}();
        char text[17];
        std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(bits));
        owner = text;
        drawnFor = ::getpid();
    }
    return owner;
}

// The path of name in folder that the system accepts: the folder's own path when the whole fits
// within the system's limit, else the name through a descriptor of the folder that this process
// keeps open ("/proc/self/fd/<n>/<name>"), so that a file beside a target whose path fits is
// reachable whatever its name's length. The descriptor is checked to be the folder's still.
fs::path Reachable(const fs::path& folder, const std::string& name)
{
    fs::path full = folder / name;
    if (full.native().size() < PATH_MAX) return full;
    static std::mutex lock;
    static std::map<std::string, int> opened;
    const std::lock_guard guard(lock);
    struct stat named {}, held {};
    const fs::path dir = folder.empty() ? fs::path(".") : folder;
    if (::stat(dir.c_str(), &named) != 0) return full;
    auto it = opened.find(dir.native());
    if (it != opened.end() && (::fstat(it->second, &held) != 0 || held.st_dev != named.st_dev || held.st_ino != named.st_ino)) {
        ::close(it->second);
        opened.erase(it);
        it = opened.end();
    }
    if (it == opened.end()) {
        const int fd = ::open(dir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) return full;
        if (::fstat(fd, &held) != 0 || held.st_dev != named.st_dev || held.st_ino != named.st_ino) {
            ::close(fd);
            return full;
        }
        it = opened.emplace(dir.native(), fd).first;
    }
    return fs::path("/proc/self/fd/" + std::to_string(it->second)) / name;
}

} // namespace

fs::path TemporaryName(const fs::path& target, std::string_view suffix)
{
    static std::atomic<unsigned> counter{0};
    const unsigned n = counter.fetch_add(1);
    return Reachable(target.parent_path(), ".zr" + OwnerPart() + "-" + std::to_string(n) + std::string(suffix));
}

bool IsTemporaryName(std::string_view name, std::string_view suffix)
{
    constexpr std::string_view prefix = ".zr";
    if (name.size() <= prefix.size() + suffix.size() || !name.starts_with(prefix) || !name.ends_with(suffix)) return false;
    const std::string_view middle = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    const std::size_t dash = middle.find('-');
    if (dash == 0 || dash == std::string_view::npos || dash + 1 == middle.size()) return false;
    return middle.substr(0, dash).find_first_not_of("0123456789abcdef") == std::string_view::npos &&
           middle.substr(dash + 1).find_first_not_of("0123456789") == std::string_view::npos;
}

bool HasTemporaryFiles(const fs::path& folder)
{
    std::error_code ec;
    for (fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().native();
        if (IsTemporaryName(name) || IsTemporaryName(name, ".pair") || IsTemporaryName(name, ".note")) return true;
    }
    return false;
}

fs::path LinkedFile(fs::path path)
{
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path; // the file, or where it goes
        std::error_code ec;
        const fs::path next = fs::read_symlink(path, ec);
        if (ec || next.empty()) return {};
        path = next.is_absolute() ? next : path.parent_path() / next;
    }
    return {};
}

void SyncFolderOf(const fs::path& path)
{
    const fs::path dir = path.parent_path().empty() ? fs::path(".") : path.parent_path();
    const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
}
