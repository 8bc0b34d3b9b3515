#include "engine/BackupSlots.h"

#include "engine/DrawingWindow.h"
#include "model/DrawingFile.h"
#include "platform/base/OwnedFile.h"
#include "platform/base/ProgramFolders.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// How many names a drawing's backup may take (UNTITLE1.DG4, UNTITLE1~2.DG4 ...).
constexpr int kBackupNames = 999;
// The recorded drawing path is read up to this length.
constexpr std::size_t kMaxRecordedPath = 8192;

std::string NumberedName(const std::string& name, int n)
{
    if (n == 1) return name;
    const std::size_t dot = name.find_last_of('.');
    const std::string tail = "~" + std::to_string(n);
    return dot == std::string::npos || dot == 0 ? name + tail : name.substr(0, dot) + tail + name.substr(dot);
}

std::string ReadRecordedDrawing(int fd)
{
    std::string text(kMaxRecordedPath, '\0');
    ssize_t got;
    do got = ::pread(fd, text.data(), text.size(), 0);
    while (got < 0 && errno == EINTR);
    text.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    return text;
}

bool RecordDrawing(int fd, const std::string& drawing)
{
    if (::ftruncate(fd, 0) != 0) return false;
    std::size_t done = 0;
    while (done < drawing.size()) {
        const ssize_t n = ::pwrite(fd, drawing.data() + done, drawing.size() - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// The backup at path is newer than the drawing, or the drawing is not there.
bool NewerThanDrawing(const std::string& backup, const std::string& drawing)
{
    struct stat b {}, d {};
    if (::lstat(backup.c_str(), &b) != 0 || !S_ISREG(b.st_mode)) return false;
    if (drawing.empty() || ::stat(drawing.c_str(), &d) != 0) return true;
    if (b.st_mtim.tv_sec != d.st_mtim.tv_sec) return b.st_mtim.tv_sec > d.st_mtim.tv_sec;
    return b.st_mtim.tv_nsec > d.st_mtim.tv_nsec;
}

// The locked descriptor still names the file at path (a window letting go removes its owner file
// while it holds the lock: a lock taken on the removed file counts for nothing).
bool StillAtName(int fd, const std::string& path)
{
    struct stat held {}, named {};
    return ::fstat(fd, &held) == 0 && ::lstat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
           held.st_ino == named.st_ino;
}

std::string BackupOfOwner(const std::string& owner)
{
    const std::string suffix = kBackupOwnerSuffix;
    return owner.substr(0, owner.size() - suffix.size());
}

// Claims the name for drawing: the lock taken, the drawing recorded. Nothing when the name is
// another's (held, kept for the next start, or not a file the program can own).
std::shared_ptr<BackupClaim> ClaimName(const fs::path& folder, const std::string& name, const std::string& drawing)
{
    auto claim = std::make_shared<BackupClaim>();
    claim->backup = (folder / name).string();
    claim->owner = claim->backup + kBackupOwnerSuffix;
    claim->drawing = drawing;
    for (int attempt = 0; attempt < 4; ++attempt) {
        const OwnedFile file = OpenOwnedFile(claim->owner, OwnedOpen::Keep);
        if (file.fd < 0) return nullptr; // a lock the program cannot open is another's
        int locked;
        do locked = ::flock(file.fd, LOCK_EX | LOCK_NB);
        while (locked != 0 && errno == EINTR);
        if (locked != 0) {
            ::close(file.fd);
            return nullptr;
        }
        if (!StillAtName(file.fd, claim->owner)) {
            ::close(file.fd);
            continue;
        }
        const std::string recorded = ReadRecordedDrawing(file.fd);
        if (!recorded.empty() && NewerThanDrawing(claim->backup, recorded)) {
            ::close(file.fd); // left for the next start to name
            return nullptr;
        }
        if (!RecordDrawing(file.fd, drawing)) {
            ::close(file.fd);
            return nullptr;
        }
        claim->fd = file.fd;
        return claim;
    }
    return nullptr;
}

} // namespace

BackupClaim::~BackupClaim()
{
    if (fd < 0) return;
    // The owner file goes while the lock is held; a program that opened it meanwhile sees it gone.
    if (!keep && StillAtName(fd, owner)) ::unlink(owner.c_str());
    ::close(fd);
}

std::string CaptionFileName(const std::string& caption)
{
    const std::size_t cut = caption.find_last_of("/\\");
    std::string name = cut == std::string::npos ? caption : caption.substr(cut + 1);
    if (name == "." || name == "..") return {};
    return name;
}

std::string ClaimBackupPath(DrawingWindow& w)
{
    if (w.Backup && w.Backup->drawing == w.Caption) return w.Backup->backup;
    w.Backup.reset(); // a new caption: the old drawing's backup is let go
    const std::string name = CaptionFileName(w.Caption);
    if (name.empty()) return {};
    const fs::path folder = ProgramFolder(Folder::DrawBackup);
    for (int n = 1; n <= kBackupNames; ++n) {
        if (auto claim = ClaimName(folder, NumberedName(name, n), w.Caption)) {
            w.Backup = std::move(claim);
            return w.Backup->backup;
        }
    }
    return {};
}

bool KeepBackupOnTheWayOut(DrawingWindow& w)
{
    const std::string path = ClaimBackupPath(w);
    if (path.empty() || !WriteDrawingSilently(w, path, FileOwner::Program)) return false;
    w.Backup->keep = true;
    return true;
}

bool OwnerFileHeld(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    bool held = false;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        int locked;
        do locked = ::flock(fd, LOCK_SH | LOCK_NB);
        while (locked != 0 && errno == EINTR);
        held = locked != 0;
    }
    ::close(fd);
    return held;
}

std::vector<KeptBackup> KeptBackups(const std::string& folder)
{
    std::vector<KeptBackup> kept;
    std::error_code ec;
    fs::directory_iterator it(fs::path(folder), ec);
    if (ec) return kept;
    const std::string suffix = kBackupOwnerSuffix;
    for (const fs::directory_entry& entry : it) {
        const std::string owner = entry.path().string();
        if (owner.size() <= suffix.size() || owner.compare(owner.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        const int fd = ::open(owner.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat st {};
        int locked = -1;
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
            do locked = ::flock(fd, LOCK_SH | LOCK_NB);
            while (locked != 0 && errno == EINTR);
        }
        if (locked == 0) {
            const std::string drawing = ReadRecordedDrawing(fd);
            const std::string backup = BackupOfOwner(owner);
            if (!drawing.empty() && NewerThanDrawing(backup, drawing)) kept.push_back({backup, drawing});
        }
        ::close(fd);
    }
    std::sort(kept.begin(), kept.end(), [](const KeptBackup& a, const KeptBackup& b) { return a.backup < b.backup; });
    return kept;
}
