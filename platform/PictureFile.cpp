#include "platform/PictureFile.h"

#include "platform/base/FileHead.h"

#include <QFile>
#include <QImageReader>

#include <unistd.h>

namespace {

// Runs read on a reader of the regular file at path; false when it is not one or cannot be opened.
template <typename Read>
bool WithPictureReader(const std::string& path, Read&& read)
{
    const int fd = OpenRegularFile(path);
    if (fd < 0) return false;
    {
        QFile file;
        if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) {
            ::close(fd);
            return false;
        }
        QImageReader reader(&file);
        read(reader);
    }
    ::close(fd);
    return true;
}

} // namespace

std::optional<std::pair<int, int>> PictureSize(const std::string& path)
{
    std::optional<std::pair<int, int>> result;
    WithPictureReader(path, [&](QImageReader& reader) {
        if (!reader.canRead()) return;
        const QSize size = reader.size();
        if (size.isValid() && !size.isEmpty()) result = std::pair{size.width(), size.height()};
    });
    return result;
}

QImage ReadPicture(const std::string& path)
{
    QImage image;
    WithPictureReader(path, [&](QImageReader& reader) { image = reader.read(); });
    return image;
}
