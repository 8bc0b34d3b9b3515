#include "platform/base/AtomicFile.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A name beside target that no other save of this process uses, short whatever target is called.
fs::path TemporaryName(const fs::path& target)
{
    static std::atomic<unsigned> counter{0};
    const unsigned n = counter.fetch_add(1);
    return target.parent_path() / (".zr" + std::to_string(::getpid()) + "-" + std::to_string(n) + ".tmp");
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

    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
        const fs::path temp = TemporaryName(target_);
        fd_ = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ >= 0) temp_ = temp;
        else if (errno != EEXIST) return false;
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

bool AtomicFile::Commit()
{
    if (fd_ < 0) return false;
    bool ok = ok_;
    // The new file keeps the old one's permissions where the system lets us (not fatal).
    if (ok && hadTarget_) (void)::fchmod(fd_, static_cast<mode_t>(mode_));
    if (ok) ok = ::fsync(fd_) == 0;
    if (::close(fd_) != 0) ok = false;
    fd_ = -1;
    if (ok) ok = ::rename(temp_.c_str(), target_.c_str()) == 0;
    if (!ok) {
        ::unlink(temp_.c_str());
        temp_.clear();
        ok_ = false;
        return false;
    }
    temp_.clear();
    // Make the new directory entry durable as well; the file itself is complete already.
    const fs::path dir = target_.parent_path().empty() ? fs::path(".") : target_.parent_path();
    const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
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
