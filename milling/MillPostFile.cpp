/*
 * Reads post files into a record and writes them back. ReadMillPostFile takes the file's head, and
 * ReadMillPostBytes decodes it into a scratch record that is copied out only after the magic
 * check. ReadMillPost turns the outcome into 1, -1 or 0, shows the warning and normalises a loaded
 * digit count. A write encodes the whole record and hands the bytes to WriteFileAtomically.
 */
#include "milling/MillPostFile.h"

#include "core/Messages.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/FileHead.h"

#include <memory>

MillPostLoad ReadMillPostBytes(std::span<const std::uint8_t> bytes, MillPostRecord& record)
{
    // A short file is refused as a whole: one unchecked read would leave a mix of two posts.
    if (bytes.size() < kMillPostSize) return MillPostLoad::TooShort;
    // Decoding into a scratch record leaves record untouched when the magic check fails.
    auto scratch = std::make_unique<MillPostRecord>();
    DecodeMillPost(bytes.first<kMillPostSize>(), *scratch);
    // Only the 16 magic bytes are checked; every other field is taken as decoded.
    if (!HasMillPostMagic(*scratch)) return MillPostLoad::WrongMagic;
    record = *scratch;
    return MillPostLoad::Loaded;
}

MillPostLoad ReadMillPostFile(const std::string& path, MillPostRecord& record)
{
    const auto bytes = ReadFileHead(path, kMillPostSize);
    if (!bytes) return MillPostLoad::CannotOpen;
    return ReadMillPostBytes(*bytes, record);
}

void NormaliseLoadedMillPost(MillPostRecord& record)
{
    // A stored 0 becomes 3; 2, 4 or any other nonzero count stays as it is.
    if (record.FloatRound == 0) record.FloatRound = 3;
}

int ReadMillPost(const std::string& path, MillPostRecord& post)
{
    switch (ReadMillPostFile(path, post)) {
    case MillPostLoad::Loaded:
        NormaliseLoadedMillPost(post);
        return 1;
    case MillPostLoad::CannotOpen:
        ShowWarning(kMillPostCannotOpen);
        return -1;
    // Both failures fall through to the same version warning and answer 0.
    case MillPostLoad::TooShort:
    case MillPostLoad::WrongMagic:
        break;
    }
    ShowWarning(kMillPostWrongVersion);
    return 0;
}

bool WriteMillPostFile(const std::string& path, const MillPostRecord& record)
{
    const auto bytes = EncodeMillPost(record);
    // The encoded array always holds 111288 bytes, viewed as chars for the atomic writer.
    return WriteFileAtomically(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}
