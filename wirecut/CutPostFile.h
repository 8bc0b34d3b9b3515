#pragma once
// Reading and writing post files (*.CUT) in the folder POST below the data root.
#include "wirecut/CutPostRecord.h"

#include <span>
#include <string>

enum class CutPostLoad {
    Loaded,     // the record holds the file's first 25132 bytes
    CannotOpen, // missing, not a regular file, or unreadable
    TooShort,   // fewer than 25132 bytes
    WrongMagic, // asked for and not there
};

// Reads the first kCutPostSize bytes of bytes into a scratch record that replaces record only when
// the answer is Loaded; checkMagic refuses a record that does not begin with the magic.
CutPostLoad ReadCutPostBytes(std::span<const std::uint8_t> bytes, CutPostRecord& record, bool checkMagic);
// The same for the file at path (UTF-8). A longer file gives its first 25132 bytes.
CutPostLoad ReadCutPostFile(const std::string& path, CutPostRecord& record, bool checkMagic);

// What the post editor's load changes in a loaded post: a digit count of 0 becomes 3.
void NormaliseLoadedCutPost(CutPostRecord& record);

// Writes the record to path through a temporary file in the same folder that replaces the old
// file only when every byte has been written; false when it could not be written (the old file
// is then untouched).
bool WriteCutPostFile(const std::string& path, const CutPostRecord& record);

// The messages of the post files.
inline constexpr const char* kCutPostCannotOpen = "ファイルが開けません。";
inline constexpr const char* kCutPostCannotWrite = "ファイルが開けません";
inline constexpr const char* kCutPostWrongVersion = "ポストのバージョンが異なります。";
