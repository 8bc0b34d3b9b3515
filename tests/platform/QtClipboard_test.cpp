// Capture bitmaps as Qt images: on the clipboard and as PNG files, with their sizes, formats and
// colours.
#include "platform/QtClipboard.h"
#include "tests/support/QtTestApp.h"
#include "tests/support/TestHome.h"

#include <QClipboard>
#include <QGuiApplication>
#include <gtest/gtest.h>

namespace {

// Six pixels in row order, three wide and two high, with five distinct colours because white
// appears twice.
IndexedBitmap Sample()
{
    PixelImage image;
    image.width = 3;
    image.height = 2;
    image.pixels = {{255, 255, 255}, {0, 0, 0}, {128, 0, 128}, {0, 255, 255}, {255, 255, 255}, {0, 0, 255}};
    return ToSixteenColours(image);
}

TEST(QtClipboard, BitmapsKeepTheirSizeAndColoursAsPngAndOnTheClipboard)
{
    App();
    TestHome home;
    // Each bitmap is checked twice, first in sixteen colours and then after ToBlackAndWhite, and
    // the PNG may hold at most 2 or 16 palette entries respectively.
    for (const bool blackAndWhite : {false, true}) {
        SCOPED_TRACE(blackAndWhite);
        const IndexedBitmap b = blackAndWhite ? ToBlackAndWhite(Sample()) : Sample();
        const auto path = home.Root() / "c.png";
        ASSERT_TRUE(SaveBitmapPng(b, path));
        const QImage read(QString::fromStdString(path.string()));
        ASSERT_EQ(read.size(), QSize(3, 2));
        EXPECT_LE(read.colorCount(), blackAndWhite ? 2 : 16);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x) {
                // The expected colour comes from the bitmap's own palette through its index, so
                // the check holds whatever colours the reduction chose.
                const Rgb c = b.palette[b.At(x, y)];
                EXPECT_EQ(read.pixel(x, y), qRgb(c.r, c.g, c.b)) << x << "," << y;
            }
        QtClipboard clipboard;
        ASSERT_TRUE(clipboard.SetBitmap(b));
        EXPECT_EQ(QGuiApplication::clipboard()->image().size(), QSize(3, 2));
    }
    // A default bitmap has no pixels, and saving it must fail.
    EXPECT_FALSE(SaveBitmapPng(IndexedBitmap{}, home.Root() / "empty.png"));
}

} // namespace
