#include "platform/base/FileLocks.h"

#include "platform/base/OwnedFile.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using FileKey = std::pair<std::uint64_t, std::uint64_t>;

FileKey KeyOf(const struct stat& st)
{
    return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

FileLock LockFile(int fd)
{
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    for (;;) {
        if (::fcntl(fd, F_OFD_SETLK, &lock) == 0) return FileLock::Taken;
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

FileLock TryLockFile(int fd) { return LockFile(fd); }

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
    std::map<FileKey, std::pair<int, fs::path>> opened;
    for (const fs::path& folder : folders) {
        const fs::path here = folder.empty() ? fs::path(".") : folder;
        const int fd = OpenOwnedFile(here / kLockFileName, OwnedOpen::Keep, 0666).fd;
        struct stat st {};
        if (fd < 0) {
            // A lock file this program may not open (another user's, of a mode that keeps it out,
            // no regular file) is another's lock, which it never gets; a folder where none can be
            // made at all is used unlocked.
            if (::lstat((here / kLockFileName).c_str(), &st) == 0 && !timedOut_) {
                timedOut_ = true;
                busy_ = here;
            }
            continue;
        }
        if (::fstat(fd, &st) != 0 || !opened.emplace(KeyOf(st), std::pair{fd, here}).second) {
            ::close(fd);
            continue;
        }
        // Every user saving into the folder takes the same lock.
        if (st.st_uid == ::getuid() && (st.st_mode & 0666) != 0666) (void)::fchmod(fd, 0666);
    }
    // In the order of the lock files' identities, the same in every process; the whole wait is
    // bounded, however many folders there are.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kFolderLockWaitMilliseconds);
    if (timedOut_) {
        for (const auto& [key, opening] : opened) ::close(opening.first);
        return;
    }
    for (const auto& [key, opening] : opened) {
        const int fd = opening.first;
        auto it = all.held.find(key);
        if (timedOut_) {
            ::close(fd);
            continue;
        }
        if (it != all.held.end()) {
            ++it->second.second;
            ::close(fd);
            held_.push_back(key);
            continue;
        }
        FileLock result = LockFile(fd);
        while (result == FileLock::Held && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            result = LockFile(fd);
        }
        if (result == FileLock::Taken) {
            all.held.emplace(key, std::pair{fd, 1});
            held_.push_back(key);
        } else {
            ::close(fd);
            if (result == FileLock::Held) {
                timedOut_ = true;
                busy_ = opening.second;
            }
        }
    }
    if (timedOut_) Release();
}

void FolderLocks::Release()
{
    HeldFolders& all = Folders();
    for (const FileKey& key : held_) {
        auto it = all.held.find(key);
        if (it == all.held.end() || --it->second.second > 0) continue;
        ::close(it->second.first); // releases the lock
        all.held.erase(it);
    }
    held_.clear();
}

FolderLocks::~FolderLocks()
{
    Release();
    Folders().lock.unlock();
}

std::string FolderInUseMessage(const fs::path& folder)
{
    return "フォルダーは他のプログラムが使用中です。しばらくしてからもう一度保存して下さい。\n" + folder.string();
}
