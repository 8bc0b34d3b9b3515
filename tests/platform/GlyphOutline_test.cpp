// The glyph service over FreeType and fontconfig with the installed IPA fonts: the native
// polygon layout, the metrics, the font lookup and the failures.
#include "platform/GlyphOutline.h"
#include "platform/base/LittleEndian.h"
#include "tests/support/TestHome.h"

#include <QApplication>
#include <QFont>
#include <gtest/gtest.h>

#include <filesystem>

#include <fstream>

namespace {

// One record of a native polygon as read back: its record type and the points that follow it, each
// an x, y pair of 16.16 fixed values.
struct Record {
    std::uint16_t type;
    std::vector<std::pair<std::int32_t, std::int32_t>> points;
};
// One polygon: the start point from its header and the records that continue the walk from it.
struct Polygon {
    std::int32_t sx, sy;
    std::vector<Record> records;
};

// The polygons of a native buffer; a layout fault fails the test.
std::vector<Polygon> Polygons(const std::vector<std::uint8_t>& b)
{
    std::vector<Polygon> out;
    std::size_t at = 0;
    // Walks the buffer polygon by polygon. Each header gives the polygon's total byte count cb
    // (header included), its type, and the start x and y at offsets 8 and 12; at then advances by
    // cb, so the next header begins right after.
    while (at < b.size()) {
        EXPECT_GE(b.size() - at, GlyphPolygonHeaderBytes);
        if (b.size() - at < GlyphPolygonHeaderBytes) break;
        const auto cb = LoadLittleEndian<std::uint32_t>(b.data() + at);
        EXPECT_EQ(LoadLittleEndian<std::uint32_t>(b.data() + at + 4), GlyphPolygonType);
        EXPECT_LE(cb, b.size() - at);
        // Stops the walk when cb would run past the buffer or is too small to hold its own header;
        // a zero cb would otherwise repeat the same polygon for ever.
        if (cb > b.size() - at || cb < GlyphPolygonHeaderBytes) break;
        Polygon p{LoadLittleEndian<std::int32_t>(b.data() + at + 8), LoadLittleEndian<std::int32_t>(b.data() + at + 12), {}};
        std::size_t r = at + GlyphPolygonHeaderBytes;
        // Each record is a 16-bit type and a 16-bit point count, then 8 bytes per point: a record
        // with 2 points takes 4 + 16 = 20 bytes.
        while (r < at + cb) {
            Record rec{LoadLittleEndian<std::uint16_t>(b.data() + r), {}};
            const std::uint16_t n = LoadLittleEndian<std::uint16_t>(b.data() + r + 2);
            r += 4;
            for (int i = 0; i < n; ++i, r += 8)
                rec.points.emplace_back(LoadLittleEndian<std::int32_t>(b.data() + r),
                                        LoadLittleEndian<std::int32_t>(b.data() + r + 4));
            p.records.push_back(std::move(rec));
        }
        EXPECT_EQ(r, at + cb) << "the records fill the polygon exactly";
        out.push_back(std::move(p));
        at += cb;
    }
    return out;
}

// A negative height asks for the em in pixels, so the default is a 96-pixel em for the family name
// that the first test finds as ipam.ttf.
FontSpec Mincho(int height = -96)
{
    FontSpec f;
    f.family = "ＭＳ 明朝";
    f.height = height;
    return f;
}

TEST(GlyphOutline, TheStoredFontNamesFindTheIpaFonts)
{
    const auto mincho = MatchFontFace("ＭＳ 明朝", false, false);
    const auto gothic = MatchFontFace("ＭＳ ゴシック", false, false);
    ASSERT_TRUE(mincho && gothic) << "fonts-ipafont is installed";
    // Debian may reach the IPA files through its alternatives links.
    const auto real = [](const std::string& f) { return std::filesystem::canonical(f).filename().string(); };
    EXPECT_EQ(real(mincho->file), "ipam.ttf") << mincho->file;
    EXPECT_EQ(real(gothic->file), "ipag.ttf") << gothic->file;
}

TEST(GlyphOutline, LetterAIsTwoClosedPolygonsOfLinesAndQuadraticsInsideItsBlackBox)
{
    const auto a = NativeGlyphOutline(Mincho(), U'A');
    ASSERT_TRUE(a);
    const std::vector<Polygon> polygons = Polygons(a->native);
    ASSERT_EQ(polygons.size(), 2u) << "the outside of A and its counter";
    const GlyphMetrics& m = a->metrics;
    EXPECT_EQ(m.cellIncY, 0);
    EXPECT_GT(m.cellIncX, 0);
    EXPECT_LE(m.cellIncX, 96);
    for (const Polygon& p : polygons) {
        ASSERT_FALSE(p.records.empty());
        const auto& last = p.records.back().points.back();
        EXPECT_EQ(last, std::make_pair(p.sx, p.sy)) << "the walk ends at its start";
        for (const Record& r : p.records) {
            EXPECT_TRUE(r.type == GlyphLineRecord || r.type == GlyphQuadraticRecord) << r.type;
            for (const auto& [x, y] : r.points) {
                // FIXED from 26.6 keeps 1/64 steps; every point lies in the black box.
                EXPECT_EQ(x % 1024, 0);
                EXPECT_GE(x >> 16, m.originX);
                EXPECT_LE(x >> 16, m.originX + static_cast<std::int32_t>(m.blackBoxX));
                // The y axis points up: originY is the black box's top edge, and the box reaches
                // blackBoxY pixels below it.
                EXPECT_LE(y >> 16, m.originY);
                EXPECT_GE(y >> 16, m.originY - static_cast<std::int32_t>(m.blackBoxY));
            }
        }
    }
    // The same request gives the same bytes (no state carried from one glyph to the next).
    ASSERT_TRUE(NativeGlyphOutline(Mincho(), U'永'));
    EXPECT_EQ(NativeGlyphOutline(Mincho(), U'A')->native, a->native);
}

TEST(GlyphOutline, ASpaceIsAnEmptyOutlineAndAMissingCharacterTheDefaultGlyph)
{
    const auto space = NativeGlyphOutline(Mincho(), U' ');
    ASSERT_TRUE(space);
    // A space has no contours, so its buffer is empty, while the metrics still give a 1 by 1 black
    // box at the origin and a positive advance.
    EXPECT_TRUE(space->native.empty());
    EXPECT_EQ(space->metrics.originX, 0);
    EXPECT_EQ(space->metrics.originY, 0);
    EXPECT_EQ(space->metrics.blackBoxX, 1u);
    EXPECT_EQ(space->metrics.blackBoxY, 1u);
    EXPECT_GT(space->metrics.cellIncX, 0);

    const auto missing1 = NativeGlyphOutline(Mincho(), U'\U0010FFFD');
    const auto missing2 = NativeGlyphOutline(Mincho(), U'\U000F0000');
    ASSERT_TRUE(missing1 && missing2);
    // Two code points the font does not hold both come back as one glyph with equal bytes and
    // advance, rather than as a failure.
    EXPECT_EQ(missing1->native, missing2->native);
    EXPECT_EQ(missing1->metrics.cellIncX, missing2->metrics.cellIncX);
}

TEST(GlyphOutline, NegativeHeightsSetTheEmAndPositiveOnesTheCell)
{
    const auto em96 = NativeGlyphOutline(Mincho(-96), U'H');
    const auto em48 = NativeGlyphOutline(Mincho(-48), U'H');
    const auto cell96 = NativeGlyphOutline(Mincho(96), U'H');
    ASSERT_TRUE(em96 && em48 && cell96);
    // Halving the em from 96 to 48 pixels must halve the black box height, with 2 pixels allowed
    // for rounding.
    EXPECT_NEAR(em96->metrics.blackBoxY, 2.0 * em48->metrics.blackBoxY, 2.0);
    // The cell (ascent + descent) is never smaller than the em, so the same cell height never draws larger.
    EXPECT_LE(cell96->metrics.blackBoxY, em96->metrics.blackBoxY);
    // A height of zero is refused.
    EXPECT_FALSE(NativeGlyphOutline(Mincho(0), U'H'));
}

TEST(GlyphOutline, AFontFileThatIsMissingOrNoFontFails)
{
    TestHome home;
    FontSpec f;
    f.file = (home.Root() / "none.ttf").string();
    // A path with no file behind it and a file of plain text both fail; only the matched IPA file
    // opens.
    EXPECT_FALSE(NativeGlyphOutline(f, U'A'));
    std::ofstream(f.file) << "this is no font";
    EXPECT_FALSE(NativeGlyphOutline(f, U'A'));
    f.file = MatchFontFace("ＭＳ 明朝", false, false)->file;
    EXPECT_TRUE(NativeGlyphOutline(f, U'A'));
    // Only faceIndex changes from the spec that just worked, so this failure comes from the face
    // index alone.
    f.faceIndex = 5;
    EXPECT_FALSE(NativeGlyphOutline(f, U'A')) << "a face the file does not hold";
}

TEST(GlyphOutline, TheFontDialogsPointSizeBecomesAnEmInPixels)
{
    QFont font(QStringLiteral("IPAGothic"));
    font.setPointSize(72);
    font.setBold(true);
    font.setItalic(true);
    FontSpec spec = FontSpecOf(font);
    EXPECT_EQ(spec.family, "IPAGothic");
    // At 96 pixels per inch, 72 points give 72 × 96 / 72 = 96 pixels, stored negative as an em
    // height; bold and italic pass through unchanged.
    EXPECT_EQ(spec.height, -96);
    EXPECT_TRUE(spec.bold);
    EXPECT_TRUE(spec.italic);
    font.setPointSizeF(10.5);
    // 10.5 points give 10.5 × 96 / 72 = 14 pixels.
    EXPECT_EQ(FontSpecOf(font).height, -14);
    font.setPixelSize(40);
    EXPECT_EQ(FontSpecOf(font).height, -40);
}

} // namespace
