#include "platform/base/WorkFiles.h"

#include "platform/base/ClaimOwner.h"
#include "platform/base/FileLocks.h"
#include "platform/base/OwnedFile.h"
#include "platform/base/ProgramFolders.h"
#include "platform/base/TemporaryNames.h"

#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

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
    Taken,    // this program holds the claim
    Held,     // the claim is another's: a program that may still run (ClaimOwner.h), or a file this
              // program may not open or lock (another user's, a mode that keeps it out, no regular file)
    NoClaims, // no claim file can be made in the folder at all
};

// This program's claim, complete under a temporary name in the folder and locked (where the file
// system keeps locks) before it is given the claim's name: another program never reads half a claim.
struct PreparedClaim {
    fs::path name;
    int fd = -1;
};

PreparedClaim PrepareClaim(const fs::path& folder)
{
    PreparedClaim claim;
    claim.name = TemporaryName(folder / kClaimFileName);
    const std::string text = ClaimText(ThisProgram());
    claim.fd = ::open(claim.name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (claim.fd < 0) return claim;
    if (TryLockFile(claim.fd) == FileLock::Held ||
        ::pwrite(claim.fd, text.data(), text.size(), 0) != static_cast<ssize_t>(text.size())) {
        ::unlink(claim.name.c_str());
        ::close(claim.fd);
        claim.fd = -1;
    }
    return claim;
}

void Discard(PreparedClaim& claim)
{
    if (claim.fd < 0) return;
    ::unlink(claim.name.c_str());
    ::close(claim.fd);
    claim.fd = -1;
}

// Whether the claim file open in fd names a program that has ended (ClaimOwner.h).
bool OfEndedProgram(int fd, ClaimLockState lock)
{
    char text[1024];
    const ssize_t size = ::pread(fd, text, sizeof text, 0);
    return size >= 0 && ClaimOfEndedProgram(std::string_view(text, static_cast<std::size_t>(size)), lock, ThisProgram());
}

// Takes the claim at path with the prepared claim: made there when nobody's claim is (the name is
// given only where none stands, also on a share whose locks this machine alone sees), or put in
// place of a claim whose program has ended. The descriptor (the prepared claim's, which is used up),
// or -1 with result saying why not. A link at the claim's name is replaced, never followed.
int TakeClaimFile(const fs::path& path, PreparedClaim& claim, ClaimTry& result)
{
    result = ClaimTry::Held;
    if (claim.fd < 0) {
        result = ClaimTry::NoClaims;
        return -1;
    }
    for (int attempt = 0; attempt < 8; ++attempt) {
        const int linked = ::link(claim.name.c_str(), path.c_str()) == 0 ? 0 : errno;
        struct stat own {};
        // (Over the network a link made may be reported as failed: the file's links tell.)
        if (linked == 0 || (::fstat(claim.fd, &own) == 0 && own.st_nlink == 2)) {
            ::unlink(claim.name.c_str());
            result = ClaimTry::Taken;
            return std::exchange(claim.fd, -1);
        }
        if (linked == ENOENT && ::fstat(claim.fd, &own) == 0 && own.st_nlink == 0) {
            Discard(claim); // removed by another program's repair of the folder: made anew for the next try
            return -1;
        }
        if (linked != EEXIST) {
            result = ClaimTry::NoClaims;
            return -1;
        }
        const int fd = ::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            if (errno == ENOENT) continue; // let go of meanwhile
            struct stat named {};
            if (errno == ELOOP && ::lstat(path.c_str(), &named) == 0 && S_ISLNK(named.st_mode) &&
                ::unlink(path.c_str()) == 0)
                continue;
            return -1; // a claim this program may not open is another's
        }
        struct stat st {};
        const FileLock lock = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1 ? TryLockFile(fd)
                                                                                              : FileLock::Held;
        if (lock == FileLock::Held) {
            ::close(fd);
            return -1;
        }
        if (!SameEntry(fd, path)) { // replaced meanwhile: judged anew
            ::close(fd);
            continue;
        }
        const bool ended = OfEndedProgram(fd, lock == FileLock::Taken ? ClaimLockState::Free : ClaimLockState::Unknown);
        // Without locks nothing keeps two programs of this machine from taking one ended claim at
        // once: such a claim is left in place.
        if (ended && lock == FileLock::Taken && ::rename(claim.name.c_str(), path.c_str()) == 0) {
            ::close(fd);
            result = ClaimTry::Taken;
            return std::exchange(claim.fd, -1);
        }
        ::close(fd);
        return -1;
    }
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

fs::path PrintFile(const fs::path& folder, long number)
{
    return folder.parent_path() / FolderName(Folder::Hpgl) /
           (number == 0 ? std::string(kPrintFileName) : NumberedWorkFileName(kPrintFileName, number));
}

// Whether this program may write every file of the own names an ended program left in folder
// (another user's files, of a mode that keeps this user out, are left alone: the program then takes
// a number of its own).
bool OwnNamesWritable(const fs::path& folder)
{
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().native();
        // Temporary files, claims and locks (".LCK"), the shared store and numbered files are no
        // files of the own names.
        if (name.front() == '.' || NumberOfWorkFileName(name) != 0 || name.ends_with(".LCK") ||
            name == kSharedStoreFileName)
            continue;
        struct stat st {};
        if (::lstat(it->path().c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
            ::faccessat(AT_FDCWD, it->path().c_str(), W_OK, AT_EACCESS) != 0)
            return false;
    }
    return true;
}

// Lets go of the claim at path held in fd: its name goes while it is still this program's.
void LetGo(const fs::path& path, int fd)
{
    if (SameEntry(fd, path)) ::unlink(path.c_str());
    ::close(fd); // releases the lock
}

// Removes the files of number in folder, and its print file in the HPGL folder beside it unless a
// print program still reads it; the caller holds that claim.
void RemoveNumberedFiles(const fs::path& folder, long number)
{
    std::error_code ec;
    const fs::path claim = ClaimFile(folder, number);
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->path() != claim && NumberOfWorkFileName(it->path().filename().native()) == number)
            ::unlink(it->path().c_str());
    const fs::path print = PrintFile(folder, number);
    if (!ReadByPrintProgram(print)) ::unlink(print.c_str());
}

void ReleaseLocked(WorkClaim& c)
{
    if (c.number > 0) RemoveNumberedFiles(c.folder, c.number); // this program's own files go with it
    if (c.fd >= 0) LetGo(ClaimFile(c.folder, c.number), c.fd);
    c.fd = -1;
    c.number = -1;
    c.folder.clear();
}

// Takes the claim of folder (canonical) for this program: the files' own names, else the first
// free number (whose files an ended program left are removed first). A number whose print file a
// print program still reads is not taken: this program's print file would overwrite it; nor are
// the own names while files an ended program left under them are not this user's to write.
void ClaimLocked(WorkClaim& c, const fs::path& folder)
{
    ReleaseLocked(c);
    std::error_code ec;
    fs::create_directories(folder, ec);
    c.folder = folder;
    // A claim this program cannot take is another's: the next number is tried. Where no claim can
    // be had at all, the program has none (and says so, as for a start without its work files).
    PreparedClaim prepared = PrepareClaim(folder);
    ClaimTry result = ClaimTry::Held;
    for (long n = 0; n <= kMaxNumber && result != ClaimTry::NoClaims; ++n) {
        if (prepared.fd < 0) prepared = PrepareClaim(folder);
        const int fd = TakeClaimFile(ClaimFile(folder, n), prepared, result);
        if (fd < 0) continue;
        if (ReadByPrintProgram(PrintFile(folder, n)) || (n == 0 && !OwnNamesWritable(folder))) {
            LetGo(ClaimFile(folder, n), fd);
            continue;
        }
        c.fd = fd;
        c.number = n;
        if (n > 0) RemoveNumberedFiles(folder, n);
        break;
    }
    Discard(prepared);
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
        PreparedClaim prepared = PrepareClaim(folder);
        const int fd = TakeClaimFile(ClaimFile(folder, n), prepared, result);
        Discard(prepared);
        if (fd < 0) continue;
        RemoveNumberedFiles(folder, n);
        LetGo(ClaimFile(folder, n), fd);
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
