// The keyed temporary lines and the NC assembly without files: keys, the kept and regrouped
// lines, tool changes against the neighbouring blocks, the start code with the O number, the
// header and the end code.
#include "milling/MillNcAssembly.h"
#include "milling/MillNcLines.h"

#include "core/Texts.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

MillPostRecord Post(int atcMode = 0)
{
    MillPostRecord p;
    StoreSlotText(p.ParmA[0], "%");
    StoreSlotText(p.ParmB[0], "M30");
    StoreSlotText(p.ParmB[1], "%");
    p.AtcMode = static_cast<std::uint8_t>(atcMode);
    return p;
}

std::array<std::uint8_t, 1000> AllActive()
{
    std::array<std::uint8_t, 1000> a{};
    a.fill(1);
    return a;
}

// One milling block of operation op with tool field tool and T code t: a TOOL line, the comment,
// a motion line and the tool end code.
std::string Block(int op, int tool, int t, const char* toolLine = "TOOL")
{
    const std::string key = MillLineKey(op, tool);
    char code[16];
    std::snprintf(code, sizeof code, "%03i", t);
    return key + "T" + code + "\n" + key + "{M06\n" + key + "{" + toolLine + "\n" + key + "{(T" + std::to_string(t) +
           ")\n" + key + "$G01X1.0\n" + key + "}G91G28Z0\n";
}

Lines ProgramLines(const MillNcAssembly& a) { return WholeLines(a.program); }

TEST(MillNcLines, KeysAndTheirFields)
{
    EXPECT_EQ(MillLineKey(7, 12), "00710012");
    EXPECT_EQ(HoleLineKey(12, 3, 5), "01203005");
    const auto k = ParseLineKey("01203005$X1");
    ASSERT_TRUE(k);
    EXPECT_EQ(k->operation, 12);
    EXPECT_EQ(k->group, 0);
    EXPECT_EQ(k->step, 3);
    EXPECT_EQ(k->tool, 5);
    EXPECT_FALSE(ParseLineKey("0120300"));
    EXPECT_FALSE(ParseLineKey("0120300x$X1"));
    EXPECT_EQ(ParseLong("  -42abc"), -42);
    EXPECT_EQ(ParseLong("+7"), 7);
    EXPECT_EQ(ParseLong("x1"), 0);
    EXPECT_EQ(ParseLong("99999999999999999999999"), LONG_MAX);
    EXPECT_EQ(WholeLines("a\r\nb\nc"), (Lines{"a", "b", "c"}));
    EXPECT_EQ(WholeLines(""), Lines{});
}

TEST(MillNcAssembly, AllUndoneWritesTheFrameOnly)
{
    std::array<std::uint8_t, 1000> none{};
    const MillNcAssembly a = AssembleMillNc(Post(), Block(0, 1, 1), none, std::nullopt, "TEST.MIL", "part.nc");
    EXPECT_EQ(ProgramLines(a), (Lines{"%", "(POST=TEST.MIL FILE=PART.NC)", "T00", "", "M30", "%"}));
    EXPECT_EQ(a.pass1, "");
}

TEST(MillNcAssembly, TheSameToolKeepsItsChangeAndLinesWithoutKeysAreSkipped)
{
    MillPostRecord post = Post();
    post.SeqnNo = 1;
    const std::string temp = Block(0, 1, 1) + "garbage line\n" + Block(1, 1, 1);
    const MillNcAssembly a = AssembleMillNc(post, temp, AllActive(), std::nullopt, "P", "N");
    EXPECT_EQ(ProgramLines(a), (Lines{"%", "(POST=P FILE=N)", "T01", "M06", "", "N0010(T1)", "G01X1.0", "G01X1.0",
                                      "G91G28Z0", "", "M30", "%"}));
    EXPECT_FALSE(a.duplicate);
}

TEST(MillNcAssembly, ToolLinesByAtcMode)
{
    auto body = [](int mode, const char* toolLine) {
        const std::string t = Block(0, 1, 1, toolLine) + Block(1, 2, 2, toolLine) + Block(2, 1, 1, toolLine);
        Lines lines = ProgramLines(AssembleMillNc(Post(mode), t, AllActive(), std::nullopt, "P", "N"));
        Lines kept;
        for (const std::string& l : lines)
            if (l != "M06" && l.rfind("(T", 0) != 0 && l != "G01X1.0" && l != "G91G28Z0") kept.push_back(l);
        return kept;
    };
    // Mode 0: the next tool is pre-selected after each change, nothing after the last.
    EXPECT_EQ(body(0, "TOOL"), (Lines{"%", "(POST=P FILE=N)", "T01", "T02", "", "T01", "", "", "", "M30", "%"}));
    // Mode 1: a line break, then T and the current tool in front of the rest.
    EXPECT_EQ(body(1, "TOOL;"), (Lines{"%", "(POST=P FILE=N)", "", "T01;", "", "T02;", "", "T01;", "", "M30", "%"}));
    // Mode 2: two empty lines; another mode keeps the TOOL line.
    EXPECT_EQ(body(2, "TOOL"), (Lines{"%", "(POST=P FILE=N)", "", "", "", "", "", "", "", "M30", "%"}));
    EXPECT_EQ(body(7, "TOOL"), (Lines{"%", "(POST=P FILE=N)", "TOOL", "TOOL", "TOOL", "", "M30", "%"}));
}

// With no tool changer the Z datum line (a trailer line) stands in every block; between blocks of
// one tool the trailer goes, but the first block of each tool keeps its datum before it cuts.
TEST(MillNcAssembly, TheDatumComesBeforeTheFirstCutOfEachTool)
{
    auto block = [](int op, int tool, int t) {
        const std::string key = MillLineKey(op, tool);
        char code[16];
        std::snprintf(code, sizeof code, "%03i", t);
        return key + "T" + code + "\n" + key + "{(T" + std::to_string(t) + ")\n" + key + "$G90G00X0.0Y0.0\n" + key +
               "}G92Z100.0\n" + key + "$G01Z-" + std::to_string(op + 1) + ".0F150\n" + key + "}M05\n";
    };
    const std::string temp = block(0, 1, 1) + block(1, 1, 1) + block(2, 1, 1) + block(3, 2, 2) + block(4, 2, 2);
    EXPECT_EQ(ProgramLines(AssembleMillNc(Post(2), temp, AllActive(), std::nullopt, "P", "N")),
              (Lines{"%", "(POST=P FILE=N)", "(T1)", "G90G00X0.0Y0.0", "G92Z100.0", "G01Z-1.0F150", "G90G00X0.0Y0.0",
                     "G01Z-2.0F150", "G90G00X0.0Y0.0", "G92Z100.0", "G01Z-3.0F150", "M05", "(T2)", "G90G00X0.0Y0.0",
                     "G92Z100.0", "G01Z-4.0F150", "G90G00X0.0Y0.0", "G92Z100.0", "G01Z-5.0F150", "M05", "", "M30",
                     "%"}));
    // With a tool changer the trailer of a block before one of the same tool goes whole.
    EXPECT_EQ(ProgramLines(AssembleMillNc(Post(1), block(0, 1, 1) + block(1, 1, 1), AllActive(), std::nullopt, "P",
                                          "N")),
              (Lines{"%", "(POST=P FILE=N)", "(T1)", "G90G00X0.0Y0.0", "G01Z-1.0F150", "G90G00X0.0Y0.0", "G92Z100.0",
                     "G01Z-2.0F150", "M05", "", "M30", "%"}));
}

TEST(MillNcAssembly, ToolOptimizeGroupsHoleLinesByStepAndTool)
{
    MillPostRecord post = Post();
    post.ToolOptimize = 1;
    auto hole = [](int op, int step, int tool, const char* text) { return HoleLineKey(op, step, tool) + "$" + text + "\n"; };
    // A: spot T1 (step 0) and drill T2 (step 1) on three holes; B: spot T1 and tap T3 on two.
    const std::string temp = hole(0, 0, 1, "A1") + hole(0, 1, 2, "A2") + hole(1, 0, 1, "B1") + hole(1, 1, 3, "B3") +
                             MillLineKey(2, 4) + "$M\n" + hole(3, 0, 1, "C1");
    const MillNcAssembly a = AssembleMillNc(post, temp, AllActive(), std::nullopt, "P", "N");
    EXPECT_EQ(ProgramLines(a), (Lines{"%", "(POST=P FILE=N)", "T00", "A1", "B1", "A2", "B3", "M", "C1", "", "M30", "%"}));
    post.ToolOptimize = 0;
    EXPECT_EQ(ProgramLines(AssembleMillNc(post, temp, AllActive(), std::nullopt, "P", "N"))[3], "A1");
    EXPECT_EQ(ProgramLines(AssembleMillNc(post, temp, AllActive(), std::nullopt, "P", "N"))[4], "A2");
}

TEST(MillNcAssembly, StartCodeWithTheONumber)
{
    MillPostRecord post = Post(1);
    post.ONo = 1;
    auto head = [&](const std::optional<std::string>& answer) {
        const Lines l = ProgramLines(AssembleMillNc(post, "", AllActive(), answer, "p", "n"));
        return Lines(l.begin(), l.begin() + 2);
    };
    EXPECT_EQ(head("1234"), (Lines{"%", "O1234"}));
    StoreSlotText(post.ParmA[0], "G90");
    EXPECT_EQ(head("1234"), (Lines{"O1234", "(POST=P FILE=N)"}));
    StoreSlotText(post.ParmA[0], "");
    EXPECT_EQ(head(std::nullopt), (Lines{"", "(POST=P FILE=N)"}));
}

// The names of the user's stay inside the header's one comment; a "TOOL" inside a comment (a macro
// the job could not find) is text, one after the comment is the tool change.
TEST(MillNcAssembly, CommentsStayCommentsAndHoldNoToolChange)
{
    const MillNcAssembly named = AssembleMillNc(Post(), "", AllActive(), std::nullopt, "m(1);%.mil", "a)M30(b.nc");
    EXPECT_EQ(ProgramLines(named)[1], "(POST=M[1]__.MIL FILE=A]M30[B.NC)");

    const std::string key = MillLineKey(0, 1);
    const std::string temp = key + "T001\n" + key + "{(CHANGE TOOL) TOOL\n" + key + "$(ERROR MACRO TOOLX NOT FOUND)\n" +
                             key + "}M05\n";
    EXPECT_EQ(ProgramLines(AssembleMillNc(Post(1), temp, AllActive(), std::nullopt, "P", "N")),
              (Lines{"%", "(POST=P FILE=N)", "(CHANGE TOOL) ", "T01", "(ERROR MACRO TOOLX NOT FOUND)", "M05", "", "M30",
                     "%"}));
}

TEST(MillNcAssembly, DuplicateTCodesLargeCodesAndManyBlocks)
{
    std::string temp = Block(0, 1, 5) + Block(1, 2, 5);
    MillNcAssembly a = AssembleMillNc(Post(), temp, AllActive(), std::nullopt, "P", "N");
    EXPECT_TRUE(a.duplicate);
    EXPECT_EQ(ProgramLines(a)[3], "(WARNING T5 THE SAME)");

    a = AssembleMillNc(Post(), Block(0, 1, 1234), AllActive(), std::nullopt, "P", "N");
    EXPECT_EQ(ProgramLines(a)[2], "T1234");

    // 1200 blocks of alternating tools: every one is written.
    temp.clear();
    std::array<std::uint8_t, 1000> active{};
    active[0] = 1;
    for (int b = 0; b < 1200; ++b) temp += Block(0, 1 + b % 2, 1 + b % 2);
    a = AssembleMillNc(Post(), temp, active, std::nullopt, "P", "N");
    int motions = 0;
    for (const std::string& l : ProgramLines(a)) motions += l == "G01X1.0";
    EXPECT_EQ(motions, 1200);
    EXPECT_FALSE(a.duplicate);

    // A 150-byte line stays one line.
    const std::string longLine(150, 'X');
    a = AssembleMillNc(Post(), MillLineKey(0, 1) + "$" + longLine + "\n", AllActive(), std::nullopt, "P", "N");
    EXPECT_EQ(ProgramLines(a)[3], longLine);
    EXPECT_EQ(WithCrLf("a\nb\n"), "a\r\nb\r\n");
}

} // namespace
