#pragma once
// The drawing surface. Every drawer of the system paints through it; the Qt implementation
// (ImageCanvas over QPainter on a QImage) lives in platform/, and tests may use a recording
// canvas. Coordinates are device pixels, y down. The pen keeps a current position (MoveTo /
// LineTo); LineTo draws the start pixel and leaves out the end pixel, so that the segments of a
// polyline share no pixel and an Xor figure drawn twice leaves no trace. A box (left, top, right,
// bottom) covers left .. right - 1 and top .. bottom - 1.
#include <cstdint>
#include <string>
#include <vector>

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// The pixels of a rectangle of a canvas, row by row from the top, each row left to right.
struct PixelImage {
    int width = 0, height = 0;
    std::vector<Rgb> pixels; // width × height
    Rgb At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)]; }
};

// Copy draws the pen colour; Xor combines pen and screen by exclusive-or; NotXor by
// exclusive-or followed by inversion. Drawing the same figure twice with Xor or NotXor
// restores the picture.
enum class PenMode { Copy, Xor, NotXor };
enum class PenStyle { Solid, Dash, Dot, DashDot, DashDotDot, Null };

// The point of a text that its position names: the top-left of its cell, the left end of its base
// line, or the bottom-left of its cell.
enum class TextAnchor { CellTopLeft, BaseLine, CellBottomLeft };

struct CanvasPoint {
    int x = 0, y = 0;
    friend bool operator==(const CanvasPoint&, const CanvasPoint&) = default;
};

// One step of the pen: a move to (x, y) or, with draw set, a line to it as LineTo draws one.
// (Left without initialisers so that a drawer's buffer of them costs nothing to set up.)
struct PenStep {
    int x, y;
    bool draw;
};

class Canvas {
public:
    virtual ~Canvas() = default;

    virtual int Width() const = 0;
    virtual int Height() const = 0;

    virtual void SetPen(Rgb colour, PenStyle style, int width) = 0;
    virtual void SetPenMode(PenMode mode) = 0;
    virtual PenMode GetPenMode() const = 0;
    virtual void SetBrush(Rgb colour, bool solid) = 0; // solid false: hollow brush
    // The pen in force (as last set by SetPen).
    virtual Rgb PenColour() const = 0;
    virtual PenStyle GetPenStyle() const = 0;
    virtual int PenWidth() const = 0;

    virtual void MoveTo(int x, int y) = 0;
    virtual void LineTo(int x, int y) = 0;
    virtual CanvasPoint PenPosition() const = 0;
    // The steps in order, each as MoveTo or LineTo takes it: the long runs of short strokes of
    // stroke texts, curves and point marks in one call, which a canvas may draw faster so.
    virtual void DrawSteps(const PenStep* steps, int count)
    {
        for (int i = 0; i < count; ++i) {
            if (steps[i].draw)
                LineTo(steps[i].x, steps[i].y);
            else
                MoveTo(steps[i].x, steps[i].y);
        }
    }
    virtual void Polyline(const CanvasPoint* points, int count) = 0;
    virtual void Polygon(const CanvasPoint* points, int count) = 0; // filled with the brush, outlined with the pen
    // Elliptic arc in the bounding box (left, top)-(right, bottom), counter-clockwise on the
    // screen from the ray towards (x3, y3) to the ray towards (x4, y4); equal rays: whole ellipse.
    virtual void Arc(int left, int top, int right, int bottom, int x3, int y3, int x4, int y4) = 0;
    virtual void Ellipse(int left, int top, int right, int bottom) = 0; // with the brush
    virtual void Rectangle(int left, int top, int right, int bottom) = 0;
    virtual void FillRect(int left, int top, int right, int bottom, Rgb colour) = 0;
    virtual void SetPixel(int x, int y, Rgb colour) = 0;

    // Text in a platform font. face as stored in the settings (Shift-JIS or UTF-8 names such as
    // "ＭＳ ゴシック" map to installed Japanese fonts); textSjis is Shift-JIS bytes; height in
    // pixels; (x, y) is the top-left of the text cell.
    virtual void SetFont(const std::string& face, int heightPixels, Rgb colour) = 0;
    virtual void TextOut(int x, int y, const std::string& textSjis) = 0;
    virtual int TextWidth(const std::string& textSjis) = 0;
    // Text in the font of SetFont, turned counter-clockwise by tenthsOfDegree about (x, y), italic
    // when asked; (x, y) is the point of the text that anchor names, and the background stays as
    // it is.
    virtual void TextOutRotated(int x, int y, int tenthsOfDegree, TextAnchor anchor, bool italic,
                                const std::string& textSjis) = 0;

    // From now on only the pixels of the rectangle (left, top) .. (right, bottom), right and bottom
    // excluded, change, until ClearClip: a part of the picture painted again. A canvas that keeps
    // no pixels may paint everywhere.
    virtual void SetClip(int left, int top, int right, int bottom) { (void)left, (void)top, (void)right, (void)bottom; }
    virtual void ClearClip() {}

    // The pixels of the rectangle (left, top) .. (right, bottom), right and bottom excluded, as
    // painted so far; the rectangle must lie within the canvas. A canvas that keeps no pixels
    // gives an empty image.
    virtual PixelImage CopyPixels(int left, int top, int right, int bottom)
    {
        (void)left, (void)top, (void)right, (void)bottom;
        return {};
    }
};
