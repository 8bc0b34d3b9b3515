// The preview's record store and its readers of drawings, title frames and symbols; drawings are
// written byte by byte here.
#include "exchange/CADPanel.h"

#include "core/Settings.h"
#include "core/Texts.h"
#include "model/DrawingFile.h"
#include "model/DrawingModel.h"
#include "model/Pages.h"
#include "platform/base/LittleEndian.h"
#include "tests/support/ScriptedServices.h"
#include "platform/base/UserServices.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr double kStorePi = std::numbers::pi;

// Each call here should be refused, because its size or shape leaves nothing to draw. A line and a
// circle of 0.00004 are too small. The hatch repeats its point (1, 0). The spline has two equal
// points. The arc starts at 9.0 and ends at 1.0, and its start still lies past its end after one
// turn is taken off (9 − 2π ≈ 2.72).
TEST(PreviewStore, DegenerateInputIsRefusedWithoutPoints)
{
    ScopedServices scope;
    CADPanel p;
    p.AddLine(0, 0, 0.00004, 0, 0, 1, 0, "");
    p.AddCircle(0, 0, 0.00004, 0, 1, 0, "");
    p.AddElps(0, 0, 0, 2, 1, 1.0, 0.5, 0, 1, 0, "");
    p.AddArc(0, 0, 1, 9.0, 1.0, 0, 1, 0, "");
    p.AddSolid(0, 0, 0, 0, 1, 0, 1, 1, 0, "");
    p.AddHatch({{0, 0}, {1, 0}, {1, 0}, {0, 1}}, 0, "");
    p.AddSpline({{0, 0}, {0, 0}}, false, 0, 1, 0, "");
    EXPECT_EQ(p.RecordLength(), 0);
    TDPoint pt{7, 7};
    // pt starts at (7, 7), so the expected 0 shows that asking an empty pool resets the output
    // instead of leaving it alone.
    p.GetPoint(0, pt); // no point was created: the pool answers nothing
    EXPECT_EQ(pt.X, 0);
    // A refused record registers no layer, not even the empty name it was given.
    EXPECT_TRUE(p.GetLayerList().empty());

    // The start is brought below the end by one turn: 5.0 − 2π ≈ −1.28, which is the value checked
    // below.
    p.AddArc(1, 2, 3, 5.0, 1.0, 0, 1, 0, "");
    p.AddSolid(0, 0, 1, 0, 1, 1, 1, 1, 0, "");
    ASSERT_EQ(p.RecordLength(), 2);
    double cx, cy, r, s, e;
    ASSERT_TRUE(p.ReadArc(0, cx, cy, r, s, e));
    EXPECT_DOUBLE_EQ(s, 5.0 - 2 * kStorePi);
    EXPECT_EQ(e, 1.0);
    EXPECT_EQ(p.Record(1).Kind, etSolid);
    // Refusals are silent: none of them beeps through the installed services.
    EXPECT_EQ(scope.services.beeps, 0);
}

TEST(PreviewStore, LayersAccessorsAndClear)
{
    CADPanel p;
    p.AddPoint(1, 2, 0x123456, "L");
    p.AddLine(0, 0, 5, 0, psDash, 2, 0xFF, "L");
    p.AddText(3, 4, 0.5, 2.5, 0, "AB", "");
    // Layers are listed once each, in the order first used, and the empty name counts as a layer
    // of its own.
    EXPECT_EQ(p.GetLayerList(), (std::vector<std::string>{"L", ""}));
    // An index past the list and a negative one both give "", which cannot be told apart from the
    // real empty layer at index 1.
    EXPECT_EQ(p.QueryLayer(2), "");
    EXPECT_EQ(p.QueryLayer(-1), "");

    int kind, style, width, color;
    std::string layer;
    ASSERT_TRUE(p.ReadHeader(1, kind, style, width, color, layer));
    EXPECT_EQ(kind, etLine);
    EXPECT_EQ(style, psDash);
    EXPECT_EQ(width, 2);
    EXPECT_EQ(color, 0xFF);
    EXPECT_EQ(layer, "L");
    double x, y, a, h;
    ASSERT_TRUE(p.ReadPoint(0, x, y));
    EXPECT_EQ(x, 1);
    EXPECT_EQ(y, 2);
    std::string text;
    ASSERT_TRUE(p.ReadText(2, x, y, a, h, text));
    EXPECT_EQ(text, "AB");
    EXPECT_EQ(h, 2.5);

    // Every accessor refuses the index RecordLength and writes nothing.
    const int n = p.RecordLength();
    // x is set to 99 first, so a refused read that wrote anything would show up in the check
    // below.
    x = 99;
    EXPECT_FALSE(p.ReadPoint(n, x, y));
    EXPECT_EQ(x, 99);
    EXPECT_FALSE(p.ReadHeader(n, kind, style, width, color, layer));
    EXPECT_FALSE(p.ReadText(n, x, y, a, h, text));
    TArrayDPoint list;
    bool closed;
    EXPECT_FALSE(p.ReadSpline(n, list, closed));
    // A negative index is refused like the one past the end.
    EXPECT_FALSE(p.ReadLine(-1, x, y, a, h));

    p.Clear();
    EXPECT_EQ(p.RecordLength(), 0);
    EXPECT_TRUE(p.GetLayerList().empty());
}

TEST(PreviewStore, PointListsAreCopied)
{
    CADPanel p;
    TArrayDPoint pts;
    // A thousand points make it plain that the whole list is kept, not just a prefix.
    for (int i = 0; i < 1000; ++i) pts.push_back({double(i), double(i % 7)});
    p.AddSpline(pts, true, psDot, 3, 0, "S");
    TArrayDPoint back;
    bool closed = false;
    ASSERT_TRUE(p.ReadSpline(0, back, closed));
    EXPECT_EQ(back.size(), 1000u);
    EXPECT_TRUE(closed);
    EXPECT_EQ(p.Record(0).PenWidth, 0); // the spline's pen width is not kept
}

// ---- drawings written byte by byte ---------------------------------------------------------

struct Dg4 {
    // The file image is built up in memory and handed to the reader through Span().
    std::string bytes;
    Dg4()
    {
        // The magic text, a NUL, then 120 and 1024 zero bytes: records written afterwards start at
        // byte 1154, right after the preamble.
        bytes.assign("ZRDRAW V4", 9);
        bytes.push_back('\0');
        bytes.append(120, '\0');
        bytes.append(1024, '\0');
    }
    void U32(std::uint32_t v)
    {
        // Low byte first, so 0x01020304 is appended as 04 03 02 01.
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    }
    void D(double v)
    {
        std::uint8_t b[8];
        StoreLittleEndian(b, v);
        bytes.append(reinterpret_cast<const char*>(b), 8);
    }
    void F(float v)
    {
        std::uint8_t b[4];
        StoreLittleEndian(b, v);
        bytes.append(reinterpret_cast<const char*>(b), 4);
    }
    void I(std::int32_t v) { U32(static_cast<std::uint32_t>(v)); }
    void Str(const std::string& s)
    {
        // The length byte counts the terminating NUL: "ab" becomes 03 'a' 'b' 00.
        bytes.push_back(static_cast<char>(s.size() + 1));
        bytes += s;
        bytes.push_back('\0');
    }
    static std::uint32_t H(int kind, int page, int lineType = 0, int pen = 0)
    {
        // Kind in bits 0–7, page from bit 8, line type from bit 16, pen from bit 19. For example
        // H(1, 1, 4, 2) = 1 + 256 + 262144 + 1048576 = 1310977. Tests OR further flags in at bits
        // 24 and 30.
        return static_cast<std::uint32_t>(kind | page << 8 | lineType << 16 | pen << 19);
    }
    void Page(int page, double scale, double dimScale, double ox, double oy, const std::string& frame,
              const std::string& name)
    {
        // Kind 255 marks a page record. Its frame and page names are flagged 0 when a string
        // follows and −1 when none does, and the strings follow in that order.
        U32(H(255, page));
        PageRecord r;
        r.originX = ox;
        r.originY = oy;
        r.scale = scale;
        r.dimScale = dimScale;
        r.frameName = frame.empty() ? -1 : 0;
        r.pageName = name.empty() ? -1 : 0;
        const auto enc = EncodePageRecord(r);
        bytes.append(reinterpret_cast<const char*>(enc.data()), enc.size());
        if (!frame.empty()) Str(frame);
        if (!name.empty()) Str(name);
    }
    void Line(int page, double x1, double y1, double x2, double y2, int lineType = 0, int pen = 0)
    {
        U32(H(1, page, lineType, pen));
        D(x1), D(y1), D(x2), D(y2);
    }
    void Circle(int page, double cx, double cy, double r)
    {
        U32(H(2, page));
        // After the centre and radius come a start angle of 0 and an end of 2π, a full turn.
        D(cx), D(cy), D(r), D(0), D(2 * kStorePi);
    }
    std::span<const std::uint8_t> Span() const
    {
        // A view over bytes without a copy, valid only while bytes is left unchanged.
        return {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
    }
};

class PreviewDrawing : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Settings are reset and scripted services installed so that each test sees defaults, and
        // its messages and beeps are recorded. TearDown uninstalls them.
        ResetSettings();
        SetServices(&services);
    }
    void TearDown() override { SetServices(nullptr); }
    ScriptedServices services;
    CADPanel panel;
};

TEST_F(PreviewDrawing, PagesAndKindsFollowTheFirstPageRule)
{
    Dg4 f;
    f.Page(0, 1, 1, 0, 0, "", "P0");
    f.Page(1, 1, 1, 0, 0, "", "P1");
    f.Line(0, 0, 0, 10, 0);
    f.Circle(1, 5, 5, 2);
    f.Line(1, 0, 0, 0, 10);
    // The segment count sits in bit 24 and up. The slot is followed by sixteen floats, and the
    // ninth is 3.0.
    f.U32(Dg4::H(7, 1) | 1u << 24); // a hatch slot of one segment on page 1
    for (int i = 0; i < 16; ++i) f.F(i == 8 ? 3.0f : 0.0f);
    f.U32(Dg4::H(16, 1)); // a linear dimension on page 1
    for (int i = 0; i < 6; ++i) f.F(float(i));
    // The three −1 values are text indices meaning that no string follows, as the later records
    // with 0, 1, 2 and three strings show.
    f.F(0), f.F(1), f.D(10), f.I(-1), f.I(-1), f.I(-1);

    // With the flag true, only page 0's line is read, and it takes the page name "P0" as its
    // layer.
    EXPECT_EQ(panel.ReadDG4FromMemory(f.Span(), "a.dg4", true), "");
    ASSERT_EQ(panel.RecordLength(), 1);
    EXPECT_EQ(panel.QueryLayer(panel.Record(0).Layer), "P0");

    panel.Clear();
    // With the flag false, page 1 is read instead, and its elements take "P1" as their layer.
    EXPECT_EQ(panel.ReadDG4FromMemory(f.Span(), "a.dg4", false), "");
    ASSERT_EQ(panel.RecordLength(), 3); // the page-1 circle and line, not its hatch or dimension
    EXPECT_EQ(panel.Record(1).Kind, etCircle);
    EXPECT_EQ(panel.Record(2).Kind, etLine);
    EXPECT_EQ(panel.QueryLayer(panel.Record(2).Layer), "P1");
    EXPECT_TRUE(services.messages.empty());
}

TEST_F(PreviewDrawing, PenColoursAndLineTypes)
{
    Dg4 f;
    f.U32(Dg4::H(5, 0, 0, 1)); // an ellipse with pen 1
    // Seven doubles, the last two being the angles 0 and 2π of a closed ellipse.
    for (double v : {0.0, 0.0, 0.0, 2.0, 1.0, 0.0, 2 * kStorePi}) f.D(v);
    // Arguments: page, both ends, line type, pen. Pen 7 reads as white, pen 3 as blue, line type 1
    // as dotted and line type 4 as dash-dot-dot.
    f.Line(0, 0, 0, 1, 0, 0, 7);
    f.Line(0, 0, 1, 1, 1, 1, 3);
    f.Line(0, 0, 2, 1, 2, 4, 2);
    ASSERT_EQ(panel.ReadDG4FromMemory(f.Span(), "a.dg4", true), "");
    ASSERT_EQ(panel.RecordLength(), 4);
    EXPECT_EQ(panel.Record(0).Color, RGBColor(0, 0, 0));
    EXPECT_EQ(panel.Record(1).Color, RGBColor(255, 255, 255));
    EXPECT_EQ(panel.Record(2).PenStyle, psDot);
    EXPECT_EQ(panel.Record(2).Color, RGBColor(0, 0, 255));
    EXPECT_EQ(panel.Record(3).PenStyle, psDashDotDot);
}

TEST_F(PreviewDrawing, TextsKeepTheReadingInStep)
{
    Dg4 f;
    // The page's dimension scale of 2 is what DimScale() reports and what multiplies text heights
    // below.
    f.Page(0, 1, 2, 0, 0, "", "");
    f.U32(Dg4::H(18, 0) | 1u << 30); // a small-radius dimension with both tolerances
    // Text indices 0, 1 and 2 announce the three strings that follow. If any of them were left
    // unread, the circles checked at records 1 and 4 would come out wrong.
    f.F(10), f.F(10), f.F(0), f.F(0), f.F(5), f.F(0), f.D(5), f.I(0), f.I(1), f.I(2);
    f.Str("R5"), f.Str("+0.1"), f.Str("-0.1");
    f.Circle(0, 1, 2, 3);
    f.U32(Dg4::H(33, 0)); // a leader note, then a note without text
    f.F(0), f.F(0), f.F(5), f.F(5), f.I(0);
    f.Str("ab");
    f.U32(Dg4::H(32, 0));
    f.F(1), f.F(1), f.F(0), f.F(3.5f), f.I(-1);
    f.Circle(0, 7, 8, 9);
    ASSERT_EQ(panel.ReadDG4FromMemory(f.Span(), "a.dg4", true), "");
    ASSERT_EQ(panel.RecordLength(), 5);
    EXPECT_EQ(panel.Record(0).Kind, etDimR);
    EXPECT_EQ(panel.Record(0).Text, ToFullWidthText("R5"));
    EXPECT_EQ(panel.Record(0).Arrow1, 9);
    double cx, cy, r;
    ASSERT_TRUE(panel.ReadCircle(1, cx, cy, r));
    EXPECT_EQ(cx, 1);
    EXPECT_EQ(r, 3);
    EXPECT_EQ(panel.Record(2).Kind, etArrow);
    EXPECT_EQ(panel.Record(2).Text, "ab"); // leader texts stay as stored
    EXPECT_EQ(panel.Record(3).Kind, etText);
    EXPECT_EQ(panel.Record(3).V[1], 3.5 * 2); // the height times the dimension scale
    ASSERT_TRUE(panel.ReadCircle(4, cx, cy, r));
    EXPECT_EQ(r, 9);
    EXPECT_EQ(panel.DimScale(), 2);
}

TEST_F(PreviewDrawing, UnknownKindsAndForeignFilesShowNothing)
{
    Dg4 f;
    // A header of kind 9 with nothing after it: the line that follows is still read as a line.
    f.U32(9); // a record of kind 9 right after the preamble
    f.Line(0, 0, 0, 4, 0);
    EXPECT_EQ(panel.ReadDG4FromMemory(f.Span(), "a.dg4", true), "");
    ASSERT_EQ(panel.RecordLength(), 1);
    EXPECT_EQ(panel.Record(0).Kind, etLine);
    EXPECT_TRUE(services.messages.empty());

    Dg4 foreign = f;
    // Byte 7 is the 'V' of "ZRDRAW V4", so the magic no longer matches.
    foreign.bytes[7] = '9';
    panel.Clear();
    // The wrong-format text is returned to the caller, not shown through the services.
    EXPECT_EQ(panel.ReadDG4FromMemory(foreign.Span(), "b.dg4", true), kWrongFormatMessage);
    EXPECT_EQ(panel.RecordLength(), 0);
    EXPECT_TRUE(services.messages.empty());
    EXPECT_EQ(&Services(), &services); // the services in force come back
}

TEST_F(PreviewDrawing, MissingTitleFrameLeavesTheDrawing)
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "zr_preview_title";
    std::filesystem::create_directories(dir);
    // Title frames are looked up in this folder by the frame name the page record carries.
    Settings().TitleFolder = dir.string();
    Dg4 f;
    f.Page(0, 0.5, 1, 10, 20, "NONE.WK4", "");
    f.Line(0, 0, 0, 5, 5);
    // With no frame file there, only the drawing's own line is read, and no error is returned.
    ASSERT_EQ(panel.ReadDG4FromMemory(f.Span(), "a.dg4", true), "");
    EXPECT_EQ(panel.RecordLength(), 1);

    // The same frame present: its circle and its note scaled by 1 / 0.5 about the page origin.
    std::string frame("ZRTITLE V4", 10);
    frame.push_back('\0');
    Dg4 body; // only its number writers
    // Cleared so that the drawing preamble from the constructor is not written into the frame.
    body.bytes.clear();
    body.U32(2), body.D(1), body.D(1), body.D(2), body.D(0), body.D(2 * kStorePi);
    body.U32(32), body.F(0), body.F(0), body.F(0), body.F(3), body.I(-1); // a note without text
    body.U32(32), body.F(1), body.F(0), body.F(0), body.F(3), body.I(0), body.Str("T");
    std::ofstream(dir / "NONE.WK4", std::ios::binary) << frame << body.bytes;
    panel.Clear();
    ASSERT_EQ(panel.ReadDG4FromMemory(f.Span(), "a.dg4", true), "");
    ASSERT_EQ(panel.RecordLength(), 3);
    double cx, cy, r;
    ASSERT_TRUE(panel.ReadCircle(0, cx, cy, r));
    // The circle at (1, 1) with radius 2, scaled by 1 / 0.5 = 2 about the page origin (10, 20),
    // lands at (12, 22) with radius 4. The note's height of 3 likewise becomes 6.
    EXPECT_EQ(cx, 12);
    EXPECT_EQ(cy, 22);
    EXPECT_EQ(r, 4);
    EXPECT_EQ(panel.Record(0).Color, 0x800080u);
    EXPECT_EQ(panel.Record(1).Kind, etText);
    EXPECT_EQ(panel.Record(1).V[1], 6);
    EXPECT_EQ(panel.Record(1).Text, "T");
    // Reached only if every assertion above passed, so a failure leaves the folder behind.
    std::filesystem::remove_all(dir);
}

TEST_F(PreviewDrawing, SymbolLineTypesOfBothVersions)
{
    auto symbol = [](const char* magic, std::initializer_list<std::uint8_t> head) {
        // Eleven bytes of magic, a NUL, the head bytes, then five doubles (0, 0, 10, 0, 0) as the
        // element's body.
        std::vector<std::uint8_t> b(magic, magic + 11);
        b.push_back(0);
        b.insert(b.end(), head);
        for (double v : {0.0, 0.0, 10.0, 0.0, 0.0}) {
            std::uint8_t d[8];
            StoreLittleEndian(d, v);
            b.insert(b.end(), d, d + 8);
        }
        return b;
    };
    struct Case {
        std::vector<std::uint8_t> bytes;
        // In V1 the head byte's high nibble picks the line type (1 dot, 2 dash, 4 dash-dot-dot, 7
        // solid). In V2 the second byte does (1 dash, 9 solid).
        int style;
    } cases[] = {{symbol("ZRSYMBOL V1", {0x11, 0}), psDot},  {symbol("ZRSYMBOL V1", {0x21, 0}), psDash},
                 {symbol("ZRSYMBOL V1", {0x41, 0}), psDashDotDot}, {symbol("ZRSYMBOL V1", {0x71, 0}), psSolid},
                 {symbol("ZRSYMBOL V2", {1, 1, 0, 0}), psDash}, {symbol("ZRSYMBOL V2", {1, 9, 0, 0}), psSolid}};
    for (const Case& c : cases) {
        // No Clear runs between cases and the count stays 1, so each read replaces what the
        // previous one left.
        panel.ReadZRSFromMemory(c.bytes);
        ASSERT_EQ(panel.RecordLength(), 1);
        EXPECT_EQ(panel.Record(0).PenStyle, c.style);
        EXPECT_EQ(panel.Record(0).Color, RGBColor(0, 128, 0));
        EXPECT_EQ(panel.QueryLayer(panel.Record(0).Layer), "");
    }
    // Kinds beyond the three elements are passed over; a foreign file reads nothing.
    panel.ReadZRSFromMemory(symbol("ZRSYMBOL V1", {0x19, 0}));
    EXPECT_EQ(panel.RecordLength(), 0);
    panel.ReadZRSFromMemory(symbol("ZRSYMBOL V3", {1, 0}));
    EXPECT_EQ(panel.RecordLength(), 0);
    // A missing symbol file gives an empty result, unlike the DXF reader's not-found message.
    EXPECT_EQ(panel.ReadZRS("/nonexistent/x.zrs"), "");
}

} // namespace

// The preview holds a bounded number of records and points: past the bound nothing more is added
// and what is held stays.
TEST(PreviewStore, RecordsAndPointsStopAtTheirBound)
{
    CADPanel panel;
    for (std::size_t i = 0; i < kPreviewMaxRecords; ++i) ASSERT_GE(panel.AddDBase(), 0);
    // −1 signals the bound. The records already held remain.
    EXPECT_EQ(panel.AddDBase(), -1);
    EXPECT_EQ(static_cast<std::size_t>(panel.RecordLength()), kPreviewMaxRecords);
    for (std::size_t i = 0; i < kPreviewMaxPoints; ++i) ASSERT_GE(panel.CreatePoint(1, 2), 0);
    EXPECT_EQ(panel.CreatePoint(3, 4), -1);
    double x = 0, y = 0;
    // The last point within the bound keeps its value, while the refused (3, 4) is not stored.
    panel.GetPoint(static_cast<std::int32_t>(kPreviewMaxPoints - 1), x, y);
    EXPECT_EQ(x, 1);

    // Just over half the point bound, so one such list fits and a second does not.
    const TArrayDPoint big(kPreviewMaxPoints / 2 + 1, TDPoint{0, 0});
    EXPECT_GE(panel.CreateMultiPoint(big, static_cast<int>(big.size()) - 1), 0);
    EXPECT_EQ(panel.CreateMultiPoint(big, static_cast<int>(big.size()) - 1), -1) << "the lists' points are bounded too";
    // Passing 9 instead of size − 1 succeeds, so the number of points taken follows that argument.
    EXPECT_GE(panel.CreateMultiPoint(big, 9), 0);
    panel.Clear();
    // Clear empties the point pool as well, so the full list fits again.
    EXPECT_GE(panel.CreateMultiPoint(big, static_cast<int>(big.size()) - 1), 0);
}
