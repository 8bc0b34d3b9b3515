// The BMI card file and keyword file: fields, what the writers write, what the readers take and
// refuse, round trips, and files that are broken or hostile.
#include "exchange/Bmi.h"

#include "core/Settings.h"
#include "model/AddEntity.h"
#include "model/EntityStore.h"
#include "model/Geometry.h"
#include "model/Pages.h"
#include "model/StringTable.h"
#include "tests/support/ReplayFixture.h"
#include "tests/support/SymbolBytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <sstream>

namespace {

// Splits text at each CR LF and drops the terminators, so "a\r\nb\r\n" gives {"a", "b"}. Text
// after the last CR LF is not returned, and the check below fails on it: "a\r\nb" gives {"a"} with
// start 3 against size 4.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> out;
    std::size_t start = 0;
    // Each pass takes the text from start up to the found CR LF, then moves start two bytes past
    // it. The loop ends when no further CR LF follows start.
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        out.push_back(text.substr(start, end - start));
    // After the loop start sits just past the last CR LF, so equality means nothing trails it. An
    // empty text passes with no lines.
    EXPECT_EQ(start, text.size()) << "every line ends with CR LF";
    return out;
}

// Keeps the lines that begin with key, in their order. rfind(key, 0) can only match at position 0,
// so it is a prefix test that never scans the rest of the line.
std::vector<std::string> Starting(const std::vector<std::string>& lines, std::string_view key)
{
    std::vector<std::string> out;
    for (const std::string& l : lines)
        if (l.rfind(key, 0) == 0) out.push_back(l);
    return out;
}

// Short name for building expected card fields in the same format the writer uses.
std::string F(double v) { return FormatBmiField(v); }

// Cards joined with CR LF.
std::string Cards(std::initializer_list<std::string> cards)
{
    // Every card gets its own CR LF, the last one included, as the writer ends its lines.
    std::string out;
    for (const std::string& c : cards) out += c + "\r\n";
    return out;
}

// Test fixture over the replay fixture's window. The accessors read a slot's header and body: D
// takes a double at a byte offset, Fw takes a float by word index, and Text looks up the
// string-table index stored as an int32 at a byte offset.
class BmiTest : public ::testing::Test {
protected:
    DrawingWindow& W() { return r.W(); }
    EntityHeader H(int s) { return W().EntityHeaders[static_cast<std::size_t>(s)]; }
    const EntityBody& B(int s) { return W().EntityBodies[static_cast<std::size_t>(s)]; }
    double D(int s, int offset) { return BodyDouble(B(s), offset); }
    // Words are four bytes each, so word 7 is the float at byte 28.
    double Fw(int s, int word) { return BodyFloat(B(s), 4 * word); }
    std::string Text(int s, int offset) { return GetString(W(), BodyInt32(B(s), offset)); }
    // Resets the drawing defaults and page 0. ReadSingle and ReadDouble call it first, so a
    // read-back sees only what the file gives, not the elements a test added before writing.
    void Fresh()
    {
        NewDrawingDefaults(W());
        InitPage(W(), 0);
    }
    // Wraps the text in a stream and reads it into the fixture's window, returning the reader's
    // report.
    BmiReadReport ReadSingle(const std::string& text)
    {
        Fresh();
        std::istringstream in(text);
        return ReadBmiSingleStream(W(), in);
    }
    BmiReadReport ReadDouble(const std::string& text)
    {
        Fresh();
        std::istringstream in(text);
        return ReadBmiDoubleStream(W(), in);
    }
    ReplayFixture r;
};

// A card number field is twelve columns: a sign or blank, a point, six digits, E, and a signed
// two-digit exponent. 25.4 becomes .254000E+02, and 9.9999996 rounds up into the next exponent as
// .100000E+02. Below 1e-99 and NaN are written as zero, and beyond 1e99 the field is clamped to
// .999999E+99 with the sign kept.
TEST(BmiFields, FormatAndParse)
{
    const std::pair<double, const char*> cases[] = {
        {25.4, " .254000E+02"}, {0.5, " .500000E-00"},  {0, " .000000E+00"},     {1.5e-12, " .150000E-11"},
        {-1.5, "-.150000E+01"}, {1, " .100000E+01"},    {9.9999996, " .100000E+02"}, {123456.7, " .123457E+06"},
        {1e-120, " .000000E+00"}, {-1e120, "-.999999E+99"}, {NAN, " .000000E+00"}};
    for (const auto& [value, field] : cases) EXPECT_EQ(FormatBmiField(value), field) << value;
    // Only values the field can hold are parsed back. The 5e-6 relative bound is half a unit in
    // the sixth digit: 123456.7 comes back as 123457, 0.3 off, inside 0.617.
    for (const auto& [value, field] : cases) {
        if (!std::isfinite(value) || std::fabs(value) > 1e99 || (value != 0 && std::fabs(value) < 1e-99)) continue;
        EXPECT_NEAR(*ParseBmiNumber(field), value, std::fabs(value) * 5e-6) << field;
    }
    // The keyword file's real has sixteen significant digits and a three-digit exponent, so 1e-120
    // keeps its value here where the card field writes zero.
    EXPECT_EQ(FormatBmwReal(25.4), "+2.540000000000000E+001");
    EXPECT_EQ(FormatBmwReal(-0.5), "-5.000000000000000E-001");
    EXPECT_EQ(FormatBmwReal(0), "+0.000000000000000E+000");
    EXPECT_EQ(FormatBmwReal(1e-120), "+1.000000000000000E-120");
    EXPECT_EQ(*ParseBmiNumber("+2.540000000000000E+001"), 25.4);
    // As scanf reads: blanks, sign, a leading point, a bare exponent letter, no digits.
    EXPECT_EQ(*ParseBmiNumber("   -.5"), -0.5);
    EXPECT_EQ(*ParseBmiNumber("12E"), 12);
    EXPECT_EQ(*ParseBmiNumber("3.5x"), 3.5);
    // A point with no digit around it, nan, and a value that overflows a double are each refused.
    EXPECT_FALSE(ParseBmiNumber("  .E+02"));
    EXPECT_FALSE(ParseBmiNumber("nan"));
    EXPECT_FALSE(ParseBmiNumber("1e999"));
    // The column is 1-based. In the second card, columns 17 to 28 are blanks and the number starts
    // after them, so the field at 17 has no value.
    EXPECT_FALSE(BmiFieldAt("LINE", 17)) << "past the card's end";
    EXPECT_FALSE(BmiFieldAt("LINE            " + std::string(12, ' ') + " .1E+01", 17)) << "a blank field";
    // Columns 26 to 28 of this SPLN card hold " 11". A card too short to reach those columns gives
    // none.
    EXPECT_EQ(*BmiIntegerAt("SPLN   0   0   0   1  10  11", 26, 28), 11);
    EXPECT_FALSE(BmiIntegerAt("SPLN", 26, 28));
}

// Integers as %d reads them: one sign, digits, the rest of the field ignored; no second sign, no
// value beyond int (the least int is read as it is, not negated past the range).
TEST(BmiFields, IntegersAsPercentDReadsThem)
{
    // Expected value per field, with nullopt where the reader must refuse.
    const std::pair<const char*, std::optional<int>> cases[] = {
        {"  -5", -5},          {"+7", 7},           {"12x", 12},          {"-2147483648", INT_MIN},
        {"2147483647", INT_MAX}, {"--5", std::nullopt}, {"+-5", std::nullopt}, {"--2147483648", std::nullopt},
        {"2147483648", std::nullopt}, {"-2147483649", std::nullopt}, {"99999999999999999999", std::nullopt},
        {"-", std::nullopt},   {" ", std::nullopt},
    };
    // Columns 1 to 40 cover each of these short strings whole.
    for (const auto& [field, value] : cases) EXPECT_EQ(BmiIntegerAt(field, 1, 40), value) << field;
}

// Only elements on the current page are written, and the construction line gets no card. That
// leaves the 25.4 line, the thick line, the arc and the point as the four element cards between
// five header and seven trailer lines.
TEST_F(BmiTest, WriterCardsAndPages)
{
    AddLine(W(), false, 0, 0, 1, 0);
    InitPage(W(), 1);
    W().CurrentPage = 1;
    AddLine(W(), false, 0, 0, 25.4, 10);
    Settings().CurrentLineType = LineConstruction;
    AddLine(W(), false, 0, 0, 3, 0);
    Settings().CurrentLineType = LineThick;
    AddLine(W(), false, 0, 10, 25.4, 20);
    Settings().CurrentLineType = LineChain;
    AddArc(W(), false, 0, 0, 30, 0, kHalfPi);
    AddPoint(W(), false, 1, 2);
    const std::vector<std::string> lines = Lines(BmiSingleFileText(W()));
    ASSERT_EQ(lines.size(), 5u + 4u + 7u);
    EXPECT_EQ(lines[1].size(), 70u);
    EXPECT_EQ(lines[4], "     .000000E+00 .000000E+01 .000000E+00 .100000E+00 .000000E+00 .000000E+01");
    // Three integer fields come first, then four number fields, padded with blanks to 80 columns.
    EXPECT_EQ(lines[5], "LINE   0   0   0 .000000E+00 .000000E+00 .254000E+02 .100000E+02" + std::string(16, ' '));
    EXPECT_EQ(lines[6].substr(0, 16), "LINE   0   0   0") << "a thick line is solid";
    // The arc's angles are written in degrees, so π/2 becomes .900000E+02. The first integer field
    // holds 5 for the chain line type.
    EXPECT_EQ(lines[7], "CIRC   5   0   0   2 .000000E+00 .000000E+00 .300000E+02 .000000E+00 .900000E+02");
    // A point card has no integer fields: its two numbers follow the keyword directly, then 52
    // blanks.
    EXPECT_EQ(lines[8], "PONT .100000E+01 .200000E+01" + std::string(52, ' '));
    EXPECT_EQ(lines.back(), "FLENCAD TRAIN CADBMI          DAT");
    // Each element card is exactly 80 columns.
    for (std::size_t i = 5; i < 9; ++i) EXPECT_EQ(lines[i].size(), 80u) << i;
}

// A number field holds six significant digits. The line (23 long at x about 1.13e7) is
// written with both ends as one number; a part of an ellipse far out with its ends as one point; a
// curve with two successive points as one; each is counted, and what is written apart is not.
TEST_F(BmiTest, ElementsTheDigitsCannotWriteApartAreCounted)
{
    // Each case adds its elements to a fresh drawing and expects the writer's count of elements
    // whose fields cannot be told apart. At 1.13e7 six digits step by 10 in the units: 11300001
    // and 11300024 both write .113000E+08, so the line is counted. 11300000 and 11300200 write
    // .113000E+08 and .113002E+08, which differ, so that line is not counted.
    struct Case {
        const char* what;
        std::function<void(DrawingWindow&)> add;
        int count;
    } cases[] = {
        {"a 23 mm line at 1.13e7", [](DrawingWindow& w) { AddLine(w, false, 11300001, 5, 11300024, 5); }, 1},
        {"the same line near the origin", [](DrawingWindow& w) { AddLine(w, false, 1, 5, 24, 5); }, 0},
        {"a line 200 long at 1.13e7 (fields 100 apart)",
         [](DrawingWindow& w) { AddLine(w, false, 11300000, 5, 11300200, 5); }, 0},
        {"a line of 0.0004 at 0.5", [](DrawingWindow& w) { AddLine(w, false, 0.5, 0, 0.5004, 0); }, 0},
        {"an arc of 1e-5 degrees at 300 degrees",
         [](DrawingWindow& w) { AddArc(w, false, 0, 0, 10, DegreesToRadians(300), DegreesToRadians(300.00001)); }, 1},
        {"an arc of 0.01 degrees", [](DrawingWindow& w) { AddArc(w, false, 0, 0, 10, 1, 1 + DegreesToRadians(0.01)); }, 0},
        {"a part of an ellipse far out",
         [](DrawingWindow& w) { AddEllipse(w, false, 11300000, 11300000, 0, 10, 5, 0.1, 0.1 + 1e-4); }, 1},
        {"a whole ellipse far out", [](DrawingWindow& w) { AddEllipse(w, false, 11300000, 0, 0, 10, 5, 0, kTwoPi); }, 0},
        {"a curve with points 3 apart far out",
         [](DrawingWindow& w) {
             // The first two points both round to .113000E+08 and the same y, so two successive
             // curve points fall together. The third point, 100 further out, stays apart.
             const double x[] = {1.13e7, 1.13e7 + 3, 1.13e7 + 100}, y[] = {0, 0, 50};
             AddCurveChain(w, std::span(x, 3), std::span(y, 3));
         },
         1},
        {"a line to 1e99", [](DrawingWindow& w) { AddLine(w, false, 0, 0, 1e99, 0); }, 1},
        {"a circle of radius 2e99 and a point at -5e120",
         [](DrawingWindow& w) {
             // A radius of 2e99 and a coordinate of -5e120 both need an exponent the two-digit
             // field lacks, so each element is counted once.
             AddCircle(w, false, 0, 0, 2e99);
             AddPoint(w, false, -5e120, 0);
         },
         2},
        {"a line from 1e99 to 2e99 (its ends also written as one)", [](DrawingWindow& w) { AddLine(w, false, 1e99, 0, 2e99, 0); }, 1},
        {"a line to 9.99994e98", [](DrawingWindow& w) { AddLine(w, false, 0, 0, 9.99994e98, 0); }, 0},
        {"the three far-out ones together",
         [](DrawingWindow& w) {
             // The two identical far lines and the far ellipse part are each counted, and the near
             // line is not, which gives 3. The count is per element, so duplicates are counted
             // separately.
             AddLine(w, false, 11300001, 5, 11300024, 5);
             AddLine(w, false, 0, 0, 1, 1);
             AddEllipse(w, false, 11300000, 11300000, 0, 10, 5, 0.1, 0.1 + 1e-4);
             AddLine(w, false, 11300001, 5, 11300024, 5);
         },
         3},
    };
    // Each case starts from an empty drawing. The count starts at -1, so a writer that never sets
    // it fails the comparison.
    for (const Case& c : cases) {
        Fresh();
        c.add(W());
        int count = -1;
        BmiSingleFileText(W(), &count);
        EXPECT_EQ(count, c.count) << c.what;
    }
    // The message puts the count into its sentence.
    EXPECT_EQ(BmiDigitsMessage(3), "ＢＭＩの桁数では書き分けられない要素が3個あります。");
}

// Seeded lines and arcs from the origin to 1e8 out and from 0.0001 to 100 long: every element the
// reader does not take back is one the writer counted, and every one it takes back lies where it
// was within the field's rounding.
TEST_F(BmiTest, SeededElementsNotTakenBackAreTheOnesCounted)
{
    // A fixed seed makes every run draw the same elements.
    std::mt19937 random(20261217);
    auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random); };
    struct Written {
        bool line;
        double v[5];
    };
    int checked = 0, lost = 0;
    for (int round = 0; round < 6; ++round) {
        Fresh();
        std::vector<Written> written;
        for (int i = 0; i < 150; ++i) {
            // The distance from the origin is log-uniform from 1 to 1e8, in a uniform direction.
            const double far = std::pow(10.0, uniform(0, 8)), a = uniform(0, kTwoPi);
            const double x = far * std::cos(a), y = far * std::sin(a);
            EntitySlot s = -1;
            if (i % 2 == 0) {
                // Line lengths run from 1e-4 to 100. Odd iterations instead give arcs with radius
                // 1e-3 to 1e3 and a span of 1e-8 to 1 radian.
                const double length = std::pow(10.0, uniform(-4, 2)), d = uniform(0, kTwoPi);
                s = AddLine(W(), false, x, y, x + length * std::cos(d), y + length * std::sin(d));
            } else {
                const double start = uniform(0, 6), span = std::pow(10.0, uniform(-8, 0));
                s = AddArc(W(), false, x, y, std::pow(10.0, uniform(-3, 3)), start, start + span);
            }
            // A negative slot means the element was refused, so it is neither recorded nor
            // written.
            if (s < 0) continue;
            Written e{i % 2 == 0, {}};
            // Records the stored doubles at bytes 0 to 32. A line is compared on the first four,
            // an arc on all five.
            for (int k = 0; k < 5; ++k) e.v[k] = D(s, 8 * k); // as stored
            written.push_back(e);
        }
        int count = -1;
        const std::string text = BmiSingleFileText(W(), &count);
        // ReadSingle starts from a fresh drawing, so the slots afterwards hold only what the file
        // gave back.
        ReadSingle(text);
        // The elements come back in their order: each read back is the next written one that
        // matches it, the written ones passed over were not taken back.
        std::size_t next = 0;
        int passedOver = 0;
        // Six digits round to within half a unit of the sixth digit, at most 5e-6 of the value
        // when the mantissa is .100000. The absolute 1e-12 lets exact zeros match.
        auto near = [](double a, double b) { return std::fabs(a - b) <= 5.01e-6 * std::fabs(a) + 1e-12; };
        for (EntitySlot s = 0; s < W().EntityCount; ++s) {
            const bool line = HeaderKind(H(s)) == KindLine;
            bool found = false;
            // Moves next past written elements until one matches the read-back slot, and counts
            // each one skipped. On a match, next ends one past it.
            for (; next < written.size() && !found; ++next) {
                const Written& e = written[next];
                found = e.line == line;
                if (found && line)
                    for (int k = 0; k < 4; ++k) found = found && near(e.v[k], D(s, 8 * k));
                if (found && !line) {
                    for (int k = 0; k < 3; ++k) found = found && near(e.v[k], D(s, 8 * k));
                    // Arc angles are compared in degrees because the card stores degrees, so the
                    // rounding bound scales with the degree value.
                    found = found && near(RadiansToDegrees(e.v[3]), RadiansToDegrees(D(s, 24))) &&
                            near(RadiansToDegrees(e.v[4]), RadiansToDegrees(D(s, 32)));
                }
                if (!found) ++passedOver;
            }
            // A read-back element with no later written match means the reader made an element or
            // changed the order.
            ASSERT_TRUE(found) << "round " << round << " slot " << s;
            ++checked;
        }
        // Written elements after the last match were not taken back either.
        passedOver += static_cast<int>(written.size() - next);
        // The writer's count must equal exactly the number of elements lost, no more and no fewer.
        EXPECT_EQ(count, passedOver) << "round " << round;
        lost += passedOver;
    }
    // The floors make sure a round checks many elements and also loses enough of them for the
    // count comparison to mean something.
    EXPECT_GT(checked, 500);
    EXPECT_GT(lost, 20);
}

TEST_F(BmiTest, CurvesAndSymbols)
{
    const double x[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, y[] = {0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0};
    AddCurveChain(W(), std::span(x, 11), std::span(y, 11));
    const std::filesystem::path symbols = Settings().SymbolFolder;
    std::filesystem::create_directories(symbols);
    // The symbol file's records give the one LINE and one CIRC checked below.
    Bytes file = V1Header();
    file << Record(0x31, 0, {1, 0, 10, 0, 0}) << Record(0x02, 0, {0, 0, 5, 0, kTwoPi})
         << Record(0x04, 0, {1, 2, 3, 4, 5});
    StoreBytes(symbols / "S.ZRS", file);
    // Placed at (100, 50), angle 0, factor 2. The symbol's line from (1, 0) to (10, 0) becomes
    // (102, 50) to (120, 50), and the radius-5 circle becomes radius 10 at (100, 50).
    AddSymbol(W(), "S.ZRS", false, 100, 50, 0, 2);
    // A symbol whose file does not exist adds no cards.
    AddSymbol(W(), "MISSING.ZRS", false, 0, 0, 0, 1);
    const std::vector<std::string> lines = Lines(BmiSingleFileText(W()));
    const std::vector<std::string> spln = Starting(lines, "SPLN");
    ASSERT_EQ(spln.size(), 1u);
    // One SPLN card for the eleven curve points.
    EXPECT_EQ(spln[0], "SPLN   0   0   0   1  10  11   0 .000000E+00   1  10 .000000E+00 .100000E+01    ");
    EXPECT_EQ(lines[6], "    " + F(0) + F(0) + std::string(52, ' '));
    EXPECT_EQ(lines[16], "    " + F(10) + F(0) + std::string(52, ' '));
    EXPECT_EQ(lines[17].substr(0, 52), "     .000000E+00 .000000E+00 .000000E+00 .000000E+00");
    EXPECT_EQ(Starting(lines, "LINE"),
              std::vector<std::string>{"LINE   5   0   0" + F(102) + F(50) + F(120) + F(50) + std::string(16, ' ')});
    EXPECT_EQ(Starting(lines, "CIRC"),
              std::vector<std::string>{"CIRC   0   0   0   1" + F(100) + F(50) + F(10) + std::string(24, ' ')});

    // Read back: a chain of 8 and 3 points (the chain bit on the first slot), the symbol's pieces.
    std::string text = BmiSingleFileText(W());
    ReadSingle(text);
    ASSERT_EQ(W().EntityCount, 4);
    EXPECT_EQ(HeaderKind(H(0)), KindCurve);
    // Eleven points are stored as a slot of 8 and a slot of 3, and the first slot is flagged to
    // continue the chain.
    EXPECT_EQ(SlotItemCount(H(0)), 8);
    EXPECT_TRUE(ChainContinues(H(0)));
    EXPECT_EQ(SlotItemCount(H(1)), 3);
    EXPECT_FALSE(ChainContinues(H(1)));
    // A curve slot keeps its x values in words 0 to 7, so word 2 of the second slot is its third
    // point's x, here 10.
    EXPECT_FLOAT_EQ(BodyFloat(B(1), 8), 10);
    // The symbol's LINE card with 5 comes back as a chain line, and its circle comes back solid.
    EXPECT_EQ(HeaderLineType(H(2)), LineChain);
    EXPECT_EQ(HeaderLineType(H(3)), LineSolid);
}

TEST_F(BmiTest, SplineCounts)
{
    // Builds an SPLN card with the point count n right-aligned in columns 26 to 28, then `cards`
    // point cards where x counts up from 0 and y alternates 0 and 1.
    auto spline = [](int n, int cards) {
        std::string text = Cards({"SPLN   0   0   0   1  10 " + std::string(n < 10 ? "  " : n < 100 ? " " : "") +
                                  std::to_string(n) + "   0"});
        for (int i = 0; i < cards; ++i) text += Cards({"    " + F(i) + F(i % 2) + std::string(52, ' ')});
        return text;
    };
    // Two points make a plain line, not a curve.
    ReadSingle(spline(2, 2));
    ASSERT_EQ(W().EntityCount, 1);
    EXPECT_EQ(HeaderKind(H(0)), KindLine);
    // Nine points fill a slot of 8, then 1 more.
    ReadSingle(spline(9, 9));
    ASSERT_EQ(W().EntityCount, 2);
    EXPECT_EQ(SlotItemCount(H(0)), 8);
    EXPECT_TRUE(ChainContinues(H(0)));
    EXPECT_EQ(SlotItemCount(H(1)), 1);
    // Only the first 200 points are kept. Word 7 of slot 24 is the x of the 200th point, which is
    // 199.
    ReadSingle(spline(250, 250));
    EXPECT_EQ(W().EntityCount, 25) << "200 points in 25 slots";
    EXPECT_FLOAT_EQ(BodyFloat(B(24), 28), 199);
    // A single point makes no element.
    ReadSingle(spline(1, 1));
    EXPECT_EQ(W().EntityCount, 0);
    ReadSingle(spline(5, 3)); // cut off by the end of the file
    EXPECT_EQ(W().EntityCount, 0);
    // The third point card does not convert, so the whole chain is dropped, even though more point
    // cards follow.
    ReadSingle(spline(5, 2) + Cards({"    garbage", "    " + F(1) + F(1), "    " + F(2) + F(2)}));
    EXPECT_EQ(W().EntityCount, 0) << "a point card that does not convert drops the chain";
}

TEST_F(BmiTest, ReaderRefusals)
{
    // A single reader given a keyword-file header reports the other format, adds nothing, and
    // writes a message.
    const BmiReadReport report = ReadSingle(Cards({"********** BMI DOUBLE DATA FORMAT **********", "LINE   0   0   0" +
                                                   F(0) + F(0) + F(1) + F(1)}));
    EXPECT_TRUE(report.otherFormat);
    EXPECT_EQ(W().EntityCount, 0);
    EXPECT_NE(r.TakeWritten().find("倍精度フォーマットです"), std::string::npos);

    ReadSingle(Cards({"ELPS   0   0   0" + F(20) + F(10) + F(0) + "       1",
                      "    " + F(0) + F(0) + F(10) + F(0) + F(-10) + F(0),
                      "CIRC   0   0   0   3" + F(0) + F(0) + F(5) + F(0) + F(90),
                      "DIMI   7 0 0   0 1 0   3   1   1   5   5 1 1" + F(0) + F(0) + F(0),
                      "    " + F(0) + F(0) + F(0) + F(10) + F(0) + F(0) + "    ",
                      "     .320000E+01", "    10!",
                      "AROW   0   0   01002" + F(0) + F(0) + F(10) + F(10) + "   1   1    ",
                      "     .000000E+00 .000000E+00" + F(10) + F(10) + "\x82\x60\x82\x61",
                      "LINE   0   0   0" + F(0) + F(0) + F(0) + F(0) + std::string(16, ' '),
                      "LINE   0   0   0" + F(0) + F(0) + "   x" + F(1)}));
    EXPECT_EQ(W().EntityCount, 0) << "nothing: flagged ellipse, form 3, parallel lines, AROW, degenerate, bad field";
    // None of these refusals writes any message.
    EXPECT_EQ(r.TakeWritten(), "");
}

// A point keeps line type 0 after a dashed line: its card gives none.
TEST_F(BmiTest, PointAfterADashedLine)
{
    // The card's line type applies to its own element only, and the reader leaves the setting as
    // it found it, as the last check shows.
    Settings().CurrentLineType = LineDoubleChain;
    ReadSingle(Cards({"LINE   3   0   0" + F(0) + F(0) + F(10) + F(0) + std::string(16, ' '),
                      "PONT" + F(1) + F(2) + std::string(52, ' ')}));
    ASSERT_EQ(W().EntityCount, 2);
    EXPECT_EQ(HeaderLineType(H(0)), LineDashed);
    EXPECT_EQ(HeaderKind(H(1)), KindPoint);
    EXPECT_EQ(HeaderLineType(H(1)), LineSolid);
    EXPECT_EQ(Settings().CurrentLineType, LineDoubleChain);
}

TEST_F(BmiTest, EllipseParameters)
{
    // A rotated ellipse part, a whole ellipse, and a part whose parameters run past 2π.
    AddEllipse(W(), false, 5, 5, 0.3, 10, 4, 0.5, 2);
    AddEllipse(W(), false, 0, 0, 0, 10, 5, 0, kTwoPi);
    AddEllipse(W(), false, 0, 0, 0, 10, 5, 5, 7); // over 2π: comes back below
    ReadSingle(BmiSingleFileText(W()));
    ASSERT_EQ(W().EntityCount, 3);
    EXPECT_NEAR(D(0, 16), 0.3, 1e-6);
    EXPECT_NEAR(D(0, 24), 10, 1e-9);
    EXPECT_NEAR(D(0, 32), 4, 1e-9);
    EXPECT_NEAR(D(0, 40), 0.5, 1e-5);
    EXPECT_NEAR(D(0, 48), 2, 1e-5);
    // The whole ellipse comes back with its range exactly 0 to 2π.
    EXPECT_EQ(D(1, 40), 0);
    EXPECT_EQ(D(1, 48), kTwoPi);
    // The part from 5 to 7 comes back shifted down by 2π.
    EXPECT_NEAR(D(2, 40), 5 - kTwoPi, 1e-5);
    EXPECT_NEAR(D(2, 48), 7 - kTwoPi, 1e-5);
}

TEST_F(BmiTest, DimensionsAndNotesRoundTrip)
{
    // Fills the float words in order and puts the value double at byte 32 only for linear and
    // angle dimensions. The text goes into the kind's first string field and -1 into the others.
    auto add = [&](std::uint8_t kind, std::initializer_list<float> words, double value, const char* text) {
        EntityBody b;
        int i = 0;
        for (float w : words) SetBodyFloat(b, 4 * i++, w);
        const int textAt = StringFieldOffsets(kind)[0];
        if (kind == KindLinearDim || kind == KindAngleDim) SetBodyDouble(b, 32, value);
        for (int at : StringFieldOffsets(kind)) SetBodyInt32(b, at, at == textAt ? AddString(W(), text) : -1);
        AddDimension(W(), kind, false, b);
    };
    add(KindLinearDim, {50, 20, 0, 0, 100, 0, 0, 1}, 100, "100");
    add(KindRadiusDim, {20, 0, 0, 0, 10, 0}, 10, "R10");
    add(KindDiameterDim, {5, 0, 0, 0, 10, 0}, 20, "\x83\xd3\x32\x30");
    add(KindAngleDim, {30, 30, 0, 0, 0, static_cast<float>(kHalfPi), 20, 25}, 90, "90\xDF");
    add(KindChamferDim, {20, 20, 0, 10, 10, 0, 1, -1}, 0, "C10");
    add(KindLegacyDim23, {10, 0, 10, 5, 0, 0, 5}, 0, "5");
    EntityBody note;
    SetBodyFloat(note, 0, 10);
    SetBodyFloat(note, 4, 20);
    SetBodyFloat(note, 8, static_cast<float>(kHalfPi));
    SetBodyFloat(note, 12, 3.5f);
    SetBodyInt32(note, 16, AddString(W(), "AB CD"));
    AddNote(W(), KindNote, false, note);
    SetBodyInt32(note, 16, AddString(W(), "\x8e\x9a" "A"));
    AddNote(W(), KindNote, false, note);
    const std::string text = BmiSingleFileText(W());
    const std::vector<std::string> lines = Lines(text);
    const std::vector<std::string> supt = Starting(lines, "SUPT");
    ASSERT_EQ(supt.size(), 2u);
    EXPECT_EQ(supt[0].substr(0, 30), "SUPT   1   0   0   1   5   900");
    EXPECT_EQ(supt[1].substr(0, 30), "SUPT   1   0   0   11002   900") << "full width, two characters";
    // A note card is 76 columns long.
    EXPECT_EQ(supt[0].size(), 76u);

    ReadSingle(text);
    ASSERT_EQ(W().EntityCount, 8);
    EXPECT_EQ(HeaderKind(H(0)), KindLinearDim);
    EXPECT_FLOAT_EQ(Fw(0, 0), 50.01f);
    EXPECT_FLOAT_EQ(Fw(0, 4), 100);
    EXPECT_FLOAT_EQ(Fw(0, 7), 1);
    EXPECT_EQ(D(0, 32), 0) << "the value is not carried";
    EXPECT_EQ(Text(0, 40), "100");
    EXPECT_EQ(BodyInt32(B(0), 44), -1);
    EXPECT_EQ(HeaderKind(H(1)), KindRadiusDim);
    EXPECT_FLOAT_EQ(Fw(1, 4), 10);
    EXPECT_EQ(Text(1, 32), "R10");
    EXPECT_EQ(HeaderKind(H(2)), KindDiameterDim);
    EXPECT_EQ(Text(2, 32), "\x83\xd3\x32\x30");
    EXPECT_EQ(HeaderKind(H(3)), KindAngleDim);
    EXPECT_NEAR(Fw(3, 2), 0, 1e-4);
    EXPECT_NEAR(Fw(3, 5), kHalfPi, 1e-6);
    EXPECT_NEAR(Fw(3, 6), 20, 1e-4);
    EXPECT_NEAR(Fw(3, 7), 25, 1e-4);
    EXPECT_EQ(Text(3, 40), "90\xDF");
    EXPECT_EQ(HeaderKind(H(4)), KindChamferDim);
    EXPECT_EQ(Text(4, 40), "C10");
    EXPECT_EQ(HeaderKind(H(5)), KindLegacyDim23);
    EXPECT_FLOAT_EQ(Fw(5, 6), 5);
    EXPECT_FLOAT_EQ(Fw(5, 2), 10);
    EXPECT_EQ(Text(5, 36), "5");
    EXPECT_EQ(HeaderKind(H(6)), KindNote);
    EXPECT_EQ(Text(6, 16), "AB CD");
    EXPECT_NEAR(Fw(6, 2), kHalfPi, 1e-6);
    EXPECT_FLOAT_EQ(Fw(6, 3), 3.5f);
    EXPECT_EQ(Text(7, 16), "\x8e\x9a\x82\x60");
}

// Texts from scripts and other programs: a line end written into a card would start a record of
// its own, and a text longer than its card would push the card past column 80.
TEST_F(BmiTest, TextsStayInTheirCards)
{
    // Holds 50 two-byte characters, 100 bytes in all.
    const std::string kanji20 = [] {
        std::string t;
        for (int i = 0; i < 50; ++i) t += "\x8e\x9a"; // 字
        return t;
    }();
    auto note = [&](std::uint8_t kind, const std::string& text) {
        EntityBody b;
        SetBodyFloat(b, 12, 3.5f);
        SetBodyInt32(b, 16, AddString(W(), text));
        AddNote(W(), kind, false, b);
    };
    // The text holds CR LF followed by a whole LINE card and a DEL. The writer must not let it
    // become a LINE record of its own.
    note(KindNote, "A\r\nLINE   0   0   0 .000000E+00 .000000E+00 .100000E+02 .000000E+00\x7f");
    note(KindNote, std::string(100, 'N'));
    note(KindNote, kanji20);
    note(KindNote, "X\x8e"); // a lead byte that starts no character
    note(KindLeaderNote, "L\r" + kanji20);
    EntityBody dim;
    const float words[] = {50, 20, 0, 0, 100, 0, 0, 1};
    for (int i = 0; i < 8; ++i) SetBodyFloat(dim, 4 * i, words[i]);
    // The dimension's texts carry a line feed, 80 letters, and a tab.
    SetBodyInt32(dim, 40, AddString(W(), "1\n00"));
    SetBodyInt32(dim, 44, AddString(W(), std::string(80, 'U')));
    SetBodyInt32(dim, 48, AddString(W(), "\t-0.1"));
    AddDimension(W(), KindLinearDim, false, dim);
    SetBodyInt32(dim, 44, -1);
    SetBodyInt32(dim, 48, -1);
    SetBodyInt32(dim, 40, AddString(W(), kanji20));
    AddDimension(W(), KindLinearDim, false, dim);

    const std::string text = BmiSingleFileText(W());
    const std::vector<std::string> lines = Lines(text);
    // No written line may exceed 80 columns or hold a control byte or DEL.
    for (const std::string& l : lines) {
        EXPECT_LE(l.size(), 80u) << l;
        for (char c : l) EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20 || c == 0x7F) << l;
    }
    EXPECT_EQ(Starting(lines, "LINE").size(), 0u);
    const std::vector<std::string> supt = Starting(lines, "SUPT");
    ASSERT_EQ(supt.size(), 4u);
    EXPECT_EQ(supt[1].substr(0, 24), "SUPT   1   0   0   1  76") << "the length of what the card holds";
    // The card counts 38 whole characters, 76 bytes, for the 100-byte text.
    EXPECT_EQ(supt[2].substr(0, 24), "SUPT   1   0   0   11038") << "38 whole characters";
    EXPECT_EQ(Starting(lines, "AROW")[0].substr(0, 20), "AROW   0   0   01052") << "14 on the card, 38 after";
    EXPECT_EQ(Starting(lines, "DIMI")[0].substr(20, 4), "  76");
    // The fourth note card is the one with the lone lead byte, and its text card follows it.
    const auto lone = std::find(lines.begin(), lines.end(), supt[3]);
    ASSERT_NE(lone + 1, lines.end());
    EXPECT_EQ(lone[1], "    X" + std::string(75, ' ')) << "the lone lead byte is a blank";

    // Read back: the records as written, no more; texts as the cards hold them.
    ReadSingle(text);
    ASSERT_EQ(W().EntityCount, 6) << "four notes, two dimensions; the leader is not read back";
    EXPECT_EQ(HeaderKind(H(0)), KindNote);
    EXPECT_EQ(Text(0, 16), "A") << "the line end is two blanks, where the reader cuts";
    EXPECT_EQ(Text(1, 16), std::string(39, 'N'));
    EXPECT_EQ(Text(2, 16), kanji20.substr(0, 38)) << "19 whole characters, no lone lead byte";
    EXPECT_EQ(Text(3, 16), "X");
    EXPECT_EQ(Text(4, 40), "1 00[ -0.1$" + std::string(65, 'U'));
    EXPECT_EQ(Text(5, 40), kanji20.substr(0, 76));
}

// A card file of another program: notes whose column 43 holds a lead byte, the full-width blank,
// and values beyond the float range (the records holding them are skipped, their cards read).
TEST_F(BmiTest, NotesAndFloatRangeFixture)
{
    // Read in binary so the fixture's CR LF bytes reach the reader unchanged.
    std::ifstream in(std::string(ZR_FIXTURES) + "/bmi/NOTES.BMI", std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    ReadSingle(bytes.str());
    ASSERT_EQ(W().EntityCount, 4);
    std::string a19;
    for (int i = 0; i < 19; ++i) a19 += "\x82\xa0"; // あ
    EXPECT_EQ(Text(0, 16), a19);
    EXPECT_EQ(Text(1, 16), "A\x81\x40" "B");
    EXPECT_EQ(HeaderKind(H(2)), KindRadiusDim);
    EXPECT_EQ(Text(2, 32), "R5");
    EXPECT_EQ(HeaderKind(H(3)), KindLine);
}

TEST_F(BmiTest, HostileCardFiles)
{
    AddLine(W(), false, 0, 0, 10, 0);
    const double x[] = {0, 1, 2, 3}, y[] = {0, 1, 0, 1};
    AddCurveChain(W(), std::span(x, 4), std::span(y, 4));
    AddEllipse(W(), false, 0, 0, 0, 10, 5, 1, 2);
    EntityBody note;
    SetBodyFloat(note, 12, 3);
    SetBodyInt32(note, 16, AddString(W(), "N"));
    AddNote(W(), KindNote, false, note);
    const std::string whole = BmiSingleFileText(W());
    // Reads every fifth-byte prefix of the file. No cut may give more than the four elements
    // written.
    for (std::size_t cut = 0; cut < whole.size(); cut += 5) {
        ReadSingle(whole.substr(0, cut));
        EXPECT_LE(W().EntityCount, 4);
    }
    // The explicit length of 16 keeps the NUL inside the string. After it come lone CRs and LFs,
    // 3000 NULs, and an SPLN card with a hundred nines.
    ReadSingle(std::string("SUPT\0\xff\r\r\n\nDIMI\n", 16) + std::string(3000, '\0') + "\nSPLN" + std::string(100, '9'));
    EXPECT_EQ(W().EntityCount, 0);
    // A small table stops the read.
    DrawingModel small(2, 10);
    NewDrawingDefaults(small);
    std::istringstream in(whole);
    EXPECT_TRUE(ReadBmiSingleStream(small, in).capacityReached);
    EXPECT_EQ(small.EntityCount, 2);
    // The line type setting goes back to what it was even after the read stops early.
    EXPECT_EQ(Settings().CurrentLineType, 0) << "the line type is restored";
}

TEST_F(BmiTest, KeywordFile)
{
    Settings().CurrentLineType = LineDashed;
    AddLine(W(), false, 0, 0, 25.4, -0.5);
    Settings().CurrentLineType = LineThick;
    AddLine(W(), false, 0, 1, 10, 1);
    Settings().CurrentLineType = LineSolid;
    AddCircle(W(), false, 5, 5, 2);
    AddArc(W(), false, 0, 0, 3, 0, kHalfPi);
    AddPoint(W(), false, 1, 1);
    EntityBody b;
    for (int i = 0; i < 8; ++i) SetBodyFloat(b, 4 * i, static_cast<float>(std::array{50, 20, 0, 0, 100, 0, 0, 1}[i]));
    SetBodyDouble(b, 32, 100);
    SetBodyInt32(b, 40, AddString(W(), "100"));
    SetBodyInt32(b, 44, -1);
    SetBodyInt32(b, 48, -1);
    AddDimension(W(), KindLinearDim, false, b);
    const std::string text = BmiDoubleFileText(W());
    const std::vector<std::string> lines = Lines(text);
    EXPECT_EQ(lines[0], "********** BMI DOUBLE DATA FORMAT **********");
    // The first line record, with dashed written as LTYP 3.
    EXPECT_EQ(lines[24], "LINE");
    EXPECT_EQ(lines[25], " LTYP 3");
    EXPECT_EQ(lines[27], " EDXY +2.540000000000000E+001,-5.000000000000000E-001");
    // A thick line is written with line type 0.
    EXPECT_EQ(lines[29], " LTYP 0") << "a thick line";
    EXPECT_NE(text.find(" DIMV +1.000000000000000E+002\r\n"), std::string::npos);
    EXPECT_NE(text.find(" NCHR 3\r\n TEXT 100\r\nENDV\r\n"), std::string::npos);

    ReadDouble(text);
    // The point is not read back by the keyword reader.
    ASSERT_EQ(W().EntityCount, 5) << "everything but the point";
    EXPECT_EQ(HeaderLineType(H(0)), LineDashed);
    EXPECT_DOUBLE_EQ(D(0, 16), 25.4);
    EXPECT_EQ(HeaderLineType(H(1)), LineSolid);
    EXPECT_EQ(HeaderKind(H(2)), KindCircle);
    EXPECT_EQ(HeaderKind(H(3)), KindArc);
    EXPECT_DOUBLE_EQ(D(3, 32), kHalfPi);
    EXPECT_EQ(HeaderKind(H(4)), KindLinearDim);
    EXPECT_EQ(D(4, 32), 100);
    EXPECT_EQ(Text(4, 40), "100");
    EXPECT_FLOAT_EQ(Fw(4, 4), 100);

    // A circle without IIPT; a bad value drops its record; a record cut off by the end; LF only.
    const std::string head = "********** BMI DOUBLE DATA FORMAT **********\n";
    // Of the six records, three come back: the circle without IIPT, the second line, and the
    // radius dimension. D(1, 16) is that line's end x, 1.
    ReadDouble(head + "CIRC\n RADS +2.0E+000\n CTRP +1.0E+000,+1.0E+000\nLINE\n STXY 0,0\n EDXY x,1\nLINE\n"
                      " STXY 0,0\n EDXY 1,1\nDIMI\n ITYP 7\n EXY1 0,0\n EXY2 0,5\n ANG1 0\n ANG2 0\n"
                      "DIMI\n ITYP 5\n CTRP 0,0\n RADS 4\n TEXT R4\r\nLINE\n STXY 0,0\n EDXY 2,2");
    ASSERT_EQ(W().EntityCount, 3);
    EXPECT_EQ(HeaderKind(H(0)), KindCircle);
    EXPECT_EQ(D(0, 16), 2);
    EXPECT_EQ(D(1, 16), 1);
    EXPECT_EQ(HeaderKind(H(2)), KindRadiusDim);
    EXPECT_EQ(Text(2, 32), "R4") << "the line end is no blank";

    // A text with a line end stays one attribute line.
    Fresh();
    SetBodyInt32(b, 40, AddString(W(), "A\r\nLINE"));
    AddDimension(W(), KindLinearDim, false, b);
    const std::string dimText = BmiDoubleFileText(W());
    // CR LF in the text is written as two blanks, so NCHR counts 7 and the text stays on one
    // attribute line.
    EXPECT_NE(dimText.find(" NCHR 7\r\n TEXT A  LINE\r\nENDV\r\n"), std::string::npos);
    ReadDouble(dimText);
    ASSERT_EQ(W().EntityCount, 1);
    EXPECT_EQ(Text(0, 40), "A  LINE");
    // A radius of 1e99 cannot be stored as a float, so that dimension is skipped and the next one
    // is read.
    ReadDouble(head + "DIMI\n ITYP 5\n CTRP 0,0\n RADS 1E+99\nDIMI\n ITYP 5\n CTRP 0,0\n RADS 4\nFLEN");
    ASSERT_EQ(W().EntityCount, 1) << "a radius beyond the float range skips its dimension";
    EXPECT_EQ(Fw(0, 4), 4);
    // A type that %d does not read drops its record; the least int is read and is no known type.
    ReadDouble(head + "DIMI\n ITYP --2147483648\n CTRP 0,0\n RADS 4\nDIMI\n ITYP -2147483648\n CTRP 0,0\n"
                      " RADS 4\nDIMI\n ITYP --5\n CTRP 0,0\n RADS 4\nDIMI\n ITYP 5\n CTRP 0,0\n RADS 3\nFLEN");
    ASSERT_EQ(W().EntityCount, 1);
    EXPECT_EQ(Fw(0, 4), 3);

    // A card file given to the keyword reader is reported as the other format, with a message.
    const BmiReadReport report = ReadDouble(BmiSingleFileText(W()));
    EXPECT_TRUE(report.otherFormat);
    EXPECT_NE(r.TakeWritten().find("単精度フォーマットです"), std::string::npos);
    // Reads every third-byte prefix. No cut may give more than the five elements of the whole
    // file.
    for (std::size_t cut = 0; cut < text.size(); cut += 3) {
        ReadDouble(text.substr(0, cut));
        EXPECT_LE(W().EntityCount, 5);
    }
}

} // namespace

namespace {

// Card and keyword files cut at every byte: what the cut file adds is what the whole file adds up
// to some record, element by element (no record the cut reaches into is taken with what it had: a
// line cut inside its last number is not taken as (20, 0.72) for (20, 7.25)), and the read says
// the file ends early wherever the cut falls before its "FLEN" line.
TEST_F(BmiTest, AFileCutAtEveryByteAddsOnlyWholeRecordsAndSaysItEndsEarly)
{
    // Loads a fixture's bytes unchanged.
    auto fixture = [](const char* name) {
        std::ifstream in(std::string(ZR_FIXTURES) + "/bmi/" + name, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    };
    // The last line ends at (20, 7.25), the case where a cut inside 7.25 must not leave a line
    // ending at 0.72.
    Fresh();
    AddLine(W(), false, 1, 2, 20, 7.25);
    AddArc(W(), false, 5, 5, 3, 0.5, 2);
    AddCircle(W(), false, -4, 3, 2.5);
    AddLine(W(), false, 0, 0, 20, 7.25);
    const std::string single = BmiSingleFileText(W()), keywords = BmiDoubleFileText(W());
    struct File {
        std::string name, text;
        bool cards;
    };
    const File files[] = {{"written cards", single, true},      {"written keywords", keywords, false},
                          {"KINDS.BMI", fixture("KINDS.BMI"), true}, {"NOTES.BMI", fixture("NOTES.BMI"), true},
                          {"SAMPLE.BMI", fixture("SAMPLE.BMI"), true}, {"SAMPLE.BMW", fixture("SAMPLE.BMW"), false}};
    for (const File& f : files) {
        auto read = [&](const std::string& text) {
            const BmiReadReport report = f.cards ? ReadSingle(text) : ReadDouble(text);
            // Copies each slot's header and body in slot order, so cut reads can be compared
            // element by element.
            std::vector<std::pair<EntityHeader, EntityBody>> added;
            for (int s = 0; s < W().EntityCount; ++s) added.emplace_back(H(s), B(s));
            return std::pair{report, added};
        };
        const auto [whole, all] = read(f.text);
        // The whole file must read without an early end and add something. Otherwise the cut
        // comparisons would prove nothing.
        ASSERT_FALSE(whole.endsEarly) << f.name;
        ASSERT_GT(all.size(), 0u) << f.name;
        // A card file without its "FLST" and "FLEN" cards can only tell a cut inside a card.
        const std::size_t end = f.text.rfind("FLEN");
        // (The first line of a keyword file names its format: cut inside it, the file is refused.)
        const std::size_t from = f.cards ? 0 : f.text.find('\n') + 1;
        // Every cut length is tried, starting after the format line for keyword files.
        for (std::size_t cut = from; cut < f.text.size(); ++cut) {
            const auto [report, added] = read(f.text.substr(0, cut));
            // Without FLEN, a cut counts as early only where it does not follow a line feed, and
            // the empty cut is not early. With FLEN, any cut before its fourth letter is early:
            // with FLEN at byte 500, cut 503 holds "FLE" and must be flagged. Only this direction
            // is checked.
            const bool early = end == std::string::npos ? cut > 0 && f.text[cut - 1] != '\n' : cut < end + 4;
            if (early) {
                ASSERT_TRUE(report.endsEarly) << f.name << " cut at " << cut;
            }
            // A cut may add only a prefix of what the whole file adds.
            ASSERT_LE(added.size(), all.size()) << f.name << " cut at " << cut;
            // Element i must match the whole file's element i in header and body.
            for (std::size_t i = 0; i < added.size(); ++i)
                ASSERT_TRUE(added[i] == all[i]) << f.name << " cut at " << cut << ": element " << i;
        }
    }
}

} // namespace

namespace {

// The fuzzers' seed of a card file cut inside the last number of a line: the line is left out and
// the read says the file ends early.
TEST_F(BmiTest, ALineCutInsideItsLastNumberIsLeftOut)
{
    std::ifstream in(std::string(ZR_FIXTURES) + "/bmi/CUT_LINE.BMI", std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    // Makes sure the fixture holds a LINE, so the check below is not empty.
    ASSERT_NE(bytes.str().find("LINE"), std::string::npos);
    const BmiReadReport report = ReadSingle(bytes.str());
    EXPECT_TRUE(report.endsEarly);
    // No line may come from the record the cut reached into.
    for (int s = 0; s < W().EntityCount; ++s) EXPECT_NE(HeaderKind(H(s)), KindLine) << s;
}

} // namespace
