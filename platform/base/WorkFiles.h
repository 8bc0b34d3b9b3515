#pragma once
// The work files of one running program in the WORK folder below the data root (the NC lines of
// a CAM job, the track file, the coreless passes, the plot file ...). Work files hold one
// program's state: two programs on one data root (a second workstation, a headless tool beside
// the workstation) must never write into each other's.
//
// The first program to claim a WORK folder holds a lock on its "ZRCAD.LCK" for as long as it
// runs (the system releases it when the program ends, however it ends) and uses the files' own
// names: WORK/NCDATA.OUT. A program that finds the claim held by another works in files of its
// own, named with its process number before the extension: WORK/NCDATA.<process>.OUT. Such files
// left behind by a program that has ended are removed when the folder is next claimed.
#include <filesystem>
#include <string_view>

// The path of the work file name ("NCDATA.OUT") of this program in the WORK folder below the
// data root (created when absent; the folder is claimed at the first call).
std::filesystem::path WorkFilePath(std::string_view name);
// The same in the given WORK folder: the program's start passes the one below its data root.
std::filesystem::path WorkFilePath(const std::filesystem::path& workFolder, std::string_view name);

// Claims workFolder for this program unless it is the folder claimed already (a folder claimed
// before is released) and removes the files of ended programs there. True when this program holds
// the claim and uses the files' own names.
bool ClaimWorkFolder(const std::filesystem::path& workFolder);
// Gives up the claim and removes this program's own files (the end of the program, a reset of the
// program's state).
void ReleaseWorkFolder();

// A file name with a process number before its extension: ("UNDO.DAT", 42) -> "UNDO.42.DAT".
std::string ProcessWorkFileName(std::string_view name, long pid);
// The process number of such a name; 0 for any other name.
long ProcessOfWorkFileName(std::string_view name);
// Removes the files named for a process (ProcessWorkFileName) in folder whose process has ended
// and whose lock nobody holds.
void RemoveAbandonedWorkFiles(const std::filesystem::path& folder);
