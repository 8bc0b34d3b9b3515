// A recording of canvas calls: played on a canvas it makes the very calls that were recorded, in
// order, and it tells when it answered a question the real canvas might have answered otherwise.
#include "platform/base/CanvasRecording.h"
#include "platform/base/RecordingCanvas.h"

#include <gtest/gtest.h>

namespace {

// One of every call a drawer can make.
void DrawEveryCall(Canvas& c)
{
    // Three points and three steps, so each count of 3 passed below matches its array.
    const CanvasPoint points[] = {{1, 2}, {30, 4}, {5, 60}};
    const PenStep steps[] = {{7, 8, false}, {9, 10, true}, {11, 3, true}};
    // Pen width 2 set here is what the played canvas must report after playback.
    c.SetPen({10, 20, 30}, PenStyle::Dash, 2);
    c.SetPenMode(PenMode::Xor);
    c.SetBrush({1, 2, 3}, false);
    c.MoveTo(3, 4);
    c.LineTo(40, 5);
    c.DrawSteps(steps, 3);
    c.Polyline(points, 3);
    c.Polygon(points, 3);
    c.Arc(1, 2, 30, 40, 5, 6, 7, 8);
    c.Ellipse(2, 3, 20, 30);
    c.Rectangle(4, 5, 14, 15);
    c.FillRect(0, 1, 8, 9, {200, 100, 0});
    c.SetPixel(6, 7, {9, 8, 7});
    c.SetFont("ＭＳ ゴシック", 12, {5, 5, 5});
    c.TextOut(10, 11, "A1");
    c.TextOutRotated(12, 13, 450, TextAnchor::BaseLine, true, "B2");
}

// Asserting equal sizes first keeps b[i] in range; comparing field by field makes a failure name
// the index and the field that differ.
void ExpectSameOps(const std::vector<CanvasOp>& a, const std::vector<CanvasOp>& b)
{
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].kind, b[i].kind) << i;
        EXPECT_EQ(a[i].points, b[i].points) << i;
        EXPECT_EQ(a[i].colour, b[i].colour) << i;
        EXPECT_EQ(a[i].style, b[i].style) << i;
        EXPECT_EQ(a[i].width, b[i].width) << i;
        EXPECT_EQ(a[i].mode, b[i].mode) << i;
        EXPECT_EQ(a[i].text, b[i].text) << i;
        EXPECT_EQ(a[i].face, b[i].face) << i;
        EXPECT_EQ(a[i].escapement, b[i].escapement) << i;
        EXPECT_EQ(a[i].anchor, b[i].anchor) << i;
        EXPECT_EQ(a[i].italic, b[i].italic) << i;
    }
}

// direct receives the calls straight, played receives them through the recording, so equal op
// lists mean playback repeats every call in its order.
TEST(CanvasRecording, PlaysTheCallsItRecordedInOrder)
{
    RecordingCanvas direct, played;
    CanvasRecording recording;
    // Clear starts an empty recording of the given size; the second Clear below shows it also
    // drops what was recorded.
    recording.Clear(800, 600);
    DrawEveryCall(direct);
    DrawEveryCall(recording);
    recording.PlayOn(played);
    ExpectSameOps(played.ops, direct.ops);
    EXPECT_EQ(played.PenWidth(), 2);
    EXPECT_EQ(played.PenPosition(), direct.PenPosition());
    // DrawEveryCall only draws and sets state and asks nothing back, so the recording never had to
    // answer on its own and stays faithful.
    EXPECT_TRUE(recording.Faithful());

    // Cleared, it plays nothing.
    recording.Clear(800, 600);
    RecordingCanvas none;
    recording.PlayOn(none);
    EXPECT_TRUE(none.ops.empty());
}

TEST(CanvasRecording, AQuestionItsCallsDoNotSettleMakesItNotFaithful)
{
    // Each case makes some calls, then asks one question; faithful is expected true only when
    // those earlier calls in the same case fix the answer, e.g. a width set by SetPen, but not the
    // position after an Arc or a width-0 pen.
    struct Case {
        const char* name;
        void (*ask)(CanvasRecording&);
        bool faithful;
    };
    const Case cases[] = {
        {"pen after SetPen", [](CanvasRecording& r) { r.SetPen({}, PenStyle::Solid, 1), (void)r.PenWidth(); }, true},
        {"mode after SetPenMode", [](CanvasRecording& r) { r.SetPenMode(PenMode::Copy), (void)r.GetPenMode(); }, true},
        {"position after a step", [](CanvasRecording& r) { r.LineTo(1, 2), (void)r.PenPosition(); }, true},
        {"pen width before any pen", [](CanvasRecording& r) { (void)r.PenWidth(); }, false},
        {"pen colour before any pen", [](CanvasRecording& r) { (void)r.PenColour(); }, false},
        {"mode before any mode", [](CanvasRecording& r) { (void)r.GetPenMode(); }, false},
        {"position before any move", [](CanvasRecording& r) { (void)r.PenPosition(); }, false},
        {"position after an arc", [](CanvasRecording& r) { r.MoveTo(1, 1), r.Arc(0, 0, 9, 9, 1, 1, 1, 1), (void)r.PenPosition(); }, false},
        {"a pen no canvas draws as asked", [](CanvasRecording& r) { r.SetPen({}, PenStyle::Solid, 0), (void)r.PenWidth(); }, false},
        {"a text's width", [](CanvasRecording& r) { (void)r.TextWidth("abc"); }, false},
        {"pixels", [](CanvasRecording& r) { (void)r.CopyPixels(0, 0, 2, 2); }, false},
    };
    // A fresh recording per case keeps one case's question from affecting the next.
    for (const Case& c : cases) {
        CanvasRecording r;
        r.Clear(100, 100);
        c.ask(r);
        EXPECT_EQ(r.Faithful(), c.faithful) << c.name;
        // Clearing again must restore faithfulness, so an unfaithful answer lasts only until the
        // next Clear.
        r.Clear(100, 100);
        EXPECT_TRUE(r.Faithful()) << c.name;
    }
}

} // namespace
