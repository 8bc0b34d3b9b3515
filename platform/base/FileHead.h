#pragma once
// Opening a file the user named without ever blocking: only a regular file is opened, so a FIFO or
// a device named like a drawing, a post or a script is refused at once (opening a FIFO waits for a
// writer for good; opening a device may set it going).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Opens the regular file at path (links followed) for reading; -1 for anything else. A FIFO, a
// device, a socket or a folder is refused before it is opened, and the open file is checked once
// more (the name may have been changed in between).
int OpenRegularFile(const std::string& path);
// Whether path names a regular file (links followed): the test a reader that opens by a stream
// makes before it opens the file.
bool IsRegularFile(const std::string& path);

// The first maxBytes bytes of the regular file at path (UTF-8), fewer when the file is shorter;
// nothing when it is missing, not a regular file or cannot be read.
std::optional<std::vector<std::uint8_t>> ReadFileHead(const std::string& path, std::size_t maxBytes);
