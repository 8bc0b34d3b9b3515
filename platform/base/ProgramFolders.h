#pragma once
// Where the workstation keeps its files. Every fixed folder lies below one data root:
// $ZRCAD_HOME when set, otherwise the user's data folder ($XDG_DATA_HOME/zrcad, by default
// ~/.local/share/zrcad, the home as UserHome gives it). Each fixed folder has one spelling on disk, all upper case. The settings
// file is $ZRCAD_CONFIG when set, otherwise $XDG_CONFIG_HOME/zrcad/zrcad.ini (by default
// ~/.config/zrcad/zrcad.ini).
//
// The case of a path used for reading or writing is never changed. A name stored in a file (a
// symbol, a title frame, a post) is Shift-JIS with backslashes as separators; it is looked up in
// its folder exactly first and without regard to case when the exact name is absent.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

enum class Folder { Work, Draw, DrawBackup, Dxf, Bmi, Nc, Post, Plotter, Script, Symbol, Title, Mac, Hpgl };

inline constexpr Folder kAllFolders[] = {Folder::Work,   Folder::Draw,    Folder::DrawBackup, Folder::Dxf,
                                         Folder::Bmi,    Folder::Nc,      Folder::Post,       Folder::Plotter,
                                         Folder::Script, Folder::Symbol,  Folder::Title,      Folder::Mac,
                                         Folder::Hpgl};

// The user's home folder: $HOME when set, else the one the user database gives; empty where there
// is none the program may use (none at all, no folder, or a folder another user owns or that the
// group or others may write). The data root, the settings and the file association are never put
// in a folder others may write.
std::filesystem::path UserHome();
// Whether the data root or the settings file lie in the user's home (neither is set otherwise).
bool NeedsHome();
// Where they do and there is no home: the message of a start that stops; empty otherwise.
std::string NoHomeMessage();
// The data root (not created; empty where it lies in the home and there is none).
std::filesystem::path DataRoot();
// The data root as a folder text ending with '/' (the start value of ProgramFolder).
std::string DataRootFolder();
// The settings file (its folder is not created; empty where it lies in the home and there is none).
std::filesystem::path SettingsFilePath();

// The on-disk spelling of a fixed folder relative to the data root: "WORK", "DRAW/BACKUP" ...
const char* FolderName(Folder folder);
// The fixed folder a sub folder text names, whatever its case and separators ("Draw\BackUp\",
// "script", "DRAW/BACKUP/"); nothing when it names none.
std::optional<Folder> FixedFolderByName(std::string_view subFolder);
// The path of a fixed folder below the data root, created (with its parents) when absent.
std::filesystem::path ProgramFolder(Folder folder);
// Creates the folder and its parents when absent; false when it cannot be created.
bool EnsureFolder(const std::filesystem::path& folder);
// One spelling of a folder for every way of naming it ("…/home", "…/home/", a link to it): its
// canonical path as far as it exists, without a trailing separator.
std::filesystem::path CanonicalFolder(const std::filesystem::path& folder);
// Before a file dialog starts in folder: when folder is one of the fixed folders below the data
// root (whatever trailing separators it has), it is created when absent, so that the dialog opens
// there and not in its parent. Any other folder is left alone. True when folder is a fixed folder.
bool EnsureFixedFolder(const std::filesystem::path& folder);

// The entry of folder named name (UTF-8): the exact name when it exists, else the first entry
// whose name equals name without regard to case (ASCII letters and full-width Latin letters),
// else nothing.
std::optional<std::filesystem::path> FindInFolder(const std::filesystem::path& folder, std::string_view name);
// A name as FindInFolder compares names: ASCII and full-width Latin letters in upper case.
std::string FoldNameCase(std::string_view utf8);
// Every entry of folder by its name folded with FoldNameCase (of names that fold alike, the one
// FindInFolder would find); empty when the folder cannot be listed.
std::unordered_map<std::string, std::filesystem::path> ListFolderByFoldedName(const std::filesystem::path& folder);
// How many times this process has listed a folder to find a name without regard to case.
std::uint64_t FolderListingCount();

// Splits a stored Shift-JIS name on backslashes and slashes, character by character (0x5C as
// the trail byte of a two-byte character is no separator). Empty parts are dropped.
std::vector<std::string> SplitStoredName(std::string_view sjisName);
// The file of a stored Shift-JIS name in folder: the parts of the name (converted to UTF-8) are
// looked up one by one below folder, each exactly and then without regard to case; a part not
// found is kept as it stands. A name that carries a drive or an absolute folder (such as
// "C:\ZRCAD\SYMBOL\A.ZRS") is looked up by its last part only; "." and ".." parts are dropped,
// so a stored name never leads out of its folder.
std::filesystem::path ResolveStoredName(const std::filesystem::path& folder, std::string_view sjisName);
// The same with find in place of FindInFolder for each part.
using FolderLookup =
    std::function<std::optional<std::filesystem::path>(const std::filesystem::path& folder, std::string_view name)>;
std::filesystem::path ResolveStoredName(const std::filesystem::path& folder, std::string_view sjisName,
                                        const FolderLookup& find);
