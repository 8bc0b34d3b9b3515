#pragma once
// Picture files as the platform's picture loader reads them (the formats Qt's image readers
// know: BMP, PNG, JPEG, ICO, ...).
#include <optional>
#include <string>
#include <utility>

// The width and height in pixels of the picture in path (UTF-8); nothing when the file cannot be
// read as a picture.
std::optional<std::pair<int, int>> PictureSize(const std::string& path);
