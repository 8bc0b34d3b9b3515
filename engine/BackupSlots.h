#pragma once
// The automatic backup's file of each drawing window, in DRAW/BACKUP. A window writes its backup
// to a file that no other window and no other running program writes: it holds a lock on the
// backup's owner file (the backup's name + ".LCK") from its first backup on, and the system lets go
// of that lock however the program ends. The owner file names the drawing the backup belongs to.
//
// The backup of a drawing is named for the file-name part of its caption (UNTITLE1.DG4, PART.DG4);
// when that name is held by another window, or keeps a backup that a program left newer than its
// drawing, the window takes the next free name: UNTITLE1~2.DG4, UNTITLE1~3.DG4 ...
//
// A window that closes with its user's answer (saved, or changes given up) lets go of its backup:
// the owner file goes, and the backup may be written over by a later window. A program that ends
// otherwise (killed, crashed, ended by the system: the way out writes the backup of each changed
// drawing first) leaves its owner files, and the next start names each backup newer than its
// drawing (KeptBackups) so that the user can open it.
#include <memory>
#include <string>
#include <vector>

class DrawingWindow;

// The claim of one window on its backup's name (held by the window while it has one).
struct BackupClaim {
    int fd = -1;         // the owner file, locked
    std::string backup;  // the backup's path
    std::string owner;   // the owner file's path
    std::string drawing; // the caption the claim was made for
    bool keep = false;   // the backup stays for the next start (the program ends without an answer)
    BackupClaim() = default;
    BackupClaim(const BackupClaim&) = delete;
    BackupClaim& operator=(const BackupClaim&) = delete;
    // Lets go of the name: the owner file goes unless the backup is kept.
    ~BackupClaim();
};

// The file-name part of a caption (both separators count); empty when it names no file.
std::string CaptionFileName(const std::string& caption);

// The backup path of the window, claiming a name for its caption when it holds none for it (a
// changed caption lets go of the old one); empty when the caption names no file or no name could
// be claimed.
std::string ClaimBackupPath(DrawingWindow& window);

// The way out of a program that ends without its user's answer: the backup of the window written
// now and kept for the next start. False when it could not be written.
bool KeepBackupOnTheWayOut(DrawingWindow& window);

// A backup left by a program that ended without its drawing saved: newer than its drawing, or its
// drawing was never saved.
struct KeptBackup {
    std::string backup;  // its path
    std::string drawing; // the drawing's path as its window's caption had it
};
// The backups in folder (DRAW/BACKUP) that no running window holds and that are newer than their
// drawings, by backup name.
std::vector<KeptBackup> KeptBackups(const std::string& folder);

// True when the owner file at path is locked by a running window (of this or another program).
bool OwnerFileHeld(const std::string& path);

// The suffix of the owner files.
inline constexpr const char* kBackupOwnerSuffix = ".LCK";
