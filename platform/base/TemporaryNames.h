#pragma once
// The names of the files a save keeps beside its target while it works: ".zr<process>-<n><suffix>"
// (".tmp" for the new contents and the old contents kept, ".pair" for the journal of files
// committed together, ".note" for the note of that journal in the program's WORK folder), short
// whatever the target is called, and how those of a process that has ended are recognised.
#include <filesystem>
#include <string_view>
#include <sys/types.h>

// A name in target's folder that no other save of this process uses.
std::filesystem::path TemporaryName(const std::filesystem::path& target, std::string_view suffix = ".tmp");
// The process a name ".zr<process>-<n><suffix>" names; 0 for any other name.
pid_t ProcessOfTemporaryName(std::string_view name, std::string_view suffix = ".tmp");
// Whether the process pid (of the file's name) has ended (on this machine) and nobody holds the
// file's lock, which its process holds for as long as it uses the file (so a file of another
// machine's process in a shared folder is left alone). A file that is no regular file, that is
// another user's or that this user may not read and write never counts. fd receives the file, open and locked, when it has
// ended; the caller closes it.
bool LeftByEndedProcess(const std::filesystem::path& path, pid_t pid, int& fd);
// Flushes the directory entry of path's folder.
void SyncFolderOf(const std::filesystem::path& path);
