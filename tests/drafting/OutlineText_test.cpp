// Outline text: glyph outlines read from their native layout into lines of a new window, with
// fake glyphs for the reading rules and the installed IPA Mincho for whole characters.
#include "drafting/OutlineText.h"
#include "platform/GlyphOutline.h"
#include "platform/base/LittleEndian.h"
#include "platform/base/Sjis.h"
#include "tests/drafting/DraftingTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace {

// Holds the two end points of one stored line, taken as the first four doubles of its entity data.
struct StoredLine {
    double x1, y1, x2, y2;
};

// Takes the first four doubles of every slot from 0 to EntityCount in slot order, so it assumes
// each entity is a line.
std::vector<StoredLine> Lines(const DrawingWindow& w)
{
    std::vector<StoredLine> out;
    for (EntitySlot s = 0; s < w.EntityCount; ++s) {
        const std::vector<double> d = Doubles(w, s, 4);
        out.push_back({d[0], d[1], d[2], d[3]});
    }
    return out;
}

// Converts to 16.16 fixed point, rounding to the nearest: 10.75 becomes 704512 and −0.25 becomes
// −16384.
std::int32_t Fixed(double v) { return static_cast<std::int32_t>(std::lround(v * 65536)); }

// Builds a glyph's native bytes polygon by polygon.
class NativeBytes {
public:
    // Writes the size of any open polygon, then starts a new one with a header of four 32-bit
    // words. These are a size left at 0 until End, the polygon type, and the start point's x and
    // y, so the start point sits at byte offsets 8 and 12.
    NativeBytes& Polygon(double x, double y)
    {
        End();
        start_ = bytes_.size();
        Put<std::uint32_t>(0);
        Put<std::uint32_t>(GlyphPolygonType);
        Put(Fixed(x));
        Put(Fixed(y));
        return *this;
    }
    // Appends one record: a 16-bit type, a 16-bit count of points (half the coordinates), then
    // each coordinate in fixed point. For example, {10.75, -0.25, 10.75, 20.5} gives a count of 2
    // and 4 + 16 bytes.
    NativeBytes& Record(std::uint16_t type, std::initializer_list<double> xy)
    {
        Put(type);
        Put(static_cast<std::uint16_t>(xy.size() / 2));
        for (double v : xy) Put(Fixed(v));
        return *this;
    }
    // Writes the last polygon's size before the bytes are returned; a second call writes nothing
    // more because End leaves no polygon open.
    std::vector<std::uint8_t> Bytes()
    {
        End();
        return bytes_;
    }

private:
    // Appends the value's bytes in little-endian order, whatever the host's byte order.
    template <class T> void Put(T v)
    {
        std::uint8_t raw[sizeof(T)];
        StoreLittleEndian(raw, v);
        bytes_.insert(bytes_.end(), raw, raw + sizeof(T));
    }
    // The size counts from the polygon's own header to the current end. A header plus one
    // two-point record is 16 + 20 = 36 bytes; npos means no polygon is open.
    void End()
    {
        if (start_ != npos) StoreLittleEndian(bytes_.data() + start_, static_cast<std::uint32_t>(bytes_.size() - start_));
        start_ = npos;
    }
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);
    std::vector<std::uint8_t> bytes_;
    std::size_t start_ = npos;
};

// Fake glyphs by character; a character without one fails.
struct FakeGlyphs {
    // Glyphs by character; Add replaces any earlier glyph of the same character.
    std::map<char32_t, GlyphOutline> glyphs;
    // Records every character asked for, in order, including those that fail.
    std::vector<char32_t> asked;
    // The returned source captures this object by pointer, so the FakeGlyphs must outlive every
    // call made through it; the font spec is ignored.
    GlyphSource Source()
    {
        return [this](const FontSpec&, char32_t c) -> std::optional<GlyphOutline> {
            asked.push_back(c);
            auto it = glyphs.find(c);
            if (it == glyphs.end()) return std::nullopt;
            return it->second;
        };
    }
    // ox and oy become the glyph origin and inc the horizontal cell increment; the other metrics
    // keep their defaults.
    void Add(char32_t c, std::vector<std::uint8_t> native, std::int32_t ox = 0, std::int32_t oy = 0, std::int16_t inc = 0)
    {
        GlyphOutline g;
        g.native = std::move(native);
        g.metrics.originX = ox;
        g.metrics.originY = oy;
        g.metrics.cellIncX = inc;
        glyphs[c] = g;
    }
};

TEST(OutlineText, FixedPointsTakeTheirIntegerPartsTowardMinusInfinity)
{
    double x = 0, y = 0;
    // FixedToCoordinates keeps the whole part rounded down, so 10.75 gives 10 and −0.25 gives −1,
    // not 0.
    FixedToCoordinates(Fixed(10.75), Fixed(-0.25), x, y);
    EXPECT_EQ(x, 10.0);
    EXPECT_EQ(y, -1.0);

    ReplayFixture r;
    FakeGlyphs fake;
    fake.Add(U'x', NativeBytes().Polygon(0, 0).Record(GlyphLineRecord, {10.75, -0.25, 10.75, 20.5}).Bytes(), 3, 7);
    EXPECT_EQ(MakeOutlineText("x", FontSpec{}, fake.Source()), OutlineTextResult::Done);
    EXPECT_EQ(r.W().Caption, "TTFont");
    // The text goes into a window of its own: the fixture's window plus the new one makes two, and
    // r.W() now returns the new one.
    EXPECT_EQ(r.Session().WindowCount(), 2);
    // Pen position (3, 7): (0, 0) -> (10, -1) -> (10, 20), and the closing line back to the start.
    const std::vector<StoredLine> lines = Lines(r.W());
    // Two record points plus the line closing back to the start, needed because (10, 20) is not
    // the start point.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_DOUBLES_NEAR(Doubles(r.W(), 0, 4), 3, 7, 13, 6);
    EXPECT_DOUBLES_NEAR(Doubles(r.W(), 1, 4), 13, 6, 13, 27);
    EXPECT_DOUBLES_NEAR(Doubles(r.W(), 2, 4), 13, 27, 3, 7);
}

TEST(OutlineText, AQuadraticRecordOfThreePointsIsTwoSpansOfFiveLines)
{
    ReplayFixture r;
    FakeGlyphs fake;
    // From (0, 0): control (0, 10), control (20, 10), end (20, 0); the spans meet at (10, 10).
    fake.Add(U'q', NativeBytes().Polygon(0, 0).Record(GlyphQuadraticRecord, {0, 10, 20, 10, 20, 0}).Bytes());
    ASSERT_EQ(MakeOutlineText("q", FontSpec{}, fake.Source()), OutlineTextResult::Done);
    const std::vector<StoredLine> lines = Lines(r.W());
    ASSERT_EQ(lines.size(), 11u) << "ten span lines and the closing line";
    // lines[4] is the last of the first span's five lines and ends at the midpoint of the two
    // controls.
    EXPECT_NEAR(lines[4].x2, 10, 1e-12);
    EXPECT_NEAR(lines[4].y2, 10, 1e-12);
    // The first span at t = 0.2: S + 2t(C - S) + t²(S - 2C + E) with S (0, 0), C (0, 10), E (10, 10).
    EXPECT_NEAR(lines[0].x2, 0.04 * 10, 1e-12);
    // Traced, this gives x = 0.04 · 10 = 0.4 and y = 0.4 · 10 + 0.04 · (0 − 20 + 10) = 3.6.
    EXPECT_NEAR(lines[0].y2, 0.4 * 10 + 0.04 * (-20 + 10), 1e-12);
    // The second span ends at the record's end point, (20, 0).
    EXPECT_NEAR(lines[9].x2, 20, 1e-12);
    EXPECT_NEAR(lines[9].y2, 0, 1e-12);
    // Each line starts where the one before it ends, including the closing line from (20, 0) back
    // to the start.
    for (std::size_t i = 1; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].x1, lines[i - 1].x2) << i;
        EXPECT_EQ(lines[i].y1, lines[i - 1].y2) << i;
    }
}

TEST(OutlineText, CharactersFollowOneAnotherByTheirCellIncrements)
{
    ReplayFixture r;
    FakeGlyphs fake;
    const auto square = NativeBytes().Polygon(0, 0).Record(GlyphLineRecord, {4, 0, 4, 4, 0, 4, 0, 0}).Bytes();
    // 'a' has origin (2, 9) and increment 10; 永 has origin (−5, −5) and increment 12.
    fake.Add(U'a', square, 2, 9, 10);
    fake.Add(U'永', square, -5, -5, 12);
    ASSERT_EQ(MakeOutlineText("a永a", FontSpec{}, fake.Source()), OutlineTextResult::Done);
    EXPECT_EQ(fake.asked, (std::vector<char32_t>{U'a', U'永', U'a'})) << "a kanji is one character";
    const std::vector<StoredLine> lines = Lines(r.W());
    ASSERT_EQ(lines.size(), 12u) << "closed squares need no closing line";
    // The first character's origin is the pen position; the others follow by the increments.
    EXPECT_EQ(lines[0].x1, 2);
    EXPECT_EQ(lines[0].y1, 9);
    // The second character starts at 2 + 10 = 12, with y still 9, so its own origin (−5, −5) is
    // not used.
    EXPECT_EQ(lines[4].x1, 12);
    EXPECT_EQ(lines[4].y1, 9);
    // The third character starts at 12 + 12 = 24: the first origin plus both increments.
    EXPECT_EQ(lines[8].x1, 24);
}

TEST(OutlineText, EmptyTextFailingGlyphsAndOtherRecordTypesStop)
{
    ReplayFixture r;
    FakeGlyphs fake;
    // 'a' draws (0, 0) → (5, 0) → (5, 5) and a closing line, three lines with increment 10. 'c'
    // has a line, then a cubic, then a line that is never reached.
    fake.Add(U'a', NativeBytes().Polygon(0, 0).Record(GlyphLineRecord, {5, 0, 5, 5}).Bytes(), 0, 0, 10);
    fake.Add(U'c', NativeBytes()
                       .Polygon(0, 0)
                       .Record(GlyphLineRecord, {1, 0})
                       .Record(GlyphCubicRecord, {1, 1, 2, 2, 3, 0})
                       .Record(GlyphLineRecord, {0, 9})
                       .Bytes());
    DrawingWindow& first = r.W();

    // This redraw returns nothing, so the beeps checked below come from the calls made between
    // redraws.
    EXPECT_EQ(r.Run("redraw"), "");
    std::string said;
    {
        // An empty text only beeps; no window is made.
        EXPECT_EQ(MakeOutlineText("", FontSpec{}, fake.Source()), OutlineTextResult::Stopped);
        said = r.Run("redraw");
        EXPECT_EQ(said, "beep\n");
        // r.W() is still the same window object, so nothing was added to the session.
        EXPECT_EQ(&r.W(), &first);
    }
    // A glyph that fails: a beep, the lines of the characters before stay.
    EXPECT_EQ(MakeOutlineText("ab", FontSpec{}, fake.Source()), OutlineTextResult::Stopped);
    EXPECT_EQ(r.Run("redraw"), "beep\n");
    // 'b' has no glyph, and the three lines of 'a' stay in the new window.
    EXPECT_EQ(r.W().EntityCount, 3);
    // A cubic record ends it silently after the lines before it.
    EXPECT_EQ(MakeOutlineText("ac", FontSpec{}, fake.Source()), OutlineTextResult::Stopped);
    EXPECT_EQ(r.Run("redraw"), "");
    EXPECT_EQ(r.W().EntityCount, 4);
    // The fourth line is the first record of 'c', moved 10 to the right by the increment of 'a':
    // (10, 0) to (11, 0).
    EXPECT_DOUBLES_NEAR(Doubles(r.W(), 3, 4), 10, 0, 11, 0);
    // This counts the fixture's window plus one each for "ab" and "ac"; the empty text made none.
    EXPECT_EQ(r.Session().WindowCount(), 3);

    // Without a main window to open one, nothing is drawn.
    EngineScreen none;
    SetEngineScreen(&none);
    EXPECT_EQ(MakeOutlineText("a", FontSpec{}, fake.Source()), OutlineTextResult::Stopped);
    // Restores the session's screen for the checks after it.
    SetEngineScreen(&r.Session().Screen());
    EXPECT_EQ(r.Session().WindowCount(), 3);
}

TEST(OutlineText, TruncatedOrHostileGlyphBytesEndTheReadingQuietly)
{
    ReplayFixture r;
    FakeGlyphs fake;
    std::vector<std::uint8_t> bytes = NativeBytes().Polygon(0, 0).Record(GlyphLineRecord, {5, 0, 5, 5, 0, 5}).Bytes();
    // Overwrites the first polygon's size word so that it claims more bytes than the glyph holds.
    StoreLittleEndian(bytes.data(), std::uint32_t{0xFFFFFFFF}); // a polygon size beyond the buffer
    fake.Add(U'h', bytes);
    // Adds one glyph for each prefix length, from 0 bytes up to the whole buffer, at code points
    // from 0x100 upward.
    for (std::size_t n = 0; n <= bytes.size(); ++n) fake.Add(static_cast<char32_t>(0x100 + n), {bytes.begin(), bytes.begin() + static_cast<long>(n)});
    std::string text = "h";
    for (std::size_t n = 0; n <= bytes.size(); ++n) text += CodePointToUtf8(static_cast<char32_t>(0x100 + n));
    // The whole text, "h" followed by every prefix, still ends Done, and some of it draws lines.
    EXPECT_EQ(MakeOutlineText(text, FontSpec{}, fake.Source()), OutlineTextResult::Done);
    EXPECT_GT(r.W().EntityCount, 0);
}

// ---- The installed IPA Mincho ----

FontSpec Mincho()
{
    // The IPA Mincho tests below first assert that NativeGlyphOutline finds a glyph for this spec.
    FontSpec f;
    f.family = "ＭＳ 明朝";
    f.height = -96;
    return f;
}

// The lines split into runs that continue one another; each run is one traced contour.
std::vector<std::vector<StoredLine>> Contours(const std::vector<StoredLine>& lines)
{
    // A new run starts when a line does not begin where the run's last line ends, or when the run
    // has already closed on its own start. So a second square that starts at the first square's
    // start point still becomes a run of its own.
    std::vector<std::vector<StoredLine>> out;
    for (const StoredLine& l : lines) {
        if (out.empty() || out.back().back().x2 != l.x1 || out.back().back().y2 != l.y1 ||
            (out.back().front().x1 == out.back().back().x2 && out.back().front().y1 == out.back().back().y2))
            out.emplace_back();
        out.back().push_back(l);
    }
    return out;
}

TEST(OutlineText, TheLetterAInIpaMinchoIsClosedOutlinesFromItsGlyphOrigin)
{
    const std::optional<GlyphOutline> a = NativeGlyphOutline(Mincho(), U'A');
    ASSERT_TRUE(a) << "IPA Mincho is installed (fonts-ipafont-mincho)";
    ReplayFixture r;
    ASSERT_EQ(MakeOutlineText("A", Mincho(), &NativeGlyphOutline), OutlineTextResult::Done);
    EXPECT_EQ(r.W().Caption, "TTFont");
    const std::vector<StoredLine> lines = Lines(r.W());
    ASSERT_FALSE(lines.empty());
    const auto contours = Contours(lines);
    EXPECT_EQ(contours.size(), 2u) << "the outside of A and its counter";
    for (const auto& c : contours) {
        // Each run ends where it began.
        EXPECT_EQ(c.front().x1, c.back().x2);
        EXPECT_EQ(c.front().y1, c.back().y2);
    }
    // The first contour starts at the glyph origin plus its start point.
    const std::int32_t sx = LoadLittleEndian<std::int32_t>(a->native.data() + 8);
    // Offsets 8 and 12 hold the first polygon's start point in the layout NativeBytes writes; >>
    // 16 keeps the whole part rounded down, as FixedToCoordinates does.
    const std::int32_t sy = LoadLittleEndian<std::int32_t>(a->native.data() + 12);
    EXPECT_EQ(lines[0].x1, a->metrics.originX + (sx >> 16));
    EXPECT_EQ(lines[0].y1, a->metrics.originY + (sy >> 16));
}

TEST(OutlineText, TwoCharactersAndAKanjiInIpaMincho)
{
    const auto a = NativeGlyphOutline(Mincho(), U'A'), b = NativeGlyphOutline(Mincho(), U'B');
    ASSERT_TRUE(a && b);
    ReplayFixture r;
    // Each call below opens a window of its own, and r.W() then returns it.
    ASSERT_EQ(MakeOutlineText("B", Mincho(), &NativeGlyphOutline), OutlineTextResult::Done);
    const std::vector<StoredLine> alone = Lines(r.W());
    ASSERT_EQ(MakeOutlineText("A", Mincho(), &NativeGlyphOutline), OutlineTextResult::Done);
    const std::size_t aLines = Lines(r.W()).size();
    ASSERT_EQ(MakeOutlineText("AB", Mincho(), &NativeGlyphOutline), OutlineTextResult::Done);
    const std::vector<StoredLine> both = Lines(r.W());
    // Together, the two characters draw exactly as many lines as each draws alone.
    ASSERT_EQ(both.size(), aLines + alone.size());
    // B follows A by A's cell increment, from A's origin rather than its own.
    const double dx = a->metrics.originX + a->metrics.cellIncX - b->metrics.originX;
    const double dy = a->metrics.originY - b->metrics.originY;
    for (std::size_t i = 0; i < alone.size(); ++i) {
        const StoredLine& l = both[aLines + i];
        EXPECT_NEAR(l.x1, alone[i].x1 + dx, 1e-9) << i;
        EXPECT_NEAR(l.y1, alone[i].y1 + dy, 1e-9) << i;
    }

    ASSERT_EQ(MakeOutlineText("永", Mincho(), &NativeGlyphOutline), OutlineTextResult::Done);
    EXPECT_GT(r.W().EntityCount, 10);
    // This counts the fixture's window plus one each for B, A, AB and 永.
    EXPECT_EQ(r.Session().WindowCount(), 5);
}

} // namespace
