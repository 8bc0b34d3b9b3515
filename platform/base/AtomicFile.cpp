#include "platform/base/AtomicFile.h"

#include <atomic>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <fcntl.h>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A name beside target that no other save of this process uses, short whatever target is called.
fs::path TemporaryName(const fs::path& target)
{
    static std::atomic<unsigned> counter{0};
    const unsigned n = counter.fetch_add(1);
    return target.parent_path() / (".zr" + std::to_string(::getpid()) + "-" + std::to_string(n) + ".tmp");
}

// The process a temporary file name ".zr<process>-<n>.tmp" names; 0 for any other name.
pid_t ProcessOfTemporaryName(std::string_view name)
{
    constexpr std::string_view prefix = ".zr", suffix = ".tmp";
    if (name.size() <= prefix.size() + suffix.size() || !name.starts_with(prefix) || !name.ends_with(suffix)) return 0;
    const std::string_view middle = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    pid_t pid = 0;
    const auto [end, ec] = std::from_chars(middle.data(), middle.data() + middle.size(), pid);
    if (ec != std::errc() || pid <= 0 || end == middle.data() + middle.size() || *end != '-') return 0;
    const std::string_view count = middle.substr(static_cast<std::size_t>(end - middle.data()) + 1);
    if (count.empty() || count.find_first_not_of("0123456789") != std::string_view::npos) return 0;
    return pid;
}

// Removes the temporary files that saves into folder left behind when their process was killed:
// the process is gone (on this machine) and nobody holds the file's lock, which a save holds for
// as long as it writes (so a save from another machine into a shared folder is left alone). A
// file that this user may not write is never touched.
void RemoveStaleTemporaryFiles(const fs::path& folder)
{
    std::error_code ec;
    fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        const pid_t pid = ProcessOfTemporaryName(it->path().filename().native());
        if (pid == 0 || pid == ::getpid()) continue;
        if (::kill(pid, 0) == 0 || errno != ESRCH) continue; // alive, or of another user
        const int fd = ::open(it->path().c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat st {};
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlink(it->path().c_str());
        ::close(fd);
    }
}

// Flushes the directory entry of path's folder.
void SyncFolderOf(const fs::path& path)
{
    const fs::path dir = path.parent_path().empty() ? fs::path(".") : path.parent_path();
    const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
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
        const fs::path resolved = fs::weakly_canonical(target_, ec);
        if (ec) return false;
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
    for (std::size_t i = 0; i < files.size(); ++i)
        if (!files[i]->Replace()) return giveUp(i);
    for (const fs::path& k : kept)
        if (!k.empty()) ::unlink(k.c_str());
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
