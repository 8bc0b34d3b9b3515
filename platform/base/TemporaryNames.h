#pragma once
// The names of the files a save keeps beside its target while it works: ".zr<owner>-<n><suffix>"
// (".tmp" for the new contents and the old contents kept, ".pair" for the journal of files
// committed together, ".note" for the note of that journal in the program's WORK folder), short
// whatever the target is called. <owner> is drawn at random once per process (in hexadecimal), so
// that no process of another pid namespace or machine sharing the folder makes the same names;
// <n> counts the names of the process. Whoever makes such a file holds its lock (FileLocks.h) for
// as long as the file is in use: one that nobody holds is abandoned.
#include <filesystem>
#include <string_view>

// A name in target's folder that no other save makes. Where the folder's path and that name
// together exceed the system's path limit (a target whose own path fits, in a folder deep enough),
// the path reaches the folder through a descriptor of it this process keeps open
// ("/proc/self/fd/<n>/<name>"): the same file, for this process only.
std::filesystem::path TemporaryName(const std::filesystem::path& target, std::string_view suffix = ".tmp");
// Whether name is such a name with that suffix.
bool IsTemporaryName(std::string_view name, std::string_view suffix = ".tmp");
// Whether folder holds any file of such a name (".tmp", ".pair" or ".note"): whether a save there
// has anything to repair or remove first.
bool HasTemporaryFiles(const std::filesystem::path& folder);
// The file a symbolic link leads to, through any chain of links, whether that file exists yet or
// not (path itself when it is no link); empty for a link that cannot be read or a chain that loops.
std::filesystem::path LinkedFile(std::filesystem::path path);
// Flushes the directory entry of path's folder.
void SyncFolderOf(const std::filesystem::path& path);
