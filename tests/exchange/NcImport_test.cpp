// NC programs read back as geometry: word parsing, the modal state, straight moves, arcs by R and
// by centre, full circles, and what is passed over.
#include "exchange/NcImport.h"

#include "core/Settings.h"
#include "model/EntityStore.h"
#include "model/Geometry.h"
#include "model/Pages.h"
#include "tests/support/ReplayFixture.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

class NcImportTest : public ::testing::Test {
protected:
    DrawingWindow& W() { return r.W(); }
    EntityHeader H(int s) { return W().EntityHeaders[static_cast<std::size_t>(s)]; }
    double D(int s, int offset) { return BodyDouble(W().EntityBodies[static_cast<std::size_t>(s)], offset); }
    void Import(const std::string& text)
    {
        NewDrawingDefaults(W());
        InitPage(W(), 0);
        std::istringstream in(text);
        ImportNcStream(W(), in);
    }
    ReplayFixture r;
};

TEST(NcWords, Numbers)
{
    NcState s;
    struct Case {
        const char* block;
        double x;
    };
    const Case cases[] = {{"X1000", 1}, {"X1000.", 1000}, {"X-500", -0.5}, {"X1-2", 0.001}, {"X", 0},
                          {"X.5", 0.5}, {"x5 X2.", 2},    {"X--", 0},       {"X1.5.5", 1.5}, {"X+5.", 5},
                          {"X+500", 0.5}, {"X+.5", 0.5},  {"X++5.", 0},    {"X 10.", 10},  {"x1 0.", 10},
                          {"X - 5.", -5}, {"X\t2 5", 0.025}, {"x.5 y", 0.5}};
    for (const Case& c : cases) {
        ASSERT_GE(ParseNcWords(s, c.block), 1) << c.block;
        EXPECT_DOUBLE_EQ(s.X, c.x) << c.block;
        EXPECT_TRUE(s.given & NcGivenX);
    }
    EXPECT_EQ(ParseNcWords(s, "G01 F100 S2000"), 3);
    EXPECT_EQ(s.words[1].letter, 'F');
    EXPECT_EQ(s.words[1].value, 100) << "other letters keep the raw value";
    EXPECT_EQ(s.given, 0u);
    std::string forty;
    for (int i = 0; i < 39; ++i) forty += "M1 ";
    EXPECT_EQ(ParseNcWords(s, forty + "X5."), 32);
    EXPECT_FALSE(s.given & NcGivenX) << "words after the 32nd are dropped";
    EXPECT_EQ(ParseNcWords(s, "; % ( ) 12 ab"), 2) << "lower-case letters are words";
    EXPECT_EQ(s.words[0].letter, 'A');
    EXPECT_EQ(ParseNcWords(s, "g01 x 1 0. y-2"), 3);
    EXPECT_EQ(s.words[0].value, 1);
    EXPECT_DOUBLE_EQ(s.X, 10);
    EXPECT_DOUBLE_EQ(s.Y, -0.002);
}

TEST_F(NcImportTest, StraightMovesAndModes)
{
    Import("G00 X10. Y10.\nX20.\nG01 X1000\nG91 X5. Y0\r\nX5. Y0\nG04 X1.5\n%X99.\nG90 X30. (X99. COMMENT)\n"
           "G92 X5.\nG01 Y5.\n");
    ASSERT_EQ(W().EntityCount, 7);
    EXPECT_EQ(HeaderLineType(H(0)), LineDotted);
    EXPECT_EQ(D(0, 16), 10);
    EXPECT_EQ(HeaderLineType(H(1)), LineDotted);
    EXPECT_EQ(D(1, 16), 20);
    EXPECT_EQ(D(1, 24), 10);
    EXPECT_EQ(HeaderLineType(H(2)), LineSolid);
    EXPECT_EQ(D(2, 16), 1);
    EXPECT_EQ(D(3, 16), 6);
    EXPECT_EQ(D(4, 16), 11) << "incremental";
    EXPECT_EQ(D(5, 16), 30) << "no dwell, no percent line, no comment";
    EXPECT_EQ(D(6, 0), 5) << "G92 sets x only";
    EXPECT_EQ(D(6, 8), 10);
    EXPECT_EQ(D(6, 24), 5);
    EXPECT_EQ(Settings().CurrentLineType, LineSolid) << "the line type is restored";

    // A second import starts as rapid; G91 G92 does not move the tool.
    Import("X3. Y4.\nG91 G92 X1.\nX1.\n");
    ASSERT_EQ(W().EntityCount, 2);
    EXPECT_EQ(HeaderLineType(H(0)), LineDotted);
    EXPECT_EQ(D(1, 0), 1);
    EXPECT_EQ(D(1, 16), 2);
    // A line longer than any card is read whole.
    Import(std::string(200, ' ') + "G01 X7.");
    ASSERT_EQ(W().EntityCount, 1);
    EXPECT_EQ(D(0, 16), 7);
}

// A comment is dropped up to its ")" (one without ")" runs to the end of the line), and the words
// after it are read; a comment keeps the words on either side apart.
TEST_F(NcImportTest, CommentsInTheMiddle)
{
    Import("N10 (ROUGH) G01 X10. Y5.\nN20 G00 X+5. (A) Y+2.5 (B)\nN30 G01 X2(X99.)0. (OPEN X99.\n(ALL) (COMMENT)\n"
           "N40 Y-3.(Y99.\n");
    ASSERT_EQ(W().EntityCount, 4);
    const double ends[][2] = {{10, 5}, {5, 2.5}, {0.002, 2.5}, {0.002, -3}};
    for (int e = 0; e < 4; ++e) {
        EXPECT_DOUBLE_EQ(D(e, 16), ends[e][0]) << e;
        EXPECT_DOUBLE_EQ(D(e, 24), ends[e][1]) << e;
    }
    EXPECT_EQ(HeaderLineType(H(1)), LineDotted);
}

TEST_F(NcImportTest, ArcsAndCircles)
{
    Import("G02 X10. Y0 R5.\nG03 X0 Y0 R-5.\nG02 X20. Y0 R-10.\nG00 X0 Y0\nG03 I5. J0\nG02 X0 Y0 I0 J-2.\n"
           "G03 X10. Y0 I5. J0\nG00 X0 Y0\nG02 X10. Y0 R4.\nG01 X5.\n");
    ASSERT_EQ(W().EntityCount, 9);
    // Half circle clockwise over (5, 5).
    EXPECT_EQ(HeaderKind(H(0)), KindArc);
    EXPECT_DOUBLE_EQ(D(0, 0), 5);
    EXPECT_DOUBLE_EQ(D(0, 16), 5);
    EXPECT_DOUBLE_EQ(D(0, 24), 0);
    EXPECT_DOUBLE_EQ(D(0, 32), kPi);
    // Counter-clockwise back over the same half, R negative: the chord's midpoint.
    EXPECT_DOUBLE_EQ(D(1, 0), 5);
    EXPECT_DOUBLE_EQ(D(1, 24), 0);
    EXPECT_DOUBLE_EQ(D(1, 32), kPi);
    // R -10 over a chord of 20: midpoint centre.
    EXPECT_DOUBLE_EQ(D(2, 0), 10);
    EXPECT_EQ(HeaderLineType(H(3)), LineDotted);
    EXPECT_EQ(HeaderKind(H(4)), KindCircle);
    EXPECT_DOUBLE_EQ(D(4, 0), 5);
    EXPECT_DOUBLE_EQ(D(4, 16), 5);
    EXPECT_EQ(HeaderKind(H(5)), KindCircle) << "end point at the position";
    EXPECT_DOUBLE_EQ(D(5, 8), -2);
    EXPECT_EQ(HeaderKind(H(6)), KindArc);
    // R4 over a chord of 10: no centre, the message, nothing added, the position kept.
    EXPECT_EQ(HeaderKind(H(8)), KindLine);
    EXPECT_EQ(D(8, 0), 0);
    EXPECT_EQ(D(8, 16), 5);
    EXPECT_NE(r.TakeWritten().find("円弧半径異常"), std::string::npos);

    // R arcs off the chord's midpoint: the side by the sign of R and the direction.
    Import("G02 X10. Y0 R10.\nG00 X0 Y0\nG02 X10. Y0 R-10.\nG00 X0 Y0\nG03 X10. Y0 R10.\nG00 X0 Y0\n"
           "G03 X10. Y0 R-10.\n");
    ASSERT_EQ(W().EntityCount, 7);
    const double h = std::sqrt(75.0);
    EXPECT_NEAR(D(0, 8), -h, 1e-9) << "clockwise, R > 0: the centre right of the chord (short arc)";
    EXPECT_NEAR(D(2, 8), h, 1e-9);
    EXPECT_NEAR(D(4, 8), h, 1e-9);
    EXPECT_NEAR(D(6, 8), -h, 1e-9);
    EXPECT_NEAR(D(0, 32) - D(0, 24), kPi / 3, 1e-9);
    EXPECT_NEAR(D(2, 32) - D(2, 24), 5 * kPi / 3, 1e-9);
}

TEST_F(NcImportTest, HostileInput)
{
    // None of the hostile lines adds an element (an X of 5000 digits, a radius of 400 digits, which
    // is named), and the reading goes on: the last line's line starts where "X1e308." left the
    // tool (X1 without a point: 0.001; the letter ends the number).
    Import(std::string("G\0\xff\x80X", 5) + std::string(5000, '9') + "\nG02 R" + std::string(400, '9') +
           ". X1\nG03 I-\nX1e308.\nG01 X5. Y5.\n");
    ASSERT_EQ(W().EntityCount, 1);
    EXPECT_DOUBLE_EQ(D(0, 0), 0.001);
    EXPECT_EQ(D(0, 8), 0);
    EXPECT_EQ(D(0, 16), 5);
    EXPECT_EQ(D(0, 24), 5);
    EXPECT_NE(r.TakeWritten().find("円弧半径異常"), std::string::npos);
}

} // namespace
