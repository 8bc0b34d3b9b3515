#include "platform/PdfPage.h"

#include "platform/PainterCanvas.h"
#include "platform/PrintPage.h"
#include "platform/base/AtomicFile.h"

#include <QBuffer>
#include <QByteArray>
#include <QPainter>
#include <QPdfWriter>

#include <string_view>

bool WritePdfPage(const std::string& path, int width, int height, const std::function<void(Canvas&)>& draw)
{
    // Made in memory and then written through the atomic writer: a failed save leaves the file as
    // it was.
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setPageLayout(PaperLayout(width, height));
        writer.setResolution(1200);
        QPainter painter;
        if (!painter.begin(&writer)) return false;
        PainterCanvas canvas(painter, width, height);
        draw(canvas);
        if (!painter.end()) return false;
    }
    return WriteFileAtomically(path, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}
