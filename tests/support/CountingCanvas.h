#pragma once
// A canvas that draws nothing and only counts the primitives it is asked for, so that the drawers'
// own cost can be measured and hostile input can be drawn without a window. The pen is kept as
// set; texts are measured at a fixed width per byte.
#include "platform/base/Canvas.h"

#include <string>

class CountingCanvas final : public Canvas {
public:
    explicit CountingCanvas(int width = 1600, int height = 1000, int byteWidth = 0)
        : width_(width), height_(height), byteWidth_(byteWidth)
    {
    }

    long long calls = 0; // the primitives drawn (a MoveTo draws nothing)
    long long fills = 0; // the FillRect calls among them (a page redraw begins with one)

    int Width() const override { return width_; }
    int Height() const override { return height_; }
    void SetPen(Rgb c, PenStyle s, int w) override
    {
        colour_ = c;
        style_ = s;
        penWidth_ = w;
    }
    void SetPenMode(PenMode m) override { mode_ = m; }
    PenMode GetPenMode() const override { return mode_; }
    void SetBrush(Rgb, bool) override {}
    Rgb PenColour() const override { return colour_; }
    PenStyle GetPenStyle() const override { return style_; }
    int PenWidth() const override { return penWidth_; }
    void MoveTo(int x, int y) override { pos_ = {x, y}; }
    void LineTo(int x, int y) override
    {
        pos_ = {x, y};
        ++calls;
    }
    CanvasPoint PenPosition() const override { return pos_; }
    void Polyline(const CanvasPoint*, int) override { ++calls; }
    void Polygon(const CanvasPoint*, int) override { ++calls; }
    void Arc(int, int, int, int, int, int, int, int) override { ++calls; }
    void Ellipse(int, int, int, int) override { ++calls; }
    void Rectangle(int, int, int, int) override { ++calls; }
    void FillRect(int, int, int, int, Rgb) override
    {
        ++calls;
        ++fills;
    }
    void SetPixel(int, int, Rgb) override { ++calls; }
    void SetFont(const std::string&, int, Rgb) override {}
    void TextOut(int, int, const std::string&) override { ++calls; }
    void TextOutRotated(int, int, int, TextAnchor, bool, const std::string&) override { ++calls; }
    int TextWidth(const std::string& text) override { return byteWidth_ * static_cast<int>(text.size()); }

private:
    int width_, height_, byteWidth_;
    Rgb colour_;
    PenStyle style_ = PenStyle::Solid;
    int penWidth_ = 1;
    PenMode mode_ = PenMode::Copy;
    CanvasPoint pos_;
};
