#include "platform/base/AtomicFile.h"

#include "platform/base/CommitJournal.h"
#include "platform/base/TemporaryNames.h"

#include <cerrno>
#include <fcntl.h>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Removes the temporary files that saves into folder left behind when their process was killed,
// once the commits they belong to are finished or undone.
void RemoveStaleTemporaryFiles(const fs::path& folder)
{
    RecoverInterruptedCommits(folder);
    std::error_code ec;
    fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        int fd = -1;
        if (!LeftByEndedProcess(it->path(), ProcessOfTemporaryName(it->path().filename().native()), fd)) continue;
        ::unlink(it->path().c_str());
        ::close(fd);
    }
}

// The file a symbolic link leads to, through any chain of links, whether that file exists yet or
// not; empty for a link that cannot be read or a chain that loops.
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

// The contents of target kept under a temporary name beside it, as a second link to the file or,
// where the file system has no links, as a copy; empty when neither can be made.
fs::path KeepOldContents(const fs::path& target)
{
    const fs::path kept = TemporaryName(target);
    if (::link(target.c_str(), kept.c_str()) == 0) return kept;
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
    if (out >= 0 && ::close(out) != 0) ok = false;
    if (ok) return kept;
    if (out >= 0) ::unlink(kept.c_str());
    return {};
}

} // namespace

AtomicFile::AtomicFile(fs::path target) : target_(std::move(target)) {}

AtomicFile::~AtomicFile() { Discard(); }

bool AtomicFile::Open()
{
    Discard();
    std::error_code ec;
    if (target_.empty() || !target_.has_filename()) return false;
    if (fs::is_symlink(target_, ec)) {
        const fs::path resolved = LinkedFile(target_);
        if (resolved.empty()) return false;
        target_ = resolved;
    }
    struct stat old {};
    hadTarget_ = ::stat(target_.c_str(), &old) == 0;
    if (hadTarget_ && !S_ISREG(old.st_mode)) return false;
    // A file that could not be opened for writing is not replaced behind its back either.
    if (hadTarget_ && ::access(target_.c_str(), W_OK) != 0) return false;
    mode_ = hadTarget_ ? static_cast<unsigned>(old.st_mode & 07777) : 0;

    RemoveStaleTemporaryFiles(target_.parent_path());
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
        const fs::path temp = TemporaryName(target_);
        fd_ = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ >= 0) temp_ = temp;
        else if (errno != EEXIST) return false;
    }
    // Held while the file is written: the mark that the file is in use.
    if (fd_ >= 0) (void)::flock(fd_, LOCK_EX | LOCK_NB);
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
    // Make the new directory entry durable as well; the file itself is complete already.
    SyncFolderOf(target_);
    return true;
}

bool CommitTogether(std::span<AtomicFile* const> files)
{
    bool finished = true;
    for (AtomicFile* f : files) finished = f->Finish() && finished;
    std::vector<fs::path> kept(files.size());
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
    for (std::size_t i = 0; i < files.size(); ++i)
        if (files[i]->hadTarget_ && (kept[i] = KeepOldContents(files[i]->target_)).empty()) return giveUp(0);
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
}

bool WriteFileAtomically(const fs::path& target, std::string_view bytes)
{
    AtomicFile file(target);
    return file.Open() && file.Write(bytes) && file.Commit();
}
