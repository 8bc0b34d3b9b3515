#pragma once
// The one way the system saves a file (drawings, settings, editor texts, work files of later
// subsystems): the bytes go to a new temporary file in the target's folder; every write, the
// flush to disk and the close are checked; only then is the temporary file renamed over the
// target and the folder's entry flushed as well. A full disk or an I/O error therefore never
// destroys the last good copy, and a reader never sees half a file.
//
// The temporary name is short whatever the target is called (".zr<owner>-<n>.tmp", TemporaryNames.h),
// so a target whose name uses the file system's whole 255-byte limit saves as well as any other. A
// save holds a lock on its temporary file from its making to its rename (FileLocks.h), and first
// removes the temporary files in its folder whose locks nobody holds (saves killed in the middle,
// in any process, container or machine sharing the folder), under the folder's lock (FileLocks.h);
// a file the save makes is locked before it is used, and made afresh should it have been removed
// as abandoned meanwhile.
// Saving a file the user named through a symbolic link (or a chain of them) replaces the file it
// points to, not the link, and creates that file where it does not exist yet (a dangling link). A
// file the program owns (FileOwner::Program, OwnedFile.h: its work files, print file and backups)
// is never reached through a link: a link at its name is itself replaced by the new file. A target
// that is not a regular file, or that exists but may not be written, is refused. The new file keeps
// the permissions of the file it replaces where the system allows.
//
// The folder's lock is waited for a bounded time (FileLocks.h): when another program holds it for
// the whole wait (stopped in the middle of a save), the save is refused with a message saying that
// the folder is in use by another program (FolderInUseMessage), and nothing is written.
#include "platform/base/OwnedFile.h"

#include <cstddef>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

class AtomicFile {
public:
    explicit AtomicFile(std::filesystem::path target, FileOwner owner = FileOwner::User);
    ~AtomicFile(); // removes the temporary file unless Commit succeeded
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Creates the temporary file. False when the target is refused or no temporary file can be
    // made in its folder.
    bool Open();
    // Appends n bytes, retrying short writes and interrupted calls. False once any write failed;
    // every later write is then dropped.
    bool Write(const void* data, std::size_t n);
    bool Write(std::string_view bytes) { return Write(bytes.data(), bytes.size()); }
    // Flushes to disk, closes and renames over the target. False on any failure: the temporary
    // file is removed and the target is as it was.
    bool Commit();
    // Commits several files together: all of them, or none. Each is flushed to disk and closed
    // first; only when every one is complete, the old contents are kept and the commit's journal
    // is durable (CommitJournal.h) are they renamed over their targets. When a rename fails the
    // targets already replaced get their old contents back; when the program is killed between
    // the renames, the next save into the folder or the next start finishes or undoes the commit.
    // Two commits of the same targets (two programs, containers or machines saving one pair) never
    // cross: each holds the lock of its targets' folders from its first kept copy to its end.
    friend bool CommitTogether(std::span<AtomicFile* const> files);

    // The file that will be replaced (after a symbolic link at a file the user named is followed).
    const std::filesystem::path& Target() const { return target_; }
    // The temporary file while it is open; empty otherwise.
    const std::filesystem::path& TemporaryPath() const { return temp_; }

private:
    // Flushes to disk and closes the temporary file; false (and everything discarded) on failure.
    bool Finish();
    // Renames the finished temporary file over the target and makes the entry durable.
    bool Replace();
    void Discard();
    void ReleaseLock();

    std::filesystem::path target_;
    std::filesystem::path temp_;
    int fd_ = -1;
    int lock_ = -1; // holds the temporary file's lock from its making to its rename or removal
    FileOwner owner_;
    bool ok_ = false;
    bool hadTarget_ = false;
    unsigned mode_ = 0;
};

bool CommitTogether(std::span<AtomicFile* const> files);

// Opens, writes bytes and commits in one call; false on any failure (the target is untouched).
bool WriteFileAtomically(const std::filesystem::path& target, std::string_view bytes,
                         FileOwner owner = FileOwner::User);

// Lets whoever may write path's folder write the file at path as well (a store shared by every
// program of a data root, whatever the umask of the program that made it): the file gets the
// group's and others' write permission as far as the folder gives them, besides read permission
// for all. Only the file's owner can; a link at path is never followed. False when it cannot.
bool ShareWithFolderWriters(const std::filesystem::path& path);
