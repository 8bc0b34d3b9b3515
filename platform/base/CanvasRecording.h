#pragma once
// The calls a drawer makes on a canvas, kept in order to be played on another canvas later: the
// elements of a page drawn on several threads at once reach the real canvas in their order, as
// the same calls they would have made on it.
//
// What a drawer asks of the canvas (the pen, its mode, its position) is answered from the calls
// recorded so far. A question those calls do not settle (the pen before any SetPen, the position
// after a primitive that may move it differently from canvas to canvas), and a question only the
// real canvas can answer (a text's width, its pixels), makes the recording not faithful: its
// caller then draws the same elements on the real canvas instead of playing it.
#include "platform/base/Canvas.h"

#include <cstdint>
#include <string>
#include <vector>

class CanvasRecording final : public Canvas {
public:
    // Empty, for a canvas of this size (the size the drawers are told).
    void Clear(int width, int height);
    bool Faithful() const { return faithful_; }
    // Makes every recorded call on target, in order.
    void PlayOn(Canvas& target) const;

    int Width() const override { return width_; }
    int Height() const override { return height_; }

    void SetPen(Rgb colour, PenStyle style, int width) override;
    void SetPenMode(PenMode mode) override;
    PenMode GetPenMode() const override;
    void SetBrush(Rgb colour, bool solid) override;
    Rgb PenColour() const override;
    PenStyle GetPenStyle() const override;
    int PenWidth() const override;

    void MoveTo(int x, int y) override;
    void LineTo(int x, int y) override;
    CanvasPoint PenPosition() const override;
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
    void TextOutRotated(int x, int y, int tenthsOfDegree, TextAnchor anchor, bool italic,
                        const std::string& textSjis) override;
    PixelImage CopyPixels(int left, int top, int right, int bottom) override;

private:
    enum class Op : std::uint8_t {
        SetPen, SetPenMode, SetBrush, MoveTo, LineTo, Steps, Polyline, Polygon, Arc, Ellipse, Rectangle,
        FillRect, SetPixel, SetFont, TextOut, TextOutRotated,
    };
    // One call: its numbers in v (for Steps, Polyline and Polygon where its items start in the
    // item arrays and how many; for the texts the text's index in v[7]), a colour, and the few
    // small values some calls take (pen style or text anchor, pen mode, a flag).
    struct Call {
        Op op;
        std::uint8_t style = 0, mode = 0;
        bool flag = false;
        Rgb colour;
        int v[8] = {};
    };
    Call& Add(Op op);
    // A call on points (Polyline, Polygon), its points kept with the others.
    void AddPoints(Op op, const CanvasPoint* points, int count);
    // The recording cannot answer a question as the real canvas would.
    void Unsettled() const { faithful_ = false; }

    int width_ = 0, height_ = 0;
    std::vector<Call> calls_;
    std::vector<PenStep> steps_;
    std::vector<CanvasPoint> points_;
    std::vector<std::string> texts_;

    // The state the recorded calls set, and whether they set it.
    Rgb colour_;
    PenStyle style_ = PenStyle::Solid;
    int penWidth_ = 1;
    PenMode mode_ = PenMode::Copy;
    CanvasPoint pos_;
    bool penKnown_ = false, modeKnown_ = false, posKnown_ = false;
    mutable bool faithful_ = true;
};
