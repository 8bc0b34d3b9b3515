#pragma once
// The yardstick of the screen benchmarks: a plain loop of QPainter::drawLine on the image the
// drawing is drawn on, with as many lines as the drawing has elements. Short lines (8 x 3 pixels)
// stepped over the whole image, one cosmetic black pen, no antialiasing: the least a program must
// spend to put that many figures on the screen through the toolkit.
#include <QImage>
#include <QPainter>
#include <QPen>

#include <chrono>

namespace bench {

inline double DrawLineLoopSeconds(QImage& image, int lines)
{
    const auto t0 = std::chrono::steady_clock::now();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    QPen pen(Qt::black);
    pen.setCosmetic(true);
    pen.setWidth(0);
    p.setPen(pen);
    const int w = image.width() - 10, h = image.height() - 5;
    int x = 0, y = 0;
    for (int i = 0; i < lines; ++i) {
        p.drawLine(x, y, x + 8, y + 3);
        x += 11;
        if (x >= w) {
            x -= w;
            y += 3;
            if (y >= h) y -= h;
        }
    }
    p.end();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

inline double SecondsSince(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

} // namespace bench
