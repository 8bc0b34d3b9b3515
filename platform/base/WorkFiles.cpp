#include "platform/base/WorkFiles.h"

#include "platform/base/FileLocks.h"
#include "platform/base/ProgramFolders.h"

#include <fcntl.h>
#include <mutex>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr const char* kClaimFileName = "ZRCAD.LCK";
constexpr long kMaxNumber = 100000;

struct WorkClaim {
    std::mutex lock;
    fs::path folder;   // the claimed folder, canonical; empty: none
    int fd = -1;       // the claim file, locked, while this program holds the claim
    long number = -1;  // 0: the files' own names; n: the numbered files; -1: none
    pid_t process = 0; // the process the claim was made for: a forked child makes its own
};

WorkClaim& Claim()
{
    static WorkClaim claim;
    if (claim.process != ::getpid()) {
        // A child's copy of the claim file shares its parent's lock, which lasts only as long as
        // the parent holds it: the child claims afresh.
        if (claim.fd >= 0) ::close(claim.fd);
        claim.fd = -1;
        claim.number = -1;
        claim.folder.clear();
        claim.process = ::getpid();
    }
    return claim;
}

fs::path ClaimFile(const fs::path& folder, long number)
{
    return folder / (number == 0 ? std::string(kClaimFileName) : NumberedWorkFileName(kClaimFileName, number));
}

bool SameEntry(int fd, const fs::path& path)
{
    struct stat open {}, named {};
    return ::fstat(fd, &open) == 0 && ::lstat(path.c_str(), &named) == 0 && open.st_dev == named.st_dev &&
           open.st_ino == named.st_ino;
}

// Opens (creating it when absent) the claim file path and takes its lock: the descriptor, or -1
// with result saying why not. A claim file removed by its last user as it is opened is opened again.
int TakeClaimFile(const fs::path& path, FileLock& result)
{
    for (int attempt = 0; attempt < 8; ++attempt) {
        result = FileLock::Unsupported;
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
        if (fd < 0) return -1;
        struct stat st {};
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(fd);
            return -1;
        }
        result = TryLockFile(fd);
        if (result == FileLock::Taken && SameEntry(fd, path)) return fd;
        ::close(fd);
        if (result != FileLock::Taken) return -1;
    }
    result = FileLock::Held;
    return -1;
}

// Removes the files of number in folder, its claim file last; the caller holds that claim.
void RemoveNumberedFiles(const fs::path& folder, long number, bool claimFileToo)
{
    std::error_code ec;
    const fs::path claim = ClaimFile(folder, number);
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->path() != claim && NumberOfWorkFileName(it->path().filename().native()) == number)
            ::unlink(it->path().c_str());
    if (claimFileToo) ::unlink(claim.c_str());
}

void ReleaseLocked(WorkClaim& c)
{
    if (c.number > 0) RemoveNumberedFiles(c.folder, c.number, true); // this program's own files go with it
    if (c.fd >= 0) ::close(c.fd); // releases the lock
    c.fd = -1;
    c.number = -1;
    c.folder.clear();
}

// Takes the claim of folder (canonical) for this program: the files' own names, else the first
// free number (whose files an ended program left are removed first).
void ClaimLocked(WorkClaim& c, const fs::path& folder)
{
    ReleaseLocked(c);
    std::error_code ec;
    fs::create_directories(folder, ec);
    c.folder = folder;
    FileLock result = FileLock::Held;
    if ((c.fd = TakeClaimFile(ClaimFile(folder, 0), result)) >= 0) {
        c.number = 0;
        return;
    }
    bool locks = result != FileLock::Unsupported;
    for (long n = 1; n <= kMaxNumber && c.fd < 0; ++n) {
        if (locks) {
            c.fd = TakeClaimFile(ClaimFile(folder, n), result);
            if (result == FileLock::Unsupported) locks = false;
        }
        // Without locks a number is a program's when it makes the claim file itself; nobody can
        // tell when it has ended, so its files are never taken for left behind.
        if (!locks) c.fd = ::open(ClaimFile(folder, n).c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (c.fd >= 0) {
            c.number = n;
            RemoveNumberedFiles(folder, n, false);
        }
    }
}

} // namespace

std::string NumberedWorkFileName(std::string_view name, long number)
{
    const std::size_t dot = name.rfind('.');
    const std::string text = "." + std::to_string(number);
    if (dot == std::string_view::npos || dot == 0) return std::string(name) + text;
    return std::string(name.substr(0, dot)) + text + std::string(name.substr(dot));
}

long NumberOfWorkFileName(std::string_view name)
{
    const std::size_t last = name.rfind('.');
    if (last == std::string_view::npos || last == 0) return 0;
    const std::size_t before = name.rfind('.', last - 1);
    if (before == std::string_view::npos || before == 0) return 0;
    const std::string_view digits = name.substr(before + 1, last - before - 1);
    if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string_view::npos)
        return 0;
    return std::stol(std::string(digits));
}

void RemoveAbandonedWorkFiles(const fs::path& folder)
{
    std::set<long> numbers;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (const long n = NumberOfWorkFileName(it->path().filename().native()); n > 0) numbers.insert(n);
    for (const long n : numbers) {
        // The number's claim, taken for the removal: nobody takes the number meanwhile. One held
        // (this program's own among them) is a running program's.
        FileLock result = FileLock::Held;
        const int fd = TakeClaimFile(ClaimFile(folder, n), result);
        if (fd < 0) continue;
        RemoveNumberedFiles(folder, n, true);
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
    return c.number == 0;
}

long WorkFileNumber()
{
    WorkClaim& c = Claim();
    const std::lock_guard guard(c.lock);
    return c.number;
}

void ReleaseWorkFolder()
{
    WorkClaim& c = Claim();
    const std::lock_guard guard(c.lock);
    ReleaseLocked(c);
}

fs::path WorkFilePath(const fs::path& workFolder, std::string_view name)
{
    if (ClaimWorkFolder(workFolder)) return workFolder / name;
    const long number = WorkFileNumber();
    if (number < 0) return {};
    return workFolder / NumberedWorkFileName(name, number);
}

fs::path WorkFilePath(std::string_view name) { return WorkFilePath(ProgramFolder(Folder::Work), name); }

std::string OwnWorkFileName(std::string_view name) { return WorkFilePath(name).filename().native(); }
