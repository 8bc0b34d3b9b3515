// Renders a line of Japanese stroke text and one element of every dimension and note kind into an
// image on Qt's offscreen platform, checks that every character cell and every element left ink
// where it belongs, and saves the picture as a PNG in the test's temporary folder (also into the
// folder named by ZRCAD_TEST_IMAGES, when set, for a look by eye).
#include "core/Settings.h"
#include "model/EntityStore.h"
#include "model/Pages.h"
#include "model/StringTable.h"
#include "platform/ImageCanvas.h"
#include "platform/base/Sjis.h"
#include "view/DimensionDrawers.h"
#include "view/DrawingView.h"
#include "view/GeometryDrawers.h"
#include "view/TextDrawing.h"
#include "view/Transforms.h"

#include "BodyFloats.h"
#include "tests/support/TestHome.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QString>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// QGuiApplication keeps references to argc and argv, so they live at namespace scope and outlast
// every test's application object.
int argc = 1;
char arg0[] = "test";
char* argv[] = {arg0, nullptr};


// Failed conversions are recorded as a test failure naming the UTF-8 text, and an empty string is
// returned so the test can go on.
std::string Sjis(const std::string& utf8)
{
    const auto sjis = Utf8ToSjisExact(utf8);
    EXPECT_TRUE(sjis.has_value()) << utf8;
    return sjis.value_or(std::string());
}

// Tiles of 300 × 200 pixels from y 100 give four columns and four rows (tops 100, 300, 500, 700)
// inside the 1200 × 900 image, which is why at most 16 elements are allowed further down.
constexpr int ImageWidth = 1200, ImageHeight = 900;
constexpr int TileWidth = 300, TileHeight = 200, TilesTop = 100;

class TextImageTest : public testing::Test {
protected:
    // The view is sized to the whole image, so the centre is (600, 450). The black solid pen makes
    // every stroke leave non-white pixels for Ink to count.
    void SetUp() override
    {
        ResetSettings();
        view.canvas = &canvas;
        SetClientSize(view, ImageWidth, ImageHeight);
        view.ViewScale = 1.0;
        InitPage(view, 0);
        canvas.SetPen({0, 0, 0}, PenStyle::Solid, 1);
    }
    void TearDown() override { ResetSettings(); }

    // Ink (non-white) pixels in the pixel box [x0, x1) × [y0, y1).
    int Ink(int x0, int y0, int x1, int y1)
    {
        // Only the RGB bits are compared with white; the alpha byte is masked off. The loop bounds
        // are clamped to the image, so a box partly off the image counts only its visible pixels.
        const QImage& image = canvas.Image();
        int n = 0;
        for (int y = std::max(y0, 0); y < std::min(y1, image.height()); ++y)
            for (int x = std::max(x0, 0); x < std::min(x1, image.width()); ++x)
                if ((image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF)
                    ++n;
        return n;
    }
    // World coordinates of a pixel.
    double Wx(double px) const { return (px - view.CentreX) / PixelsPerMillimetre; }
    // Wx and Wy invert the screen mapping at scale 1, as set in SetUp, with screen y growing
    // downward. For example, pixel x 20 becomes (20 − 600) / PixelsPerMillimetre millimetres.
    double Wy(double py) const { return (view.CentreY - py) / PixelsPerMillimetre; }
    // Stores the Shift JIS text in the view's string table and returns the index that the element
    // bodies refer to.
    std::int32_t Str(const std::string& utf8) { return AddString(view, Sjis(utf8)); }

    // The application lives exactly as long as the test, so that its font caches go with it.
    QGuiApplication app{argc, argv};
    // The temporary home gives Root(), the folder where the PNG is saved.
    TestHome home;
    DrawingView view{1000, 299};
    ImageCanvas canvas{ImageWidth, ImageHeight};
};

} // namespace

TEST_F(TextImageTest, JapaneseTextAndEveryDimensionKind)
{
    // ---- a line of stroke text: kanji, kana, digits, single-byte letters ----
    const std::string line = Sjis("漢字かなカナ１２３ 0123 ABC 寸法φ");
    const double height = 8.0; // 28.57 pixels per cell
    const double cell = height * PixelsPerMillimetre;
    // The cells' boxes run from baseY − cell, about y 32, down to the baseline at y 60.
    const int startX = 20, baseY = 60;
    // The start point lies in the view, so the call returns 1.
    EXPECT_EQ(DrawEntityText(view, false, line, Wx(startX), Wy(baseY), 0.0, height), 1);
    // The label's point is at y 90 and the text stands above it, so the ink check below uses the
    // band from y 70 to 92.
    DrawGothicText(view, 12, {255, 0, 255}, Wx(startX), Wy(90), Sjis("点番号 12"));

    // The count is 6 kanji and kana, 3 full-width digits, then a space at 9, "0123" at 10–13, a
    // space at 14, "ABC" at 15–17, a space at 18 and 寸法φ at 19–21. Every byte of a single-byte
    // character takes one cell, like a double-byte one.
    const int cells = StrokeTextLength(line);
    ASSERT_EQ(cells, 22);
    for (int i = 0; i < cells; ++i) {
        // Each cell edge is computed from i × cell rather than by adding up rounded widths, so it
        // matches the unrounded advance.
        const int x0 = startX + static_cast<int>(i * cell), x1 = startX + static_cast<int>((i + 1) * cell);
        // For the spaces the box is shrunk by a pixel on each side, so strokes of neighbouring
        // cells that touch the shared edge are not counted.
        const bool space = i == 9 || i == 14 || i == 18;
        SCOPED_TRACE(i);
        if (space)
            EXPECT_EQ(Ink(x0 + 1, baseY - static_cast<int>(cell), x1 - 1, baseY), 0);
        else
            EXPECT_GT(Ink(x0, baseY - static_cast<int>(cell), x1, baseY + 1), 10);
    }
    // Nothing of the stroke text lies outside its box.
    EXPECT_EQ(Ink(0, 0, ImageWidth, baseY - static_cast<int>(cell) - 1), 0);
    EXPECT_GT(Ink(startX, 70, 200, 92), 0); // the Gothic label

    // ---- one element of every dimension and note kind, each in its own tile ----
    struct Element {
        // kind selects the drawer, lineType goes into the header, and smallRadius sets the header
        // flag used by the second radius dimension.
        std::uint8_t kind;
        EntityBody body;
        unsigned lineType = 0;
        bool smallRadius = false;
    };
    const std::int32_t t40 = Str("40"), tPlus = Str("+0.1"), tMinus = Str("-0.05");
    std::vector<Element> elements;
    // Writes up to three string indices at offset, offset + 4 and offset + 8, and leaves −1 in the
    // slots that are not given.
    auto withTexts = [](EntityBody b, int offset, std::int32_t a, std::int32_t c = -1, std::int32_t d = -1) {
        SetBodyInt32(b, offset, a);
        SetBodyInt32(b, offset + 4, c);
        SetBodyInt32(b, offset + 8, d);
        return b;
    };
    // Linear dimension with main text "40" and the tolerance texts +0.1 and −0.05 in its text
    // slots at offset 40.
    elements.push_back({KindLinearDim, withTexts(Floats({-5, 5, -25, -10, 15, -10, 0, 1}), 40, t40, tPlus, tMinus)});
    elements.push_back({KindChamferDim, withTexts(Floats({8, -8, -20, -15, 0, 5, 0.70710678f, 0.70710678f}), 40,
                                                  Str("C5"))});
    elements.push_back({KindRadiusDim, withTexts(Floats({15, 10, -10, -5, 12, 0}), 32, Str("R12"))});
    // Same kind as the element before it, but with a smaller radius and the small-radius header
    // flag set.
    elements.push_back({KindRadiusDim, withTexts(Floats({-25, 12, 0, -5, 6, 0}), 32, Str("R6")), 0, true});
    elements.push_back({KindDiameterDim, withTexts(Floats({14, 9, 0, -5, 12, 0}), 32, Str("φ24"), tPlus, tMinus)});
    elements.push_back({KindAngleDim, withTexts(Floats({7.24f, -6.37f, -25, -20, 0, 0.8f, 5, 5}), 40, Str("45ﾟ"))});
    elements.push_back({KindCoordinateDim, withTexts(Floats({0, 5, 15, -10}), 16, Str("X15.0"), Str("Y-10.0"))});
    elements.push_back({KindLegacyDim22, withTexts(Floats({5, 0, -25, -10, -5, -10, 12.8f}), 36, Str("12.5"))});
    elements.push_back({KindLegacyDim23, withTexts(Floats({0, -15, 0, 10}), 36, Str("25"))});
    elements.push_back({KindLegacyDim24, withTexts(Floats({-20, 0, 20, 0}), 36, t40)});
    // A note's text index sits at offset 16, after its four floats.
    EntityBody note = Floats({-30, 0, 0.2f, 5});
    SetBodyInt32(note, 16, Str("注記テキスト"));
    elements.push_back({KindNote, note});
    EntityBody leader = Floats({0, 5, -20, -10});
    SetBodyInt32(leader, 16, Str("引出し"));
    elements.push_back({KindLeaderNote, leader});
    elements.push_back({KindArrow1, Floats({-20, -10, 20, 10})});
    elements.push_back({KindArrow2, Floats({-25, -10, 20, 10, 0, -10})});
    elements.push_back({KindArrow3, Floats({-25, -15, 20, 10, 0, 10, 0, -15})});
    // The balloon's text index is at offset 20 and the slot at 24 is set to −1.
    EntityBody balloon = Floats({0, 0, 25, -15, 8});
    SetBodyInt32(balloon, 20, Str("12"));
    SetBodyInt32(balloon, 24, -1);
    elements.push_back({KindBalloon, balloon});
    ASSERT_LE(elements.size(), 16u);

    for (std::size_t i = 0; i < elements.size(); ++i) {
        // Each element is copied, so shifting it does not change the list.
        Element e = elements[i];
        // For example, i = 5 gives column 1 and row 1, so the tile spans x 300–600 and y 300–500,
        // with its centre at pixel (450, 400).
        const int col = static_cast<int>(i % 4), row = static_cast<int>(i / 4);
        const int left = col * TileWidth, top = TilesTop + row * TileHeight;
        const double ox = Wx(left + TileWidth / 2), oy = Wy(top + TileHeight / 2);
        // Move the element's points to the tile's centre.
        auto shift = [&](int offset) {
            SetBodyFloat(e.body, offset, static_cast<float>(BodyFloat(e.body, offset) + ox));
            SetBodyFloat(e.body, offset + 4, static_cast<float>(BodyFloat(e.body, offset + 4) + oy));
        };
        // Only the offsets listed here are moved for each kind. LegacyDim23 and LegacyDim24 move
        // single x or y fields one by one, and offset 0 of LegacyDim23 is left as it is.
        switch (e.kind) {
        case KindLinearDim: shift(0); shift(8); shift(16); break;
        case KindChamferDim:
            shift(0);
            shift(8);
            shift(16);
            // Draws the chamfered edge between the points at offsets 8 and 16, so the dimension
            // has a feature to sit on.
            DrawLine(view, BodyFloat(e.body, 8), BodyFloat(e.body, 12), BodyFloat(e.body, 16), BodyFloat(e.body, 20));
            break;
        case KindRadiusDim:
        case KindDiameterDim:
            shift(0);
            shift(8);
            // The circle uses the centre at offsets 8 and 12 and the radius at 16.
            DrawCircle(view, BodyFloat(e.body, 8), BodyFloat(e.body, 12), BodyFloat(e.body, 16));
            break;
        case KindAngleDim: shift(0); shift(8); break;
        case KindCoordinateDim: shift(0); shift(8); break;
        case KindLegacyDim22: shift(0); shift(8); shift(16); break;
        case KindLegacyDim23:
            SetBodyFloat(e.body, 4, static_cast<float>(BodyFloat(e.body, 4) + oy));
            SetBodyFloat(e.body, 8, static_cast<float>(BodyFloat(e.body, 8) + ox));
            SetBodyFloat(e.body, 12, static_cast<float>(BodyFloat(e.body, 12) + oy));
            break;
        case KindLegacyDim24:
            SetBodyFloat(e.body, 0, static_cast<float>(BodyFloat(e.body, 0) + ox));
            SetBodyFloat(e.body, 8, static_cast<float>(BodyFloat(e.body, 8) + ox));
            SetBodyFloat(e.body, 12, static_cast<float>(BodyFloat(e.body, 12) + oy));
            break;
        case KindNote: shift(0); break;
        // Through fallthrough, Arrow3 moves the points at 24, 16, 0 and 8, Arrow2 moves 16, 0 and
        // 8, and every other kind moves 0 and 8.
        case KindArrow3: shift(24); [[fallthrough]];
        case KindArrow2: shift(16); [[fallthrough]];
        default: shift(0); shift(8); break;
        }
        EntityHeader h = MakeHeader(e.kind, 0, e.lineType, 0, false);
        SetHeaderSmallRadius(h, e.smallRadius);
        SCOPED_TRACE(testing::Message() << "kind " << int(e.kind) << " in tile " << i);
        // Ink is counted before the dimension is drawn, so the chamfer line or circle drawn above
        // does not count towards the increase of more than 20 pixels.
        const int before = Ink(left, top, left + TileWidth, top + TileHeight);
        EXPECT_EQ(DrawDimensionOrNote(view, h, e.body), 1);
        EXPECT_GT(Ink(left, top, left + TileWidth, top + TileHeight), before + 20);
    }

    // The image is saved and read back to check that the PNG round trip keeps the full size.
    const std::filesystem::path png = home.Root() / "text-and-dimensions.png";
    ASSERT_TRUE(canvas.Image().save(QString::fromStdString(png.string()), "PNG"));
    const QImage back(QString::fromStdString(png.string()));
    EXPECT_EQ(back.size(), QSize(ImageWidth, ImageHeight));
    // The optional copy goes into the folder named by the environment variable, under the same
    // file name.
    if (const char* keep = std::getenv("ZRCAD_TEST_IMAGES"))
        canvas.Image().save(QString::fromStdString((std::filesystem::path(keep) / png.filename()).string()), "PNG");
}
