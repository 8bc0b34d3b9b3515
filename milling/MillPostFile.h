#pragma once
// Reading and writing milling post files (*.MIL) in the folder POST below the data root.
#include "milling/MillPostRecord.h"

#include <span>
#include <string>

enum class MillPostLoad {
    Loaded,     // the record holds the file's first 111288 bytes
    CannotOpen, // missing, not a regular file, or unreadable
    TooShort,   // fewer than 111288 bytes
    WrongMagic, // the first 16 bytes are not "ZRMIL POST V4.0" and its NUL
};

// Reads the first kMillPostSize bytes into a scratch record that replaces record only when the
// answer is Loaded. A stored digit count of 0 is left as it is (see NormaliseLoadedMillPost).
MillPostLoad ReadMillPostBytes(std::span<const std::uint8_t> bytes, MillPostRecord& record);
// The same for the file at path (UTF-8). A longer file gives its first 111288 bytes.
MillPostLoad ReadMillPostFile(const std::string& path, MillPostRecord& record);

// What every load of a post changes: a digit count of 0 becomes 3.
void NormaliseLoadedMillPost(MillPostRecord& record);

// The program's load of a post (into TheMillPost() unless another record is given): 1 loaded
// (digit count normalised); -1 when the file cannot be opened ("ファイルが開けません"); 0 when it is
// short or not a post of this version ("バージョンが違います"). The post is replaced only when
// loaded.
int ReadMillPost(const std::string& path, MillPostRecord& post = TheMillPost());

// Writes the record (the program's post unless another is given) to path through a temporary file
// in the same folder that replaces the old file only when every byte has been written; false when
// it could not be written (the old file is then untouched).
bool WriteMillPostFile(const std::string& path, const MillPostRecord& record = TheMillPost());

// The messages of the milling post files.
inline constexpr const char* kMillPostCannotOpen = "ファイルが開けません";
inline constexpr const char* kMillPostWrongVersion = "バージョンが違います";
inline constexpr const char* kMillPostCannotSave = "保存に失敗しました";
