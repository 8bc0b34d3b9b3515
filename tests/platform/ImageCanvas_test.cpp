// The Qt image canvas: the platform's pixel rules (end pixel left out, boxes excluding their right
// and bottom edges, counter-clockwise arcs), the exclusive-or modes, pen styles and widths,
// saturated coordinates, and text through the font name map.
#include "platform/ImageCanvas.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

#include <climits>
#include <iterator>
#include <memory>

namespace {

constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kRed{255, 0, 0};

int CountColour(ImageCanvas& c, Rgb colour, int x0 = 0, int y0 = 0, int x1 = -1, int y1 = -1)
{
    if (x1 < 0) x1 = c.Width() - 1;
    if (y1 < 0) y1 = c.Height() - 1;
    int n = 0;
    const QImage& img = c.Image();
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            if (img.pixel(x, y) == qRgb(colour.r, colour.g, colour.b)) ++n;
    return n;
}

TEST(ImageCanvas, LineToLeavesOutItsEndPixel)
{
    ImageCanvas c(40, 20);
    c.SetPen(kRed, PenStyle::Solid, 1);
    c.MoveTo(2, 5);
    c.LineTo(12, 5);
    EXPECT_EQ(c.Pixel(2, 5), kRed);
    EXPECT_EQ(c.Pixel(11, 5), kRed);
    EXPECT_EQ(c.Pixel(12, 5), kWhite);
    EXPECT_EQ(CountColour(c, kRed), 10);
    EXPECT_EQ(c.PenPosition(), (CanvasPoint{12, 5}));
    // A polyline drawn in XOR keeps its joints (no pixel drawn twice).
    ImageCanvas x(40, 20);
    x.SetPen(kBlack, PenStyle::Solid, 1);
    x.SetPenMode(PenMode::Xor);
    x.MoveTo(2, 10);
    x.LineTo(10, 10);
    x.LineTo(10, 18);
    EXPECT_EQ(x.Pixel(10, 10), (Rgb{255, 255, 255}));
    EXPECT_EQ(CountColour(x, kWhite), 40 * 20); // black XOR white is white: nothing visible
}

// Steps handed over in one run set the very pixels of the same MoveTo and LineTo calls: for every
// pen mode, for steps leaving and crossing the image, and for pens the run passes on to LineTo
// (patterns, two pixels wide), with the pattern carried from step to step as LineTo carries it.
TEST(ImageCanvas, DrawStepsSetThePixelsOfTheSameMovesAndLines)
{
    const PenStep steps[] = {{5, 5, false}, {30, 5, true}, {30, 6, true}, {31, 7, true}, {31, 7, true},
                             {-10, 40, true}, {20, 20, false}, {20, 20, true}, {45, 38, true}, {70, 70, false},
                             {80, 75, true}, {10, 10, true}, {11, 11, true}, {12, 11, true}, {2, 2, false},
                             {2, 30, true}, {25, 33, true}};
    const int count = static_cast<int>(std::size(steps));
    struct Pen {
        PenMode mode;
        PenStyle style;
        int width;
    };
    for (const Pen pen : {Pen{PenMode::Copy, PenStyle::Solid, 1}, Pen{PenMode::Xor, PenStyle::Solid, 1},
                          Pen{PenMode::NotXor, PenStyle::Solid, 1}, Pen{PenMode::Copy, PenStyle::Dash, 1},
                          Pen{PenMode::Copy, PenStyle::Solid, 2}}) {
        SCOPED_TRACE(static_cast<int>(pen.style) * 10 + static_cast<int>(pen.mode) + 100 * pen.width);
        ImageCanvas run(50, 40, Rgb{10, 200, 30}), calls(50, 40, Rgb{10, 200, 30});
        for (ImageCanvas* c : {&run, &calls}) {
            c->SetPen(kRed, pen.style, pen.width);
            c->SetPenMode(pen.mode);
            c->MoveTo(40, 30);
            c->LineTo(44, 30);
        }
        run.DrawSteps(steps, count);
        for (const PenStep& s : steps) s.draw ? calls.LineTo(s.x, s.y) : calls.MoveTo(s.x, s.y);
        EXPECT_EQ(run.Image(), calls.Image());
        EXPECT_EQ(run.PenPosition(), calls.PenPosition());
        // What follows the run goes on from the same pen position and pattern.
        run.LineTo(48, 2);
        calls.LineTo(48, 2);
        EXPECT_EQ(run.Image(), calls.Image());
    }
}

TEST(ImageCanvas, XorAndNotXorDrawnTwiceRestoreTheImage)
{
    for (Rgb background : {kWhite, kBlack, Rgb{10, 200, 30}}) {
        for (PenMode mode : {PenMode::Xor, PenMode::NotXor}) {
            ImageCanvas c(60, 60, background);
            c.SetPen(kRed, PenStyle::Solid, 1);
            c.MoveTo(0, 0);
            c.LineTo(30, 50); // some copy-mode drawing underneath
            const QImage before = c.Image().copy();
            c.SetPenMode(mode);
            c.SetPen(kRed, PenStyle::Dot, 1);
            for (int pass = 0; pass < 2; ++pass) {
                c.MoveTo(5, 40);
                c.LineTo(55, 3);
                c.Arc(10, 10, 50, 50, 50, 30, 50, 30);
                c.Rectangle(3, 3, 20, 20);
                if (pass == 0) {
                    EXPECT_NE(c.Image(), before);
                }
            }
            EXPECT_EQ(c.Image(), before);
        }
    }
    // Exclusive-or of red on white gives cyan; not-exclusive-or gives red.
    ImageCanvas c(10, 10);
    c.SetPen(kRed, PenStyle::Solid, 1);
    c.SetPenMode(PenMode::Xor);
    c.MoveTo(0, 1);
    c.LineTo(5, 1);
    EXPECT_EQ(c.Pixel(2, 1), (Rgb{0, 255, 255}));
    c.SetPenMode(PenMode::NotXor);
    c.MoveTo(0, 3);
    c.LineTo(5, 3);
    EXPECT_EQ(c.Pixel(2, 3), kRed);
}

TEST(ImageCanvas, ArcsRunCounterClockwiseOnTheScreen)
{
    ImageCanvas c(100, 100);
    c.SetPen(kBlack, PenStyle::Solid, 1);
    // Box 10..90: centre (50, 50), radius 40. From the ray to the right to the ray upwards.
    c.Arc(10, 10, 91, 91, 95, 50, 50, 5);
    EXPECT_GT(CountColour(c, kBlack, 51, 5, 95, 49), 40);   // upper right quarter
    EXPECT_EQ(CountColour(c, kBlack, 0, 52, 99, 99), 0);    // nothing below the centre
    EXPECT_EQ(CountColour(c, kBlack, 0, 0, 48, 99), 0);     // nothing left of it
    // The same rays the other way round draw the remaining three quarters.
    ImageCanvas d(100, 100);
    d.SetPen(kBlack, PenStyle::Solid, 1);
    d.Arc(10, 10, 91, 91, 50, 5, 95, 50);
    EXPECT_EQ(CountColour(d, kBlack, 53, 5, 95, 47), 0);
    EXPECT_GT(CountColour(d, kBlack, 0, 52, 99, 99), 60);
    // Equal rays: the whole ellipse; the figure stays within left .. right - 1.
    ImageCanvas e(100, 100);
    e.SetPen(kBlack, PenStyle::Solid, 1);
    e.Arc(10, 10, 91, 91, 90, 50, 90, 50);
    EXPECT_GT(CountColour(e, kBlack, 0, 52, 99, 99), 60);
    EXPECT_GT(CountColour(e, kBlack, 51, 5, 95, 49), 40);
    EXPECT_EQ(CountColour(e, kBlack, 91, 0, 99, 99), 0);
    EXPECT_GT(CountColour(e, kBlack, 90, 0, 90, 99), 0);
}

// Small whole ellipses (the dot of a point, small circles) are stamped from a picture that QPainter
// drew once for their box size, start ray and pen: wherever one lies, it must set QPainter's own
// pixels. The reference is the same ellipse in the image's corner, where QPainter draws it.
TEST(ImageCanvas, SmallWholeEllipsesSetThePixelsQPainterSets)
{
    struct PenCase {
        PenStyle style;
        int width;
    };
    const PenCase pens[] = {{PenStyle::Solid, 1}, {PenStyle::Dot, 1}, {PenStyle::Dash, 1}, {PenStyle::Solid, 2}};
    const int sizes[] = {0, 1, 2, 3, 5, 8, 13, 27, 40};
    auto region = [](ImageCanvas& c, int x0, int y0) { return c.Image().copy(x0, y0, 48, 48); };
    int compared = 0;
    for (const PenCase& pen : pens)
        for (PenMode mode : {PenMode::Copy, PenMode::Xor, PenMode::NotXor})
            for (int w : sizes)
                for (int h : sizes) {
                    if (w != h && (w + h) % 3 != 0) continue; // a sample of the unequal boxes
                    // The start ray: to the right, upwards, or off-axis.
                    for (int ray = 0; ray < 3; ++ray) {
                        const int rx = ray == 0 ? w + 3 : ray == 1 ? w / 2 : w, ry = ray == 0 ? h / 2 : ray == 1 ? -3 : 1;
                        ImageCanvas ref(200, 120), stamped(200, 120);
                        for (ImageCanvas* c : {&ref, &stamped}) {
                            c->SetPen(kBlack, PenStyle::Solid, 1);
                            for (int y : {22, 25}) { // something underneath for the inverting modes
                                c->MoveTo(0, y);
                                c->LineTo(199, y);
                            }
                            c->SetPen(kRed, pen.style, pen.width);
                            c->SetPenMode(mode);
                        }
                        ref.Arc(1, 21, 1 + w, 21 + h, 1 + rx, 21 + ry, 1 + rx, 21 + ry);
                        // Twice at two places: the second one comes from the kept stamp.
                        for (int at : {30, 120})
                            stamped.Arc(at, 21, at + w, 21 + h, at + rx, 21 + ry, at + rx, 21 + ry);
                        SCOPED_TRACE(::testing::Message() << "box " << w << " x " << h << ", ray " << ray << ", style "
                                                          << static_cast<int>(pen.style) << ", width " << pen.width
                                                          << ", mode " << static_cast<int>(mode));
                        const auto expected = region(ref, 0, 0);
                        ASSERT_EQ(region(stamped, 29, 0), expected);
                        ASSERT_EQ(region(stamped, 119, 0), expected);
                        ++compared;
                    }
                }
    EXPECT_GT(compared, 400);
}

TEST(ImageCanvas, RectangleAndFillRectExcludeRightAndBottom)
{
    ImageCanvas c(30, 30);
    c.SetPen(kBlack, PenStyle::Solid, 1);
    c.SetBrush(kWhite, false);
    c.Rectangle(5, 5, 15, 12);
    EXPECT_EQ(c.Pixel(5, 5), kBlack);
    EXPECT_EQ(c.Pixel(14, 11), kBlack);
    EXPECT_EQ(c.Pixel(15, 11), kWhite);
    EXPECT_EQ(c.Pixel(14, 12), kWhite);
    EXPECT_EQ(c.Pixel(10, 8), kWhite); // hollow brush
    c.FillRect(20, 20, 25, 23, kRed);
    EXPECT_EQ(CountColour(c, kRed), 5 * 3);
    c.SetPixel(0, 0, kRed);
    c.SetPixel(-1, 99, kRed); // outside: ignored
    EXPECT_EQ(c.Pixel(0, 0), kRed);
}

TEST(ImageCanvas, PenStylesAndWidths)
{
    struct Case {
        PenStyle style;
        int width;
        int minInk, maxInk; // pixels of a 100-pixel horizontal line
    } cases[] = {
        {PenStyle::Solid, 1, 100, 100}, {PenStyle::Solid, 2, 200, 200}, {PenStyle::Dash, 1, 70, 80},
        {PenStyle::Dot, 1, 45, 55},     {PenStyle::DashDot, 1, 45, 55},  {PenStyle::DashDotDot, 1, 55, 65},
        {PenStyle::Null, 1, 0, 0},
    };
    for (const Case& k : cases) {
        ImageCanvas c(120, 20);
        c.SetPen(kBlack, k.style, k.width);
        c.MoveTo(10, 10);
        c.LineTo(110, 10);
        const int ink = CountColour(c, kBlack);
        EXPECT_GE(ink, k.minInk) << static_cast<int>(k.style) << " w" << k.width;
        EXPECT_LE(ink, k.maxInk) << static_cast<int>(k.style) << " w" << k.width;
        EXPECT_EQ(c.GetPenStyle(), k.style);
    }
}

TEST(ImageCanvas, SaturatedCoordinatesDrawTheVisiblePart)
{
    ImageCanvas c(50, 50);
    c.SetPen(kBlack, PenStyle::Solid, 1);
    c.MoveTo(INT_MIN, 25);
    c.LineTo(INT_MAX, 25);
    EXPECT_EQ(CountColour(c, kBlack), 50);
    const CanvasPoint pts[] = {{INT_MIN, INT_MIN}, {INT_MAX, INT_MAX}, {10, 40}};
    c.Polyline(pts, 3);
    EXPECT_EQ(c.Pixel(20, 20), kBlack); // on the diagonal
    c.SetBrush(kRed, true);
    c.Polygon(pts, 3);
    EXPECT_EQ(c.Pixel(12, 30), kRed); // inside the triangle
    c.Ellipse(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
    c.Arc(INT_MIN, 0, INT_MAX, 50, 0, 0, 0, 0);
}

class ImageCanvasText : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        static int argc = 1;
        static char name[] = "ImageCanvas_test";
        static char* argv[] = {name, nullptr};
        if (!QGuiApplication::instance()) app_ = std::make_unique<QGuiApplication>(argc, argv);
    }
    static void TearDownTestSuite() { app_.reset(); }
    static inline std::unique_ptr<QGuiApplication> app_;
};

TEST_F(ImageCanvasText, FontNamesMapToTheInstalledJapaneseFonts)
{
    const std::string gothicSjis = "\x82\x6c\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4e"; // ＭＳ ゴシック
    const std::string minchoSjis = "\x82\x6c\x82\x72\x20\x96\xbe\x92\xa9";                 // ＭＳ 明朝
    EXPECT_EQ(ImageCanvas::FontFamilyFor("ＭＳ ゴシック"), QStringLiteral("IPAGothic"));
    EXPECT_EQ(ImageCanvas::FontFamilyFor(gothicSjis), QStringLiteral("IPAGothic"));
    EXPECT_EQ(ImageCanvas::FontFamilyFor("ＭＳ 明朝"), QStringLiteral("IPAMincho"));
    EXPECT_EQ(ImageCanvas::FontFamilyFor(minchoSjis), QStringLiteral("IPAMincho"));
    EXPECT_EQ(ImageCanvas::FontFamilyFor("DejaVu Sans"), QStringLiteral("DejaVu Sans"));
}

TEST_F(ImageCanvasText, ShiftJisTextIsDrawnBelowItsTopLeftCorner)
{
    ImageCanvas c(200, 60);
    c.SetFont("ＭＳ ゴシック", 24, kRed);
    c.SetPenMode(PenMode::Xor); // text ignores the pen mode
    const std::string text = "\x93\xfa\x96\x7b 12"; // 日本 12
    c.TextOut(10, 20, text);
    EXPECT_EQ(CountColour(c, kRed, 0, 0, 199, 19), 0);
    EXPECT_GT(CountColour(c, kRed, 10, 20, 199, 47), 50);
    EXPECT_EQ(CountColour(c, kRed, 0, 0, 9, 59), 0);
    const int w = c.TextWidth(text);
    EXPECT_GT(w, 50);
    EXPECT_LT(w, 120);
}

// The rows and columns that hold ink of the colour.
QRect InkBox(ImageCanvas& c, Rgb colour)
{
    QRect box;
    for (int y = 0; y < c.Height(); ++y)
        for (int x = 0; x < c.Width(); ++x)
            if (c.Image().pixel(x, y) == qRgb(colour.r, colour.g, colour.b)) box |= QRect(x, y, 1, 1);
    return box;
}

TEST_F(ImageCanvasText, RotatedTextStandsOnItsAnchor)
{
    // "EH" has no descender: its ink ends on the base line.
    auto draw = [](int escapement, TextAnchor anchor) {
        ImageCanvas c(200, 200);
        c.SetFont("ＭＳ ゴシック", 24, kRed);
        c.TextOutRotated(100, 100, escapement, anchor, false, "EH");
        return InkBox(c, kRed);
    };
    const QRect top = draw(0, TextAnchor::CellTopLeft), base = draw(0, TextAnchor::BaseLine),
                bottom = draw(0, TextAnchor::CellBottomLeft);
    EXPECT_GE(top.top(), 100);
    EXPECT_NEAR(base.bottom(), 99, 1);
    EXPECT_LE(bottom.bottom(), base.bottom() - 2); // lifted by the descent
    EXPECT_GE(base.left(), 100);
    EXPECT_EQ(top.left(), base.left());

    // A quarter turn counter-clockwise: the text runs upwards, its letters' tops point left.
    const QRect up = draw(900, TextAnchor::BaseLine);
    EXPECT_NEAR(up.right(), 99, 1);
    EXPECT_LE(up.bottom(), 100);
    EXPECT_GT(up.height(), up.width());
}

// A clip leaves every pixel outside it alone and paints inside it what the whole canvas gets there,
// whichever way a primitive is drawn (straight into the pixels, stamped, or by the painter).
TEST_F(ImageCanvasText, AClipPaintsOnlyItsPixelsAsTheWholeCanvasWould)
{
    auto draw = [](ImageCanvas& c) {
        c.SetPen(kRed, PenStyle::Solid, 1);
        c.MoveTo(0, 0);
        c.LineTo(119, 79); // straight into the pixels
        const PenStep steps[] = {{5, 40, false}, {60, 45, true}, {61, 46, true}, {110, 10, true}};
        c.DrawSteps(steps, 4);
        c.SetPen(kBlack, PenStyle::Dash, 2); // the patterned walk
        c.MoveTo(10, 70);
        c.LineTo(115, 20);
        c.SetPen(kBlack, PenStyle::Solid, 1);
        c.Arc(50, 30, 62, 42, 0, 0, 0, 0);   // stamped (wholly inside the clip)
        c.Arc(40, 20, 60, 40, 0, 0, 0, 0);   // across the clip's edge: by the painter
        c.Arc(10, 5, 110, 75, 0, 0, 0, 0);
        c.FillRect(70, 50, 90, 60, kRed);
        c.SetPixel(55, 30, kBlack);
        c.SetFont("ＭＳ ゴシック", 16, kBlack);
        c.TextOut(30, 50, "\x90\x7d\x96\xca"); // 図面
    };
    ImageCanvas whole(120, 80);
    draw(whole);
    ImageCanvas clipped(120, 80);
    clipped.SetClip(45, 25, 75, 58);
    draw(clipped);
    clipped.ClearClip();
    clipped.SetPixel(0, 79, kRed); // the clip is gone
    int inside = 0;
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 120; ++x) {
            const bool in = x >= 45 && x < 75 && y >= 25 && y < 58;
            if (x == 0 && y == 79) continue;
            ASSERT_EQ(clipped.Pixel(x, y), in ? whole.Pixel(x, y) : kWhite) << x << "," << y;
            if (in && whole.Pixel(x, y) != kWhite) ++inside;
        }
    EXPECT_GT(inside, 40);
    EXPECT_EQ(clipped.Pixel(0, 79), kRed);
}

} // namespace
