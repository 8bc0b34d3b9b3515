/*
 * Records each Canvas call as a Call, with its numbers in v. Steps, points and strings of variable
 * length go onto side arrays, and the Call keeps their index. PlayOn repeats the calls on another
 * canvas in their order. The pen, its mode and its position are tracked as the recorded calls set
 * them. A question the recording cannot answer as the real canvas would goes through Unsettled and
 * clears faithful_, which a caller reads through Faithful before playing. Clear empties all of it
 * for the next use.
 */
#include "platform/base/CanvasRecording.h"

#include <algorithm>

void CanvasRecording::Clear(int width, int height)
{
    width_ = width;
    height_ = height;
    calls_.clear();
    steps_.clear();
    points_.clear();
    texts_.clear();
    // Every question is unsettled again after Clear, and the new recording starts faithful.
    penKnown_ = modeKnown_ = posKnown_ = false;
    faithful_ = true;
}

CanvasRecording::Call& CanvasRecording::Add(Op op)
{
    // emplace_back may move calls_, so the reference holds only until the next Add; callers fill
    // it at once.
    Call& call = calls_.emplace_back();
    call.op = op;
    return call;
}

void CanvasRecording::SetPen(Rgb colour, PenStyle style, int width)
{
    Call& call = Add(Op::SetPen);
    call.colour = colour;
    call.style = static_cast<std::uint8_t>(style);
    call.v[0] = width;
    colour_ = colour;
    style_ = style;
    penWidth_ = width;
    // A canvas may hold a pen width it cannot draw differently from the one asked for.
    penKnown_ = width >= 1;
}

void CanvasRecording::SetPenMode(PenMode mode)
{
    // Once a mode is set, GetPenMode answers from mode_ without making the recording unfaithful.
    Add(Op::SetPenMode).mode = static_cast<std::uint8_t>(mode);
    mode_ = mode;
    modeKnown_ = true;
}

PenMode CanvasRecording::GetPenMode() const
{
    // Before any SetPenMode this still returns the Copy default, but the recording is then no
    // longer faithful.
    if (!modeKnown_) Unsettled();
    return mode_;
}

void CanvasRecording::SetBrush(Rgb colour, bool solid)
{
    Call& call = Add(Op::SetBrush);
    call.colour = colour;
    call.flag = solid;
}

Rgb CanvasRecording::PenColour() const
{
    if (!penKnown_) Unsettled();
    return colour_;
}

PenStyle CanvasRecording::GetPenStyle() const
{
    if (!penKnown_) Unsettled();
    return style_;
}

int CanvasRecording::PenWidth() const
{
    if (!penKnown_) Unsettled();
    return penWidth_;
}

void CanvasRecording::MoveTo(int x, int y)
{
    Call& call = Add(Op::MoveTo);
    call.v[0] = x, call.v[1] = y;
    pos_ = {x, y};
    posKnown_ = true;
}

void CanvasRecording::LineTo(int x, int y)
{
    Call& call = Add(Op::LineTo);
    call.v[0] = x, call.v[1] = y;
    pos_ = {x, y};
    posKnown_ = true;
}

CanvasPoint CanvasRecording::PenPosition() const
{
    if (!posKnown_) Unsettled();
    return pos_;
}

void CanvasRecording::DrawSteps(const PenStep* steps, int count)
{
    // A null or empty run records nothing and leaves the pen position as it was.
    if (!steps || count <= 0) return;
    Call& call = Add(Op::Steps);
    // An index into steps_, not a pointer, because later inserts may move steps_'s storage.
    call.v[0] = static_cast<int>(steps_.size());
    call.v[1] = count;
    steps_.insert(steps_.end(), steps, steps + count);
    // The last step leaves the pen where it points, whether it moves or draws, as MoveTo and
    // LineTo would.
    pos_ = {steps[count - 1].x, steps[count - 1].y};
    posKnown_ = true;
}

void CanvasRecording::AddPoints(Op op, const CanvasPoint* points, int count)
{
    Call& call = Add(op);
    call.v[0] = static_cast<int>(points_.size());
    // A null pointer or a count of 0 or less stores no points, and PlayOn then passes a count of
    // 0.
    call.v[1] = count > 0 && points ? count : 0;
    points_.insert(points_.end(), points, points + call.v[1]);
    // A canvas may leave the pen anywhere after these calls, so a later PenPosition makes the
    // recording unfaithful.
    posKnown_ = false;
}

void CanvasRecording::Polyline(const CanvasPoint* points, int count) { AddPoints(Op::Polyline, points, count); }

void CanvasRecording::Polygon(const CanvasPoint* points, int count) { AddPoints(Op::Polygon, points, count); }

void CanvasRecording::Arc(int left, int top, int right, int bottom, int x3, int y3, int x4, int y4)
{
    Call& call = Add(Op::Arc);
    // The Arc call uses all eight slots of v, including v[7], which text calls use for their
    // string index.
    const int v[8] = {left, top, right, bottom, x3, y3, x4, y4};
    std::copy(v, v + 8, call.v);
    posKnown_ = false;
}

void CanvasRecording::Ellipse(int left, int top, int right, int bottom)
{
    Call& call = Add(Op::Ellipse);
    call.v[0] = left, call.v[1] = top, call.v[2] = right, call.v[3] = bottom;
    posKnown_ = false;
}

void CanvasRecording::Rectangle(int left, int top, int right, int bottom)
{
    Call& call = Add(Op::Rectangle);
    call.v[0] = left, call.v[1] = top, call.v[2] = right, call.v[3] = bottom;
    posKnown_ = false;
}

void CanvasRecording::FillRect(int left, int top, int right, int bottom, Rgb colour)
{
    Call& call = Add(Op::FillRect);
    call.v[0] = left, call.v[1] = top, call.v[2] = right, call.v[3] = bottom;
    call.colour = colour;
    posKnown_ = false;
}

void CanvasRecording::SetPixel(int x, int y, Rgb colour)
{
    Call& call = Add(Op::SetPixel);
    call.v[0] = x, call.v[1] = y;
    // SetPixel does not use the pen, so posKnown_ stays as it was.
    call.colour = colour;
}

void CanvasRecording::SetFont(const std::string& face, int heightPixels, Rgb colour)
{
    Call& call = Add(Op::SetFont);
    call.v[0] = heightPixels;
    // For example, SetFont then TextOut on a fresh recording store texts_ = {face, text} with v[7]
    // set to 0 and 1.
    call.v[7] = static_cast<int>(texts_.size());
    call.colour = colour;
    texts_.push_back(face);
}

void CanvasRecording::TextOut(int x, int y, const std::string& textSjis)
{
    Call& call = Add(Op::TextOut);
    call.v[0] = x, call.v[1] = y;
    call.v[7] = static_cast<int>(texts_.size());
    texts_.push_back(textSjis);
    posKnown_ = false;
}

int CanvasRecording::TextWidth(const std::string& textSjis)
{
    (void)textSjis;
    // Only the real fonts know the width, so the caller gets 0 here and the recording is not
    // played.
    Unsettled();
    return 0;
}

void CanvasRecording::TextOutRotated(int x, int y, int tenthsOfDegree, TextAnchor anchor, bool italic,
                                     const std::string& textSjis)
{
    Call& call = Add(Op::TextOutRotated);
    call.v[0] = x, call.v[1] = y, call.v[2] = tenthsOfDegree;
    call.style = static_cast<std::uint8_t>(anchor);
    call.flag = italic;
    call.v[7] = static_cast<int>(texts_.size());
    texts_.push_back(textSjis);
    posKnown_ = false;
}

PixelImage CanvasRecording::CopyPixels(int left, int top, int right, int bottom)
{
    (void)left, (void)top, (void)right, (void)bottom;
    Unsettled();
    return {};
}

void CanvasRecording::PlayOn(Canvas& target) const
{
    for (const Call& c : calls_) {
        const int* v = c.v;
        // Only the text calls invoke this; for Arc, v[7] holds y4 and is never read as an index.
        auto text = [this, v]() -> const std::string& { return texts_[static_cast<std::size_t>(v[7])]; };
        switch (c.op) {
        case Op::SetPen: target.SetPen(c.colour, static_cast<PenStyle>(c.style), v[0]); break;
        case Op::SetPenMode: target.SetPenMode(static_cast<PenMode>(c.mode)); break;
        case Op::SetBrush: target.SetBrush(c.colour, c.flag); break;
        case Op::MoveTo: target.MoveTo(v[0], v[1]); break;
        case Op::LineTo: target.LineTo(v[0], v[1]); break;
        // The stored offset and count pick this call's slice of steps_, which the target draws as
        // one run.
        case Op::Steps: target.DrawSteps(steps_.data() + v[0], v[1]); break;
        case Op::Polyline: target.Polyline(points_.data() + v[0], v[1]); break;
        case Op::Polygon: target.Polygon(points_.data() + v[0], v[1]); break;
        case Op::Arc: target.Arc(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]); break;
        case Op::Ellipse: target.Ellipse(v[0], v[1], v[2], v[3]); break;
        case Op::Rectangle: target.Rectangle(v[0], v[1], v[2], v[3]); break;
        case Op::FillRect: target.FillRect(v[0], v[1], v[2], v[3], c.colour); break;
        case Op::SetPixel: target.SetPixel(v[0], v[1], c.colour); break;
        case Op::SetFont: target.SetFont(text(), v[0], c.colour); break;
        case Op::TextOut: target.TextOut(v[0], v[1], text()); break;
        case Op::TextOutRotated:
            target.TextOutRotated(v[0], v[1], v[2], static_cast<TextAnchor>(c.style), c.flag, text());
            break;
        }
    }
}
