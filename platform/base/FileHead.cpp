/*
 * Opens only regular files. The path is checked with stat, opened non-blocking so that a FIFO
 * swapped in at that name cannot stall the open, then checked again through the descriptor with
 * fstat. ReadFileHead reads through that descriptor up to maxBytes.
 */
#include "platform/base/FileHead.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool IsRegularFile(const std::string& path)
{
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

int OpenRegularFile(const std::string& path)
{
    if (!IsRegularFile(path)) return -1;
    int fd;
    do
        fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    // Reads of a regular file wait for the disk as usual.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

std::optional<std::vector<std::uint8_t>> ReadFileHead(const std::string& path, std::size_t maxBytes)
{
    const int fd = OpenRegularFile(path);
    if (fd < 0) return std::nullopt;
    // A maxBytes of zero skips the loop and yields an empty vector.
    std::vector<std::uint8_t> bytes(maxBytes);
    std::size_t got = 0;
    bool failed = false;
    // read may return fewer bytes than asked, so it is repeated; zero is the end of the file and
    // leaves a shorter head.
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) failed = true;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    // A read error discards any bytes already read.
    if (failed) return std::nullopt;
    bytes.resize(got);
    return bytes;
}
