#include "platform/PictureFile.h"

#include <QImageReader>
#include <QString>

std::optional<std::pair<int, int>> PictureSize(const std::string& path)
{
    QImageReader reader(QString::fromStdString(path));
    if (!reader.canRead()) return std::nullopt;
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty()) return std::nullopt;
    return std::pair{size.width(), size.height()};
}
