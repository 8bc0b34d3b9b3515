#pragma once
// The journal of files committed together (CommitTogether in AtomicFile.h): before the first new
// file is renamed over its target, the commit writes, beside its first target, which temporary
// file replaces which target and where the target's old contents are kept, and makes that durable.
// A commit cut short between its renames (the program killed) leaves the journal behind; the next
// save into that folder, or the next start of the program, reads it and finishes the commit (every
// new file still complete) or undoes it (the old contents put back), so that the files are all old
// or all new, and only then lets the kept copies go.
//
// So that a start finds journals in any folder, a commit also leaves a note naming its journal in
// the folder given by SetCommitNotesFolder (the program's WORK folder).
//
// The commit holds the locks of its journal and note (FileLocks.h) until it is over: a journal is
// taken for cut short only when nobody holds its lock, whichever process, container or machine
// wrote it. A journal acts only on its own folder: its first target lies beside it, and a target
// of another folder is honoured only where a link in the journal's folder leads to it (as a save
// through that link writes it); a journal that names any other file touches nothing.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct CommitEntry {
    std::filesystem::path target; // the file replaced
    std::filesystem::path temp;   // the complete new contents, renamed over target
    std::filesystem::path kept;   // the old contents (empty: target did not exist)
    std::uint64_t device = 0;     // the new file's identity, the same before and after its rename
    std::uint64_t inode = 0;
};

// The bytes of a journal, and the entries read back from them (nothing when they are no journal).
std::string EncodeCommitJournal(const std::vector<CommitEntry>& entries);
std::optional<std::vector<CommitEntry>> DecodeCommitJournal(std::string_view bytes);

// A journal written for one commit: held (locked) until it is removed or the object goes.
class CommitJournal {
public:
    CommitJournal() = default;
    ~CommitJournal();
    CommitJournal(const CommitJournal&) = delete;
    CommitJournal& operator=(const CommitJournal&) = delete;

    // Writes the journal of entries beside the first target, and its note; false when the journal
    // cannot be made durable (the commit must not begin).
    bool Write(const std::vector<CommitEntry>& entries);
    // The commit is over: the journal and its note go.
    void Remove();

private:
    std::filesystem::path journal_, note_;
    int journalFd_ = -1, noteFd_ = -1;
};

// Where commits leave the notes of their journals; none (empty) by default.
void SetCommitNotesFolder(const std::filesystem::path& folder);
// Finishes or undoes the commits cut short in folder (their journals and notes there, whose locks
// nobody holds): the journals there, and the journals that the notes there name, each under its
// folder's lock (FileLocks.h).
void RecoverInterruptedCommits(const std::filesystem::path& folder);
