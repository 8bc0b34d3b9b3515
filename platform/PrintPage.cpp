/*
 * Turns a page size in 0.1 mm into a Qt page layout with no margins, and renders a page through
 * PainterCanvas into a two-colour IndexedBitmap.
 */
#include "platform/PrintPage.h"

#include "platform/PainterCanvas.h"

#include <QImage>
#include <QMarginsF>
#include <QPageSize>
#include <QPainter>
#include <QSizeF>

#include <algorithm>
#include <cmath>

QPageLayout PaperLayout(int width, int height)
{
    // The sheet as a portrait size (a standard one where it is one), turned by the orientation.
    const double shortSide = std::min(width, height) / 10.0, longSide = std::max(width, height) / 10.0;
    // FuzzyMatch takes a size near a standard paper as that paper: 2970 × 2100 gives 210 × 297 mm,
    // turned landscape.
    const QPageSize size(QSizeF(shortSide, longSide), QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch);
    return QPageLayout(size, width > height ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                       QPageLayout::Millimeter);
}

IndexedBitmap PaperBitmap(int width, int height, int dotsPerInch, const std::function<void(Canvas&)>& draw)
{
    const double pixelsPerUnit = dotsPerInch / 254.0;
    // At 300 dpi a 2100-unit width gives ceil(2480.3) = 2481 pixels; each side is at least 1.
    QImage image(std::max(1, static_cast<int>(std::ceil(width * pixelsPerUnit))),
                 std::max(1, static_cast<int>(std::ceil(height * pixelsPerUnit))), QImage::Format_RGB32);
    // 300 dpi / 0.0254 gives 11811 dots per metre.
    const int dotsPerMetre = static_cast<int>(std::lround(dotsPerInch / 0.0254));
    image.setDotsPerMeterX(dotsPerMetre);
    image.setDotsPerMeterY(dotsPerMetre);
    // Areas never drawn become white bits.
    image.fill(Qt::white);
    {
        // The painter ends at the close of this block, before the pixels are read.
        QPainter painter(&image);
        PainterCanvas canvas(painter, width, height);
        draw(canvas);
    }
    IndexedBitmap bitmap;
    bitmap.width = image.width();
    bitmap.height = image.height();
    bitmap.bitsPerPixel = 1;
    bitmap.palette = {Rgb{0, 0, 0}, Rgb{255, 255, 255}};
    bitmap.pixels.reserve(static_cast<std::size_t>(bitmap.width) * static_cast<std::size_t>(bitmap.height));
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        // Index 0 is black and 1 is white; a gray level below 128 becomes black.
        for (int x = 0; x < image.width(); ++x) bitmap.pixels.push_back(qGray(row[x]) < 128 ? 0 : 1);
    }
    return bitmap;
}
