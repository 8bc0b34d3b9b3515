#pragma once
// File names as the file system gives them. A name is a string of bytes; most are UTF-8, but
// drawings copied from older Japanese systems carry Shift-JIS names. Such a name must reach the
// file system again byte for byte, so paths are carried in QStrings without loss: UTF-8 is
// decoded, and every byte that is not part of valid UTF-8 is kept as the lone surrogate
// U+DC80 .. U+DCFF (no valid text holds one). Only these functions turn such a QString back into
// bytes; what a person reads is made by TextForDisplay.
#include <QString>

#include <string>
#include <string_view>

// Bytes of a path -> the lossless QString form, and back.
QString PathToQString(std::string_view bytes);
std::string PathFromQString(const QString& path);

// A text that may hold file names, as a person reads it: valid UTF-8 as it is, and a run of bytes
// that is not UTF-8 read as Shift-JIS (CP932), up to the next ASCII character.
QString TextForDisplay(std::string_view bytes);

// The path a file dialog chose or a person typed, as the file system's bytes. Qt lists a folder
// with names it decoded as UTF-8, so a name that is not UTF-8 reaches the dialog with U+FFFD in
// place of its bytes, and the program's lists show such a name read as Shift-JIS: each part of the
// path that does not exist as it stands is matched with the folder's entry that is not UTF-8 and
// is shown either way under that name (when exactly one is). Parts found neither way (a new
// file's name) stay as typed.
std::string PathFromDialog(const QString& chosen);
