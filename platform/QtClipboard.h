#pragma once
// The system clipboard through Qt, and the bitmaps of the system as Qt images. Qt has no 4-bit
// format: a 16-colour bitmap becomes an 8-bit indexed image with its 16-colour table, a
// black-and-white one a 1-bit image.
#include "platform/base/Clipboard.h"

#include <QImage>

#include <filesystem>

QImage ToQImage(const IndexedBitmap& bitmap);

// The bitmap as a PNG file, written atomically; false on failure.
bool SaveBitmapPng(const IndexedBitmap& bitmap, const std::filesystem::path& path);

class QtClipboard final : public ClipboardService {
public:
    bool SetBitmap(const IndexedBitmap& bitmap) override;
};
