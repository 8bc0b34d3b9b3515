#include "platform/PdfPage.h"

#include "platform/PainterCanvas.h"
#include "platform/PrintPage.h"

#include <QPainter>
#include <QPdfWriter>

bool WritePdfPage(const std::string& path, int width, int height, const std::function<void(Canvas&)>& draw)
{
    QPdfWriter writer(QString::fromStdString(path));
    writer.setPageLayout(PaperLayout(width, height));
    writer.setResolution(1200);
    QPainter painter;
    if (!painter.begin(&writer)) return false;
    PainterCanvas canvas(painter, width, height);
    draw(canvas);
    return painter.end();
}
