// The screen capture: the pixel rectangle of two corners, the page without point marks, 16
// colours or black and white on the clipboard, and corners that make no picture.
#include "drafting/ScreenCapture.h"
#include "platform/ImageCanvas.h"
#include "platform/base/Clipboard.h"
#include "tests/drafting/DraftingTestSupport.h"
#include "view/Colours.h"
#include "view/Transforms.h"

#include <gtest/gtest.h>

#include <set>

namespace {

const std::optional<IndexedBitmap>& Kept(ReplayFixture& r) { return r.Session().KeptClipboard().bitmap; }

// A drawing with a line across the box and a note whose point mark lies inside it.
constexpr const char* kScene = "view 0 0 1\nadd line 5 14 50 14\nadd note 28 7 0 3 .\nredraw";

TEST(ScreenCapture, TwoCornersGiveTheirPixelRectangleInSixteenColours)
{
    ReplayFixture r;
    r.Run(kScene);
    EXPECT_EQ(r.Run("answer no\nstart 0x0610"), "prompt: キャプチャ対角１を入力して下さい。\n");
    EXPECT_EQ(r.Run("rclick 0 0"), "prompt: キャプチャ対角２を入力して下さい。\n");
    EXPECT_EQ(r.W().DragKind, 3) << "the box follows the cursor";
    EXPECT_EQ(r.Run("rclick 56 28"),
              "ask: 標準は１６色ですが、白黒に減色しますか。 -> no\nprompt: キャプチャ対角１を入力して下さい。\n");
    ASSERT_TRUE(Kept(r));
    const IndexedBitmap first = *Kept(r);
    EXPECT_EQ(first.width, 200);
    EXPECT_EQ(first.height, 100);
    EXPECT_EQ(first.bitsPerPixel, 4);
    EXPECT_LE(first.palette.size(), 16u);
    std::set<Rgb, decltype([](Rgb a, Rgb b) { return std::tie(a.r, a.g, a.b) < std::tie(b.r, b.g, b.b); })> colours;
    for (const std::uint8_t i : first.pixels) colours.insert(first.palette.at(i));
    EXPECT_TRUE(colours.count(Colour::White)) << "the light background";
    EXPECT_TRUE(colours.count(Colour::Black)) << "the line";
    EXPECT_EQ(r.W().DragKind, 0);

    // The same corners the other way round give the same picture.
    r.Session().KeptClipboard().bitmap.reset();
    r.Run("answer no\nrclick 56 0\nrclick 0 28");
    ASSERT_TRUE(Kept(r));
    EXPECT_EQ(Kept(r)->pixels, first.pixels);
}

TEST(ScreenCapture, PointMarksAreLeftOutOfThePictureAndComeBackOnScreen)
{
    ReplayFixture r;
    r.Run(kScene);
    // The note's mark: the outline of a 3 x 3 square about its insertion point.
    const ScreenPoint at = WorldToScreen(r.W(), 28, 7);
    const int mx = ToPixel(at.x) - 1, my = ToPixel(at.y) - 1;
    auto& canvas = dynamic_cast<ImageCanvas&>(*r.W().canvas);
    ASSERT_EQ(canvas.Pixel(mx, my), Colour::Blue) << "the mark is on screen before";

    r.Run("start 0x0610\nanswer no\nrclick 0 0\nrclick 56 28");
    ASSERT_TRUE(Kept(r));
    const ScreenPoint origin = WorldToScreen(r.W(), 0, 28);
    const IndexedBitmap& b = *Kept(r);
    EXPECT_EQ(b.palette.at(b.At(mx - ToPixel(origin.x), my - ToPixel(origin.y))), Colour::White);
    EXPECT_EQ(r.W().ShowMarks, 1);
    EXPECT_EQ(canvas.Pixel(mx, my), Colour::Blue) << "the mark is back on screen";
}

TEST(ScreenCapture, YesGivesABlackAndWhiteBitmap)
{
    ReplayFixture r;
    r.Run(kScene);
    r.Run("set ScreenColor 1\nredraw\nstart 0x0610\nanswer yes\nrclick 0 0\nrclick 56 28");
    ASSERT_TRUE(Kept(r));
    const IndexedBitmap& b = *Kept(r);
    EXPECT_EQ(b.bitsPerPixel, 1);
    ASSERT_EQ(b.palette.size(), 2u);
    EXPECT_EQ(b.palette[0], Colour::Black);
    EXPECT_EQ(b.palette[1], Colour::White);
    // On the dark background the cyan line is white, the background black.
    const ScreenPoint origin = WorldToScreen(r.W(), 0, 28), line = WorldToScreen(r.W(), 20, 14);
    EXPECT_EQ(b.At(ToPixel(line.x) - ToPixel(origin.x), ToPixel(line.y) - ToPixel(origin.y)), 1);
    EXPECT_EQ(b.At(0, 0), 0);
}

TEST(ScreenCapture, CornersThatMakeNoPictureBeepAndTheStepWaits)
{
    ReplayFixture r;
    r.Run(kScene);
    r.Run("start 0x0610\nrclick 10 10");
    // The same point, corners closer than 0.0001, and corners on one pixel column.
    for (const char* second : {"rclick 10 10", "rclick 10.00005 10", "rclick 10.01 20"}) {
        EXPECT_EQ(r.Run(second), "beep\n") << second;
        EXPECT_EQ(r.W().CommandStep, 2) << second;
        EXPECT_FALSE(Kept(r)) << second;
    }
    // Other events beep as well; a box wholly off the screen makes no picture.
    EXPECT_EQ(r.Run("event 5"), "beep\n");
    EXPECT_EQ(r.Run("start 0x0610\nrclick -1000 -1000\nrclick -900 -900"),
              "prompt: キャプチャ対角１を入力して下さい。\nprompt: キャプチャ対角２を入力して下さい。\nbeep\n");
    // A box half off the screen is cut at the window's edge.
    r.Run("start 0x0610\nanswer no\nrclick -200 0\nrclick 10 10");
    ASSERT_TRUE(Kept(r));
    const ScreenPoint right = WorldToScreen(r.W(), 10, 0);
    EXPECT_EQ(Kept(r)->width, ToPixel(right.x));
}

} // namespace
