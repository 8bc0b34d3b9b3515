// The DXF writer, read back group by group: numbers and units, pages and layers, symbols, curves,
// hatchings, title frames, ellipses, the breakdown of dimensions and notes, the option boxes and a
// write that fails.
#include "exchange/DxfDimensions.h"
#include "exchange/DxfGroups.h"
#include "exchange/DxfReader.h"
#include "exchange/DxfWriter.h"
#include "exchange/ExchangeServices.h"

#include "core/Folders.h"
#include "core/Settings.h"
#include "model/AddEntity.h"
#include "model/EntityStore.h"
#include "model/Geometry.h"
#include "model/Pages.h"
#include "model/StringTable.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/ReplayFixture.h"
#include "tests/support/SymbolBytes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <map>
#include <set>
#include <sstream>

namespace {

// One entity of the output: its name and its groups in order.
struct Entity {
    std::string name;
    std::vector<DxfGroup> groups;
    std::string Value(int code, int nth = 0) const
    {
        for (const DxfGroup& g : groups)
            if (g.code == code && nth-- == 0) return g.value;
        return "<none>";
    }
    // Any missing or unreadable value becomes NaN, which equals nothing, so a test comparing it
    // fails instead of passing on a default.
    double Real(int code, int nth = 0) const { return DxfReal(Value(code, nth)).value_or(NAN); }
};

// The entities of the ENTITIES section (and the LAYER entries of the tables, named "LAYER").
std::vector<Entity> Parse(const std::string& text)
{
    // Reads the text as code/value pairs; every group that is not a 0-group goes to the entity
    // opened last.
    std::istringstream in(text);
    DxfGroupReader r(in);
    std::vector<Entity> out;
    DxfGroup g;
    bool entities = false;
    while (r.Next(g)) {
        // From the section named ENTITIES on, each 0-group opens an entity, so whatever the tables
        // hold must come before it.
        if (g.code == 2 && g.value == "ENTITIES") entities = true;
        if (g.code == 0) {
            // ENDSEC and EOF open nothing, and before the entities only LAYER entries are kept.
            if (g.value == "LAYER" || (entities && g.value != "ENDSEC" && g.value != "EOF")) out.push_back({g.value, {}});
            else if (!out.empty() && !entities) out.push_back({"-", {}});
            continue;
        }
        if (!out.empty()) out.back().groups.push_back(g);
    }
    // The placeholders only fence off foreign groups; they are removed before returning.
    std::erase_if(out, [](const Entity& e) { return e.name == "-"; });
    return out;
}

// The entities an entity writer wrote.
std::vector<Entity> Written(const DxfWriter& w) { return Parse("  2\r\nENTITIES\r\n" + w.out); }

// Keeps the output order, so tests may index the n-th entity of a kind.
std::vector<Entity> Named(const std::vector<Entity>& all, std::string_view name)
{
    std::vector<Entity> out;
    for (const Entity& e : all)
        if (e.name == name) out.push_back(e);
    return out;
}

// A line's ends as a sorted pair, rounded to 1e-6.
using Seg = std::pair<std::pair<double, double>, std::pair<double, double>>;
// Adding 0.0 turns a negative zero into a positive one, so rounded ends print the same as the
// literals they are checked against.
double R6(double v) { return std::round(v * 1e6) / 1e6 + 0.0; }
Seg Ends(const Entity& e)
{
    // Group pairs 10/20 and 11/21 are a LINE's two ends.
    std::pair<double, double> a{R6(e.Real(10)), R6(e.Real(20))}, b{R6(e.Real(11)), R6(e.Real(21))};
    // Sorting the ends lets a segment match whichever way it was written: (5, 0)-(0, 0) becomes
    // {(0, 0), (5, 0)}.
    return a < b ? Seg{a, b} : Seg{b, a};
}

class DxfWriterTest : public ::testing::Test {
protected:
    DrawingWindow& W() { return r.W(); }
    // Writes the whole file through DxfFileText and parses it, so tables and entities are both
    // seen.
    std::vector<Entity> Write(const DxfOutOptions& options = {}) { return Parse(DxfFileText(W(), options)); }
    // Puts the i-th float into the 4-byte word starting at byte 4 * i: Body({1, 2, 0, 3.2f})
    // stores 3.2f at byte 12.
    EntityBody Body(std::initializer_list<float> words)
    {
        EntityBody b;
        int i = 0;
        for (float w : words) SetBodyFloat(b, 4 * i++, w);
        return b;
    }
    // Word numbers count 4-byte words, the same numbering Body uses.
    void SetInt(EntityBody& b, int word, std::int32_t v) { SetBodyInt32(b, 4 * word, v); }

    ReplayFixture r;
};

TEST_F(DxfWriterTest, NumbersAndUnits)
{
    // Quarter arc of radius 30 from 0 to a half pi; its angles must come out in degrees, as 0 and
    // 90.
    AddArc(W(), false, 0, 0, 30, 0, kHalfPi);
    EntityBody note = Body({1, 2, 0, 3.2f});
    SetInt(note, 4, AddString(W(), "A"));
    AddNote(W(), KindNote, false, note);
    // With the page's dimension scale at 2, the note's height of 3.2f comes out as 6.400000095367:
    // the float's rounding error, doubled, survives the twelve decimals.
    W().Pages[0].dimScale = 2;
    const std::string text = DxfFileText(W(), {});
    EXPECT_NE(text.find(" 50\r\n0.000000000000\r\n 51\r\n90.000000000000\r\n"), std::string::npos);
    EXPECT_NE(text.find(" 40\r\n6.400000095367\r\n"), std::string::npos);
    // Checks only the first line break: its LF must directly follow a CR.
    EXPECT_EQ(text.find('\n'), text.find("\r\n") + 1) << "CR LF";
    // The release first, so that every reader takes the code page after it.
    const std::string head = "  0\r\nSECTION\r\n  2\r\nHEADER\r\n  9\r\n$ACADVER\r\n  1\r\nAC1009\r\n"
                             "  9\r\n$DWGCODEPAGE\r\n  3\r\nANSI_932\r\n  0\r\nENDSEC\r\n";
    // The file must start with exactly this header, with the release group ahead of the code page.
    EXPECT_EQ(text.substr(0, head.size()), head);
}

TEST_F(DxfWriterTest, PagesAndLayers)
{
    AddLine(W(), false, 0, 0, 1, 0);
    InitPage(W(), 3);
    W().Pages[3].pageName = AddString(W(), "A/B:\x95\x5c<");
    AddLine(W(), false, 0, 0, 3, 0);
    // Lines drawn while the current type is the construction type must not reach the file.
    Settings().CurrentLineType = LineConstruction;
    AddLine(W(), false, 0, 0, 4, 0);
    Settings().CurrentLineType = LineThick;
    AddLine(W(), false, 0, 0, 5, 0);
    std::vector<Entity> e = Write();
    const std::vector<Entity> layers = Named(e, "LAYER");
    ASSERT_EQ(layers.size(), 1u);
    // Only '/', ':' and '<' turn into underscores; both bytes of the two-byte character stay as
    // they were.
    EXPECT_EQ(layers[0].Value(2), "A_B_\x95\x5c_") << "the trail byte of 表 stays";
    const std::vector<Entity> lines = Named(e, "LINE");
    // Without AllPageCheck, neither page 0's line nor the construction line is written.
    ASSERT_EQ(lines.size(), 2u) << "page 3 only, no construction line";
    EXPECT_EQ(lines[0].Real(11), 3);
    // The thick line is written with the line type CONTINUOUS.
    EXPECT_EQ(lines[1].Value(6), "CONTINUOUS");
    EXPECT_EQ(lines[1].Value(8), "A_B_\x95\x5c_");

    DxfOutOptions all;
    all.AllPageCheck = true;
    // With AllPageCheck every used page goes out, page 0 first, as layer "0".
    e = Write(all);
    EXPECT_EQ(Named(e, "LAYER").size(), 2u);
    EXPECT_EQ(Named(e, "LINE").size(), 3u);
    EXPECT_EQ(Named(e, "LAYER")[0].Value(2), "0") << "an unnamed page is the layer of its number";
    EXPECT_EQ(Named(e, "LINE")[0].Value(8), "0");
    // Control bytes never reach a line of their own, nor does a lead byte that starts no character.
    W().Pages[3].pageName = AddString(W(), "P\r\n\x8e");
    // Each of CR, LF and the trailing byte that begins no character becomes one space, which gives
    // "P" and three spaces.
    EXPECT_EQ(Named(Write(), "LAYER")[0].Value(2), "P   ");
}

// Pages without names go out as the layers of their numbers and come back on their pages; a named
// page keeps its name. A note at the largest float comes back; one beyond it is skipped.
TEST_F(DxfWriterTest, PagesAndValuesRoundTrip)
{
    AddLine(W(), false, 0, 0, 1, 0);
    InitPage(W(), 3);
    W().CurrentPage = 3;
    AddLine(W(), false, 0, 0, 3, 0);
    InitPage(W(), 5);
    W().Pages[5].pageName = AddString(W(), "\x8a\x4f\x8c\x60"); // 外形
    W().CurrentPage = 5;
    AddLine(W(), false, 0, 0, 5, 0);
    // The note's place uses both extremes of float, to check that they go out and come back
    // exactly.
    EntityBody note = Body({std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(), 0, 3.2f});
    SetInt(note, 4, AddString(W(), "F"));
    AddNote(W(), KindNote, false, note);
    DxfOutOptions all;
    all.AllPageCheck = true;
    const std::string text = DxfFileText(W(), all);
    std::vector<std::string> layers;
    for (const Entity& e : Named(Parse(text), "LAYER")) layers.push_back(e.Value(2));
    // Unnamed pages are named by their numbers, and the named page keeps its bytes.
    EXPECT_EQ(layers, (std::vector<std::string>{"0", "3", "\x8a\x4f\x8c\x60"}));

    for (const bool pageCheck : {true, false}) {
        DrawingModel back(100, 100);
        NewDrawingDefaults(back);
        InitPage(back, 0);
        std::istringstream in(text);
        // The first option chooses whether layers come back as pages; both settings are read from
        // the same text.
        ReadDxfStream(back, in, DxfInOptions{pageCheck, true, true});
        SCOPED_TRACE(pageCheck);
        // Three lines and the note.
        ASSERT_EQ(back.EntityCount, 4);
        if (!pageCheck) {
            // Without the page option, every entity lands on page 0.
            for (int s = 0; s < 4; ++s) EXPECT_EQ(HeaderPage(back.EntityHeaders[static_cast<std::size_t>(s)]), 0);
            continue;
        }
        auto page = [&](int s) { return HeaderPage(back.EntityHeaders[static_cast<std::size_t>(s)]); };
        EXPECT_EQ(page(0), 0);
        EXPECT_EQ(page(1), 3);
        EXPECT_EQ(GetString(back, back.Pages[0].pageName), "") << "numbered layers name no page";
        EXPECT_EQ(GetString(back, back.Pages[3].pageName), "");
        EXPECT_EQ(back.PageUsed[3], 1);
        // The named layer's page number is not fixed, so its page is looked up through the entity
        // and its name checked there.
        EXPECT_EQ(GetString(back, back.Pages[page(2)].pageName), "\x8a\x4f\x8c\x60");
        EXPECT_EQ(page(3), page(2));
        // The note's place comes back equal to the float extremes, not merely close to them.
        EXPECT_EQ(BodyFloat(back.EntityBodies[3], 0), std::numeric_limits<float>::max());
        EXPECT_EQ(BodyFloat(back.EntityBodies[3], 4), -std::numeric_limits<float>::max());
    }
}

// Pages whose names are written alike (a character other programs refuse, a letter's case, a
// number) go out as layers of distinct names and come back on pages of their own.
TEST_F(DxfWriterTest, LayerNamesAreUnique)
{
    struct PageName {
        int page;
        const char* name;
    };
    // Page 4 stays unnamed, so it goes out as "4" and clashes with page 5's name "4".
    const PageName pages[] = {{1, "A<"}, {2, "A>"}, {3, "a_"}, {4, ""}, {5, "4"}, {6, "A__2"}, {7, "A_2"}};
    AddLine(W(), false, 0, 0, 1, 0);
    for (const PageName& p : pages) {
        InitPage(W(), p.page);
        if (*p.name) W().Pages[static_cast<std::size_t>(p.page)].pageName = AddString(W(), p.name);
        W().CurrentPage = p.page;
        AddLine(W(), false, 0, 0, 1 + p.page, 0);
    }
    DxfOutOptions all;
    all.AllPageCheck = true;
    const std::string text = DxfFileText(W(), all);
    std::vector<std::string> layers;
    for (const Entity& e : Named(Parse(text), "LAYER")) layers.push_back(e.Value(2));
    // A clash gets "_" and the first free number from 2 up, compared without case: "A>" gives
    // "A_", which is taken, so "A__2". "a_" cannot take "a__2", already taken as "A__2" in another
    // case, so it gets "a__3".
    EXPECT_EQ(layers, (std::vector<std::string>{"0", "A_", "A__2", "a__3", "4", "4_2", "A__2_2", "A_2"}));
    for (const Entity& e : Named(Parse(text), "LINE"))
        EXPECT_EQ(e.Value(8), layers[static_cast<std::size_t>(e.Real(11) - 1)]) << "each page's lines on its layer";

    DrawingModel back(100, 100);
    NewDrawingDefaults(back);
    InitPage(back, 0);
    std::istringstream in(text);
    ReadDxfStream(back, in, DxfInOptions{true, true, true});
    ASSERT_EQ(back.EntityCount, 8);
    std::set<int> distinct;
    for (int s = 0; s < 8; ++s) distinct.insert(HeaderPage(back.EntityHeaders[static_cast<std::size_t>(s)]));
    EXPECT_EQ(distinct.size(), 8u) << "no two pages merged";
}

TEST_F(DxfWriterTest, CurvesHatchesAndSymbols)
{
    const double x[] = {0, 10, 20}, y[] = {0, 10, 0};
    AddCurveChain(W(), std::span(x, 3), std::span(y, 3));
    AddCurveChain(W(), std::span(x, 1), std::span(y, 1));
    const double many[12] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    // Twelve points: the same chain as three, stored over two slots.
    AddCurveChain(W(), std::span(many, 12), std::span(many, 12)); // two slots
    const HatchSegment h[] = {{0, 0, 1, 0}, {0, 1, 1, 1}, {0, 2, 1, 2}};
    AddHatchChain(W(), h);
    const std::filesystem::path symbols = Settings().SymbolFolder;
    std::filesystem::create_directories(symbols);
    Bytes file = V1Header();
    // A line record from (0, 0) to (10, 0) and a second record that adds no LINE of its own.
    file << Record(0x01, 0, {0, 0, 10, 0, 0}) << Record(0x09, 0, {1, 2, 3, 4, 5});
    StoreBytes(symbols / "S.ZRS", file);
    AddSymbol(W(), "S.ZRS", false, 100, 100, kHalfPi, 2);
    // A symbol whose file is absent adds no LINE.
    AddSymbol(W(), "MISSING.ZRS", false, 0, 0, 0, 1);

    const std::vector<Entity> lines = Named(Write(), "LINE");
    // Each span between neighbouring points gives six lines: 2 × 6 for three points, 11 × 6 for
    // twelve, and none for one point; then the three hatch segments and one symbol line.
    ASSERT_EQ(lines.size(), 12u + 66u + 3u + 1u);
    EXPECT_EQ(lines[0].Real(10), 0);
    // lines[11] is the last of the first curve and ends on its last point, (20, 0).
    EXPECT_EQ(lines[11].Real(11), 20);
    EXPECT_EQ(lines[11].Real(21), 0);
    // lines[77] closes the twelve-point chain at its last point, x 11.
    EXPECT_EQ(R6(lines[12 + 65].Real(11)), 11) << "a two-slot curve is one chain";
    EXPECT_EQ(lines[80].Real(20), 2);
    // The symbol's (0, 0)-(10, 0), doubled to length 20, turned a quarter and moved to (100, 100),
    // gives (100, 100)-(100, 120).
    EXPECT_EQ(Ends(lines[81]), (Seg{{100, 100}, {100, 120}}));
}

TEST_F(DxfWriterTest, TitleFrame)
{
    const std::filesystem::path folder = Settings().TitleFolder;
    std::filesystem::create_directories(folder);
    // A line (0, 0)-(420, 0) and a note "TF" of height 5 at (10, 10), written byte by byte.
    std::string frame("ZRTITLE V4\0", 11);
    // Appends a value's bytes in little-endian order, matching how the frame file is laid out.
    auto put = [&frame](auto v) {
        char b[sizeof v];
        StoreLittleEndian(reinterpret_cast<std::uint8_t*>(b), v);
        frame.append(b, sizeof v);
    };
    put(std::uint32_t{KindLine});
    for (double v : {0.0, 0.0, 420.0, 0.0}) put(v);
    put(std::uint32_t{KindNote});
    for (float v : {10.0f, 10.0f, 0.0f, 5.0f}) put(v);
    put(std::int32_t{0});
    frame.append("\3TF\0", 4);
    std::ofstream(folder / "F.WK4", std::ios::binary) << frame;
    PageRecord& page = W().Pages[0];
    page.frameName = AddString(W(), "F.WK4");
    page.originX = 10;
    page.originY = 20;
    // Frame coordinates are divided by the page scale and then moved by the origin.
    page.scale = 0.5;
    std::vector<Entity> e = Write();
    ASSERT_EQ(Named(e, "LINE").size(), 1u);
    // (0, 0)-(420, 0) over 0.5 gives 0 to 840, moved by (10, 20): (10, 20)-(850, 20).
    EXPECT_EQ(Ends(Named(e, "LINE")[0]), (Seg{{10, 20}, {850, 20}}));
    ASSERT_EQ(Named(e, "TEXT").size(), 1u);
    // The note scales the same way: height 5 becomes 10, and x 10 becomes 10 / 0.5 + 10 = 30.
    EXPECT_EQ(Named(e, "TEXT")[0].Real(40), 10);
    EXPECT_EQ(Named(e, "TEXT")[0].Real(10), 30);
    DxfOutOptions noFrame;
    noFrame.TitleCheck = false;
    // With the frame option off, the frame's line is not written.
    EXPECT_TRUE(Named(Write(noFrame), "LINE").empty());
}

TEST_F(DxfWriterTest, Ellipses)
{
    AddEllipse(W(), false, 0, 0, 0, 10, 5, 0, kTwoPi);
    AddEllipse(W(), false, 0, 0, 0, 5, 10, 0, kTwoPi);
    const std::vector<Entity> e = Named(Write(), "ELLIPSE");
    ASSERT_EQ(e.size(), 2u);
    // Group 11 is the major axis as a vector from the centre, and group 40 is the minor axis over
    // the major axis, 5 / 10.
    EXPECT_EQ(e[0].Value(11), "10.000000000000");
    EXPECT_EQ(e[0].Value(21), "0.000000000000");
    EXPECT_EQ(e[0].Value(40), "0.500000000000");
    EXPECT_EQ(e[1].Value(11), "0.000000000000");
    EXPECT_EQ(e[1].Value(21), "10.000000000000");
    EXPECT_EQ(e[1].Value(40), "0.500000000000");
    // With the longer axis along y, the axis is written upright and both angles shift by 3π/2: 0
    // and 2π become 4.712388980385 and 10.995574287564.
    EXPECT_EQ(e[1].Value(41), "4.712388980385");
    EXPECT_EQ(e[1].Value(42), "10.995574287564");
}

TEST_F(DxfWriterTest, LinearDimensions)
{
    // D (50, 20) between the feet; then beyond F2; then with tolerances.
    auto dim = [&](float dx, bool tolerances) {
        // Text at (dx, 20); the feet are at x 0 and x 100.
        EntityBody b = Body({dx, 20, 0, 0, 100, 0, 0, 1});
        SetBodyDouble(b, 32, 100);
        SetInt(b, 10, AddString(W(), "100"));
        // -1 stands for no tolerance string.
        SetInt(b, 11, tolerances ? AddString(W(), "+0.1") : -1);
        SetInt(b, 12, tolerances ? AddString(W(), "-0.25") : -1);
        return b;
    };
    // The dimension writer is driven on its own; every group it writes collects in w.out.
    DxfWriter w(W(), {});
    WriteDxfLinearDimension(w, dim(50, false));
    std::vector<Entity> e = Written(w);
    std::vector<Entity> lines = Named(e, "LINE");
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(Ends(lines[0]), (Seg{{0, 1}, {0, 23}}));
    EXPECT_EQ(Ends(lines[2]), (Seg{{0, 20}, {100, 20}}));
    // With the text between the feet, the head at x 0 opens toward +x.
    EXPECT_EQ(Ends(lines[3]), (Seg{{0, 20}, {2.5, 20.5}})) << "heads inside point outwards";

    // The output is cleared so that each case is parsed by itself.
    w.out.clear();
    WriteDxfLinearDimension(w, dim(120, false));
    lines = Named(Written(w), "LINE");
    ASSERT_EQ(lines.size(), 7u);
    // The foot nearer the text comes first; the text reads turned, so the line runs under it too.
    EXPECT_EQ(Ends(lines[2]), (Seg{{-5, 20}, {120 + 3 * 3.2, 20}}));
    // Here the heads sit outside the feet and point back at them.
    EXPECT_EQ(Ends(lines[3]), (Seg{{100, 20}, {102.5, 19.5}})) << "heads outside point inwards";

    w.out.clear();
    WriteDxfLinearDimension(w, dim(50, true));
    const std::vector<Entity> texts = Named(Written(w), "TEXT");
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[1].Value(1), "-0.25");
    EXPECT_EQ(R6(texts[1].Real(10)), R6(50 + 3 * 3.2));
    EXPECT_EQ(R6(texts[1].Real(20)), 20.7);
    EXPECT_EQ(R6(texts[2].Real(20)), 23.1);
    // The third text stands at 23.1, with half the 3.2 height.
    EXPECT_EQ(R6(texts[2].Real(40)), 1.6);
}

TEST_F(DxfWriterTest, AnglesKind22AndBalloons)
{
    DxfWriter w(W(), {});
    auto angle = [&](float tx, float ty) {
        EntityBody b = Body({tx, ty, 0, 0, 0, static_cast<float>(kHalfPi), 0, 0});
        SetBodyDouble(b, 32, 90);
        SetInt(b, 10, AddString(W(), "90"));
        SetInt(b, 11, -1);
        SetInt(b, 12, -1);
        return b;
    };
    WriteDxfAngleDimension(w, angle(10, 10));
    std::vector<Entity> e = Written(w);
    EXPECT_EQ(Named(e, "ARC").size(), 1u);
    // A quarter angle with its text at (10, 10) gives one arc.
    EXPECT_EQ(Named(e, "LINE").size(), 6u); // four head lines, two extension lines
    w.out.clear();
    WriteDxfAngleDimension(w, angle(10, -10));
    // Moving the text to (10, -10) makes it three arcs.
    EXPECT_EQ(Named(Written(w), "ARC").size(), 3u);

    w.out.clear();
    EntityHeader h = MakeHeader(KindLegacyDim22, 0, 5, 0, false);
    WriteDxfDimensionOrNote(w, h, Body({0, 0, 5, 5, 2, 2, 10}));
    EXPECT_TRUE(w.out.empty()) << "mode 5 writes nothing";

    EntityBody balloon = Body({0, 0, 10, 0, 5});
    SetInt(balloon, 5, AddString(W(), "12"));
    W().Pages[0].dimScale = 2;
    DxfWriter scaled(W(), {});
    WriteDxfBalloon(scaled, balloon);
    e = Written(scaled);
    ASSERT_EQ(Named(e, "TEXT").size(), 1u);
    // The balloon's text height is 4 whether or not the page's dimension scale is 2.
    EXPECT_EQ(Named(e, "TEXT")[0].Real(40), 4) << "the text fills the balloon whatever the scale";
    EXPECT_EQ(Named(e, "TEXT")[0].Real(10), -4);
    EXPECT_EQ(Named(e, "TEXT")[0].Real(20), -2);
    EXPECT_EQ(Named(e, "CIRCLE").size(), 1u);
}

TEST_F(DxfWriterTest, ArrowsOfTwoAndThreeSegments)
{
    DxfWriter w(W(), {});
    WriteDxfDimensionOrNote(w, MakeHeader(KindArrow2, 0, 0, 0, false), Body({0, 0, 10, 0, 5, 5}));
    // A two-segment arrow gives four lines.
    EXPECT_EQ(Named(Written(w), "LINE").size(), 4u);
    w.out.clear();
    WriteDxfDimensionOrNote(w, MakeHeader(KindArrow3, 0, 0, 0, false), Body({0, 0, 10, 0, 5, 5, 0, 5}));
    // A three-segment arrow gives five lines: one more segment, one more line.
    EXPECT_EQ(Named(Written(w), "LINE").size(), 5u);
}

TEST_F(DxfWriterTest, OptionBoxesQuestionAndFailure)
{
    AddLine(W(), false, 0, 0, 1, 0);
    const std::string path = (std::filesystem::path(getenv("ZRCAD_HOME")) / "a.dxf").string();
    DxfOutOptions& o = DxfOutOptionState();
    o.DrawCheck = o.DimCheck = o.TextCheck = o.TitleCheck = false;
    // With every box unchecked the export stops at the box message, and no file is made.
    EXPECT_EQ(r.Run("export dxf " + path), "box: どれかは必ずチェックして下さい。\n");
    EXPECT_FALSE(std::filesystem::exists(path));
    o = DxfOutOptions{};
    EXPECT_EQ(r.Run("export dxf " + path), "");
    { std::ofstream(path) << "old"; }
    {
        FileSizeLimit limit(100);
        // "answer yes" answers the overwrite question; the write then fails, and the old file must
        // survive.
        EXPECT_EQ(r.Run("answer yes\nexport dxf " + path),
                  "ask: 上書きしますか！ -> yes\nwarning: ＤＸＦファイルオープンできません\n");
    }
    std::ifstream in(path);
    std::string old;
    in >> old;
    // The failed export left the earlier content in place.
    EXPECT_EQ(old, "old");
    // A path that runs on past a file cannot be opened; the caption still shows the name of the
    // import.
    EXPECT_EQ(r.Run("import dxf " + path + "/nothing\ncaption"),
              "warning: ＤＸＦファイルオープンできません\ncaption: " + ImportCaption("nothing") + "\n");
    // The caption keeps the base name, puts it in the DRAW folder and gives it the DG4 extension,
    // whether or not the name had an extension.
    EXPECT_EQ(ImportCaption("/x/Part-1.dxf"), ProgramPath("DRAW", "Part-1.DG4"));
    EXPECT_EQ(ImportCaption("noext"), ProgramPath("DRAW", "noext.DG4"));
}

} // namespace
