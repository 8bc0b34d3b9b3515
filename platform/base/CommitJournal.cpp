#include "platform/base/CommitJournal.h"

#include "platform/base/FileLocks.h"
#include "platform/base/LittleEndian.h"
#include "platform/base/TemporaryNames.h"

#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// "ZRCOMMIT1\n", the number of entries (32 bits), and per entry the new file's device and inode
// (64 bits each) and the target, temporary and kept paths, each as a 32-bit length and its bytes.
constexpr std::string_view kJournalMagic = "ZRCOMMIT1\n";
constexpr std::uint32_t kMaxEntries = 64;
constexpr std::uint32_t kMaxPathBytes = 65536;

struct NotesFolder {
    std::mutex lock;
    fs::path folder;
};

NotesFolder& Notes()
{
    static NotesFolder notes;
    return notes;
}

template <typename T>
void Put(std::string& out, T value)
{
    std::uint8_t bytes[sizeof(T)];
    StoreLittleEndian(bytes, value);
    out.append(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

void PutPath(std::string& out, const fs::path& path)
{
    Put(out, static_cast<std::uint32_t>(path.native().size()));
    out += path.native();
}

// Reads from the front of bytes, refusing to run past their end.
struct JournalReader {
    std::string_view bytes;
    bool ok = true;

    template <typename T>
    T Take()
    {
        if (!ok || bytes.size() < sizeof(T)) {
            ok = false;
            return T{};
        }
        const T value = LoadLittleEndian<T>(reinterpret_cast<const std::uint8_t*>(bytes.data()));
        bytes.remove_prefix(sizeof(T));
        return value;
    }
    fs::path TakePath()
    {
        const std::uint32_t n = Take<std::uint32_t>();
        if (!ok || n > kMaxPathBytes || bytes.size() < n) {
            ok = false;
            return {};
        }
        fs::path path{std::string(bytes.substr(0, n))};
        bytes.remove_prefix(n);
        return path;
    }
};

bool WriteAllTo(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

bool ReadAllFrom(int fd, std::string& out)
{
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        out.append(buffer, static_cast<std::size_t>(n));
        if (out.size() > kMaxEntries * (3 * (kMaxPathBytes + 4) + 16) + 64) return false;
    }
}

// A new file, written whole, made durable and left open and locked; -1 on failure (nothing left).
int WriteDurably(const fs::path& path, std::string_view bytes)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return -1;
    (void)TryLockFile(fd);
    if (!WriteAllTo(fd, bytes) || ::fsync(fd) != 0) {
        ::unlink(path.c_str());
        ::close(fd);
        return -1;
    }
    SyncFolderOf(path);
    return fd;
}

struct FileIdentity {
    bool exists = false;
    std::uint64_t device = 0, inode = 0;
};

FileIdentity IdentityOf(const fs::path& path)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return {};
    return {true, static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

bool IsNewFile(const FileIdentity& id, const CommitEntry& e)
{
    return id.exists && id.device == e.device && id.inode == e.inode;
}

// Makes the files of an interrupted commit all new (every new file is still there, in place or
// beside its target) or else all old, then lets the kept copies go.
void FinishOrUndo(const std::vector<CommitEntry>& entries)
{
    bool complete = true;
    for (const CommitEntry& e : entries)
        complete = complete && (IsNewFile(IdentityOf(e.target), e) || IsNewFile(IdentityOf(e.temp), e));
    for (const CommitEntry& e : entries) {
        if (complete) {
            if (!IsNewFile(IdentityOf(e.target), e)) ::rename(e.temp.c_str(), e.target.c_str());
        } else {
            if (IsNewFile(IdentityOf(e.target), e)) {
                if (e.kept.empty())
                    ::unlink(e.target.c_str());
                else
                    ::rename(e.kept.c_str(), e.target.c_str());
            }
            if (IsNewFile(IdentityOf(e.temp), e)) ::unlink(e.temp.c_str());
        }
        SyncFolderOf(e.target);
    }
    for (const CommitEntry& e : entries)
        if (!e.kept.empty()) ::unlink(e.kept.c_str());
}

bool SameFile(const fs::path& a, const fs::path& b)
{
    struct stat sa {}, sb {};
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// Whether a symbolic link in folder leads (through any chain of links) to target: how a commit
// into folder names a file of another folder.
bool LinkedFrom(const fs::path& folder, const fs::path& target)
{
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code linkError;
        if (!it->is_symlink(linkError)) continue;
        const fs::path file = LinkedFile(it->path());
        if (!file.empty() && file.filename() == target.filename() && SameFile(file.parent_path(), target.parent_path()))
            return true;
    }
    return false;
}

// The entries of a journal found in folder as a commit into that folder wrote them, or nothing
// when the journal leads elsewhere. The journal lies beside the first target, whatever that
// folder's path is on this machine: the files of the first target's folder are taken in folder. A
// file of another folder is honoured only where a link in folder leads to it (a cut-off program
// kept elsewhere and saved through a link).
std::optional<std::vector<CommitEntry>> EntriesOfFolder(const fs::path& folder, std::vector<CommitEntry> entries)
{
    const fs::path written = entries.front().target.parent_path();
    for (CommitEntry& e : entries) {
        const fs::path name = e.target.filename();
        if (name.empty() || name == "." || name == "..") return std::nullopt;
        if (e.target.parent_path() == written) {
            e.target = folder / name;
            e.temp = folder / e.temp.filename();
            if (!e.kept.empty()) e.kept = folder / e.kept.filename();
        } else if (!LinkedFrom(folder, e.target)) {
            return std::nullopt;
        }
    }
    return entries;
}

// Reads the journal held open in fd and finishes its commit; the journal goes in any case (one
// that cannot be read was cut short before any rename began; one that leads outside its folder is
// no commit of that folder and touches nothing). The caller holds the folder's lock.
void RecoverJournal(const fs::path& path, int fd)
{
    std::string bytes;
    const fs::path folder = path.parent_path().empty() ? fs::path(".") : path.parent_path();
    if (ReadAllFrom(fd, bytes))
        if (const auto entries = DecodeCommitJournal(bytes))
            if (const auto here = EntriesOfFolder(folder, *entries)) FinishOrUndo(*here);
    ::unlink(path.c_str());
    SyncFolderOf(path);
}

} // namespace

std::string EncodeCommitJournal(const std::vector<CommitEntry>& entries)
{
    std::string out(kJournalMagic);
    Put(out, static_cast<std::uint32_t>(entries.size()));
    for (const CommitEntry& e : entries) {
        Put(out, e.device);
        Put(out, e.inode);
        PutPath(out, e.target);
        PutPath(out, e.temp);
        PutPath(out, e.kept);
    }
    return out;
}

std::optional<std::vector<CommitEntry>> DecodeCommitJournal(std::string_view bytes)
{
    if (!bytes.starts_with(kJournalMagic)) return std::nullopt;
    JournalReader in{bytes.substr(kJournalMagic.size())};
    const std::uint32_t n = in.Take<std::uint32_t>();
    if (!in.ok || n == 0 || n > kMaxEntries) return std::nullopt;
    std::vector<CommitEntry> entries(n);
    for (CommitEntry& e : entries) {
        e.device = in.Take<std::uint64_t>();
        e.inode = in.Take<std::uint64_t>();
        e.target = in.TakePath();
        e.temp = in.TakePath();
        e.kept = in.TakePath();
        // The new and the kept contents lie beside their target under temporary names: a journal
        // leads nowhere else.
        const auto beside = [&e](const fs::path& p) {
            return p.parent_path() == e.target.parent_path() && IsTemporaryName(p.filename().native());
        };
        if (!e.target.is_absolute() || !beside(e.temp) || (!e.kept.empty() && !beside(e.kept))) in.ok = false;
    }
    if (!in.ok || !in.bytes.empty()) return std::nullopt;
    return entries;
}

CommitJournal::~CommitJournal()
{
    if (journalFd_ >= 0) ::close(journalFd_);
    if (noteFd_ >= 0) ::close(noteFd_);
}

bool CommitJournal::Write(const std::vector<CommitEntry>& entries)
{
    Remove();
    if (entries.empty()) return false;
    const fs::path journal = TemporaryName(entries.front().target, ".pair");
    journalFd_ = WriteDurably(journal, EncodeCommitJournal(entries));
    if (journalFd_ < 0) return false;
    journal_ = journal;
    fs::path folder;
    {
        NotesFolder& notes = Notes();
        const std::lock_guard guard(notes.lock);
        folder = notes.folder;
    }
    // Without its note the journal is still found by the next save into its folder.
    if (!folder.empty()) {
        const fs::path note = TemporaryName(folder / "x", ".note");
        // The journal by its folder's own path, which every process can follow.
        noteFd_ = WriteDurably(note, fs::absolute(entries.front().target.parent_path() / journal.filename()).native());
        if (noteFd_ >= 0) note_ = note;
    }
    return true;
}

void CommitJournal::Remove()
{
    for (auto [path, fd] : {std::pair{&journal_, &journalFd_}, std::pair{&note_, &noteFd_}}) {
        if (!path->empty()) ::unlink(path->c_str());
        if (*fd >= 0) ::close(*fd);
        path->clear();
        *fd = -1;
    }
}

void SetCommitNotesFolder(const fs::path& folder)
{
    NotesFolder& notes = Notes();
    const std::lock_guard guard(notes.lock);
    notes.folder = folder;
}

void RecoverInterruptedCommits(const fs::path& folder)
{
    const fs::path here = folder.empty() ? fs::path(".") : folder;
    if (!HasTemporaryFiles(here)) return;
    std::vector<fs::path> named; // the journals that notes of ended commits name
    {
        // A folder whose lock another program holds for the whole wait is repaired by a later save.
        const FolderLocks lock(here);
        if (!lock.Held()) return;
        std::error_code ec;
        for (fs::directory_iterator it(here, ec), end; !ec && it != end; it.increment(ec)) {
            const fs::path path = it->path();
            const std::string name = path.filename().native();
            const bool journal = IsTemporaryName(name, ".pair");
            if (!journal && !IsTemporaryName(name, ".note")) continue;
            const int fd = OpenAbandoned(path);
            if (fd < 0) continue;
            if (journal) {
                RecoverJournal(path, fd);
            } else {
                std::string text;
                if (ReadAllFrom(fd, text) && fs::path(text).is_absolute()) named.emplace_back(text);
                ::unlink(path.c_str());
            }
            ::close(fd);
        }
    }
    // Each under its own folder's lock, not under this one's: no two locks are waited for at once.
    for (const fs::path& journal : named) {
        if (!IsTemporaryName(journal.filename().native(), ".pair")) continue;
        const FolderLocks lock(journal.parent_path());
        if (!lock.Held()) continue;
        const int fd = OpenAbandoned(journal);
        if (fd < 0) continue;
        RecoverJournal(journal, fd);
        ::close(fd);
    }
}
