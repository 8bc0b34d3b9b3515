#pragma once
// The file history of the main window: exactly ten paths, place 0 the most recent, an empty text
// for a place not yet filled. It lives in the settings section "History" (File_0 .. File_9)
// between runs: read when the main window is created, written when it is destroyed.
#include <array>
#include <string>

class SettingsStore;

inline constexpr int kHistoryPlaces = 10;
inline constexpr const char* kHistorySection = "History";

class FileHistory {
public:
    std::array<std::string, kHistoryPlaces> Places{};

    // Moves path, expanded to a full path, to place 0: from its place when it is already there
    // (exact comparison, case matters), otherwise the path in place 9 drops out. An empty path
    // changes nothing. Returns the full path.
    std::string Add(const std::string& path);

    // Reads File_0 .. File_9 (a missing value is an empty place).
    void Load(const SettingsStore& store);
    // Writes File_0 .. File_9 (empty places as empty texts); the caller flushes.
    void Save(SettingsStore& store) const;

    // The value name of place n: "File_" + n.
    static std::string Key(int n);
    // The caption of history item n: "&", the digit, a blank and the path, with every '&' of the
    // path doubled so that it shows as it is.
    static std::string MenuCaption(int n, const std::string& path);
};

// The full form of a path: made absolute against the working folder and normalised ("a/./b",
// "a/x/../b" become "a/b"); symbolic links are kept.
std::string FullPath(const std::string& path);
