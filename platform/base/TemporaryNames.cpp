#include "platform/base/TemporaryNames.h"

#include <atomic>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

fs::path TemporaryName(const fs::path& target, std::string_view suffix)
{
    static std::atomic<unsigned> counter{0};
    const unsigned n = counter.fetch_add(1);
    return target.parent_path() / (".zr" + std::to_string(::getpid()) + "-" + std::to_string(n) + std::string(suffix));
}

bool LeftByEndedProcess(const fs::path& path, pid_t pid, int& fd)
{
    fd = -1;
    if (pid == 0 || pid == ::getpid()) return false;
    if (::kill(pid, 0) == 0 || errno != ESRCH) return false; // alive, or of another user
    const int file = ::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (file < 0) return false;
    struct stat st {};
    if (::fstat(file, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::getuid() &&
        ::flock(file, LOCK_EX | LOCK_NB) == 0) {
        fd = file;
        return true;
    }
    ::close(file);
    return false;
}

pid_t ProcessOfTemporaryName(std::string_view name, std::string_view suffix)
{
    constexpr std::string_view prefix = ".zr";
    if (name.size() <= prefix.size() + suffix.size() || !name.starts_with(prefix) || !name.ends_with(suffix)) return 0;
    const std::string_view middle = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    pid_t pid = 0;
    const auto [end, ec] = std::from_chars(middle.data(), middle.data() + middle.size(), pid);
    if (ec != std::errc() || pid <= 0 || end == middle.data() + middle.size() || *end != '-') return 0;
    const std::string_view count = middle.substr(static_cast<std::size_t>(end - middle.data()) + 1);
    if (count.empty() || count.find_first_not_of("0123456789") != std::string_view::npos) return 0;
    return pid;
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
