// NC numbers, the signed radius and the motion words with their modal mark.
#include "cam/NcWords.h"

#include "cam/NcTempFiles.h"
#include "engine/DrawingWindow.h"
#include "engine/NeighbourServices.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

struct NumberCase {
    double value;
    bool decimalPoint;
    int digits;
    const char* text;
};

// Decimal output keeps at least one decimal; integer output counts 0.001 mm, rounded half away
// from zero at the post's last digit (two digits: at 0.01 mm), so that both forms agree. A value
// that rounds to zero is zero in both forms, never "-0".
const NumberCase kNumbers[] = {
    {12.5, true, 3, "12.5"},       {3, true, 3, "3.0"},           {0.0004, true, 3, "0.0"},
    {-0.0004, true, 3, "0.0"},     {0, true, 3, "0.0"},           {100, true, 3, "100.0"},
    {-0.0, true, 3, "0.0"},        {-0.0, false, 3, "0"},         {-0.0049, true, 2, "0.0"},
    {-0.0049, false, 2, "0"},      {-0.00004, true, 4, "0.0"},    {-0.00004, false, 4, "0"},
    {-0.0005, true, 3, "-0.001"},  {-0.0006, false, 3, "-1"},     {-1e-300, true, 9, "0.0"},
    {-1.25, true, 3, "-1.25"},     {1.23456, true, 2, "1.23"},    {1.23456, true, 4, "1.2346"},
    {1.23456, true, 9, "1.235"},   {12.3456, false, 2, "12350"},  {12.3456, false, 3, "12346"},
    {12.3456, false, 4, "12346"},  {1.2344, false, 2, "1230"},    {7.5, false, 2, "7500"},
    {-0.0004, false, 3, "0"},      {-1.2344, false, 3, "-1234"},  {0, false, 2, "0"},
    {12.3456, false, 9, "12346"},  {-0.005, false, 2, "-10"},     {0.0005, false, 3, "1"},
    {std::numeric_limits<double>::quiet_NaN(), false, 3, "0"},
    {1e300, false, 3, "4611686018427387904"},
    // Beyond what the post can write (no number, or more than 10^15 mm): held, and marked.
    {1e300, false, 2, "4611686018427387904"},     {-9.3e15, false, 2, "-4611686018427387904"},
    {9.9e14, false, 2, "990000000000000000"},     {std::numeric_limits<double>::infinity(), true, 3, "0.0"},
    {std::numeric_limits<double>::quiet_NaN(), true, 2, "0.0"},
};

TEST(NcWords, NumbersInBothFormats)
{
    for (const NumberCase& c : kNumbers)
        EXPECT_EQ(NcNumberText(c.value, c.decimalPoint, c.digits), c.text)
            << c.value << " point " << c.decimalPoint << " digits " << c.digits;
}

// A number the post cannot write marks the operation being written; the mark counts while that
// operation is active.
TEST(NcWords, AnUnwritableNumberMarksItsOperation)
{
    CamState() = CamJobState{};
    CamState().OperationCount = 3;
    EXPECT_EQ(NcNumberText(12.5, false, 2), "12500");
    CamState().OperationActive[3] = 1;
    EXPECT_FALSE(NcTempHoldsUnwritable());
    EXPECT_EQ(NcNumberText(-1e17, false, 3), "-4611686018427387904");
    EXPECT_TRUE(NcTempHoldsUnwritable());
    CamState().OperationActive[3] = 0; // taken back
    EXPECT_FALSE(NcTempHoldsUnwritable());
    CamState() = CamJobState{};
}

class NcWordsTest : public ::testing::Test {
protected:
    DrawingWindow w{100, 29};
    NcWordsTest()
    {
        CamState() = CamJobState{};
        CamState().DecimalPointOutput = 1;
        CamState().NcDigits = 3;
        CamState().MachiningOriginX = 10;
        CamState().MachiningOriginY = -5;
    }
    ~NcWordsTest() override { CamState() = CamJobState{}; }
};

TEST_F(NcWordsTest, WordsAreRelativeToTheOriginAndDropRepeatedGWords)
{
    EXPECT_EQ(FormatNcNumber(w, 2.5), "2.5");
    EXPECT_EQ(NcX(w, 12.5), "2.5");
    EXPECT_EQ(NcY(w, 0), "5.0");
    ModalMark mark = ModalMark::None;
    EXPECT_EQ(LineWord(w, mark, 20, 5), "G01X10.0Y10.0");
    EXPECT_EQ(LineWord(w, mark, 30, 5), "X20.0Y10.0");
    // I and J are incremental: not moved by the origin.
    EXPECT_EQ(ArcWord(w, mark, true, 30, -5, 0, -5), "G02X20.0Y0.0I0.0J-5.0");
    EXPECT_EQ(ArcWord(w, mark, true, 30, -5, 1, 1), "X20.0Y0.0I1.0J1.0");
    EXPECT_EQ(ArcWord(w, mark, false, 30, -5, 1, 1), "G03X20.0Y0.0I1.0J1.0");
    EXPECT_EQ(ArcRadiusWord(w, mark, false, 10, -5, 2, 0, 4), "X0.0Y0.0R-2.0");
    EXPECT_EQ(ArcRadiusWord(w, mark, true, 10, -5, 2, 0, 1), "G02X0.0Y0.0R2.0");
    EXPECT_EQ(mark, ModalMark::Clockwise);
    mark = ModalMark::None; // a fresh emitter call
    EXPECT_EQ(ArcRadiusWord(w, mark, true, 10, -5, 2, 0, 1), "G02X0.0Y0.0R2.0");
}

// An arc whose ends print alike: the control would cut a whole circle. Only an arc of more than half
// a turn is kept (as centre words, which alone can give a whole circle); a shorter one is a line to
// its end (none after a line, which ends there already), or nothing when its length prints as zero.
// An arc too small for its words is a line to its end. The origin is (10, -5).
struct ArcCase {
    const char* what;
    int digits;
    bool decimalPoint;
    NcArcMove arc;
    bool radiusWord;
    ModalMark before;
    const char* text;
    ModalMark after;
};

constexpr double kTurn = 6.283185307179586;
// The R500 arc of a 0.0012 chord, and a corner arc of 0.0007 on a radius of 3.5.
constexpr NcArcMove kLongFlat{20.000424263814125, 29.99957573567673, 19.99957573567673, 30.000424263814182,
                              -333.5533905932738, -323.5533905932737, 500.0, 0.0000024, false};
constexpr NcArcMove kTiny{30.0041, -0.0048, 30.0063, 0.0, 30.0, 0.0, 0.0063, 0.8639, false};
constexpr NcArcMove kCorner{30.0, -3.503, 30.0000700, -3.5029993, 30.0, 0.0, 3.5, 0.0002, false};

const ArcCase kArcs[] = {
    {"flat arc as a line", 3, true, kLongFlat, false, ModalMark::None, "G01X10.0Y35.0", ModalMark::Line},
    {"flat arc with R as a line", 3, true, kLongFlat, true, ModalMark::Clockwise, "G01X10.0Y35.0", ModalMark::Line},
    {"flat arc after a line, which already ends there", 3, true, kLongFlat, false, ModalMark::Line, "",
     ModalMark::Line},
    {"flat arc, integer words", 3, false, kLongFlat, false, ModalMark::None, "G01X10000Y35000", ModalMark::Line},
    {"flat arc of a zero length at two digits", 2, true, kLongFlat, false, ModalMark::Clockwise, "",
     ModalMark::Clockwise},
    {"corner arc whose ends part at four digits", 4, true, kCorner, false, ModalMark::None,
     "G03X20.0001Y1.497I0.0J3.503", ModalMark::CounterClockwise},
    {"corner arc of 0.0007 at three digits", 3, true, kCorner, false, ModalMark::CounterClockwise,
     "G01X20.0Y1.497", ModalMark::Line},
    {"whole circle", 3, true, {0, 5, 0, 5, 0, 0, 5, kTurn, true}, false, ModalMark::None, "G02X-10.0Y10.0I0.0J-5.0",
     ModalMark::Clockwise},
    {"whole circle with R keeps centre words", 3, true, {0, 5, 0, 5, 0, 0, 5, kTurn, false}, true, ModalMark::None,
     "G03X-10.0Y10.0I0.0J-5.0", ModalMark::CounterClockwise},
    {"all but a sliver of a circle", 3, true, {5, 0, 5, -0.00005, 0, 0, 5, kTurn - 0.00001, false}, false,
     ModalMark::None, "G03X-5.0Y5.0I-5.0J0.0", ModalMark::CounterClockwise},
    {"ends a digit apart stay an arc", 3, true, {5, 0, 4.9999, 0.001, 0, 0, 5, 0.0002, false}, false,
     ModalMark::None, "G03X-5.0Y5.001I-5.0J0.0", ModalMark::CounterClockwise},
    {"short arc with R", 3, true, {5, 0, 0, 5, 0, 0, 5, kTurn / 4, false}, true, ModalMark::None, "G03X-10.0Y10.0R5.0",
     ModalMark::CounterClockwise},
    // A fillet shrunk by an offset to less than the last digit: its centre prints on its start.
    {"arc within a digit as a line", 2, true, kTiny, false, ModalMark::Line, "X20.01Y5.0", ModalMark::Line},
    {"arc within a digit with R as a line", 2, true, kTiny, true, ModalMark::Clockwise, "G01X20.01Y5.0",
     ModalMark::Line},
    // A hair of a circle left by the last offset of a pocket or a coreless cut: the control takes no
    // arc of a radius under about 0.0013 as an arc, though its ends print apart at four digits.
    {"half circle of 0.0019 as a line", 4, true, {30.0019, 0, 29.9981, 0, 30, 0, 0.0019, kTurn / 2, false}, false,
     ModalMark::None, "G01X19.9981Y5.0", ModalMark::Line},
    {"half circle of 0.0025 stays an arc", 4, true, {30.0025, 0, 29.9975, 0, 30, 0, 0.0025, kTurn / 2, false}, false,
     ModalMark::None, "G03X19.9975Y5.0I-0.0025J0.0", ModalMark::CounterClockwise},
};

TEST_F(NcWordsTest, ArcsWhoseEndsPrintAlikeAreWholeCirclesLinesOrNothing)
{
    for (const ArcCase& c : kArcs) {
        CamState().NcDigits = c.digits;
        CamState().DecimalPointOutput = c.decimalPoint ? 1 : 0;
        ModalMark mark = c.before;
        const std::vector<std::string> blocks = ArcMotionWords(w, mark, c.arc, c.radiusWord);
        EXPECT_EQ(blocks.empty() ? std::string() : blocks.front(), c.text) << c.what;
        EXPECT_LE(blocks.size(), 1u) << c.what;
        EXPECT_EQ(mark, c.after) << c.what;
    }
}

// A concave R5.153 arc of 162 degrees at two digits strays as one R arc and is written as two. The
// control runs through the joint of the halves without moving the tool, and reads their centres
// 0.005 apart from the rounded ends and R words: a tool set off 0.153 from the arc (10 mm, inside)
// would turn 0.03 rad further on the second half than it is written to, and the control stops
// there. That arc is written whole with its centre words; with a set-off the centres' distance
// does not matter for (the tool outside, or a smaller one inside) it stays two R arcs.
TEST_F(NcWordsTest, CompensatedRadiusArcHalvesKeepTheControlRunning)
{
    CamState().NcDigits = 2;
    const double cx = -14.94781719364656, cy = -15.35390540603126, r = 5.153311251133143;
    const double from = 11.642696910308693, to = 14.465179089066472;
    const NcArcMove arc{cx + r * std::cos(from), cy + r * std::sin(from), cx + r * std::cos(to), cy + r * std::sin(to),
                        cx, cy, r, to - from, false};
    const struct {
        CompensatedTool tool;
        std::vector<std::string> blocks;
    } cases[] = {
        {{}, {"G03X-20.39Y-7.94R5.15", "X-26.61Y-5.48R5.15"}},
        {{5, true}, {"G03X-26.61Y-5.48I-3.11J4.12"}},
        {{5, false}, {"G03X-20.39Y-7.94R5.15", "X-26.61Y-5.48R5.15"}},
        {{3, true}, {"G03X-20.39Y-7.94R5.15", "X-26.61Y-5.48R5.15"}},
    };
    for (const auto& c : cases) {
        ModalMark mark = ModalMark::Line;
        EXPECT_EQ(ArcMotionWords(w, mark, arc, true, c.tool), c.blocks) << c.tool.radius << (c.tool.left ? " left" : "");
        EXPECT_EQ(mark, ModalMark::CounterClockwise);
    }
}

// Compensated R-word arcs that keep their centre words. A short arc rounding a joint (R 4.5, 0.06
// rad) at two digits: the printed ends tilt its chord, and the control puts an R word's centre 0.03
// aside; without compensation the arc itself stays within the digit, but the tool set off from it
// would move with the centre. And an arc whose joint was moved onto the element before, starting
// 0.004 off its circle (within a tenth of the digit it takes R words); only compensated programs
// write such arcs.
TEST_F(NcWordsTest, CompensatedArcsKeepTheirCentre)
{
    const double cx = 3.0, cy = 4.5, r = 4.5, from = -kTurn / 4 + 0.0123, to = from + 0.06;
    const NcArcMove rounding{cx + r * std::cos(from), cy + r * std::sin(from), cx + r * std::cos(to),
                             cy + r * std::sin(to), cx, cy, r, to - from, false};
    const struct {
        int digits;
        NcArcMove arc;
        std::string plain, set;
    } cases[] = {
        {2, rounding, "G03X-6.67Y5.01R4.5", "G03X-6.67Y5.01I-0.06J4.5"},
        {3, {5.004, 0, 0, 5, 0, 0, 5, kTurn / 4, false}, "", "G03X-10.0Y10.0I-5.004J0.0"},
        {3, {5.00005, 0, 0, 5, 0, 0, 5, kTurn / 4, false}, "", "G03X-10.0Y10.0R5.0"},
    };
    for (const auto& c : cases) {
        CamState().NcDigits = c.digits;
        ModalMark mark = ModalMark::Line;
        if (!c.plain.empty()) {
            EXPECT_EQ(ArcMotionWords(w, mark, c.arc, true), std::vector<std::string>{c.plain}) << c.set;
        }
        mark = ModalMark::Line;
        EXPECT_EQ(ArcMotionWords(w, mark, c.arc, true, {3, true}), std::vector<std::string>{c.set}) << c.set;
    }
}

// A compensated arc of R 5.0023 with a tool of radius 5 inside it: at two digits its R word prints
// 5.0, no larger than the tool, which the control refuses to run ("tool radius not less than arc
// radius"): the arc keeps its centre words. At three digits (R 5.002), with the tool outside, or
// with a smaller tool, it keeps its R word.
TEST_F(NcWordsTest, CompensatedArcsWhoseRWordIsNoLargerThanTheToolKeepTheirCentre)
{
    const double r = 5.0023, from = 0.4, to = 1.1;
    const NcArcMove arc{r * std::cos(from), r * std::sin(from), r * std::cos(to), r * std::sin(to), 0, 0, r, to - from, false};
    const struct {
        int digits;
        CompensatedTool tool;
        std::string block;
    } cases[] = {
        {2, {5, true}, "G03X-7.73Y9.46I-4.61J-1.95"}, {2, {5, false}, "G03X-7.73Y9.46R5.0"},
        {2, {4.9, true}, "G03X-7.73Y9.46R5.0"},       {3, {5, true}, "G03X-7.731Y9.458R5.002"},
    };
    for (const auto& c : cases) {
        CamState().NcDigits = c.digits;
        ModalMark mark = ModalMark::Line;
        EXPECT_EQ(ArcMotionWords(w, mark, arc, true, c.tool), std::vector<std::string>{c.block})
            << c.digits << ' ' << c.tool.radius << (c.tool.left ? " left" : "");
    }
}

// A compensated arc written in pieces of its circle (one the tool comes onto from further round than
// its start), each with centre words: the control takes every piece's centre at the same point,
// the printed centre, within half the last digit of the true one on either axis, from each piece's
// printed start, so that it runs straight through their joints. Seeded arcs far from the origin,
// at two, three and four digits.
TEST_F(NcWordsTest, CompensatedArcPiecesShareOneCentre)
{
    std::mt19937 random(5);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int n = 0; n < 600; ++n) {
        const int digits = 2 + n % 3;
        CamState().NcDigits = digits;
        const double half = (digits == 2 ? 0.01 : digits == 3 ? 0.001 : 0.0001) / 2;
        const double cx = 1000 * unit(random) - 500, cy = 1000 * unit(random) - 500, r = 3.5 + 20 * unit(random);
        const double start = kTurn * unit(random), sweep = 0.1 + 2 * unit(random);
        const bool clockwise = n % 2 == 1;
        std::vector<NcPrintedMotion> motions;
        for (const double from : {start, start + sweep / 2}) {
            const double to = from + sweep / 2;
            const double a = clockwise ? -from : from, b = clockwise ? -to : to;
            const NcArcMove piece{cx + r * std::cos(a), cy + r * std::sin(a), cx + r * std::cos(b),
                                  cy + r * std::sin(b), cx, cy, r, sweep / 2, clockwise};
            for (const NcPrintedMotion& m : ArcPrintedMotions(w, piece, false, {3, n % 4 < 2})) motions.push_back(m);
        }
        ASSERT_EQ(motions.size(), 2u) << n;
        for (const NcPrintedMotion& m : motions) {
            EXPECT_TRUE(m.arc) << n;
            EXPECT_NEAR(m.cx, motions.front().cx, 1e-9) << n;
            EXPECT_NEAR(m.cy, motions.front().cy, 1e-9) << n;
            EXPECT_LE(std::fabs(m.cx - cx), half + 1e-9) << n;
            EXPECT_LE(std::fabs(m.cy - cy), half + 1e-9) << n;
        }
        EXPECT_EQ(motions[0].ex, motions[1].sx) << n;
        EXPECT_EQ(motions[0].ey, motions[1].sy) << n;
    }
}

// A compensated arc under R words whose end lies off its circle by a few of the last digit (its joint
// with the next element moved onto that element): however short the pieces halving makes, the one
// at that end strays, and the control would set the tool off about a centre far from the arc's.
// Every block the control reads keeps its centre within the last digit and the end's offset of the
// arc's. Seeded arcs of large and small radius, far from the origin, at two, three and four digits.
TEST_F(NcWordsTest, CompensatedArcsEndingOffTheirCircleKeepTheirCentre)
{
    std::mt19937 random(641);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int n = 0; n < 300; ++n) {
        const int digits = 2 + n % 3;
        CamState().NcDigits = digits;
        const double digit = digits == 2 ? 0.01 : digits == 3 ? 0.001 : 0.0001;
        const double r = std::exp(std::log(5.0) + unit(random) * std::log(200.0));
        const double cx = 2000 * unit(random) - 1000, cy = 2000 * unit(random) - 1000;
        const double from = kTurn * unit(random), sweep = std::min(1.5, (5 + 60 * unit(random)) / r);
        const bool clockwise = n % 2 == 1;
        const double a = clockwise ? -from : from, b = clockwise ? -(from + sweep) : from + sweep;
        const double off = (n % 4 < 2 ? 1 : -1) * digit * (0.5 + 3 * unit(random));
        const NcArcMove arc{cx + r * std::cos(a), cy + r * std::sin(a), cx + (r + off) * std::cos(b),
                            cy + (r + off) * std::sin(b), cx, cy, r, sweep, clockwise};
        for (const NcPrintedMotion& m : ArcPrintedMotions(w, arc, true, {3, n % 3 == 0})) {
            if (!m.arc) continue;
            EXPECT_LE(std::hypot(m.cx - cx, m.cy - cy), digit + std::fabs(off)) << n << " r " << r << " off " << off;
        }
    }
}

// The sweep the way the arc turns, brought into one turn; a span of a whole turn stays whole.
TEST(NcWords, ArcSweepTurnsTheArcsWayWithinOneTurn)
{
    const struct {
        double from, to;
        bool clockwise;
        double sweep;
    } cases[] = {
        {0.0, kTurn, false, kTurn},               // a record of a whole circle
        {kTurn, 0.0, true, kTurn},                // the same travelled clockwise
        {6.28, 0.003, false, 0.003 + kTurn - 6.28}, // either side of the seam
        {0.003, 6.28, true, 0.003 + kTurn - 6.28},
        {-0.1, 0.1, false, 0.2},
        {0.1, -0.1, true, 0.2},
        {1.0, 0.5, false, kTurn - 0.5},           // the long way round
        {0.5, 1.0, true, kTurn - 0.5},
        {4.712, 4.712, false, 0.0},
        {0.25, 0.25 + 2 * kTurn + 0.5, false, 0.5}, // a turn apart
        {-1.5731956884806246, 4.7099896186986427, false, 4.7099896186986427 + 1.5731956884806246},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(ArcSweep(c.from, c.to, c.clockwise), c.sweep, 1e-12) << c.from << " " << c.to << " " << c.clockwise;
}

// R-word arcs through the printed ends: the arc the control cuts from each printed block (its
// centre on the chord's left for G03 with a positive R, on the right for G02, the other side for a
// negative R) stays within the post's last digit of the drawn arc, the blocks run on from one to
// the next and end at the arc's end as printed. Seeded arcs of every size and sweep, many of them
// within a hair of a half circle, where a rounded end moves the centre far.
TEST_F(NcWordsTest, RadiusWordsStayOnTheArc)
{
    std::mt19937 random(82);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    int pieces = 0;
    for (int n = 0; n < 3000; ++n) {
        const int digits = 2 + n % 3;
        CamState().NcDigits = digits;
        CamState().DecimalPointOutput = n % 7 == 0 ? 0 : 1;
        const double digit = digits == 2 ? 0.01 : digits == 4 && n % 7 != 0 ? 0.0001 : 0.001;
        const double cx = 400 * unit(random) - 200, cy = 400 * unit(random) - 200;
        const double r = std::exp(std::log(0.5) + unit(random) * std::log(400.0));
        const double start = kTurn * unit(random);
        const double sweep = n % 2 ? kTurn / 2 + (unit(random) - 0.5) * 0.02 : 0.05 + (kTurn - 0.1) * unit(random);
        const bool clockwise = n % 4 < 2;
        const double end = clockwise ? start - sweep : start + sweep;
        const NcArcMove arc{cx + r * std::cos(start), cy + r * std::sin(start), cx + r * std::cos(end),
                            cy + r * std::sin(end), cx, cy, r, sweep, clockwise};
        ModalMark mark = ModalMark::None;
        const std::vector<std::string> blocks = ArcMotionWords(w, mark, arc, true);
        ASSERT_FALSE(blocks.empty());
        pieces += static_cast<int>(blocks.size());
        // The printed numbers, read back as the control reads them, in the drawing's frame.
        const auto value = [&](const std::string& text) {
            const double printed = std::stod(text);
            return CamState().DecimalPointOutput ? printed : printed / 1000;
        };
        const auto word = [&](const std::string& block, char letter) { return value(block.substr(block.find(letter) + 1)); };
        // How far a point lies from the drawn arc: from its circle within its span, else from an end.
        const auto offArc = [&](double x, double y) {
            double along = clockwise ? start - std::atan2(y - cy, x - cx) : std::atan2(y - cy, x - cx) - start;
            along -= kTurn * std::floor(along / kTurn);
            if (along <= sweep) return std::fabs(std::hypot(x - cx, y - cy) - r);
            return std::min(std::hypot(x - arc.sx, y - arc.sy), std::hypot(x - arc.ex, y - arc.ey));
        };
        double px = value(NcX(w, arc.sx)) + 10, py = value(NcY(w, arc.sy)) - 5;
        bool turn = clockwise;
        for (const std::string& block : blocks) {
            if (block.starts_with("G02")) turn = true;
            if (block.starts_with("G03")) turn = false;
            const double qx = word(block, 'X') + 10, qy = word(block, 'Y') - 5;
            if (block.find('R') != std::string::npos) {
                const double rr = word(block, 'R');
                const double dx = qx - px, dy = qy - py, chord = std::hypot(dx, dy);
                ASSERT_LE(chord, 2 * std::fabs(rr)) << block << " of arc " << n;
                const double side = (turn ? -1 : 1) * (rr > 0 ? 1 : -1);
                const double h = side * std::sqrt(rr * rr - chord * chord / 4) / chord;
                const double ccx = (px + qx) / 2 - h * dy, ccy = (py + qy) / 2 + h * dx;
                const double a0 = std::atan2(py - ccy, px - ccx);
                double turned = turn ? a0 - std::atan2(qy - ccy, qx - ccx) : std::atan2(qy - ccy, qx - ccx) - a0;
                turned -= kTurn * std::floor(turned / kTurn);
                for (int k = 0; k <= 64; ++k) {
                    const double a = turn ? a0 - turned * k / 64 : a0 + turned * k / 64;
                    EXPECT_LE(offArc(ccx + std::fabs(rr) * std::cos(a), ccy + std::fabs(rr) * std::sin(a)), digit * 1.001)
                        << block << " of arc " << n;
                }
            }
            px = qx;
            py = qy;
        }
        EXPECT_EQ(px, value(NcX(w, arc.ex)) + 10) << n;
        EXPECT_EQ(py, value(NcY(w, arc.ey)) - 5) << n;
    }
    EXPECT_GT(pieces, 3000); // some arcs were halved
}

TEST_F(NcWordsTest, RadiusIsNegativeBeyondHalfACircle)
{
    EXPECT_EQ(SignedArcRadius(w, 3, 0, 4), -3);
    EXPECT_EQ(SignedArcRadius(w, 3, 0, 3.141592653589793), 3);
    EXPECT_EQ(SignedArcRadius(w, 3, 4, 0), -3);
}

} // namespace
