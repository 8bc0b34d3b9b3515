/*
 * Implements the Canvas drawing calls on a QPainter the caller already began, in units of 0.1 mm.
 * The constructor sets the painter's scale once. The pen is kept in fields and rebuilt on the
 * painter only when it changes. The brush is only stored, and each filled shape sets it on the
 * painter and clears it again afterwards. Text calls save and restore the painter, so the font
 * colour never replaces the drawing pen. MoveTo and LineTo share the pen position in pos_.
 */
#include "platform/PainterCanvas.h"

#include "platform/ImageCanvas.h"
#include "platform/QtText.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

QColor ToPainterColor(Rgb c) { return QColor(c.r, c.g, c.b); }

QRectF Box(int left, int top, int right, int bottom)
{
    return QRectF(QPointF(std::min(left, right), std::min(top, bottom)),
                  QPointF(std::max(left, right), std::max(top, bottom)));
}

} // namespace

PainterCanvas::PainterCanvas(QPainter& painter, int width, int height)
    : painter_(painter), width_(width), height_(height)
{
    const QPaintDevice* device = painter_.device();
    // One inch is 254 units, so at 1200 dpi sx = 1200 / 254 ≈ 4.72 device pixels per unit, and a
    // 2100-unit (210 mm) page spans about 9921 pixels; with no device the scale stays 1:1.
    const double sx = device ? device->logicalDpiX() / 254.0 : 1.0;
    const double sy = device ? device->logicalDpiY() / 254.0 : 1.0;
    painter_.setTransform(QTransform::fromScale(sx, sy));
    painter_.setRenderHint(QPainter::Antialiasing, false);
    painter_.setBrush(Qt::NoBrush);
    // Puts the default pen (solid, width 1) on the painter, so drawing before any SetPen matches
    // PenColour, GetPenStyle and PenWidth.
    ApplyPen();
}

void PainterCanvas::ApplyPen()
{
    if (penStyle_ == PenStyle::Null) {
        painter_.setPen(Qt::NoPen);
        return;
    }
    QPen pen(ToPainterColor(penColour_));
    // The width is in units through the transform: width 3 draws 0.3 mm.
    pen.setWidthF(std::max(penWidth_, 1));
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    switch (penStyle_) {
    case PenStyle::Dash: pen.setStyle(Qt::DashLine); break;
    case PenStyle::Dot: pen.setStyle(Qt::DotLine); break;
    case PenStyle::DashDot: pen.setStyle(Qt::DashDotLine); break;
    case PenStyle::DashDotDot: pen.setStyle(Qt::DashDotDotLine); break;
    // Solid and any other style keep QPen's solid line.
    default: break;
    }
    painter_.setPen(pen);
}

void PainterCanvas::SetPen(Rgb colour, PenStyle style, int width)
{
    // Clamping before the comparison makes width 0 and width 1 the same pen, so the repeated call
    // returns early without rebuilding the QPen.
    width = std::max(width, 1);
    if (colour == penColour_ && style == penStyle_ && width == penWidth_) return;
    penColour_ = colour;
    penStyle_ = style;
    penWidth_ = width;
    ApplyPen();
}

void PainterCanvas::SetBrush(Rgb colour, bool solid)
{
    brushColour_ = colour;
    brushSolid_ = solid;
}

void PainterCanvas::LineTo(int x, int y)
{
    // A zero-length segment is not drawn, but the position still moves.
    if (x != pos_.x || y != pos_.y) painter_.drawLine(QPointF(pos_.x, pos_.y), QPointF(x, y));
    pos_ = {x, y};
}

void PainterCanvas::Polyline(const CanvasPoint* points, int count)
{
    // Fewer than two points draws nothing; count is taken as the length of points.
    if (!points || count < 2) return;
    std::vector<QPointF> pts;
    for (int i = 0; i < count; ++i) pts.emplace_back(points[i].x, points[i].y);
    painter_.drawPolyline(pts.data(), count);
}

void PainterCanvas::Polygon(const CanvasPoint* points, int count)
{
    if (!points || count < 2) return;
    std::vector<QPointF> pts;
    for (int i = 0; i < count; ++i) pts.emplace_back(points[i].x, points[i].y);
    painter_.setBrush(brushSolid_ ? QBrush(ToPainterColor(brushColour_)) : QBrush(Qt::NoBrush));
    painter_.drawPolygon(pts.data(), count);
    // Clearing the brush keeps the painter unfilled for lines and text until the next filled
    // shape.
    painter_.setBrush(Qt::NoBrush);
}

void PainterCanvas::Arc(int left, int top, int right, int bottom, int x3, int y3, int x4, int y4)
{
    const double cx = (static_cast<double>(left) + right) / 2.0, cy = (static_cast<double>(top) + bottom) / 2.0;
    // Canvas y grows downward while Qt angles run counter-clockwise from 3 o'clock, so dy is
    // negated. For box 0,0,100,100 with start (100,50) and end (50,0): a3 = 0° and a4 = 90°,
    // giving a quarter arc over the top.
    const double a3 = std::atan2(-(y3 - cy), x3 - cx) * 180.0 / M_PI;
    const double a4 = std::atan2(-(y4 - cy), x4 - cx) * 180.0 / M_PI;
    double span = a4 - a3;
    while (span <= 0.0) span += 360.0;
    // Qt takes angles in sixteenths of a degree, so the 90° example becomes 1440.
    painter_.drawArc(Box(left, top, right, bottom), static_cast<int>(std::lround(a3 * 16.0)),
                     static_cast<int>(std::lround(std::min(span, 360.0) * 16.0)));
}

void PainterCanvas::Ellipse(int left, int top, int right, int bottom)
{
    painter_.setBrush(brushSolid_ ? QBrush(ToPainterColor(brushColour_)) : QBrush(Qt::NoBrush));
    painter_.drawEllipse(Box(left, top, right, bottom));
    painter_.setBrush(Qt::NoBrush);
}

void PainterCanvas::Rectangle(int left, int top, int right, int bottom)
{
    painter_.setBrush(brushSolid_ ? QBrush(ToPainterColor(brushColour_)) : QBrush(Qt::NoBrush));
    painter_.drawRect(Box(left, top, right, bottom));
    painter_.setBrush(Qt::NoBrush);
}

void PainterCanvas::FillRect(int left, int top, int right, int bottom, Rgb colour)
{
    painter_.fillRect(Box(left, top, right, bottom), ToPainterColor(colour));
}

// Fills one unit (0.1 mm square), not one device pixel.
void PainterCanvas::SetPixel(int x, int y, Rgb colour) { painter_.fillRect(QRectF(x, y, 1, 1), ToPainterColor(colour)); }

void PainterCanvas::SetFont(const std::string& face, int heightPixels, Rgb colour)
{
    font_ = QFont(ImageCanvas::FontFamilyFor(face));
    // Through the transform the pixel size is in units, so 35 means 3.5 mm; it is at least 1.
    font_.setPixelSize(std::max(heightPixels, 1));
    fontColour_ = colour;
}

void PainterCanvas::TextOut(int x, int y, const std::string& textSjis)
{
    if (textSjis.empty()) return;
    painter_.save();
    painter_.setFont(font_);
    painter_.setPen(ToPainterColor(fontColour_));
    // Adding the ascent makes y the top of the text cell rather than its base line.
    painter_.drawText(QPointF(x, y + QFontMetricsF(font_, painter_.device()).ascent()), SjisToQString(textSjis));
    painter_.restore();
}

int PainterCanvas::TextWidth(const std::string& textSjis)
{
    // Rounded to whole units.
    return static_cast<int>(std::lround(QFontMetricsF(font_, painter_.device()).horizontalAdvance(SjisToQString(textSjis))));
}

void PainterCanvas::TextOutRotated(int x, int y, int escapement, TextAnchor anchor, bool italic,
                                   const std::string& textSjis)
{
    if (textSjis.empty()) return;
    DrawRotatedText(painter_, font_, ToPainterColor(fontColour_), x, y, SjisToQString(textSjis), escapement, anchor, italic);
}

void DrawRotatedText(QPainter& painter, const QFont& font, const QColor& colour, double x, double y,
                     const QString& text, int escapement, TextAnchor anchor, bool italic)
{
    QFont f(font);
    f.setItalic(italic);
    painter.save();
    // Set explicitly because the painter handed in may carry another composition mode; restore
    // puts it back.
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setFont(f);
    painter.setPen(colour);
    painter.setBrush(Qt::NoBrush);
    painter.translate(x, y);
    // Qt's rotate turns clockwise on a y-down surface, so the sign is flipped. Escapement 900
    // becomes -90°, and the text reads upward.
    painter.rotate(-escapement / 10.0);
    // Qt writes from the base line; the cell reaches the ascent above it and the descent below.
    const QFontMetricsF metrics(f, painter.device());
    // CellTopLeft puts the base line one ascent below the point and CellBottomLeft one descent
    // above it; any other anchor writes the base line through the point.
    const double baseLine = anchor == TextAnchor::CellTopLeft      ? metrics.ascent()
                            : anchor == TextAnchor::CellBottomLeft ? -metrics.descent()
                                                                   : 0.0;
    painter.drawText(QPointF(0.0, baseLine), text);
    painter.restore();
}
