/*
 * Keeps a most-recent-first list of full paths and mirrors it to and from a settings store, one
 * value per place.
 */
#include "app/FileHistory.h"

#include "platform/base/SettingsStore.h"

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

std::string FullPath(const std::string& path)
{
    if (path.empty()) return path;
    std::error_code ec;
    fs::path full = fs::absolute(fs::path(path), ec);
    // A path that cannot be made absolute falls back to the given text, still normalised.
    if (ec) full = fs::path(path);
    return full.lexically_normal().string();
}

std::string FileHistory::Add(const std::string& path)
{
    if (path.empty()) return path;
    const std::string full = FullPath(path);
    auto found = std::find(Places.begin(), Places.end(), full);
    // With A..J filled and a new K added, the rotate brings J to the front and K overwrites it,
    // giving K, A..I; a path found at place 3 shifts places 0..2 down by one.
    if (found == Places.end()) found = Places.end() - 1; // the oldest place drops out
    std::rotate(Places.begin(), found, found + 1);
    Places[0] = full;
    return full;
}

void FileHistory::Load(const SettingsStore& store)
{
    for (int n = 0; n < kHistoryPlaces; ++n)
        Places[static_cast<std::size_t>(n)] = store.ReadText(kHistorySection, Key(n)).value_or(std::string());
}

void FileHistory::Save(SettingsStore& store) const
{
    for (int n = 0; n < kHistoryPlaces; ++n) store.WriteText(kHistorySection, Key(n), Places[static_cast<std::size_t>(n)]);
}

std::string FileHistory::Key(int n) { return "File_" + std::to_string(n); }

std::string FileHistory::MenuCaption(int n, const std::string& path)
{
    std::string caption = "&" + std::to_string(n) + " ";
    for (char c : path) {
        if (c == '&') caption += '&';
        caption += c;
    }
    return caption;
}
