#pragma once
// Reading the beginning of a stored file (a post, a short header) without ever blocking: only a
// regular file is read, so a FIFO or a device named like one is refused at once.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The first maxBytes bytes of the regular file at path (UTF-8), fewer when the file is shorter;
// nothing when it is missing, not a regular file or cannot be read.
std::optional<std::vector<std::uint8_t>> ReadFileHead(const std::string& path, std::size_t maxBytes);
