#pragma once
// The post files of the folder POST below the data root, shared by the wire-cut and milling posts:
// listing them for a start dialog, choosing one for an editor, and the editors' questions.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The post files of a folder: regular files whose names end in extension (".cut", ".mil") in any
// case, sorted by name.
std::vector<std::string> PostFilesIn(const std::filesystem::path& folder, std::string_view extension);

// Asks for a post file in POST with the save chooser, so that a name that does not exist yet may
// be given; defaultExt ("CUT", "MIL") is added to a name without an extension. Nothing when
// cancelled.
std::optional<std::string> ChoosePostFile(const char* filter, const char* defaultExt);

bool PostFileExists(const std::string& path);

// A Yes/No question box; true for Yes.
bool ConfirmedYes(const std::string& question);

// The name of the post file a job runs with as its NC header shows it: the typed name (UTF-8) in
// Shift-JIS with a-z upper-cased, cut to 64 bytes on a character boundary.
std::string JobPostName(std::string_view typedName);
