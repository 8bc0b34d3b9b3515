#pragma once
// A canvas that draws nothing and records every primitive with the pen in force, for tests that
// check what a drawer asked for rather than which pixels changed.
#include "platform/base/Canvas.h"

#include <utility>
#include <vector>

struct CanvasOp {
    enum Kind { MoveTo, LineTo, Polyline, Polygon, Arc, Ellipse, Rectangle, FillRect, SetPixel, TextOut, TextOutRotated };
    Kind kind = MoveTo;
    std::vector<CanvasPoint> points; // MoveTo/LineTo: the target; Polyline/Polygon: the vertices;
                                     // Arc: box corners, then the two ray points; Ellipse/Rectangle/
                                     // FillRect: the two box corners; SetPixel/TextOut: the position
    Rgb colour;                      // the pen colour (FillRect/SetPixel: the given colour; TextOut: the font colour)
    PenStyle style = PenStyle::Solid;
    int width = 1;
    PenMode mode = PenMode::Copy;
    std::string text;                // TextOut: the Shift-JIS bytes
    std::string face;                // TextOut: the font face
    int fontHeight = 0;              // TextOut: the font height in pixels
    int escapement = 0;              // TextOutRotated: tenths of a degree
    TextAnchor anchor = TextAnchor::CellTopLeft; // TextOutRotated
    bool italic = false;             // TextOutRotated
};

// One straight piece of ink: from a LineTo (from the pen position before it) or one edge of a
// polyline.
struct RecordedSegment {
    CanvasPoint from, to;
    Rgb colour;
    PenStyle style = PenStyle::Solid;
    int width = 1;
    PenMode mode = PenMode::Copy;
};

class RecordingCanvas final : public Canvas {
public:
    explicit RecordingCanvas(int width = 800, int height = 600) : width_(width), height_(height) {}

    std::vector<CanvasOp> ops;

    int Width() const override { return width_; }
    int Height() const override { return height_; }

    void SetPen(Rgb colour, PenStyle style, int width) override
    {
        penColour_ = colour;
        penStyle_ = style;
        penWidth_ = width;
    }
    void SetPenMode(PenMode mode) override { mode_ = mode; }
    PenMode GetPenMode() const override { return mode_; }
    void SetBrush(Rgb colour, bool solid) override
    {
        brushColour_ = colour;
        brushSolid_ = solid;
    }
    Rgb PenColour() const override { return penColour_; }
    Rgb BrushColour() const { return brushColour_; }
    bool BrushSolid() const { return brushSolid_; }
    PenStyle GetPenStyle() const override { return penStyle_; }
    int PenWidth() const override { return penWidth_; }

    void MoveTo(int x, int y) override
    {
        Record(CanvasOp::MoveTo, {{x, y}});
        pos_ = {x, y};
    }
    void LineTo(int x, int y) override
    {
        Record(CanvasOp::LineTo, {pos_, {x, y}});
        pos_ = {x, y};
    }
    CanvasPoint PenPosition() const override { return pos_; }
    void Polyline(const CanvasPoint* points, int count) override
    {
        if (count > 0) Record(CanvasOp::Polyline, std::vector<CanvasPoint>(points, points + count));
    }
    void Polygon(const CanvasPoint* points, int count) override
    {
        if (count > 0) Record(CanvasOp::Polygon, std::vector<CanvasPoint>(points, points + count));
    }
    void Arc(int left, int top, int right, int bottom, int x3, int y3, int x4, int y4) override
    {
        Record(CanvasOp::Arc, {{left, top}, {right, bottom}, {x3, y3}, {x4, y4}});
    }
    void Ellipse(int left, int top, int right, int bottom) override
    {
        Record(CanvasOp::Ellipse, {{left, top}, {right, bottom}});
    }
    void Rectangle(int left, int top, int right, int bottom) override
    {
        Record(CanvasOp::Rectangle, {{left, top}, {right, bottom}});
    }
    void FillRect(int left, int top, int right, int bottom, Rgb colour) override
    {
        Record(CanvasOp::FillRect, {{left, top}, {right, bottom}}).colour = colour;
    }
    void SetPixel(int x, int y, Rgb colour) override { Record(CanvasOp::SetPixel, {{x, y}}).colour = colour; }

    void SetFont(const std::string& face, int heightPixels, Rgb colour) override
    {
        face_ = face;
        fontHeight_ = heightPixels;
        fontColour_ = colour;
    }
    void TextOut(int x, int y, const std::string& textSjis) override
    {
        CanvasOp& op = Record(CanvasOp::TextOut, {{x, y}});
        op.colour = fontColour_;
        op.text = textSjis;
        op.face = face_;
        op.fontHeight = fontHeight_;
    }
    void TextOutRotated(int x, int y, int escapement, TextAnchor anchor, bool italic, const std::string& textSjis) override
    {
        CanvasOp& op = Record(CanvasOp::TextOutRotated, {{x, y}});
        op.colour = fontColour_;
        op.text = textSjis;
        op.face = face_;
        op.fontHeight = fontHeight_;
        op.escapement = escapement;
        op.anchor = anchor;
        op.italic = italic;
    }
    // A fixed advance of half the font height per byte: enough for layout tests.
    int TextWidth(const std::string& textSjis) override
    {
        return static_cast<int>(textSjis.size()) * (fontHeight_ / 2);
    }

    // The straight pieces drawn so far: LineTo ops and the edges of polylines, in order.
    std::vector<RecordedSegment> Segments() const
    {
        std::vector<RecordedSegment> out;
        for (const CanvasOp& op : ops) {
            if (op.kind == CanvasOp::LineTo) {
                out.push_back({op.points[0], op.points[1], op.colour, op.style, op.width, op.mode});
            } else if (op.kind == CanvasOp::Polyline) {
                for (size_t i = 1; i < op.points.size(); ++i)
                    out.push_back({op.points[i - 1], op.points[i], op.colour, op.style, op.width, op.mode});
            }
        }
        return out;
    }
    int Count(CanvasOp::Kind kind) const
    {
        int n = 0;
        for (const CanvasOp& op : ops)
            if (op.kind == kind) ++n;
        return n;
    }
    // Ops that put ink on the surface (everything but MoveTo).
    int InkCount() const { return static_cast<int>(ops.size()) - Count(CanvasOp::MoveTo); }
    void Clear() { ops.clear(); }

private:
    CanvasOp& Record(CanvasOp::Kind kind, std::vector<CanvasPoint> points)
    {
        CanvasOp op;
        op.kind = kind;
        op.points = std::move(points);
        op.colour = penColour_;
        op.style = penStyle_;
        op.width = penWidth_;
        op.mode = mode_;
        ops.push_back(std::move(op));
        return ops.back();
    }

    int width_, height_;
    Rgb penColour_;
    PenStyle penStyle_ = PenStyle::Solid;
    int penWidth_ = 1;
    PenMode mode_ = PenMode::Copy;
    Rgb brushColour_{255, 255, 255};
    bool brushSolid_ = true;
    CanvasPoint pos_;
    std::string face_;
    int fontHeight_ = 12;
    Rgb fontColour_;
};
