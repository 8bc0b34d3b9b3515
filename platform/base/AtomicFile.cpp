#include "platform/base/AtomicFile.h"

#include "platform/base/CommitJournal.h"
#include "platform/base/FileLocks.h"
#include "platform/base/TemporaryNames.h"
#include "platform/base/UserServices.h"

#include <cerrno>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The folder a target lies in ("." for a bare name).
fs::path FolderOf(const fs::path& target) { return target.parent_path().empty() ? fs::path(".") : target.parent_path(); }

// Removes the temporary files that saves into folder left behind when they were killed (nobody
// holds their locks), once the commits they belong to are finished or undone. The caller holds the
// folder's lock.
void RemoveStaleTemporaryFiles(const fs::path& folder)
{
    RecoverInterruptedCommits(folder);
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (!IsTemporaryName(it->path().filename().native())) continue;
        const int fd = OpenAbandoned(it->path());
        if (fd < 0) continue;
        ::unlink(it->path().c_str());
        ::close(fd);
    }
}

// A descriptor of its own of the file open in fd, locked: the mark that the file is in use, held
// until it is closed; -1 when there is none.
int HoldLock(int fd)
{
    if (fd < 0) return -1;
    (void)TryLockFile(fd);
    return ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
}

// The contents of target kept under a temporary name beside it, as a second link to the file or,
// where the file system has no links, as a copy; empty when neither can be made. lock receives a
// descriptor of the kept file holding its lock.
fs::path KeepOldContents(const fs::path& target, int& lock)
{
    const fs::path kept = TemporaryName(target);
    lock = -1;
    if (::link(target.c_str(), kept.c_str()) == 0) {
        const int fd = ::open(kept.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        lock = HoldLock(fd);
        if (fd >= 0) ::close(fd);
        return kept;
    }
    const int in = ::open(target.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return {};
    const int out = ::open(kept.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    bool ok = out >= 0;
    char buffer[65536];
    while (ok) {
        const ssize_t got = ::read(in, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            ok = got == 0;
            break;
        }
        for (ssize_t done = 0; ok && done < got;) {
            const ssize_t put = ::write(out, buffer + done, static_cast<std::size_t>(got - done));
            if (put < 0 && errno == EINTR) continue;
            ok = put > 0;
            done += put > 0 ? put : 0;
        }
    }
    ::close(in);
    if (ok) lock = HoldLock(out);
    if (out >= 0 && ::close(out) != 0) ok = false;
    if (ok) return kept;
    if (out >= 0) ::unlink(kept.c_str());
    if (lock >= 0) ::close(lock);
    lock = -1;
    return {};
}

// Says that a save was refused because another program held the lock of folder for the whole wait.
void SayFolderInUse(const FolderLocks& locks)
{
    Services().MessageBox(FolderInUseMessage(locks.BusyFolder()), MsgButtons::Ok, MsgIcon::Warning);
}

} // namespace

AtomicFile::AtomicFile(fs::path target, FileOwner owner) : target_(std::move(target)), owner_(owner) {}

AtomicFile::~AtomicFile() { Discard(); }

bool AtomicFile::Open()
{
    Discard();
    std::error_code ec;
    if (target_.empty() || !target_.has_filename()) return false;
    if (owner_ == FileOwner::User && fs::is_symlink(target_, ec)) {
        const fs::path resolved = LinkedFile(target_);
        if (resolved.empty()) return false;
        target_ = resolved;
    }
    struct stat old {};
    hadTarget_ = ::lstat(target_.c_str(), &old) == 0;
    // A link at a file the program owns is no file of it: the new file replaces the link.
    if (hadTarget_ && S_ISLNK(old.st_mode) && owner_ == FileOwner::Program) hadTarget_ = false;
    else if (hadTarget_ && !S_ISREG(old.st_mode)) return false;
    // A file that could not be opened for writing is not replaced behind its back either.
    if (hadTarget_ && ::access(target_.c_str(), W_OK) != 0) return false;
    mode_ = hadTarget_ ? static_cast<unsigned>(old.st_mode & 07777) : 0;

    if (HasTemporaryFiles(FolderOf(target_))) {
        const FolderLocks folderLock(FolderOf(target_));
        if (!folderLock.Held()) {
            SayFolderInUse(folderLock);
            return false;
        }
        RemoveStaleTemporaryFiles(FolderOf(target_));
    }
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
        const fs::path temp = TemporaryName(target_);
        fd_ = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ < 0) {
            if (errno != EEXIST) return false;
            continue;
        }
        // Held until the file is renamed or removed: the mark that the file is in use. A save
        // elsewhere that took the file for abandoned before it was locked has removed it: another.
        lock_ = HoldLock(fd_);
        struct stat made {}, named {};
        if (::fstat(fd_, &made) == 0 && ::lstat(temp.c_str(), &named) == 0 && made.st_dev == named.st_dev &&
            made.st_ino == named.st_ino) {
            temp_ = temp;
        } else {
            ::close(fd_);
            fd_ = -1;
            ReleaseLock();
        }
    }
    ok_ = fd_ >= 0;
    return ok_;
}

bool AtomicFile::Write(const void* data, std::size_t n)
{
    const auto* p = static_cast<const char*>(data);
    while (ok_ && n > 0) {
        const ssize_t w = ::write(fd_, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) {
            ok_ = false;
            break;
        }
        p += w;
        n -= static_cast<std::size_t>(w);
    }
    return ok_;
}

bool AtomicFile::Commit() { return Finish() && Replace(); }

bool AtomicFile::Finish()
{
    if (fd_ < 0) return false;
    bool ok = ok_;
    // The new file keeps the old one's permissions where the system lets us (not fatal).
    if (ok && hadTarget_) (void)::fchmod(fd_, static_cast<mode_t>(mode_));
    if (ok) ok = ::fsync(fd_) == 0;
    if (::close(fd_) != 0) ok = false;
    fd_ = -1;
    if (!ok) Discard();
    return ok;
}

bool AtomicFile::Replace()
{
    if (fd_ >= 0 || temp_.empty() || !ok_) return false;
    if (::rename(temp_.c_str(), target_.c_str()) != 0) {
        Discard();
        return false;
    }
    temp_.clear();
    ok_ = false;
    ReleaseLock();
    // Make the new directory entry durable as well; the file itself is complete already.
    SyncFolderOf(target_);
    return true;
}

bool CommitTogether(std::span<AtomicFile* const> files)
{
    bool finished = true;
    for (AtomicFile* f : files) finished = f->Finish() && finished;
    std::vector<fs::path> kept(files.size());
    std::vector<int> keptLocks(files.size(), -1);
    const struct KeptLocks {
        std::vector<int>& fds;
        ~KeptLocks()
        {
            for (const int fd : fds)
                if (fd >= 0) ::close(fd);
        }
    } keptLocksGo{keptLocks};
    auto giveUp = [&](std::size_t replaced) {
        for (std::size_t i = 0; i < files.size(); ++i) {
            if (i < replaced) {
                // The target replaced already gets its old contents back (or goes, when it was new).
                if (kept[i].empty()) ::unlink(files[i]->target_.c_str());
                else ::rename(kept[i].c_str(), files[i]->target_.c_str());
            } else {
                files[i]->Discard();
                if (!kept[i].empty()) ::unlink(kept[i].c_str());
            }
        }
        return false;
    };
    if (!finished) return giveUp(0);
    // Commits of the same targets, and the repairs of commits cut short there, wait for each other
    // from the first kept copy to the journal's removal: the files end as one commit's or the
    // other's, never mixed.
    std::vector<fs::path> folders;
    for (AtomicFile* f : files) folders.push_back(FolderOf(f->target_));
    const FolderLocks folderLocks(std::move(folders));
    if (!folderLocks.Held()) {
        SayFolderInUse(folderLocks);
        return giveUp(0);
    }
    for (std::size_t i = 0; i < files.size(); ++i)
        if (files[i]->hadTarget_ && (kept[i] = KeepOldContents(files[i]->target_, keptLocks[i])).empty())
            return giveUp(0);
    // What replaces what, durable before the first rename: a commit cut short between its renames
    // is finished or undone from it (CommitJournal.h).
    std::vector<CommitEntry> entries;
    for (std::size_t i = 0; i < files.size(); ++i) {
        struct stat st {};
        if (::stat(files[i]->temp_.c_str(), &st) != 0) return giveUp(0);
        std::error_code ec;
        const fs::path target = fs::absolute(files[i]->target_, ec);
        const fs::path folder = target.parent_path();
        entries.push_back({target, folder / files[i]->temp_.filename(),
                           kept[i].empty() ? fs::path() : folder / kept[i].filename(),
                           static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)});
    }
    CommitJournal journal;
    if (!journal.Write(entries)) return giveUp(0);
    for (std::size_t i = 0; i < files.size(); ++i)
        if (!files[i]->Replace()) {
            giveUp(i);
            journal.Remove();
            return false;
        }
    for (const fs::path& k : kept)
        if (!k.empty()) ::unlink(k.c_str());
    journal.Remove();
    return true;
}

void AtomicFile::Discard()
{
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!temp_.empty()) ::unlink(temp_.c_str());
    temp_.clear();
    ok_ = false;
    ReleaseLock();
}

void AtomicFile::ReleaseLock()
{
    if (lock_ >= 0) ::close(lock_);
    lock_ = -1;
}

bool WriteFileAtomically(const fs::path& target, std::string_view bytes, FileOwner owner)
{
    AtomicFile file(target, owner);
    return file.Open() && file.Write(bytes) && file.Commit();
}

bool ShareWithFolderWriters(const fs::path& path)
{
    struct stat folder {}, st {};
    const fs::path dir = path.parent_path().empty() ? fs::path(".") : path.parent_path();
    if (::stat(dir.c_str(), &folder) != 0) return false;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    bool shared = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    const mode_t wanted = (st.st_mode & 07777) | 0444 | (folder.st_mode & 0022);
    if (shared && wanted != (st.st_mode & 07777)) shared = st.st_uid == ::geteuid() && ::fchmod(fd, wanted) == 0;
    ::close(fd);
    return shared;
}
