#include "platform/base/WorkFiles.h"

#include "platform/base/FileLocks.h"
#include "platform/base/OwnedFile.h"
#include "platform/base/ProgramFolders.h"

#include <cerrno>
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

// What became of an attempt to take a claim file.
enum class ClaimTry {
    Taken,     // this program holds the claim's lock
    Held,      // the claim is another's: locked by another program, or a file this program may not
               // open or lock (another user's, a mode that keeps it out, no regular file)
    NoLocks,   // the file system keeps no locks
    NoClaims,  // no claim file can be made in the folder at all
};

// Opens (creating it when absent) the claim file path, a file the program owns (OwnedFile.h), and
// takes its lock: the descriptor, or -1 with result saying why not. A claim file removed by its
// last user as it is opened is opened again.
int TakeClaimFile(const fs::path& path, ClaimTry& result)
{
    for (int attempt = 0; attempt < 8; ++attempt) {
        const OwnedFile file = OpenOwnedFile(path, OwnedOpen::Keep);
        if (file.fd < 0) {
            // Something this program may not use stands at the name: a claim it cannot tell free
            // is taken. Where nothing stands and nothing can be made, the folder holds no claims.
            struct stat st {};
            result = ::lstat(path.c_str(), &st) == 0 ? ClaimTry::Held : ClaimTry::NoClaims;
            return -1;
        }
        const FileLock lock = TryLockFile(file.fd);
        if (lock == FileLock::Taken && SameEntry(file.fd, path)) {
            result = ClaimTry::Taken;
            return file.fd;
        }
        ::close(file.fd);
        if (lock != FileLock::Taken) {
            result = lock == FileLock::Held ? ClaimTry::Held : ClaimTry::NoLocks;
            return -1;
        }
    }
    result = ClaimTry::Held;
    return -1;
}

// Whether a print program still reads the print file at path: it holds the lock of the file it was
// started on for as long as it runs (HoldForStartedProgram).
bool ReadByPrintProgram(const fs::path& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    const bool held = ::fcntl(fd, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
    ::close(fd);
    return held;
}

// Removes the files of number in folder, and its print file in the HPGL folder beside it unless a
// print program still reads it, its claim file last; the caller holds that claim.
void RemoveNumberedFiles(const fs::path& folder, long number, bool claimFileToo)
{
    std::error_code ec;
    const fs::path claim = ClaimFile(folder, number);
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->path() != claim && NumberOfWorkFileName(it->path().filename().native()) == number)
            ::unlink(it->path().c_str());
    const fs::path print = folder.parent_path() / FolderName(Folder::Hpgl) / NumberedWorkFileName(kPrintFileName, number);
    if (!ReadByPrintProgram(print)) ::unlink(print.c_str());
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
    ClaimTry result = ClaimTry::Held;
    if ((c.fd = TakeClaimFile(ClaimFile(folder, 0), result)) >= 0) {
        c.number = 0;
        return;
    }
    // A claim this program cannot take is another's: the next number is tried. Where no claim can
    // be had at all, the program has none (and says so, as for a start without its work files).
    for (long n = 1; n <= kMaxNumber && c.fd < 0 && result != ClaimTry::NoClaims; ++n) {
        if (result != ClaimTry::NoLocks) {
            c.fd = TakeClaimFile(ClaimFile(folder, n), result);
        } else {
            // Without locks a number is a program's when it makes the claim file itself; nobody
            // can tell when it has ended, so its files are never taken for left behind.
            c.fd = ::open(ClaimFile(folder, n).c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
            if (c.fd < 0 && errno != EEXIST) result = ClaimTry::NoClaims;
        }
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
    // The print files that outlived their programs' other files (a print program read them then).
    const std::string_view print = kPrintFileName;
    for (fs::directory_iterator it(folder.parent_path() / FolderName(Folder::Hpgl), ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string name = it->path().filename().native();
        const long n = NumberOfWorkFileName(name);
        if (n > 0 && name == NumberedWorkFileName(print, n)) numbers.insert(n);
    }
    for (const long n : numbers) {
        // The number's claim, taken for the removal: nobody takes the number meanwhile. One held
        // (this program's own among them) is a running program's.
        ClaimTry result = ClaimTry::Held;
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

int HoldForStartedProgram(const fs::path& path)
{
    const int fd = OpenOwnedFile(path, OwnedOpen::Keep).fd;
    if (fd < 0) return -1;
    if (TryLockFile(fd) != FileLock::Taken || ::fcntl(fd, F_SETFD, 0) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}
