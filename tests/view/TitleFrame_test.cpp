// The title-frame reader (both formats, damaged files) and the paper and title frame as drawn.
#include "ViewFixture.h"

#include "model/EntityStore.h"
#include "model/StringTable.h"
#include "model/TitleFrameFile.h"
#include "tests/support/TestHome.h"
#include "view/Colours.h"
#include "view/TextDrawing.h"
#include "view/TitleFrame.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <numbers>

namespace {

// Builds title-frame files byte by byte, as the title-frame command writes them.
struct FrameBytes {
    // The raw file bytes, written out as they are by Save.
    std::vector<std::uint8_t> b;
    // The file starts with the first 10 bytes of magic and then a zero byte, an 11-byte header, so
    // magic must have at least 10 bytes.
    explicit FrameBytes(const char* magic)
    {
        b.assign(magic, magic + 10);
        b.push_back(0);
    }
    // Appends v as sizeof(T) little-endian bytes; the Line and Arc values are doubles, 8 bytes
    // each.
    template <class T> void Put(T v)
    {
        std::uint8_t raw[sizeof(T)];
        StoreLittleEndian(raw, v);
        b.insert(b.end(), raw, raw + sizeof(T));
    }
    // Each record starts with a 32-bit header word that holds the kind, the line type and the
    // slant flag.
    void Header(std::uint8_t kind, unsigned lineType = 0, bool slant = false)
    {
        EntityHeader h = MakeHeader(kind, 0, lineType, 0, slant);
        Put<std::uint32_t>(h);
    }
    void Line(double x1, double y1, double x2, double y2, unsigned lineType = 0)
    {
        Header(KindLine, lineType);
        // A line record is 36 bytes: the header and four doubles.
        for (double v : {x1, y1, x2, y2}) Put(v);
    }
    void Arc(std::uint8_t kind, double cx, double cy, double r, double s, double e)
    {
        Header(kind);
        for (double v : {cx, cy, r, s, e}) Put(v);
    }
    // A note record is the header, four floats, a zero int32 and a length byte counting the text
    // and its NUL. For "LONG TEXT" that is 4 + 16 + 4 + 1 + 9 + 1 = 35 bytes. The length byte fits
    // texts of up to 254 bytes.
    void Note(float x, float y, float angle, float h, const std::string& text, bool slant = false)
    {
        Header(KindNote, 0, slant);
        for (float v : {x, y, angle, h}) Put(v);
        Put<std::int32_t>(0);
        b.push_back(static_cast<std::uint8_t>(text.size() + 1));
        b.insert(b.end(), text.begin(), text.end());
        b.push_back(0);
    }
    void Save(const std::filesystem::path& p) const
    {
        std::ofstream out(p, std::ios::binary);
        out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    }
};

// Members are built in declaration order, so home exists before folder is taken from its root. The
// constructor then creates TITLE and points the title folder setting at it.
struct TitleFrameTest : ::testing::Test {
    TestHome home;
    ViewFixture f;
    std::filesystem::path folder = home.Root() / "TITLE";
    TitleFrameTest()
    {
        std::filesystem::create_directories(folder);
        Settings().TitleFolder = folder.string();
    }
};

TEST_F(TitleFrameTest, ReadsVersion4RecordsAndKeepsUnknownKindsAsHeadersAlone)
{
    FrameBytes fb(TitleFrameMagicV4);
    fb.Line(0, 0, 100, 0, 5);
    fb.Arc(KindCircle, 10, 20, 5, 0, 2 * std::numbers::pi);
    // Kind 99 has no known body, so the reader keeps it as Other with a body size of 0 and goes on
    // to the next record.
    fb.Header(99); // a kind without body
    fb.Arc(KindArc, 1, 2, 3, 0.5, 1.5);
    fb.Note(4, 5, 0, 3.5, "ABC", true);
    // A note whose text is longer than 127 bytes: the length byte is unsigned.
    fb.Note(0, 0, 0, 2, std::string(200, 'x'));
    fb.Save(folder / "T.WK4");

    const TitleFrameContents c = ReadTitleFrameFile(folder / "T.WK4");
    ASSERT_EQ(c.status, TitleFrameStatus::Ok);
    EXPECT_EQ(c.format, TitleFrameFormat::V4);
    ASSERT_EQ(c.records.size(), 6u);
    EXPECT_EQ(c.records[0].element, TitleFrameRecord::Line);
    EXPECT_EQ(c.records[0].LineType(), 5);
    EXPECT_EQ(c.records[0].v[2], 100.0);
    EXPECT_EQ(c.records[1].element, TitleFrameRecord::Circle);
    EXPECT_EQ(c.records[2].element, TitleFrameRecord::Other);
    EXPECT_EQ(c.records[2].bodySize, 0u);
    EXPECT_EQ(c.records[3].element, TitleFrameRecord::Arc);
    EXPECT_EQ(c.records[3].v[4], 1.5);
    EXPECT_EQ(c.records[4].element, TitleFrameRecord::Text);
    EXPECT_EQ(c.records[4].text, "ABC");
    EXPECT_TRUE(c.records[4].Slant());
    EXPECT_FLOAT_EQ(static_cast<float>(c.records[4].v[3]), 3.5f);
    EXPECT_EQ(c.records[5].text, std::string(200, 'x'));
    // All bytes were used by records, so nothing is left over.
    EXPECT_EQ(c.rest, "");
}

TEST_F(TitleFrameTest, ReadsVersion1LinesAndTexts)
{
    // The version 1 file uses fixed 68-byte records after the same 11-byte header.
    std::vector<std::uint8_t> b(TitleFrameMagicV1, TitleFrameMagicV1 + 10);
    b.push_back(0);
    // Byte 1 packs the class into its low nibble and the subtype into its high nibble, byte 2
    // carries the line type or flags, and the body starts at byte 4.
    auto record = [&](std::uint8_t cls, std::uint8_t subtype, std::uint8_t byte2, auto fill) {
        std::uint8_t rec[68] = {};
        rec[1] = static_cast<std::uint8_t>(cls | (subtype << 4));
        rec[2] = byte2;
        fill(rec + 4);
        b.insert(b.end(), rec, rec + 68);
    };
    record(0, 1, 3, [](std::uint8_t* body) {
        // Four doubles 10, 20, 30 and 40, so v[3] is read back as 40.
        for (int i = 0; i < 4; ++i) StoreLittleEndian(body + 8 * i, 10.0 * (i + 1));
    });
    record(1, 0, 0, [](std::uint8_t*) {}); // a circle of the old format: skipped
    // Class 2 with byte 2 set to 0x80 is read as a slanted text; four floats come first and the
    // NUL-terminated text starts at body offset 16.
    record(2, 0, 0x80, [](std::uint8_t* body) {
        for (int i = 0; i < 4; ++i) StoreLittleEndian(body + 4 * i, 1.0f + static_cast<float>(i));
        std::memcpy(body + 16, "TITLE", 6);
    });
    // Thirty bytes cannot hold a 68-byte record, so reading stops and they are kept in rest.
    b.insert(b.end(), 30, 0); // a short last record ends the reading
    std::ofstream(folder / "OLD.WK4", std::ios::binary)
        .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));

    const TitleFrameContents c = ReadTitleFrameFile(folder / "OLD.WK4");
    ASSERT_EQ(c.status, TitleFrameStatus::Ok);
    EXPECT_EQ(c.format, TitleFrameFormat::V1);
    ASSERT_EQ(c.records.size(), 3u);
    EXPECT_EQ(c.records[0].element, TitleFrameRecord::Line);
    EXPECT_EQ(c.records[0].LineType(), 3);
    EXPECT_EQ(c.records[0].v[3], 40.0);
    EXPECT_EQ(c.records[1].element, TitleFrameRecord::Other);
    EXPECT_EQ(c.records[2].element, TitleFrameRecord::Text);
    EXPECT_TRUE(c.records[2].Slant());
    EXPECT_EQ(c.records[2].text, "TITLE");
    EXPECT_EQ(c.rest.size(), 30u);
}

TEST_F(TitleFrameTest, DamagedFilesEndTheReadingQuietly)
{
    FrameBytes truncated(TitleFrameMagicV4);
    truncated.Line(0, 0, 1, 1);
    truncated.Note(0, 0, 0, 1, "LONG TEXT");
    // Removing 4 bytes leaves the note with 31 of its 35 bytes. The line before it survives, and
    // rest keeps the partial note.
    truncated.b.resize(truncated.b.size() - 4); // the note's text is cut short
    truncated.Save(folder / "CUT.WK4");
    const TitleFrameContents c = ReadTitleFrameFile(folder / "CUT.WK4");
    EXPECT_EQ(c.status, TitleFrameStatus::Ok);
    EXPECT_EQ(c.records.size(), 1u);
    EXPECT_EQ(c.rest.size(), 4u + 20 + 1 + 10 - 4) << "the note from its header word on";

    // Files with another magic are Foreign. So is one shorter than the magic, and a file that does
    // not exist is Missing.
    std::ofstream(folder / "X.WK4", std::ios::binary) << "ZRSYMBOL V1 and more";
    EXPECT_EQ(ReadTitleFrameFile(folder / "X.WK4").status, TitleFrameStatus::Foreign);
    std::ofstream(folder / "SHORT.WK4", std::ios::binary) << "ZRTIT";
    EXPECT_EQ(ReadTitleFrameFile(folder / "SHORT.WK4").status, TitleFrameStatus::Foreign);
    EXPECT_EQ(ReadTitleFrameFile(folder / "NONE.WK4").status, TitleFrameStatus::Missing);
}

TEST_F(TitleFrameTest, PaperFrameSpansThePaperOverTheDrawingScale)
{
    // A3 portrait at drawing scale 0.5: 594 x 840 world millimetres from the page origin.
    PageRecord& page = f.view.Pages[0];
    page.paper = 3;
    page.portrait = 1;
    page.scale = 0.5;
    page.originX = -100;
    page.originY = -50;
    // At scale 0.15 the 594 × 840 mm frame is about 318 × 450 pixels, and OriginY shifts it so
    // that it fits the 600-pixel height.
    f.view.ViewScale = 0.15; // the whole frame inside the 800 x 600 view
    f.view.OriginY = 150;
    DrawTitleFrame(f.view, Colour::Purple);

    // The bounds start far outside any pixel value, so the first point sets them.
    int minX = 1 << 30, maxX = -(1 << 30), minY = 1 << 30, maxY = -(1 << 30);
    for (const RecordedSegment& s : f.canvas.Segments()) {
        EXPECT_EQ(s.colour, Colour::Purple);
        EXPECT_EQ(s.style, PenStyle::Dot);
        for (CanvasPoint p : {s.from, s.to}) {
            minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
        }
    }
    // Screen y points down, so the page origin gives the largest y and the far corner gives the
    // smallest.
    const ScreenPoint lo = WorldToScreen(f.view, -100, -50);
    const ScreenPoint hi = WorldToScreen(f.view, -100 + 594, -50 + 840);
    EXPECT_EQ(minX, static_cast<int>(lo.x));
    EXPECT_EQ(maxX, static_cast<int>(hi.x));
    EXPECT_EQ(maxY, static_cast<int>(lo.y));
    EXPECT_EQ(minY, static_cast<int>(hi.y));
}

TEST_F(TitleFrameTest, FiguresArePlacedScaledAndTextCellsFollowBothScales)
{
    FrameBytes fb(TitleFrameMagicV4);
    // Line type 1 is drawn dashed, which lets the test find this line among the segments.
    fb.Line(0, 0, 50, 0, 1);
    fb.Note(20, 10, 0, 5, "AB");
    fb.Save(folder / "frame.wk4");

    PageRecord& page = f.view.Pages[0];
    page.scale = 0.5;
    page.dimScale = 2;
    page.originX = 10;
    page.originY = 20;
    // Stored upper case: found without regard to case.
    page.frameName = AddString(f.view, "FRAME.WK4");
    DrawTitleFrame(f.view, Colour::Purple);

    const auto segs = f.canvas.Segments();
    // The end (50, 0) divided by scale 0.5 and added to origin (10, 20) gives (110, 20), so
    // figures are scaled by 1/scale and then moved to the page origin.
    const ScreenPoint a = WorldToScreen(f.view, 10, 20), b = WorldToScreen(f.view, 110, 20);
    // The first dashed segment is the frame's line, and everything after the first solid segment
    // is the note's text.
    auto dashed = std::find_if(segs.begin(), segs.end(), [](const RecordedSegment& s) { return s.style == PenStyle::Dash; });
    ASSERT_NE(dashed, segs.end());
    EXPECT_EQ(dashed->from.x, static_cast<int>(a.x));
    EXPECT_EQ(dashed->from.y, static_cast<int>(a.y));
    EXPECT_EQ(dashed->to.x, static_cast<int>(b.x));

    // A note of height 5 at drawing scale 0.5 and dimension scale 2 has a 10 mm cell: the same
    // strokes as a 10 mm text on a page of dimension scale 1.
    std::vector<RecordedSegment> text(std::find_if(segs.begin(), segs.end(),
                                                   [](const RecordedSegment& s) { return s.style == PenStyle::Solid; }),
                                      segs.end());
    // A fresh fixture with an untouched page draws the reference text at the note's placed point:
    // (20, 10) / 0.5 + (10, 20) = (50, 40).
    ViewFixture ref;
    DrawEntityText(ref.view, false, "AB", 50, 40, 0, 10);
    const auto expected = ref.canvas.Segments();
    ASSERT_EQ(text.size(), expected.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        EXPECT_EQ(text[i].from, expected[i].from);
        EXPECT_EQ(text[i].to, expected[i].to);
    }
}

TEST_F(TitleFrameTest, MissingFileOrForeignMagicLeavesThePaperFrameOnly)
{
    // BAD.WK4 is written on each pass, so both a missing file and a foreign file are tried with a
    // new fixture each time.
    for (const char* name : {"NOFILE.WK4", "BAD.WK4"}) {
        std::ofstream(folder / "BAD.WK4", std::ios::binary) << "NOT A TITLE FRAME";
        ViewFixture v;
        v.view.Pages[0].frameName = AddString(v.view, name);
        DrawTitleFrame(v.view, Colour::Purple);
        // Only the dotted paper frame is drawn, and no message is shown for either file.
        for (const RecordedSegment& s : v.canvas.Segments()) EXPECT_EQ(s.style, PenStyle::Dot) << name;
        EXPECT_EQ(v.services.messages.size(), 0u);
    }
}

} // namespace
