#include "view/StrokeFont.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

std::vector<std::uint8_t> GlyphBytes(const std::uint8_t* glyph)
{
    std::vector<std::uint8_t> bytes;
    for (;; glyph += 2) {
        bytes.push_back(glyph[0]);
        bytes.push_back(glyph[1]);
        if (glyph[0] & 0x80)
            break;
    }
    return bytes;
}

bool IsEmptyGlyph(const std::uint8_t* glyph) { return glyph == StrokeFontGlyphs; }

// True when CP932 assigns a character to the double-byte code.
bool Cp932Assigns(iconv_t cd, std::uint32_t code)
{
    char in[2] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
    char out[8];
    char* inPtr = in;
    char* outPtr = out;
    std::size_t inLeft = 2, outLeft = sizeof out;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    return iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<std::size_t>(-1) && inLeft == 0;
}

} // namespace

TEST(StrokeFont, EmptyGlyphAndFullWidthSpace)
{
    EXPECT_EQ(StrokeFontGlyphs[0], 0x80);
    EXPECT_EQ(StrokeFontGlyphs[1], 0x80);
    EXPECT_EQ(StrokeFontIndex[0], 0);
    EXPECT_TRUE(IsEmptyGlyph(StrokeGlyph(0x8140)));
}

TEST(StrokeFont, FullWidthAIsTheFixedFivePairs)
{
    EXPECT_EQ(StrokeFontPosition(0x8260), 289);
    const std::vector<std::uint8_t> expected = {0x05, 0x91, 0x2B, 0x5E, 0x51, 0x11, 0x12, 0xAB, 0xC4, 0x2B};
    EXPECT_EQ(GlyphBytes(StrokeGlyph(0x8260)), expected);
    const StrokePair first = DecodeStrokePair(StrokeGlyph(0x8260));
    EXPECT_EQ(first.x, 5);
    EXPECT_EQ(first.y, 17);
    EXPECT_TRUE(first.penUp);
    EXPECT_FALSE(first.last);
}

TEST(StrokeFont, PositionsOfTheRangeEnds)
{
    EXPECT_EQ(StrokeFontPosition(0x8140), 1);
    EXPECT_EQ(StrokeFontPosition(0x9FFC), 7869);
    EXPECT_EQ(StrokeFontPosition(0xE040), 7937);
    EXPECT_EQ(StrokeFontPosition(0xEA9E), 10591);
    EXPECT_EQ(StrokeFontPosition(0xEA9E) + 1, StrokeFontIndexSize);
}

TEST(StrokeFont, LookupChecksRangesAndTrailBytes)
{
    struct Case {
        std::uint32_t code;
        bool covered;
    };
    const Case cases[] = {
        {0x813F, false}, {0x8140, true},  {0x817E, true},  {0x817F, false}, {0x8180, true},
        {0x81FC, true},  {0x81FD, false}, {0x889E, true},  {0x889F, true},  {0x9872, true},
        {0x9873, false}, {0x989E, false}, {0x989F, true},  {0x9FFC, true},  {0x9FFD, false},
        {0xA040, false}, {0xE03F, false}, {0xE040, true},  {0xEA9E, true},  {0xEA9F, false},
        {0xEB40, false}, {0x0041, false}, {0x8100, false}, {0x8240, true}, // unassigned: empty glyph
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.code);
        EXPECT_EQ(IsStrokeFontCode(c.code), c.covered);
        EXPECT_EQ(StrokeGlyph(c.code) != nullptr, c.covered);
    }
    EXPECT_TRUE(IsEmptyGlyph(StrokeGlyph(0x8240)));
}

// Every glyph of the index is well formed: inside the data, first pair pen-up, a last pair, and
// every point inside the cell.
TEST(StrokeFont, EveryGlyphIsWellFormed)
{
    int drawn = 0;
    for (int p = 0; p < StrokeFontIndexSize; ++p) {
        const std::int32_t offset = StrokeFontIndex[p];
        ASSERT_GE(offset, 0) << p;
        ASSERT_EQ(offset % 2, 0) << p;
        ASSERT_LT(static_cast<std::size_t>(offset) + 1, StrokeFontGlyphBytes) << p;
        ASSERT_TRUE(StrokeFontGlyphs[offset + 1] & 0x80) << "first pair not pen-up at position " << p;
        std::size_t i = static_cast<std::size_t>(offset);
        for (;; i += 2) {
            ASSERT_LT(i + 1, StrokeFontGlyphBytes) << "glyph runs off the data at position " << p;
            const StrokePair pair = DecodeStrokePair(StrokeFontGlyphs + i);
            ASSERT_LE(pair.x, 95) << p;
            ASSERT_LE(pair.y, 100) << p;
            if (pair.last)
                break;
        }
        if (offset != 0)
            ++drawn;
    }
    EXPECT_GT(drawn, 6000);
}

// The index maps through CP932: every assigned non-kanji and level-1 code has a glyph (the source
// font has them all but four NEC symbols), and characters that CP932 assigns twice share one.
TEST(StrokeFont, CoversTheAssignedCodesAndSharesDuplicates)
{
    iconv_t cd = iconv_open("UTF-32LE", "CP932");
    ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
    const std::uint32_t absentFromFont[] = {0x8793, 0x8794, 0x8798, 0x8799};
    int assigned = 0;
    for (std::uint32_t code = 0x8141; code <= 0x9872; ++code) {
        if (!IsStrokeFontCode(code) || !Cp932Assigns(cd, code))
            continue;
        bool absent = false;
        for (std::uint32_t a : absentFromFont)
            absent = absent || a == code;
        if (absent)
            continue;
        ++assigned;
        EXPECT_FALSE(IsEmptyGlyph(StrokeGlyph(code))) << std::hex << code;
    }
    iconv_close(cd);
    EXPECT_GT(assigned, 3400);
    // Not assigned by CP932: the gap after the Greek capitals.
    EXPECT_TRUE(IsEmptyGlyph(StrokeGlyph(0x83B7)));
    // ≒ and ∵ appear in the symbol row and again in the NEC row.
    EXPECT_EQ(StrokeGlyph(0x81E0), StrokeGlyph(0x8790));
    EXPECT_EQ(StrokeGlyph(0x81E6), StrokeGlyph(0x879A));
    // A level-2 kanji the font has.
    EXPECT_FALSE(IsEmptyGlyph(StrokeGlyph(0x989F)));
}

// The glyph table the screen looks characters up in gives every code's glyph as StrokeGlyph does,
// with the box of all its points.
TEST(StrokeFont, GlyphEntriesMatchTheGlyphsAndTheirBoxes)
{
    for (std::uint32_t code = 0; code <= 0xFFFF; ++code) {
        const StrokeGlyphEntry& entry = StrokeGlyphEntryOf(code);
        ASSERT_EQ(entry.glyph, StrokeGlyph(code)) << std::hex << code;
        if (!entry.glyph) continue;
        int xmin = 127, ymin = 127, xmax = 0, ymax = 0;
        bool drawn = false;
        ForEachStrokePair(entry.glyph, [&](const StrokePair& p) {
            drawn = drawn || !p.penUp;
            xmin = std::min(xmin, p.x), xmax = std::max(xmax, p.x);
            ymin = std::min(ymin, p.y), ymax = std::max(ymax, p.y);
        });
        ASSERT_EQ(entry.box.empty, !drawn) << std::hex << code;
        if (drawn) {
            ASSERT_EQ(entry.box.xmin, xmin) << std::hex << code;
            ASSERT_EQ(entry.box.xmax, xmax) << std::hex << code;
            ASSERT_EQ(entry.box.ymin, ymin) << std::hex << code;
            ASSERT_EQ(entry.box.ymax, ymax) << std::hex << code;
        }
    }
}
