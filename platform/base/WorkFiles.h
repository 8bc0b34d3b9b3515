#pragma once
// The work files of one running program in the WORK folder below the data root (the NC lines of
// a CAM job, the track file, the coreless passes, the plot and print files, the undo journal ...).
// Work files hold one program's state: two programs on one data root (a second workstation, a
// headless tool beside the workstation, programs in other containers or on other machines sharing
// the root) must never write into each other's.
//
// Every claim and work file is a file the program owns (OwnedFile.h): a link at its name is never
// followed. A claim file this program cannot open or lock (another user's, of a mode that keeps
// it out, no regular file) is another program's claim: the next number is tried, and such a file
// is never removed. Where no claim can be had at all, the program has none: WorkFilePath gives
// nothing, and the program's start says that it has no work files.
//
// The first program to claim a WORK folder holds its "ZRCAD.LCK" for as long as it runs and uses
// the files' own names: WORK/NCDATA.OUT. A program that finds that claim held takes the first free
// numbered claim, "ZRCAD.<n>.LCK" (n = 1, 2, ...), and works in files of that number:
// WORK/NCDATA.<n>.OUT. A claim file is made only where none stands, complete at once, and names
// the program that made it (ClaimOwner.h): host, boot of its system, process. While the program
// runs it also holds the claim's lock (FileLocks.h), which the system releases however it ends.
// A claim is taken over only when its program has ended as this program can judge it: a claim of
// this machine whose lock nobody holds, or one this host made before it last started; a claim of
// another host stays while that program may run, whatever the locks show (a share may keep no
// locks, or locks each machine sees alone), so two machines never share a number. A program lets
// go of its claim at its end (its numbered files go too); the files of a number whose claim is
// free are removed when a program takes that number or claims the folder. A number whose print
// file a print program still reads is not taken.
#include <filesystem>
#include <string>
#include <string_view>

// The path of the work file name ("NCDATA.OUT") of this program in the WORK folder below the
// data root (created when absent; the folder is claimed at the first call).
std::filesystem::path WorkFilePath(std::string_view name);
// The same in the given WORK folder: the program's start passes the one below its data root.
// Empty when the program can hold no claim there (a file system that keeps no locks and no name
// of its own can be made).
std::filesystem::path WorkFilePath(const std::filesystem::path& workFolder, std::string_view name);

// The name of this program's own file of name ("DEDIZAZ.GL") in the data root's other folders (the
// print program's plot file in HPGL): name while the program holds the WORK folder's claim, else
// the name with its number; empty when it has none.
std::string OwnWorkFileName(std::string_view name);

// The temporary store of elements in WORK, shared by every program of the data root: no work file
// of any one program.
inline constexpr const char* kSharedStoreFileName = "WORP.ZR4";

// The print program's file in the HPGL folder beside WORK: DEDIZAZ.<n>.GL of a numbered program
// goes with the program's other files (at its end, or at the next claim of its number), but never
// while a print program started on it still runs: the print program holds the file's lock for as
// long as it runs (HoldForStartedProgram).
inline constexpr const char* kPrintFileName = "DEDIZAZ.GL";
// A descriptor of the file the program owns at path, holding its lock, that the next program
// started inherits (and with it the lock, for as long as that program runs); -1 when none can be
// had. The caller closes it once the program has started.
int HoldForStartedProgram(const std::filesystem::path& path);

// Claims workFolder for this program unless it is the folder claimed already (a folder claimed
// before is released) and removes the files of ended programs there. True when this program holds
// the claim and uses the files' own names.
bool ClaimWorkFolder(const std::filesystem::path& workFolder);
// The number of this program's work files in the claimed folder: 0 for the files' own names, -1
// when it has none.
long WorkFileNumber();
// Gives up the claim and removes this program's own numbered files (the end of the program, a
// reset of the program's state); another program's files are never touched.
void ReleaseWorkFolder();

// A file name with a number before its extension: ("UNDO.DAT", 42) -> "UNDO.42.DAT".
std::string NumberedWorkFileName(std::string_view name, long number);
// The number of such a name; 0 for any other name.
long NumberOfWorkFileName(std::string_view name);
// Removes the numbered files (NumberedWorkFileName) in folder whose number's claim nobody holds.
void RemoveAbandonedWorkFiles(const std::filesystem::path& folder);
