// The saved program's pieces: the copy of the active lines, the cut-off program's name, the save
// dialog by extension switch and the header lines.
#include "cam/NcProgramText.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using Lines = std::vector<std::string>;

std::array<std::uint8_t, 1000> Active(std::initializer_list<int> numbers)
{
    std::array<std::uint8_t, 1000> a{};
    for (int n : numbers) a[static_cast<std::size_t>(n)] = 1;
    return a;
}

TEST(NcProgramText, CopiesTheLinesOfActiveOperations)
{
    const auto active = Active({0, 1, 2, 4, 5});
    const std::string longLine = "002(" + std::string(300, 'x') + ")";
    const std::string temp = "000N0010\n"
                             "001G01X1\n"
                             "003G01X3\n"          // undone
                             "ab1x\n"              // no key
                             "12\n"                // too short for a key
                             "004M01\n"            // the first M01: dropped
                             "004M01\n"            // the second stays
                             "005G01X1.0Y2.0\\M00\n" +
                             longLine + "\n"
                             "005\r\n"             // CR LF reads as LF; a key alone is an empty line
                             "999G00\n"            // beyond the flags given
                             "000last";
    EXPECT_EQ(CopyActiveNcLines(temp, active, true),
              (Lines{"N0010", "G01X1", "M01", "G01X1.0Y2.0", "M00", longLine.substr(3), "", "last"}));
    EXPECT_EQ(CopyActiveNcLines(temp, active, false).size(), 9u);
}

TEST(NcProgramText, TheM01RuleTestsOnlyTheRestAfterTheLastBackslash)
{
    const auto active = Active({0});
    EXPECT_EQ(CopyActiveNcLines("000M01\\G00\n000M50\\XM01Y\n000M01\n", active, true),
              (Lines{"M01", "G00", "M50", "M01"}));
}

TEST(NcProgramText, BackslashesAndM01AreFoundOnCharacterBoundariesOnly)
{
    // "ソ" is 0x83 0x5C in Shift-JIS: its trail byte is no separator.
    const std::string so = "\x83\x5C";
    const std::string temp = "000(" + so + ")\\M00\n";
    EXPECT_EQ(CopyActiveNcLines(temp, Active({0}), false), (Lines{"(" + so + ")", "M00"}));
    // 0x81 0x4D is one character: "M01" does not begin inside it; after a whole character it does.
    EXPECT_EQ(CopyActiveNcLines("000\x81M01X\n", Active({0}), true), (Lines{"\x81M01X"}));
    EXPECT_EQ(CopyActiveNcLines("000\x82\xA0M01\n", Active({0}), true), Lines{});
}

TEST(NcProgramText, CutOffProgramNames)
{
    EXPECT_EQ(CutOffProgramPath("/d/PART.NC", 0), "/d/PART2.NC");
    EXPECT_EQ(CutOffProgramPath("/d/part.ncd", 1), "/d/part2.NCD");
    EXPECT_EQ(CutOffProgramPath("/d/PART", 3), "/d/PART2");
    EXPECT_EQ(CutOffProgramPath("/d/a.b/PART.X", 2), "/d/a.b/PART2.DAT");
    EXPECT_EQ(CutOffProgramPath("/d/PART.NC", 7), "/d/PART2.NC");
}

TEST(NcProgramText, SaveDialogByExtensionSwitch)
{
    EXPECT_STREQ(NcSaveDialogChoice(0).filter, "ＮＣコードファイル(*.NC)|*.NC|全てのファイル(*.*)|*.*");
    EXPECT_STREQ(NcSaveDialogChoice(0).defaultExt, "NC");
    EXPECT_STREQ(NcSaveDialogChoice(1).filter, "ＮＣコードファイル(*.NCD)|*.NCD|全てのファイル(*.*)|*.*");
    EXPECT_STREQ(NcSaveDialogChoice(1).defaultExt, "NCD");
    EXPECT_STREQ(NcSaveDialogChoice(2).filter, "ＮＣコードファイル(*.DAT)|*.DAT|全てのファイル(*.*)|*.*");
    EXPECT_STREQ(NcSaveDialogChoice(2).defaultExt, "DAT");
    EXPECT_STREQ(NcSaveDialogChoice(3).filter, "全てのファイル(*.*)|*.*");
    EXPECT_STREQ(NcSaveDialogChoice(3).defaultExt, "");
    EXPECT_STREQ(NcSaveDialogChoice(7).defaultExt, "NC");
    EXPECT_STREQ(NcSaveDialogChoice(-1).defaultExt, "NC");
}

TEST(NcProgramText, HeaderLines)
{
    EXPECT_EQ(NcFileLine("/home/u/nc/part-1.nc"), "(FILE=PART-1.NC)");
    EXPECT_EQ(NcPostLine("SUB\\TEST.CUT", "WIRE1"), "(POST=TEST.CUT WIRE1)");
    EXPECT_EQ(NcLengthLine(1.5), "(LENG=1.500  )");
    EXPECT_EQ(NcLengthLine(17.6544), "(LENG=17.654 )");
    EXPECT_EQ(NcLengthLine(12345.25), "(LENG=12345.250)");
    // A long condition name is not cut.
    EXPECT_EQ(NcPostLine("P.CUT", std::string(64, 'N')).size(), 6u + 5 + 1 + 64 + 1);
}

// A name of the user's stays inside its one comment whatever it holds: what would end the comment,
// open another, end the block or the tape is replaced character by character; a plain name and
// every two-byte character (whose trail byte may be any of 0x40..0xFC) come back as they were.
TEST(NcProgramText, UserTextStaysOneComment)
{
    const std::pair<std::string, std::string> cases[] = {
        {"PART-1_A.NC", "PART-1_A.NC"},
        {"", ""},
        {"PART(1).NC", "PART[1].NC"},
        {"A)G00X-999Y-999(B.NC", "A]G00X-999Y-999[B.NC"},
        {"X)M30(.NC", "X]M30[.NC"},
        {"SEMI;COLON.NC", "SEMI_COLON.NC"},
        {"50%.NC", "50_.NC"},
        {"A\nG00X9\r\t\x7f.NC", "A_G00X9___.NC"},
        {"\x95\x94\x95\x69(2).NC", "\x95\x94\x95\x69[2].NC"},  // 部品(2).NC
        {"\x83\x5c\x95\x5c\x83\x7e\x88\x9f", "\x83\x5c\x95\x5c\x83\x7e\x88\x9f"}, // trail bytes 5C, 7E, 9F
        {"\x81(\x81)", "\x81[\x81]"},  // a lead byte before '(' starts no character
        {"\xb1\xb2)", "\xb1\xb2]"},    // half-width katakana are single bytes
        {"AB\x95", "AB\x95"},            // a lone lead byte at the end
    };
    for (const auto& [text, shown] : cases) {
        EXPECT_EQ(NcCommentText(text), shown) << text;
        // One comment: the result holds no character that opens or closes one.
        const std::string line = "(FILE=" + NcCommentText(text) + ")";
        EXPECT_EQ(line.find_first_of("();%\r\n", 1), line.size() - 1) << text;
    }
    EXPECT_EQ(NcFileLine("/home/u/nc/part(1);x.nc"), "(FILE=PART[1]_X.NC)");
    EXPECT_EQ(NcPostLine("SUB\\P(1).CUT", "W)M30("), "(POST=P[1].CUT W]M30[)");
}

} // namespace
