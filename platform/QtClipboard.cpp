/*
 * Converts IndexedBitmaps to indexed QImages, used both for PNG files written through the atomic
 * writer and for the system clipboard.
 */
#include "platform/QtClipboard.h"

#include "platform/base/AtomicFile.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>

QImage ToQImage(const IndexedBitmap& b)
{
    if (b.width <= 0 || b.height <= 0) return {};
    // A one-bit bitmap becomes Mono; any other depth fits an 8-bit index.
    QImage image(b.width, b.height, b.bitsPerPixel == 1 ? QImage::Format_Mono : QImage::Format_Indexed8);
    QList<QRgb> table;
    for (const Rgb c : b.palette) table.push_back(qRgb(c.r, c.g, c.b));
    image.setColorTable(table);
    for (int y = 0; y < b.height; ++y)
        for (int x = 0; x < b.width; ++x) image.setPixel(x, y, b.At(x, y));
    return image;
}

bool SaveBitmapPng(const IndexedBitmap& bitmap, const std::filesystem::path& path)
{
    const QImage image = ToQImage(bitmap);
    // An empty bitmap gives a null image, so nothing is written.
    if (image.isNull()) return false;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG")) return false;
    return WriteFileAtomically(path, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

bool QtClipboard::SetBitmap(const IndexedBitmap& bitmap)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    const QImage image = ToQImage(bitmap);
    // Fails when there is no clipboard or the bitmap is empty.
    if (!clipboard || image.isNull()) return false;
    clipboard->setImage(image);
    return true;
}
