#pragma once
// The locks by which a program owns its files while it lives. A lock is an open file description's
// write lock over the whole file (Linux's OFD locks, which NFS carries through its lock manager):
// the system releases it when the last descriptor of that open is closed, however its process
// ends, and it is refused to every other open of the file, in another process, container or
// machine as well as in this process. So whether a file is in use is never judged by a process
// number, which another pid namespace or machine uses for a process of its own.
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

enum class FileLock {
    Taken,       // the lock is this open's now
    Held,        // another open holds it
    Unsupported, // the file system keeps no locks (or the file is not open for writing)
};

// Takes the lock on the file open in fd without waiting.
FileLock TryLockFile(int fd);

// Opens path for reading and writing and takes its lock when nobody holds it: the file is
// abandoned (whoever made it has ended or let it go). A file that is no regular file, that is
// another user's, or that no longer bears that name once locked, never counts. The open, locked
// descriptor, or -1; the caller closes it.
int OpenAbandoned(const std::filesystem::path& path);

// Keeps the saves, repairs and removals of temporary files in the given folders apart, across
// processes and machines: a lock file ".zrcad.lck" in each folder (created when absent, readable
// and writable by every user, as it holds nothing), held from construction to destruction. The
// folders are locked in one order whatever order they are given in, so that two holders never wait
// for each other. A folder locked already by this process is not locked twice (the same thread may
// nest holders; other threads of the process wait). A folder where no lock file can be made, or
// whose file system keeps no locks, is used unlocked. The lock file is a file the program owns
// (OwnedFile.h): a link at its name is replaced, never followed; a lock file this program may not
// open (another user's, of a mode that keeps it out) is another's lock, never had (Held() false).
//
// The wait is bounded: a holder that does not let go within kFolderLockWait (a program stopped in
// the middle of a save, a machine that no longer answers over a shared folder) leaves the folders
// unlocked by this holder, which then says so (Held() is false): the save is refused, and the user
// may try again. A holder that is merely slow is waited for.
class FolderLocks {
public:
    explicit FolderLocks(std::vector<std::filesystem::path> folders);
    explicit FolderLocks(const std::filesystem::path& folder) : FolderLocks(std::vector{folder}) {}
    ~FolderLocks();
    FolderLocks(const FolderLocks&) = delete;
    FolderLocks& operator=(const FolderLocks&) = delete;

    // False when another program held a folder's lock for the whole wait: nothing is locked.
    bool Held() const { return !timedOut_; }
    // The folder whose lock was not had in time (empty while Held()).
    const std::filesystem::path& BusyFolder() const { return busy_; }

    static constexpr const char* kLockFileName = ".zrcad.lck";
    static constexpr int kFolderLockWaitMilliseconds = 10000;

private:
    void Release();

    std::vector<std::pair<std::uint64_t, std::uint64_t>> held_; // the lock files' identities
    bool timedOut_ = false;
    std::filesystem::path busy_;
};

// The message of a save refused because another program held the folder's lock for the whole wait.
std::string FolderInUseMessage(const std::filesystem::path& folder);
