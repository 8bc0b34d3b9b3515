#include "platform/base/OwnedFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

OwnedFile Refused(OwnedRefusal refusal, int error)
{
    errno = error;
    return {-1, refusal, error};
}

OwnedRefusal RefusalOf(int error)
{
    if (error == EISDIR || error == ENXIO || error == ENODEV) return OwnedRefusal::NotRegular;
    return error == EACCES || error == EPERM || error == EROFS ? OwnedRefusal::NotPermitted : OwnedRefusal::Failed;
}

} // namespace

OwnedFile OpenOwnedFile(const std::filesystem::path& path, OwnedOpen how, unsigned mode)
{
    // A link removed here may be planted again before the open: each open refuses it anew.
    for (int attempt = 0; attempt < 8; ++attempt) {
        // A device is never opened (opening one may set it going); the open descriptor is checked
        // once more, as the name may change in between.
        struct stat before {};
        if (::lstat(path.c_str(), &before) == 0 && !S_ISREG(before.st_mode) && !S_ISLNK(before.st_mode))
            return Refused(OwnedRefusal::NotRegular, EINVAL);
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC,
                              static_cast<mode_t>(mode));
        if (fd < 0) {
            const int error = errno;
            if (error == EINTR) continue;
            if (error != ELOOP) return Refused(RefusalOf(error), error);
            // A symbolic link at the name: the link goes, the file it names is never touched.
            struct stat named {};
            if (::lstat(path.c_str(), &named) == 0 && S_ISLNK(named.st_mode) && ::unlink(path.c_str()) != 0 &&
                errno != ENOENT)
                return Refused(OwnedRefusal::Link, errno);
            continue;
        }
        struct stat st {};
        if (::fstat(fd, &st) != 0) {
            const int error = errno;
            ::close(fd);
            return Refused(OwnedRefusal::Failed, error);
        }
        if (S_ISREG(st.st_mode) && st.st_nlink == 0) { // removed as it was opened: the name again
            ::close(fd);
            continue;
        }
        if (!S_ISREG(st.st_mode) || st.st_nlink != 1) {
            ::close(fd);
            return Refused(S_ISREG(st.st_mode) ? OwnedRefusal::Link : OwnedRefusal::NotRegular, EINVAL);
        }
        // A regular file waits for the disk as usual.
        if (const int flags = ::fcntl(fd, F_GETFL); flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
        if (how == OwnedOpen::Empty) {
            int cut;
            do
                cut = ::ftruncate(fd, 0);
            while (cut != 0 && errno == EINTR);
            if (cut != 0) {
                const int error = errno;
                ::close(fd);
                return Refused(RefusalOf(error), error);
            }
        }
        return {fd, OwnedRefusal::None, 0};
    }
    return Refused(OwnedRefusal::Link, ELOOP);
}

std::FILE* OpenOwnedStream(const std::filesystem::path& path, OwnedOpen how)
{
    const OwnedFile file = OpenOwnedFile(path, how);
    if (file.fd < 0) return nullptr;
    std::FILE* stream = ::fdopen(file.fd, "r+b");
    if (!stream) {
        const int error = errno;
        ::close(file.fd);
        errno = error;
    }
    return stream;
}
