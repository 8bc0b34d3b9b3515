#pragma once
// The Canvas over QPainter on a QImage: the drawing window's backing image, the off-screen work
// image of the page redraw and the images of the drawer tests. Pixels follow the rules of Canvas:
// LineTo draws its start pixel and leaves out its end pixel, boxes leave out their right and
// bottom edges, arcs run counter-clockwise on the screen, Xor and NotXor combine pen and image
// bits.
//
// Lines, pixels and small whole ellipses (the dot of a point, small circles) are written straight
// into the image's pixels; everything else goes through one QPainter that stays open across a run
// of primitives. A small whole ellipse is drawn once by QPainter into a stamp of the pixels it
// sets, kept per box size, start angle and pen, and then stamped: the same pixels QPainter sets.
#include "platform/base/Canvas.h"

#include <QFont>
#include <QImage>
#include <QPainter>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

class ImageCanvas final : public Canvas {
public:
    // A canvas with its own image of the given size, filled with the background colour.
    ImageCanvas(int width, int height, Rgb background = {255, 255, 255});
    // A canvas that paints into a 32-bit image the caller owns and keeps alive (not resized
    // meanwhile). The caller reads or copies the image only after Flush.
    explicit ImageCanvas(QImage* target);
    ~ImageCanvas() override;
    ImageCanvas(const ImageCanvas&) = delete;
    ImageCanvas& operator=(const ImageCanvas&) = delete;

    // The picture so far; painting that is still pending is finished first.
    const QImage& Image();
    Rgb Pixel(int x, int y);
    // Ends the painter so that the image may be read or copied elsewhere; the next primitive
    // starts it again.
    void Flush();

    int Width() const override;
    int Height() const override;

    void SetPen(Rgb colour, PenStyle style, int width) override;
    void SetPenMode(PenMode mode) override;
    PenMode GetPenMode() const override { return mode_; }
    void SetBrush(Rgb colour, bool solid) override;
    Rgb PenColour() const override { return penColour_; }
    PenStyle GetPenStyle() const override { return penStyle_; }
    int PenWidth() const override { return penWidth_; }

    void MoveTo(int x, int y) override;
    void LineTo(int x, int y) override;
    CanvasPoint PenPosition() const override { return pos_; }
    void DrawSteps(const PenStep* steps, int count) override;
    void Polyline(const CanvasPoint* points, int count) override;
    void Polygon(const CanvasPoint* points, int count) override;
    void Arc(int left, int top, int right, int bottom, int x3, int y3, int x4, int y4) override;
    void Ellipse(int left, int top, int right, int bottom) override;
    void Rectangle(int left, int top, int right, int bottom) override;
    void FillRect(int left, int top, int right, int bottom, Rgb colour) override;
    void SetPixel(int x, int y, Rgb colour) override;

    void SetFont(const std::string& face, int heightPixels, Rgb colour) override;
    void TextOut(int x, int y, const std::string& textSjis) override;
    int TextWidth(const std::string& textSjis) override;
    void TextOutRotated(int x, int y, int escapement, TextAnchor anchor, bool italic, const std::string& textSjis) override;
    PixelImage CopyPixels(int left, int top, int right, int bottom) override;
    void SetClip(int left, int top, int right, int bottom) override;
    void ClearClip() override;

    // The installed font family that a stored face name stands for ("ＭＳ ゴシック" → IPAGothic,
    // "ＭＳ 明朝" → IPAMincho; Shift-JIS or UTF-8 spellings); other names pass through.
    static QString FontFamilyFor(const std::string& face);

private:
    // The pixels of a small whole ellipse as QPainter sets them, relative to the box's top-left.
    struct Stamp {
        std::vector<std::int16_t> x, y;
    };

    QPainter& Painter();
    bool Clipped() const { return clipLeft_ != 0 || clipTop_ != 0 || clipRight_ != width_ || clipBottom_ != height_; }
    void ApplyPen();
    // The image's first pixel for writing (the image detached once, not per primitive).
    std::uint32_t* Bits();
    void DrawSegment(int x1, int y1, int x2, int y2);
    template <PenMode Mode>
    void DrawSolidSteps(const PenStep* steps, int count);
    // Stamps a whole ellipse whose box is small and wholly inside the image; false when it is not
    // such an ellipse (the caller draws it through QPainter).
    bool StampEllipseArc(const QRectF& box, int startAngle16);
    const Stamp& StampFor(std::uint64_t key, const QRectF& box, int startAngle16);

    std::unique_ptr<QImage> owned_;
    QImage* image_;
    int width_, height_;
    // The pixels that may change (left and top included, right and bottom excluded): the whole
    // image unless SetClip narrowed them.
    int clipLeft_ = 0, clipTop_ = 0, clipRight_, clipBottom_;
    qsizetype stride_;          // pixels per line
    std::uint32_t* bits_ = nullptr; // the pixels for writing, taken again after a Flush
    QPainter painter_;
    Rgb penColour_;
    PenStyle penStyle_ = PenStyle::Solid;
    int penWidth_ = 1;
    PenMode mode_ = PenMode::Copy;
    Rgb brushColour_{255, 255, 255};
    bool brushSolid_ = true;
    bool penDirty_ = true;
    int stylePhase_ = 0; // position in the pen style's pattern, carried across LineTo
    CanvasPoint pos_;
    QFont font_;
    Rgb fontColour_;
    std::unordered_map<std::uint64_t, Stamp> stamps_;
};
