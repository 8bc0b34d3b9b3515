#pragma once
// Picture files as the platform's picture loader reads them (the formats Qt's image readers
// know: BMP, PNG, JPEG, ICO, ...). A picture is opened by its path's own bytes (a folder whose
// name is not UTF-8 is found) and only when it is a regular file: a FIFO or a device named like a
// picture is refused at once, as a file that cannot be read.
#include <QImage>

#include <optional>
#include <string>
#include <utility>

// The width and height in pixels of the picture in path (the file system's bytes); nothing when
// the file cannot be read as a picture.
std::optional<std::pair<int, int>> PictureSize(const std::string& path);
// The picture in path (the file system's bytes); a null image when it cannot be read as one.
QImage ReadPicture(const std::string& path);
