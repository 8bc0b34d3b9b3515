/*
 * Loads a post from the leading bytes of a file through a scratch record, patches a zero digit
 * count after a load, and writes the encoded record through an atomic file replace.
 */
#include "wirecut/CutPostFile.h"

#include "platform/base/AtomicFile.h"
#include "platform/base/FileHead.h"

CutPostLoad ReadCutPostBytes(std::span<const std::uint8_t> bytes, CutPostRecord& record, bool checkMagic)
{
    if (bytes.size() < kCutPostSize) return CutPostLoad::TooShort;
    // Decoding into a scratch copy means a WrongMagic answer leaves the caller's record, usually
    // the current post, exactly as it was.
    CutPostRecord scratch = DecodeCutPost(bytes.first<kCutPostSize>());
    if (checkMagic && !HasCutPostMagic(scratch)) return CutPostLoad::WrongMagic;
    record = scratch;
    return CutPostLoad::Loaded;
}

CutPostLoad ReadCutPostFile(const std::string& path, CutPostRecord& record, bool checkMagic)
{
    // Asks for at most kCutPostSize bytes; a file that yields fewer is reported as TooShort by
    // ReadCutPostBytes.
    const auto bytes = ReadFileHead(path, kCutPostSize);
    if (!bytes) return CutPostLoad::CannotOpen;
    return ReadCutPostBytes(*bytes, record, checkMagic);
}

void NormaliseLoadedCutPost(CutPostRecord& record)
{
    if (record.ParmFloatRound == 0) record.ParmFloatRound = 3;
}

bool WriteCutPostFile(const std::string& path, const CutPostRecord& record)
{
    const auto bytes = EncodeCutPost(record);
    return WriteFileAtomically(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}
