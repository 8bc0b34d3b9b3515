#pragma once
// The Canvas over a QPainter that the caller opened on any paint device (a printer, a PDF writer,
// a preview page), in logical units of 0.1 mm from the top-left corner of the page: the surface
// of printing. Copy mode only; pens are solid (or the device's dashes) with flat ends, so that a
// dash is exactly as long as drawn; widths are in 0.1 mm. Fonts are the installed families of
// the stored face names (ImageCanvas::FontFamilyFor).
#include "platform/base/Canvas.h"

#include <QFont>
#include <QPainter>

class PainterCanvas final : public Canvas {
public:
    // painter is active on its device; width and height are the page in 0.1 mm. Sets the
    // painter's transform to 0.1 mm units (from the device's resolution).
    PainterCanvas(QPainter& painter, int width, int height);

    int Width() const override { return width_; }
    int Height() const override { return height_; }

    void SetPen(Rgb colour, PenStyle style, int width) override;
    void SetPenMode(PenMode) override {}
    PenMode GetPenMode() const override { return PenMode::Copy; }
    void SetBrush(Rgb colour, bool solid) override;
    Rgb PenColour() const override { return penColour_; }
    PenStyle GetPenStyle() const override { return penStyle_; }
    int PenWidth() const override { return penWidth_; }

    void MoveTo(int x, int y) override { pos_ = {x, y}; }
    void LineTo(int x, int y) override;
    CanvasPoint PenPosition() const override { return pos_; }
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

private:
    void ApplyPen();

    QPainter& painter_;
    int width_, height_;
    Rgb penColour_;
    PenStyle penStyle_ = PenStyle::Solid;
    int penWidth_ = 1;
    Rgb brushColour_{255, 255, 255};
    bool brushSolid_ = false;
    CanvasPoint pos_;
    QFont font_;
    Rgb fontColour_;
};

// Writes text with the point that anchor names at (x, y), turned counter-clockwise about it by
// escapement tenths of a degree (the rotated text of both Qt canvases).
void DrawRotatedText(QPainter& painter, const QFont& font, const QColor& colour, double x, double y,
                     const QString& text, int escapement, TextAnchor anchor, bool italic);
