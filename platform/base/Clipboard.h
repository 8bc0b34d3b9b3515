#pragma once
// The clipboard as the system uses it: a bitmap is handed over and stays there for other
// programs. The Qt implementation lives in platform/; a program without a screen and the tests
// keep the bitmap in memory.
#include "platform/base/Bitmap.h"

#include <optional>

class ClipboardService {
public:
    virtual ~ClipboardService() = default;
    // Puts the bitmap on the clipboard in place of what was there; false when it could not.
    virtual bool SetBitmap(const IndexedBitmap& bitmap) = 0;
};

// Keeps the last bitmap in memory.
class MemoryClipboard final : public ClipboardService {
public:
    std::optional<IndexedBitmap> bitmap;
    bool SetBitmap(const IndexedBitmap& b) override
    {
        bitmap = b;
        return true;
    }
};

// The clipboard in force: a MemoryClipboard of its own until the program or a test installs
// another.
ClipboardService& Clipboard();
// Installs c (not owned); nullptr restores the memory default.
void SetClipboard(ClipboardService* c);
