#include "platform/ImageCanvas.h"

#include "platform/PainterCanvas.h"
#include "platform/QtText.h"
#include "platform/base/FontNames.h"
#include "platform/base/SegmentClip.h"
#include "platform/base/Sjis.h"

#include <QFontMetrics>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <span>
#include <utility>
#include <vector>

namespace {

// Coordinates farther than this beyond the image are pulled in before Qt sees them: the raster
// engine works in fixed point and the drawers may hand over saturated pixel values.
constexpr double kGuard = 4096.0;
// Boxes, polygon vertices and text positions are clamped this far beyond the image instead.
constexpr double kBoxGuard = 65536.0;
// A whole turn in QPainter's sixteenths of a degree.
constexpr int kWholeTurn16 = 360 * 16;
// Whole ellipses up to this box size are stamped; at most this many stamps are kept.
constexpr int kStampBox = 40;
constexpr std::size_t kMaxStamps = 512;

QColor ToQColor(Rgb c) { return QColor(c.r, c.g, c.b); }

// Clips the segment to the guard rectangle; false when nothing of it is left.
bool ClipToGuard(double& x1, double& y1, double& x2, double& y2, double w, double h)
{
    const double xmin = -kGuard, ymin = -kGuard, xmax = w + kGuard, ymax = h + kGuard;
    if (x1 >= xmin && x1 <= xmax && y1 >= ymin && y1 <= ymax && x2 >= xmin && x2 <= xmax && y2 >= ymin &&
        y2 <= ymax)
        return true;
    double t0 = 0.0, t1 = 1.0;
    if (!ClipSegmentToBox(x1, y1, x2, y2, xmin, ymin, xmax, ymax, t0, t1)) return false;
    const double dx = x2 - x1, dy = y2 - y1;
    const double nx1 = x1 + t0 * dx, ny1 = y1 + t0 * dy, nx2 = x1 + t1 * dx, ny2 = y1 + t1 * dy;
    x1 = nx1;
    y1 = ny1;
    x2 = nx2;
    y2 = ny2;
    return true;
}

// The pen of the canvas: cosmetic (one width at any scale), flat ends, its dash patterns in pixels.
QPen CosmeticPen(const QColor& colour, PenStyle style, int width)
{
    QPen pen(colour);
    pen.setCosmetic(true);
    pen.setWidth(width <= 1 ? 0 : width);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    switch (style) {
    case PenStyle::Dash: pen.setDashPattern({18, 6}); break;
    case PenStyle::Dot: pen.setDashPattern({3, 3}); break;
    case PenStyle::DashDot: pen.setDashPattern({9, 6, 3, 6}); break;
    case PenStyle::DashDotDot: pen.setDashPattern({9, 3, 3, 3, 3, 3}); break;
    default: break;
    }
    return pen;
}

QPainter::CompositionMode CompositionFor(PenMode mode)
{
    switch (mode) {
    case PenMode::Xor: return QPainter::RasterOp_SourceXorDestination;
    case PenMode::NotXor: return QPainter::RasterOp_NotSourceXorDestination;
    default: return QPainter::CompositionMode_SourceOver;
    }
}

// One pixel written in a pen mode, as the raster operations of QPainter combine them.
template <PenMode Mode>
inline void Plot(std::uint32_t* p, std::uint32_t colour)
{
    if constexpr (Mode == PenMode::Copy)
        *p = colour | 0xFF000000u;
    else if constexpr (Mode == PenMode::Xor)
        *p = ((*p ^ colour) & 0x00FFFFFFu) | 0xFF000000u;
    else
        *p = (~(*p ^ colour) & 0x00FFFFFFu) | 0xFF000000u;
}

// A solid one-pixel line from (x, y) up to but not including (ex, ey), both ends inside the
// image: the Bresenham walk of the general case, without its per-pixel tests.
template <PenMode Mode>
void SolidLine(std::uint32_t* bits, qsizetype stride, int x, int y, int ex, int ey, std::uint32_t colour)
{
    const int dx = std::abs(ex - x), dy = -std::abs(ey - y);
    const int sx = x < ex ? 1 : -1, sy = y < ey ? 1 : -1;
    int err = dx + dy;
    while (x != ex || y != ey) {
        Plot<Mode>(bits + y * stride + x, colour);
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

int Guarded(int v, int size)
{
    const double lo = -kBoxGuard, hi = size + kBoxGuard;
    return static_cast<int>(std::clamp(static_cast<double>(v), lo, hi));
}

} // namespace

ImageCanvas::ImageCanvas(int width, int height, Rgb background)
    : owned_(std::make_unique<QImage>(std::max(width, 1), std::max(height, 1), QImage::Format_RGB32)),
      image_(owned_.get()), width_(image_->width()), height_(image_->height()), clipRight_(width_),
      clipBottom_(height_), stride_(image_->bytesPerLine() / 4)
{
    owned_->fill(ToQColor(background));
}

ImageCanvas::ImageCanvas(QImage* target)
    : image_(target), width_(image_->width()), height_(image_->height()), clipRight_(width_), clipBottom_(height_),
      stride_(image_->bytesPerLine() / 4)
{
}

std::uint32_t* ImageCanvas::Bits()
{
    // Taken again after every Flush: the image may have been copied meanwhile, and a copy shares
    // its pixels until one of them is written (QImage::bits detaches).
    if (!bits_) bits_ = reinterpret_cast<std::uint32_t*>(image_->bits());
    return bits_;
}

ImageCanvas::~ImageCanvas() { Flush(); }

const QImage& ImageCanvas::Image()
{
    Flush();
    return *image_;
}

Rgb ImageCanvas::Pixel(int x, int y)
{
    Flush();
    if (x < 0 || y < 0 || x >= image_->width() || y >= image_->height()) return {};
    QRgb c = image_->pixel(x, y);
    return {static_cast<std::uint8_t>(qRed(c)), static_cast<std::uint8_t>(qGreen(c)),
            static_cast<std::uint8_t>(qBlue(c))};
}

PixelImage ImageCanvas::CopyPixels(int left, int top, int right, int bottom)
{
    Flush();
    PixelImage out;
    left = std::max(left, 0), top = std::max(top, 0);
    right = std::min(right, image_->width()), bottom = std::min(bottom, image_->height());
    if (right <= left || bottom <= top) return out;
    out.width = right - left;
    out.height = bottom - top;
    out.pixels.reserve(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height));
    const bool rgb32 = image_->format() == QImage::Format_RGB32;
    for (int y = top; y < bottom; ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(image_->constScanLine(y));
        for (int x = left; x < right; ++x) {
            const QRgb c = rgb32 ? row[x] : image_->pixel(x, y);
            out.pixels.push_back(
                {static_cast<std::uint8_t>(qRed(c)), static_cast<std::uint8_t>(qGreen(c)), static_cast<std::uint8_t>(qBlue(c))});
        }
    }
    return out;
}

void ImageCanvas::Flush()
{
    if (painter_.isActive()) painter_.end();
    bits_ = nullptr;
}

void ImageCanvas::SetClip(int left, int top, int right, int bottom)
{
    clipLeft_ = std::clamp(left, 0, width_);
    clipTop_ = std::clamp(top, 0, height_);
    clipRight_ = std::clamp(right, clipLeft_, width_);
    clipBottom_ = std::clamp(bottom, clipTop_, height_);
    if (painter_.isActive())
        painter_.setClipRect(QRect(clipLeft_, clipTop_, clipRight_ - clipLeft_, clipBottom_ - clipTop_));
}

void ImageCanvas::ClearClip()
{
    clipLeft_ = clipTop_ = 0;
    clipRight_ = width_;
    clipBottom_ = height_;
    if (painter_.isActive()) painter_.setClipping(false);
}

int ImageCanvas::Width() const { return image_->width(); }
int ImageCanvas::Height() const { return image_->height(); }

QPainter& ImageCanvas::Painter()
{
    if (!painter_.isActive()) {
        painter_.begin(image_);
        painter_.setRenderHint(QPainter::Antialiasing, false);
        if (Clipped()) painter_.setClipRect(QRect(clipLeft_, clipTop_, clipRight_ - clipLeft_, clipBottom_ - clipTop_));
        penDirty_ = true;
    }
    if (penDirty_) ApplyPen();
    return painter_;
}

void ImageCanvas::ApplyPen()
{
    penDirty_ = false;
    if (penStyle_ == PenStyle::Null)
        painter_.setPen(Qt::NoPen);
    else
        painter_.setPen(CosmeticPen(ToQColor(penColour_), penStyle_, penWidth_));
    painter_.setBrush(brushSolid_ ? QBrush(ToQColor(brushColour_)) : QBrush(Qt::NoBrush));
    painter_.setCompositionMode(CompositionFor(mode_));
}

void ImageCanvas::SetPen(Rgb colour, PenStyle style, int width)
{
    width = std::max(width, 1);
    stylePhase_ = 0;
    if (colour == penColour_ && style == penStyle_ && width == penWidth_) return;
    penColour_ = colour;
    penStyle_ = style;
    penWidth_ = width;
    penDirty_ = true;
}

void ImageCanvas::SetPenMode(PenMode mode)
{
    if (mode == mode_) return;
    mode_ = mode;
    penDirty_ = true;
}

void ImageCanvas::SetBrush(Rgb colour, bool solid)
{
    brushColour_ = colour;
    brushSolid_ = solid;
    penDirty_ = true;
}

void ImageCanvas::MoveTo(int x, int y)
{
    pos_ = {x, y};
    stylePhase_ = 0;
}

namespace {

// The dash patterns of the pen styles: runs of pixels, on first, the same at every scale.
std::span<const int> StylePattern(PenStyle style)
{
    static constexpr int dash[] = {18, 6};
    static constexpr int dot[] = {3, 3};
    static constexpr int dashDot[] = {9, 6, 3, 6};
    static constexpr int dashDotDot[] = {9, 3, 3, 3, 3, 3};
    switch (style) {
    case PenStyle::Dash: return dash;
    case PenStyle::Dot: return dot;
    case PenStyle::DashDot: return dashDot;
    case PenStyle::DashDotDot: return dashDotDot;
    default: return {};
    }
}

} // namespace

// Lines are rasterised here rather than by QPainter, so that they follow the canvas's rule
// exactly: the start pixel is drawn, the end pixel is not, whatever the direction (QPainter leaves
// out the pixel of the smaller coordinate). That keeps Xor and NotXor figures made of many
// segments exact, since no pixel of a joint is drawn twice. The pixels are written straight into
// the image, with the painter left open for the primitives that need it.
void ImageCanvas::DrawSegment(int x1, int y1, int x2, int y2)
{
    if (penStyle_ == PenStyle::Null) return;
    if (x1 == x2 && y1 == y2) return; // the start pixel is the end pixel: nothing, the pattern stays
    const int w = width_, h = height_;
    const int cl = clipLeft_, ct = clipTop_, cr = clipRight_, cb = clipBottom_;
    const qsizetype stride = stride_;
    const std::uint32_t colour = qRgb(penColour_.r, penColour_.g, penColour_.b) & 0x00FFFFFFu;
    auto inside = [](int v, int from, int to) { return static_cast<unsigned>(v - from) < static_cast<unsigned>(to - from); };
    if (penStyle_ == PenStyle::Solid && penWidth_ == 1 && inside(x1, cl, cr) && inside(x2, cl, cr) && inside(y1, ct, cb) &&
        inside(y2, ct, cb)) {
        std::uint32_t* bits = Bits();
        switch (mode_) {
        case PenMode::Copy: SolidLine<PenMode::Copy>(bits, stride, x1, y1, x2, y2, colour); break;
        case PenMode::Xor: SolidLine<PenMode::Xor>(bits, stride, x1, y1, x2, y2, colour); break;
        case PenMode::NotXor: SolidLine<PenMode::NotXor>(bits, stride, x1, y1, x2, y2, colour); break;
        }
        return;
    }

    double ax = x1, ay = y1, bx = x2, by = y2;
    if (!ClipToGuard(ax, ay, bx, by, w, h)) return;
    std::uint32_t* bits = Bits();
    const std::span<const int> pattern = StylePattern(penStyle_);
    int period = 0;
    for (int run : pattern) period += run;

    long long x = static_cast<long long>(std::trunc(ax)), y = static_cast<long long>(std::trunc(ay));
    const long long ex = static_cast<long long>(std::trunc(bx)), ey = static_cast<long long>(std::trunc(by));
    const long long dx = std::llabs(ex - x), dy = -std::llabs(ey - y);
    const int sx = x < ex ? 1 : -1, sy = y < ey ? 1 : -1;
    const bool steep = -dy > dx;
    long long err = dx + dy;

    auto plot = [&](long long px, long long py) {
        if (px < cl || py < ct || px >= cr || py >= cb) return;
        std::uint32_t* p = bits + py * stride + px;
        switch (mode_) {
        case PenMode::Copy: Plot<PenMode::Copy>(p, colour); break;
        case PenMode::Xor: Plot<PenMode::Xor>(p, colour); break;
        case PenMode::NotXor: Plot<PenMode::NotXor>(p, colour); break;
        }
    };
    while (x != ex || y != ey) {
        bool on = true;
        if (period > 0) {
            int phase = stylePhase_ % period;
            for (std::size_t i = 0; i < pattern.size(); ++i) {
                if (phase < pattern[i]) {
                    on = (i % 2) == 0;
                    break;
                }
                phase -= pattern[i];
            }
            stylePhase_ = (stylePhase_ + 1) % period;
        }
        if (on) {
            plot(x, y);
            // A two-pixel pen adds the neighbour across the line's main direction.
            if (penWidth_ >= 2) steep ? plot(x + 1, y) : plot(x, y + 1);
        }
        const long long e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

void ImageCanvas::LineTo(int x, int y)
{
    if (x != pos_.x || y != pos_.y) DrawSegment(pos_.x, pos_.y, x, y);
    pos_ = {x, y};
}

// A solid one-pixel pen takes the steps here: the lines wholly inside the image go straight to the
// pixels, the others through DrawSegment, whose clipping keeps them exact.
template <PenMode Mode>
void ImageCanvas::DrawSolidSteps(const PenStep* steps, int count)
{
    const std::uint32_t colour = qRgb(penColour_.r, penColour_.g, penColour_.b) & 0x00FFFFFFu;
    const int cl = clipLeft_, ct = clipTop_;
    const unsigned w = static_cast<unsigned>(clipRight_ - cl), h = static_cast<unsigned>(clipBottom_ - ct);
    std::uint32_t* bits = nullptr;
    CanvasPoint pos = pos_;
    bool moved = false;
    for (int i = 0; i < count; ++i) {
        const PenStep& s = steps[i];
        if (s.draw && (s.x != pos.x || s.y != pos.y)) {
            if (static_cast<unsigned>(pos.x - cl) < w && static_cast<unsigned>(s.x - cl) < w &&
                static_cast<unsigned>(pos.y - ct) < h && static_cast<unsigned>(s.y - ct) < h) {
                if (!bits) bits = Bits();
                // A step to a neighbouring pixel sets only its start pixel (most steps of small
                // curves and texts).
                if (std::max(std::abs(s.x - pos.x), std::abs(s.y - pos.y)) == 1)
                    Plot<Mode>(bits + pos.y * stride_ + pos.x, colour);
                else
                    SolidLine<Mode>(bits, stride_, pos.x, pos.y, s.x, s.y, colour);
            } else {
                DrawSegment(pos.x, pos.y, s.x, s.y);
            }
        }
        moved = moved || !s.draw;
        pos = {s.x, s.y};
    }
    pos_ = pos;
    if (moved) stylePhase_ = 0;
}

void ImageCanvas::DrawSteps(const PenStep* steps, int count)
{
    if (!steps || count <= 0) return;
    if (penStyle_ != PenStyle::Solid || penWidth_ != 1) {
        Canvas::DrawSteps(steps, count);
        return;
    }
    switch (mode_) {
    case PenMode::Copy: DrawSolidSteps<PenMode::Copy>(steps, count); break;
    case PenMode::Xor: DrawSolidSteps<PenMode::Xor>(steps, count); break;
    case PenMode::NotXor: DrawSolidSteps<PenMode::NotXor>(steps, count); break;
    }
}

void ImageCanvas::Polyline(const CanvasPoint* points, int count)
{
    if (!points || count < 2) return;
    for (int i = 1; i < count; ++i) DrawSegment(points[i - 1].x, points[i - 1].y, points[i].x, points[i].y);
}

void ImageCanvas::Polygon(const CanvasPoint* points, int count)
{
    if (!points || count < 2) return;
    std::vector<QPoint> pts;
    pts.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        pts.emplace_back(Guarded(points[i].x, image_->width()), Guarded(points[i].y, image_->height()));
    Painter().drawPolygon(pts.data(), count);
}

namespace {

// A canvas box: the figure covers left .. right - 1 and top .. bottom - 1, whichever way round
// the corners were given.
QRectF CanvasBox(int left, int top, int right, int bottom, int width, int height)
{
    double l = Guarded(left, width), r = Guarded(right, width);
    double t = Guarded(top, height), b = Guarded(bottom, height);
    if (l > r) std::swap(l, r);
    if (t > b) std::swap(t, b);
    return QRectF(l, t, std::max(r - l - 1.0, 0.0), std::max(b - t - 1.0, 0.0));
}

} // namespace

void ImageCanvas::Arc(int left, int top, int right, int bottom, int x3, int y3, int x4, int y4)
{
    // Counter-clockwise on the screen from the ray towards (x3, y3) to the ray towards (x4, y4).
    const double cx = (static_cast<double>(left) + right) / 2.0, cy = (static_cast<double>(top) + bottom) / 2.0;
    const double a3 = std::atan2(-(y3 - cy), x3 - cx) * 180.0 / M_PI;
    const double a4 = std::atan2(-(y4 - cy), x4 - cx) * 180.0 / M_PI;
    double span = a4 - a3;
    while (span <= 0.0) span += 360.0;
    if (span > 360.0) span = 360.0;
    const QRectF box = CanvasBox(left, top, right, bottom, image_->width(), image_->height());
    const int start16 = static_cast<int>(std::lround(a3 * 16.0));
    const int span16 = static_cast<int>(std::lround(span * 16.0));
    if (span16 == kWholeTurn16 && StampEllipseArc(box, start16)) return;
    Painter().drawArc(box, start16, span16);
}

bool ImageCanvas::StampEllipseArc(const QRectF& box, int startAngle16)
{
    if (penStyle_ == PenStyle::Null) return true; // QPainter draws nothing with no pen
    // Small boxes only, wholly inside the image (and its clip) with room for the pen: there
    // QPainter's pixels do not depend on where the box lies.
    const int l = static_cast<int>(box.left()), t = static_cast<int>(box.top());
    const int bw = static_cast<int>(box.width()), bh = static_cast<int>(box.height());
    const int margin = 2 + penWidth_;
    if (bw > kStampBox || bh > kStampBox || penWidth_ > 8 || l < clipLeft_ + margin || t < clipTop_ + margin ||
        l + bw + margin >= clipRight_ || t + bh + margin >= clipBottom_)
        return false;
    const bool parity = mode_ != PenMode::Copy;
    const std::uint64_t key = static_cast<std::uint64_t>(bw) | static_cast<std::uint64_t>(bh) << 8 |
                              static_cast<std::uint64_t>(startAngle16 + 8 * kWholeTurn16) << 16 |
                              static_cast<std::uint64_t>(penStyle_) << 40 | static_cast<std::uint64_t>(penWidth_) << 44 |
                              static_cast<std::uint64_t>(parity) << 52;
    const Stamp& stamp = StampFor(key, box, startAngle16);
    const qsizetype stride = stride_;
    std::uint32_t* origin = Bits() + static_cast<qsizetype>(t) * stride + l;
    const std::uint32_t colour = qRgb(penColour_.r, penColour_.g, penColour_.b) & 0x00FFFFFFu;
    for (std::size_t i = 0; i < stamp.x.size(); ++i) {
        std::uint32_t* p = origin + stamp.y[i] * stride + stamp.x[i];
        switch (mode_) {
        case PenMode::Copy: Plot<PenMode::Copy>(p, colour); break;
        case PenMode::Xor: Plot<PenMode::Xor>(p, colour); break;
        case PenMode::NotXor: Plot<PenMode::NotXor>(p, colour); break;
        }
    }
    return true;
}

const ImageCanvas::Stamp& ImageCanvas::StampFor(std::uint64_t key, const QRectF& box, int startAngle16)
{
    if (auto it = stamps_.find(key); it != stamps_.end()) return it->second;
    if (stamps_.size() >= kMaxStamps) stamps_.clear();
    // The ellipse drawn by QPainter, in white on black, with the pen in force; in the inverting
    // modes by exclusive-or, so that a pixel QPainter sets twice cancels out as it does on the
    // image.
    const int pad = 4 + penWidth_;
    QImage mask(static_cast<int>(box.width()) + 2 * pad + 1, static_cast<int>(box.height()) + 2 * pad + 1,
                QImage::Format_RGB32);
    mask.fill(Qt::black);
    {
        QPainter p(&mask);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(CosmeticPen(Qt::white, penStyle_, penWidth_));
        p.setBrush(Qt::NoBrush);
        p.setCompositionMode(mode_ == PenMode::Copy ? QPainter::CompositionMode_SourceOver
                                                    : QPainter::RasterOp_SourceXorDestination);
        p.drawArc(QRectF(pad, pad, box.width(), box.height()), startAngle16, kWholeTurn16);
    }
    Stamp stamp;
    for (int y = 0; y < mask.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(mask.constScanLine(y));
        for (int x = 0; x < mask.width(); ++x) {
            if ((row[x] & 0x00FFFFFFu) == 0) continue;
            stamp.x.push_back(static_cast<std::int16_t>(x - pad));
            stamp.y.push_back(static_cast<std::int16_t>(y - pad));
        }
    }
    return stamps_.emplace(key, std::move(stamp)).first->second;
}

void ImageCanvas::Ellipse(int left, int top, int right, int bottom)
{
    Painter().drawEllipse(CanvasBox(left, top, right, bottom, image_->width(), image_->height()));
}

void ImageCanvas::Rectangle(int left, int top, int right, int bottom)
{
    Painter().drawRect(CanvasBox(left, top, right, bottom, image_->width(), image_->height()));
}

void ImageCanvas::FillRect(int left, int top, int right, int bottom, Rgb colour)
{
    const int l = Guarded(left, image_->width()), t = Guarded(top, image_->height());
    const int r = Guarded(right, image_->width()), b = Guarded(bottom, image_->height());
    if (r <= l || b <= t) return;
    QPainter& p = Painter();
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.fillRect(QRect(l, t, r - l, b - t), ToQColor(colour));
    penDirty_ = true;
}

void ImageCanvas::SetPixel(int x, int y, Rgb colour)
{
    if (x < clipLeft_ || y < clipTop_ || x >= clipRight_ || y >= clipBottom_) return;
    Plot<PenMode::Copy>(Bits() + static_cast<qsizetype>(y) * stride_ + x,
                        qRgb(colour.r, colour.g, colour.b));
}

QString ImageCanvas::FontFamilyFor(const std::string& face) { return ToQString(InstalledFontFamily(face)); }

void ImageCanvas::SetFont(const std::string& face, int heightPixels, Rgb colour)
{
    font_ = QFont(FontFamilyFor(face));
    font_.setPixelSize(std::max(heightPixels, 1));
    font_.setStyleStrategy(QFont::NoAntialias);
    fontColour_ = colour;
}

void ImageCanvas::TextOut(int x, int y, const std::string& textSjis)
{
    if (textSjis.empty()) return;
    QPainter& p = Painter();
    // Text ignores the pen mode and leaves the background as it is.
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.setFont(font_);
    p.setPen(ToQColor(fontColour_));
    const QFontMetrics fm(font_);
    p.drawText(QPoint(Guarded(x, image_->width()), Guarded(y, image_->height()) + fm.ascent()), SjisToQString(textSjis));
    penDirty_ = true;
}

int ImageCanvas::TextWidth(const std::string& textSjis)
{
    const QFontMetrics fm(font_);
    return fm.horizontalAdvance(SjisToQString(textSjis));
}

void ImageCanvas::TextOutRotated(int x, int y, int escapement, TextAnchor anchor, bool italic,
                                 const std::string& textSjis)
{
    if (textSjis.empty()) return;
    DrawRotatedText(Painter(), font_, ToQColor(fontColour_), Guarded(x, image_->width()), Guarded(y, image_->height()),
                    SjisToQString(textSjis), escapement, anchor, italic);
    penDirty_ = true;
}
