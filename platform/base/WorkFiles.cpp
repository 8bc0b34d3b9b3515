#include "platform/base/WorkFiles.h"

#include "platform/base/ProgramFolders.h"
#include "platform/base/TemporaryNames.h"

#include <fcntl.h>
#include <mutex>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr const char* kClaimFileName = "ZRCAD.LCK";

struct WorkClaim {
    std::mutex lock;
    fs::path folder; // the claimed folder, canonical; empty: none
    int fd = -1;     // the claim file, locked, while this program holds the claim
    pid_t process = 0; // the process the claim was made for: a forked child makes its own
};

WorkClaim& Claim()
{
    static WorkClaim claim;
    if (claim.process != ::getpid()) {
        // A child's copy of the claim file keeps the lock held only for as long as its parent
        // holds it: the child claims afresh.
        if (claim.fd >= 0) ::close(claim.fd);
        claim.fd = -1;
        claim.folder.clear();
        claim.process = ::getpid();
    }
    return claim;
}

void ReleaseLocked(WorkClaim& c)
{
    if (c.fd >= 0) ::close(c.fd); // releases the lock
    c.fd = -1;
    c.folder.clear();
}

// Takes the claim of folder (canonical) for this program; the claim is held when fd stays open.
void ClaimLocked(WorkClaim& c, const fs::path& folder)
{
    ReleaseLocked(c);
    std::error_code ec;
    fs::create_directories(folder, ec);
    c.folder = folder;
    const int fd = ::open((folder / kClaimFileName).c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
    if (fd < 0) return;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
        c.fd = fd;
    else
        ::close(fd);
}

bool AllDigits(std::string_view s)
{
    if (s.empty() || s.size() > 9) return false;
    for (const char ch : s)
        if (ch < '0' || ch > '9') return false;
    return true;
}

} // namespace

std::string ProcessWorkFileName(std::string_view name, long pid)
{
    const std::size_t dot = name.rfind('.');
    const std::string number = "." + std::to_string(pid);
    if (dot == std::string_view::npos || dot == 0) return std::string(name) + number;
    return std::string(name.substr(0, dot)) + number + std::string(name.substr(dot));
}

long ProcessOfWorkFileName(std::string_view name)
{
    const std::size_t last = name.rfind('.');
    if (last == std::string_view::npos || last == 0) return 0;
    const std::size_t before = name.rfind('.', last - 1);
    if (before == std::string_view::npos || before == 0) return 0;
    const std::string_view digits = name.substr(before + 1, last - before - 1);
    return AllDigits(digits) ? std::stol(std::string(digits)) : 0;
}

void RemoveAbandonedWorkFiles(const fs::path& folder)
{
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        int fd = -1;
        const long pid = ProcessOfWorkFileName(it->path().filename().native());
        if (pid <= 0 || !LeftByEndedProcess(it->path(), static_cast<pid_t>(pid), fd)) continue;
        ::unlink(it->path().c_str());
        ::close(fd);
    }
}

bool ClaimWorkFolder(const fs::path& workFolder)
{
    WorkClaim& c = Claim();
    const std::lock_guard guard(c.lock);
    const fs::path folder = CanonicalFolder(workFolder);
    if (c.folder != folder) {
        ClaimLocked(c, folder);
        RemoveAbandonedWorkFiles(folder);
    }
    return c.fd >= 0;
}

void ReleaseWorkFolder()
{
    WorkClaim& c = Claim();
    const std::lock_guard guard(c.lock);
    if (c.fd < 0 && !c.folder.empty()) {
        // This program's own files go with it.
        std::error_code ec, removeError;
        for (fs::directory_iterator it(c.folder, ec), end; !ec && it != end; it.increment(ec))
            if (ProcessOfWorkFileName(it->path().filename().native()) == static_cast<long>(::getpid()))
                fs::remove(it->path(), removeError);
    }
    ReleaseLocked(c);
}

fs::path WorkFilePath(const fs::path& workFolder, std::string_view name)
{
    if (ClaimWorkFolder(workFolder)) return workFolder / name;
    return workFolder / ProcessWorkFileName(name, static_cast<long>(::getpid()));
}

fs::path WorkFilePath(std::string_view name) { return WorkFilePath(ProgramFolder(Folder::Work), name); }
