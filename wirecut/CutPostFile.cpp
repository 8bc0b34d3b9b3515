#include "wirecut/CutPostFile.h"

#include "platform/base/AtomicFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

CutPostLoad ReadCutPostBytes(std::span<const std::uint8_t> bytes, CutPostRecord& record, bool checkMagic)
{
    if (bytes.size() < kCutPostSize) return CutPostLoad::TooShort;
    CutPostRecord scratch = DecodeCutPost(bytes.first<kCutPostSize>());
    if (checkMagic && !HasCutPostMagic(scratch)) return CutPostLoad::WrongMagic;
    record = scratch;
    return CutPostLoad::Loaded;
}

CutPostLoad ReadCutPostFile(const std::string& path, CutPostRecord& record, bool checkMagic)
{
    // Only a regular file is read: a FIFO or a device named like a post never blocks the program.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return CutPostLoad::CannotOpen;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return CutPostLoad::CannotOpen;
    }
    std::vector<std::uint8_t> bytes(kCutPostSize);
    std::size_t got = 0;
    bool failed = false;
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) failed = true;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    if (failed) return CutPostLoad::CannotOpen;
    bytes.resize(got);
    return ReadCutPostBytes(bytes, record, checkMagic);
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
