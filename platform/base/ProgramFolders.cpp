/*
 * Decides where the program's files live. The data root and the settings file come from
 * environment variables, falling back to a home folder that this user or root must own and that
 * the group and others may not write. Fixed folders have one upper-case name each below that root.
 * Names are looked up in a folder exactly first, then by comparing ASCII and full-width Latin
 * letters without case. Stored Shift-JIS names are split on separators and resolved part by part
 * this way. A relaxed atomic counter tallies the folder listings these lookups make.
 */
#include "platform/base/ProgramFolders.h"

#include "platform/base/Sjis.h"

#include <atomic>
#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {
struct FolderEntry {
    Folder folder;
    const char* name;
};
// FolderName, FixedFolderByName and EnsureFixedFolder all search this single table. A Folder
// without a row gets the empty name, so ProgramFolder would return the data root itself.
constexpr FolderEntry kFolders[] = {
    {Folder::Work, "WORK"},       {Folder::Draw, "DRAW"},     {Folder::DrawBackup, "DRAW/BACKUP"},
    {Folder::Dxf, "DXF"},         {Folder::Bmi, "BMI"},       {Folder::Nc, "NC"},
    {Folder::Post, "POST"},       {Folder::Plotter, "PLOTTER"}, {Folder::Script, "SCRIPT"},
    {Folder::Symbol, "SYMBOL"},   {Folder::Title, "TITLE"},   {Folder::Mac, "MAC"},
    {Folder::Hpgl, "HPGL"},
};

std::string Env(const char* name)
{
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

// Only a to z change. Every byte of a multibyte UTF-8 character is 0x80 or above, so it passes
// unchanged.
char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Only a tally read by FolderListingCount, so relaxed ordering is enough.
std::atomic<std::uint64_t> folderListings{0};

} // namespace

// ASCII letters and full-width Latin letters (U+FF21..U+FF3A, U+FF41..U+FF5A) folded to upper
// case; other characters unchanged.
std::string FoldNameCase(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        // U+FF41..U+FF5A is EF BD 81..EF BD 9A; U+FF21..U+FF3A is EF BC A1..EF BC BA.
        if (c == 0xEF && i + 2 < utf8.size() && static_cast<unsigned char>(utf8[i + 1]) == 0xBD) {
            unsigned char t = static_cast<unsigned char>(utf8[i + 2]);
            if (t >= 0x81 && t <= 0x9A) {
                out += '\xEF';
                out += '\xBC';
                // The lower-case range maps onto the upper-case one, so EF BD 81 (U+FF41) becomes
                // EF BC A1 (U+FF21) and 9A becomes BA.
                out += static_cast<char>(t - 0x81 + 0xA1);
                i += 2;
                continue;
            }
        }
        out += AsciiUpper(static_cast<char>(c));
    }
    return out;
}

fs::path UserHome()
{
    std::string home = Env("HOME");
    if (home.empty()) {
        // The user database's, as the system's own programs find it.
        long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
        // sysconf returns -1 when it gives no limit, and 16384 bytes is used then.
        std::vector<char> buffer(static_cast<std::size_t>(size > 0 ? size : 16384));
        struct passwd entry {}, *found = nullptr;
        if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
            home = found->pw_dir;
    }
    // A relative home is treated like no home at all.
    if (home.empty() || home.front() != '/') return {};
    // A home another user owns, or one others may write (a shared folder such as /tmp), would let
    // them place files and links where this user's data root, settings and association go.
    struct stat st {};
    // Mode bits 0022 are the group and other write bits, and any one of them refuses the folder.
    if (::stat(home.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || (st.st_mode & 0022) != 0 ||
        (st.st_uid != ::getuid() && st.st_uid != 0))
        return {};
    return fs::path(home);
}

bool NeedsHome()
{
    const std::string root = Env("ZRCAD_HOME"), data = Env("XDG_DATA_HOME"), file = Env("ZRCAD_CONFIG"),
                      config = Env("XDG_CONFIG_HOME");
    // ZRCAD_HOME counts in any form, but XDG_DATA_HOME counts only when absolute. This matches the
    // choices DataRoot and SettingsFilePath make.
    const bool rootSet = !root.empty() || (!data.empty() && fs::path(data).is_absolute());
    const bool settingsSet = !file.empty() || (!config.empty() && fs::path(config).is_absolute());
    return !rootSet || !settingsSet;
}

std::string NoHomeMessage()
{
    // The message is empty when no home is needed or a usable one exists.
    if (!NeedsHome() || !UserHome().empty()) return {};
    return "ホームフォルダーがありません（または他のユーザーが書き込めるフォルダーです）。データフォルダーと設定を"
           "置けないため終了します。\nHOME: " + Env("HOME");
}

fs::path DataRoot()
{
    const std::string root = Env("ZRCAD_HOME");
    if (!root.empty()) return fs::path(root);
    std::string data = Env("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is ignored and the home is used instead.
    if (!data.empty() && fs::path(data).is_absolute()) return fs::path(data) / "zrcad";
    const fs::path home = UserHome();
    return home.empty() ? fs::path() : home / ".local" / "share" / "zrcad";
}

fs::path CanonicalFolder(const fs::path& folder)
{
    std::error_code ec;
    // Resolves links as far as the path exists. On an error, only the lexical form is used.
    fs::path canonical = fs::weakly_canonical(folder, ec);
    if (ec) canonical = folder.lexically_normal();
    // Drops a trailing separator: "/a/b/" has an empty filename and becomes "/a/b". "/" has no
    // relative path, so it stays.
    if (!canonical.has_filename() && canonical.has_relative_path()) canonical = canonical.parent_path();
    return canonical;
}

std::string DataRootFolder()
{
    std::string root = DataRoot().string();
    if (root.empty() || root.back() != '/') root += '/';
    return root;
}

fs::path SettingsFilePath()
{
    std::string file = Env("ZRCAD_CONFIG");
    if (!file.empty()) return fs::path(file);
    std::string config = Env("XDG_CONFIG_HOME");
    if (!config.empty() && fs::path(config).is_absolute()) return fs::path(config) / "zrcad" / "zrcad.ini";
    const fs::path home = UserHome();
    return home.empty() ? fs::path() : home / ".config" / "zrcad" / "zrcad.ini";
}

const char* FolderName(Folder folder)
{
    for (const auto& f : kFolders)
        if (f.folder == folder) return f.name;
    return "";
}

std::optional<Folder> FixedFolderByName(std::string_view subFolder)
{
    std::string norm;
    for (char c : subFolder) {
        if (c == '\\') c = '/';
        // "\Draw\\BackUp\" becomes "DRAW/BACKUP/" here and "DRAW/BACKUP" after the loop below.
        // Only ASCII letters are folded, not full-width ones.
        if (c == '/' && (norm.empty() || norm.back() == '/')) continue; // leading or doubled
        norm += AsciiUpper(c);
    }
    while (!norm.empty() && norm.back() == '/') norm.pop_back();
    for (const auto& f : kFolders)
        if (norm == f.name) return f.folder;
    return std::nullopt;
}

bool EnsureFolder(const fs::path& folder)
{
    std::error_code ec;
    // Errors go into ec instead of exceptions. Success is judged by is_directory afterwards, so a
    // folder made at the same moment by someone else still counts.
    if (fs::is_directory(folder, ec)) return true;
    fs::create_directories(folder, ec);
    return fs::is_directory(folder, ec);
}

namespace {
// The folder as an absolute path without "." and ".." parts and without a trailing separator.
fs::path PlainFolder(const fs::path& folder)
{
    std::error_code ec;
    fs::path p = fs::absolute(folder, ec).lexically_normal();
    if (p.filename().empty() && p.has_relative_path()) p = p.parent_path();
    return p;
}
} // namespace

bool EnsureFixedFolder(const fs::path& folder)
{
    if (folder.empty()) return false;
    // Both paths are made absolute and compared lexically, without resolving links, so a link that
    // leads to a fixed folder does not match.
    const fs::path wanted = PlainFolder(folder);
    const fs::path root = PlainFolder(DataRoot());
    for (const auto& f : kFolders) {
        const fs::path fixed = root / f.name;
        if (wanted != fixed) continue;
        // The result of creating the folder does not change the return value.
        EnsureFolder(fixed);
        return true;
    }
    return false;
}

fs::path ProgramFolder(Folder folder)
{
    fs::path p = DataRoot() / FolderName(folder);
    // The path is returned whether or not the folder could be created.
    EnsureFolder(p);
    return p;
}

std::optional<fs::path> FindInFolder(const fs::path& folder, std::string_view name)
{
    if (name.empty()) return std::nullopt;
    std::error_code ec;
    fs::path exact = folder / fs::path(std::string(name));
    // Trying the exact name first avoids listing the folder. An error from exists counts as
    // absent.
    if (fs::exists(exact, ec)) return exact;
    std::string want = FoldNameCase(name);
    fs::directory_iterator it(folder, ec), end;
    if (ec) return std::nullopt;
    folderListings.fetch_add(1, std::memory_order_relaxed);
    for (; it != end; it.increment(ec)) {
        if (ec) break;
        // The first match in the order the file system lists entries wins.
        if (FoldNameCase(it->path().filename().string()) == want) return it->path();
    }
    return std::nullopt;
}

std::unordered_map<std::string, fs::path> ListFolderByFoldedName(const fs::path& folder)
{
    std::unordered_map<std::string, fs::path> entries;
    std::error_code ec;
    fs::directory_iterator it(folder, ec), end;
    if (ec) return entries;
    folderListings.fetch_add(1, std::memory_order_relaxed);
    for (; it != end; it.increment(ec)) {
        if (ec) break;
        // emplace never overwrites, so of names that fold alike the earliest listed keeps the key.
        entries.emplace(FoldNameCase(it->path().filename().string()), it->path()); // the first stays
    }
    return entries;
}

std::uint64_t FolderListingCount() { return folderListings.load(std::memory_order_relaxed); }

std::vector<std::string> SplitStoredName(std::string_view sjisName)
{
    std::vector<std::string> parts;
    std::string part;
    for (std::size_t i = 0; i < sjisName.size(); ++i) {
        char c = sjisName[i];
        // A lead byte takes the next byte with it, so a 0x5C trail byte is not a separator. A lead
        // byte at the very end is copied alone.
        if (IsSjisLead(c) && i + 1 < sjisName.size()) {
            part += c;
            part += sjisName[++i];
            continue;
        }
        if (c == '\\' || c == '/') {
            // Empty parts are dropped, so "\\A\\\\B" gives {"A","B"}.
            if (!part.empty()) parts.push_back(part);
            part.clear();
            continue;
        }
        part += c;
    }
    if (!part.empty()) parts.push_back(part);
    return parts;
}

fs::path ResolveStoredName(const fs::path& folder, std::string_view sjisName)
{
    return ResolveStoredName(folder, sjisName, &FindInFolder);
}

fs::path ResolveStoredName(const fs::path& folder, std::string_view sjisName, const FolderLookup& find)
{
    std::vector<std::string> parts = SplitStoredName(sjisName);
    bool absolute = !sjisName.empty() && (sjisName.front() == '\\' || sjisName.front() == '/');
    if (!parts.empty() && parts.front().size() == 2 && parts.front()[1] == ':') absolute = true; // drive
    // "C:\ZRCAD\SYMBOL\A.ZRS" splits into {"C:","ZRCAD","SYMBOL","A.ZRS"} and keeps only
    // {"A.ZRS"}.
    if (absolute && !parts.empty()) parts.erase(parts.begin(), parts.end() - 1);
    fs::path p = folder;
    for (const auto& sp : parts) {
        std::string name = SjisToUtf8(sp);
        // The check is made after conversion to UTF-8.
        if (name == "." || name == "..") continue; // a stored name never leaves its folder
        auto found = find(p, name);
        // A part that is not found is appended as written. With FindInFolder, the later parts
        // below a missing folder are then not found either, so they stay as written too.
        p = found ? *found : p / name;
    }
    return p;
}
