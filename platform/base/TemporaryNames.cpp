#include "platform/base/TemporaryNames.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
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

} // namespace

fs::path TemporaryName(const fs::path& target, std::string_view suffix)
{
    static std::atomic<unsigned> counter{0};
    const unsigned n = counter.fetch_add(1);
    return target.parent_path() / (".zr" + OwnerPart() + "-" + std::to_string(n) + std::string(suffix));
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
