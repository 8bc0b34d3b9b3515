#pragma once
// The one way the program opens a file it owns: its work files in WORK (the undo journal, the NC
// lines and track of a job, the passes, the temporary store ...), its print file in HPGL, the
// automatic backups in DRAW/BACKUP, its claim and lock files. Those folders may be shared with
// other users, containers and machines, so a name there may have been made by anyone: a file the
// program owns is never reached through a symbolic link. A link at its name is replaced (the link
// itself goes and a new file takes the name); the file the link names is never opened, written or
// emptied. Anything but a regular file at the name (a FIFO, a device, a folder, a second hard link
// of another file) is refused at once, without blocking.
//
// Saves of whole files go through the atomic writer (AtomicFile.h) with FileOwner::Program, which
// replaces a link at the target in the same way; a file the user names in a save is
// FileOwner::User: its link is kept and the file it names is saved.
#include <cstdio>
#include <filesystem>
#include <string>

enum class FileOwner {
    User,    // a file the user named: a link at it is followed
    Program, // a file the program owns: a link at it is replaced, never followed
};

enum class OwnedOpen {
    Keep,  // the contents stay (a claim, a lock, a journal the caller empties once it is locked)
    Empty, // the contents are cut to nothing
};

enum class OwnedRefusal {
    None,
    Link,         // a link at the name that cannot be removed, or a second hard link of a file
    NotRegular,   // a FIFO, a device, a socket or a folder
    NotPermitted, // the file or its folder is another's, or may not be written
    Failed,       // any other failure of the system (a full disk, a missing folder ...)
};

struct OwnedFile {
    int fd = -1; // open for reading and writing, or -1
    OwnedRefusal refusal = OwnedRefusal::None;
    int error = 0; // the system's error number of the refusal
};

// Opens the file the program owns at path for reading and writing, creating it (mode, less the
// umask) when absent. A symbolic link at the name is removed and a new file made in its place.
// The caller closes the descriptor.
OwnedFile OpenOwnedFile(const std::filesystem::path& path, OwnedOpen how, unsigned mode = 0644);
// The same as a stream ("r+b"); null when refused (errno tells why).
std::FILE* OpenOwnedStream(const std::filesystem::path& path, OwnedOpen how);
