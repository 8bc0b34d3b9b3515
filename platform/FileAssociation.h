#pragma once
// The *.DG4 file association of the desktop: a MIME type for drawings ("application/x-zrcad-dg4",
// files named *.dg4 in any case, or starting with "ZRDRAW V4") and a desktop entry that opens
// such files with the program. Both are written below the user's data folder ($XDG_DATA_HOME, by
// default ~/.local/share): applications/zrcad.desktop and mime/packages/zrcad-dg4.xml. A file is
// rewritten only when its text differs, through a temporary file renamed over it; when either
// changed, the desktop's caches are refreshed with update-mime-database and
// update-desktop-database if those programs are installed (started through the user services,
// never through a shell).
#include <filesystem>
#include <string>

inline constexpr const char* kDrawingMimeType = "application/x-zrcad-dg4";
inline constexpr const char* kDrawingTypeName = "ZrCad32 Ver4.0 図面";

struct AssociationFiles {
    std::filesystem::path dataHome;    // the user's data folder; empty (and the others too) without a home
    std::filesystem::path desktopFile; // applications/zrcad.desktop
    std::filesystem::path mimeFile;    // mime/packages/zrcad-dg4.xml
};
AssociationFiles AssociationPaths();

// The argument as a desktop entry's Exec line needs it: in double quotes, with the characters
// ", `, $ and backslash escaped by a backslash, every backslash then doubled for the entry's
// string syntax, and % written as %%. Nothing when the argument holds a control character.
bool DesktopExecQuote(const std::string& argument, std::string& quoted);

// The texts of the two files for the program at programPath (UTF-8); the desktop entry is empty
// when the path cannot be quoted.
std::string DesktopEntryText(const std::string& programPath);
std::string MimeTypeText();

enum class AssociationResult { Unchanged, Written, Failed };
// Writes both files when they differ; a failure leaves the old files as they were.
AssociationResult RegisterDrawingAssociation(const std::string& programPath);
