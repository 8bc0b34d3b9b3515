// The capture bitmap: every colour of the screen maps to the nearest of the 16 standard colours,
// and black and white keeps the nearer of the two for each of those colours.
#include "platform/base/Bitmap.h"

#include <gtest/gtest.h>

namespace {

TEST(Bitmap, PixelsTakeTheNearestStandardColourAndBlackOrWhiteTheNearerOfTwo)
{
    struct Case {
        Rgb colour;
        int index; // in the 16 colours
        int bw;    // 0 black, 1 white
    } cases[] = {
        {{0, 0, 0}, 0, 0},         {{255, 255, 255}, 15, 1}, {{128, 0, 128}, 5, 0},   // frame purple
        {{0, 255, 255}, 14, 1},    {{0, 0, 255}, 12, 0},     {{255, 0, 255}, 13, 1}, // screen colours
        {{192, 220, 192}, 7, 1},   {{64, 255, 255}, 14, 1},  {{0, 128, 255}, 6, 0},  // dimmed pages
        {{128, 128, 128}, 8, 1},   {{127, 127, 127}, 8, 1},  {{200, 10, 10}, 9, 0},
    };
    PixelImage image;
    image.width = static_cast<int>(std::size(cases));
    image.height = 1;
    for (const Case& c : cases) image.pixels.push_back(c.colour);
    const IndexedBitmap sixteen = ToSixteenColours(image);
    EXPECT_EQ(sixteen.bitsPerPixel, 4);
    ASSERT_EQ(sixteen.palette.size(), 16u);
    const IndexedBitmap bw = ToBlackAndWhite(sixteen);
    EXPECT_EQ(bw.bitsPerPixel, 1);
    ASSERT_EQ(bw.palette.size(), 2u);
    for (int i = 0; i < image.width; ++i) {
        EXPECT_EQ(sixteen.At(i, 0), cases[i].index) << i;
        EXPECT_EQ(bw.At(i, 0), cases[i].bw) << i;
    }
}

} // namespace
