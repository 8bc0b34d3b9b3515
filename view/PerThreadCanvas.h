#pragma once
// The canvas the drawers are given while the elements of a page are drawn on several threads at
// once: every call goes to the canvas of the thread that makes it (SetTarget: a recording, or the
// real canvas on the thread that owns it), so that one view can be drawn from all of them.
#include "platform/base/Canvas.h"

class PerThreadCanvas final : public Canvas {
public:
    // The canvas this thread's calls go to; none outside such a drawing.
    static void SetTarget(Canvas* target) { Current() = target; }
    static Canvas* Target() { return Current(); }

    int Width() const override { return Current()->Width(); }
    int Height() const override { return Current()->Height(); }
    void SetPen(Rgb colour, PenStyle style, int width) override { Current()->SetPen(colour, style, width); }
    void SetPenMode(PenMode mode) override { Current()->SetPenMode(mode); }
    PenMode GetPenMode() const override { return Current()->GetPenMode(); }
    void SetBrush(Rgb colour, bool solid) override { Current()->SetBrush(colour, solid); }
    Rgb PenColour() const override { return Current()->PenColour(); }
    PenStyle GetPenStyle() const override { return Current()->GetPenStyle(); }
    int PenWidth() const override { return Current()->PenWidth(); }
    void MoveTo(int x, int y) override { Current()->MoveTo(x, y); }
    void LineTo(int x, int y) override { Current()->LineTo(x, y); }
    CanvasPoint PenPosition() const override { return Current()->PenPosition(); }
    void DrawSteps(const PenStep* steps, int count) override { Current()->DrawSteps(steps, count); }
    void Polyline(const CanvasPoint* points, int count) override { Current()->Polyline(points, count); }
    void Polygon(const CanvasPoint* points, int count) override { Current()->Polygon(points, count); }
    void Arc(int left, int top, int right, int bottom, int x3, int y3, int x4, int y4) override
    {
        Current()->Arc(left, top, right, bottom, x3, y3, x4, y4);
    }
    void Ellipse(int left, int top, int right, int bottom) override { Current()->Ellipse(left, top, right, bottom); }
    void Rectangle(int left, int top, int right, int bottom) override
    {
        Current()->Rectangle(left, top, right, bottom);
    }
    void FillRect(int left, int top, int right, int bottom, Rgb colour) override
    {
        Current()->FillRect(left, top, right, bottom, colour);
    }
    void SetPixel(int x, int y, Rgb colour) override { Current()->SetPixel(x, y, colour); }
    void SetFont(const std::string& face, int heightPixels, Rgb colour) override
    {
        Current()->SetFont(face, heightPixels, colour);
    }
    void TextOut(int x, int y, const std::string& textSjis) override { Current()->TextOut(x, y, textSjis); }
    int TextWidth(const std::string& textSjis) override { return Current()->TextWidth(textSjis); }
    void TextOutRotated(int x, int y, int tenthsOfDegree, TextAnchor anchor, bool italic,
                        const std::string& textSjis) override
    {
        Current()->TextOutRotated(x, y, tenthsOfDegree, anchor, italic, textSjis);
    }
    PixelImage CopyPixels(int left, int top, int right, int bottom) override
    {
        return Current()->CopyPixels(left, top, right, bottom);
    }
    void SetClip(int left, int top, int right, int bottom) override { Current()->SetClip(left, top, right, bottom); }
    void ClearClip() override { Current()->ClearClip(); }

private:
    static Canvas*& Current()
    {
        thread_local Canvas* target = nullptr;
        return target;
    }
};
