#include "platform/base/FileLocks.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using FileKey = std::pair<std::uint64_t, std::uint64_t>;

FileKey KeyOf(const struct stat& st)
{
    return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

FileLock LockFile(int fd, bool wait)
{
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    for (;;) {
        if (::fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &lock) == 0) return FileLock::Taken;
        if (errno == EINTR) continue;
        return errno == EAGAIN || errno == EACCES ? FileLock::Held : FileLock::Unsupported;
    }
}

// The folder locks this process holds: the lock file's descriptor and how many holders share it.
// The mutex keeps the threads of the process apart; the thread holding it may nest.
struct HeldFolders {
    std::recursive_mutex lock;
    std::map<FileKey, std::pair<int, int>> held;
};

HeldFolders& Folders()
{
    static HeldFolders folders;
    return folders;
}

} // namespace

FileLock TryLockFile(int fd) { return LockFile(fd, false); }

int OpenAbandoned(const fs::path& path)
{
    const int fd = ::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st {}, named {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::getuid() && TryLockFile(fd) == FileLock::Taken &&
        ::lstat(path.c_str(), &named) == 0 && KeyOf(named) == KeyOf(st))
        return fd;
    ::close(fd);
    return -1;
}

FolderLocks::FolderLocks(std::vector<fs::path> folders)
{
    HeldFolders& all = Folders();
    all.lock.lock();
    std::map<FileKey, int> opened;
    for (const fs::path& folder : folders) {
        const fs::path file = (folder.empty() ? fs::path(".") : folder) / kLockFileName;
        const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
        struct stat st {};
        if (fd < 0) continue;
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || !opened.emplace(KeyOf(st), fd).second) {
            ::close(fd);
            continue;
        }
        // Every user saving into the folder takes the same lock.
        if (st.st_uid == ::getuid() && (st.st_mode & 0666) != 0666) (void)::fchmod(fd, 0666);
    }
    // In the order of the lock files' identities, the same in every process.
    for (const auto& [key, fd] : opened) {
        auto it = all.held.find(key);
        if (it != all.held.end()) {
            ++it->second.second;
            ::close(fd);
        } else if (LockFile(fd, true) == FileLock::Taken) {
            all.held.emplace(key, std::pair{fd, 1});
        } else {
            ::close(fd);
            continue;
        }
        held_.push_back(key);
    }
}

FolderLocks::~FolderLocks()
{
    HeldFolders& all = Folders();
    for (const FileKey& key : held_) {
        auto it = all.held.find(key);
        if (it == all.held.end() || --it->second.second > 0) continue;
        ::close(it->second.first); // releases the lock
        all.held.erase(it);
    }
    all.lock.unlock();
}
