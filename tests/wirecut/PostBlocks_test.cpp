// The post's code blocks and the opening of an operation, with the scripted user answering.
#include "WireJobTestSupport.h"

namespace {

using Lines = std::vector<std::string>;

// One case holds block A's first line, the scripted answer to the O-number query, and the text
// expected.
struct BlockACase {
    const char* line0;
    std::optional<std::string> answer; // nothing: Cancel
    const char* text;
};

// With "%" first, the O line follows it; with "G90" first, only the O line is written. A cancel
// writes nothing, not even the "%", while an empty answer still writes a bare "O". Lines end in CR
// LF, and the query is asked once with an empty start text.
TEST(PostBlocks, BlockAAsksTheONumber)
{
    const BlockACase cases[] = {
        {"%", "1234", "%\r\nO1234\r\n"},
        {"G90", "1234", "O1234\r\n"},
        {"%", std::nullopt, ""},
        {"%", "", "%\r\nO\r\n"},
    };
    for (const BlockACase& c : cases) {
        // A fresh fixture per case means its scripted queues and recorded queries start empty.
        WireJobFixture f;
        CutPostRecord& post = TheCutPost();
        StoreSlotText(post.ParmA[0][0], c.line0);
        StoreSlotText(post.ParmA[0][1], "");
        f.user.services.texts.push_back(c.answer);
        std::string text;
        WritePostBlock(f.W(), 0, NcSink::Text(text));
        EXPECT_EQ(text, c.text) << c.line0;
        ASSERT_EQ(f.user.services.queries.size(), 1u);
        EXPECT_EQ(f.user.services.queries[0].caption, "ＺＲＣＡＤ システム メッセージ");
        EXPECT_EQ(f.user.services.queries[0].prompt, "Ｏナンバー入力して下さい、先頭の'Ｏ'は不要です。");
        EXPECT_EQ(f.user.services.queries[0].initial, "");
    }
}

// With ParmONo 0 no O number is asked. The three non-empty header lines are written twice and the
// empty fourth never. A line starting with "?" asks with the rest as its prompt, writes a
// non-empty answer and writes nothing on a cancel. Block G writes "<SPEC>" as it stands.
TEST(PostBlocks, HeaderPromptLinesAndBlockG)
{
    WireJobFixture f;
    CutPostRecord& post = TheCutPost();
    post.ParmONo = 0;
    StoreSlotText(post.ParmA[0][2], "x<SPEC>y");
    StoreSlotText(post.ParmA[0][3], "\x82\xA0?NAME"); // a two-byte first character
    StoreSlotText(post.ParmG[0][1], "<SPEC>");
    StoreSlotText(post.ParmG[0][2], "?END");
    CamState().NcHeaderLines = {"(FILE=A.NC)", "(POST=P C)", "(LENG=1.000  )", ""};
    f.user.services.texts = {"(N1)", std::nullopt};
    std::string text;
    WritePostBlock(f.W(), 0, NcSink::Text(text));
    WritePostBlock(f.W(), 6, NcSink::Text(text));
    EXPECT_EQ(text, "%\r\n(FILE=A.NC)\r\n(POST=P C)\r\n(LENG=1.000  )\r\n(FILE=A.NC)\r\n(POST=P C)\r\n"
                    "(LENG=1.000  )\r\n(N1)\r\nM30\r\n<SPEC>\r\n");
    ASSERT_EQ(f.user.services.queries.size(), 2u);
    EXPECT_EQ(f.user.services.queries[0].caption, "ＮＣ文挿入しますか？");
    EXPECT_EQ(f.user.services.queries[0].prompt, "?NAME"); // the first character goes, whatever its size
    EXPECT_EQ(f.user.services.queries[1].prompt, "END");
}

// The answer of block B's prompt line is kept; the cut-off program writes it with its sign turned.
TEST(PostBlocks, KeptAnswerForTheCutOffProgram)
{
    // Each case gives the scripted answer to block B's prompt line and the lines expected in the
    // main and cut-off programs, each read back with a "000" prefix.
    struct Case {
        std::optional<std::string> answer;
        Lines main, cutOff;
    };
    // Only an answer starting with "A" is repeated in the cut-off program, with its sign flipped:
    // A0.5 becomes A-0.5 and A-1.5 becomes A1.5. "0.5" is written to the main program only.
    const Case cases[] = {
        {"A0.5", {"000M60", "000A0.5"}, {"000M60", "000A-0.5"}},
        {"0.5", {"000M60", "0000.5"}, {"000M60"}},
        {"A-1.5", {"000M60", "000A-1.5"}, {"000M60", "000A1.5"}},
        {std::nullopt, {"000M60"}, {"000M60"}},
    };
    for (const Case& c : cases) {
        WireJobFixture f;
        ASSERT_TRUE(OpenNcTempFiles(true));
        f.user.services.texts.push_back(c.answer);
        WritePostBlock(f.W(), 1, NcSink::Temp(NcProgram::Main));
        WriteSecondPostBlock(f.W(), 1);
        WriteSecondPostBlock(f.W(), 3); // block D: never in the cut-off program
        EXPECT_EQ(f.TempLines(NcProgram::Main), c.main);
        EXPECT_EQ(f.TempLines(NcProgram::CutOff), c.cutOff);
        EXPECT_EQ(f.user.services.queries.size(), 1u); // the cut-off program asks nothing
    }
}

TEST(PostBlocks, BlockCKeepsOnlyAnAnswerAndTheCutOffTakesItsPromptLinesAsTheyStand)
{
    WireJobFixture f;
    ASSERT_TRUE(OpenNcTempFiles(true));
    CutPostRecord& post = TheCutPost();
    StoreSlotText(post.ParmC[0][0], "?C1");
    StoreSlotText(post.ParmC[0][2], "M02");
    CamState().NcHeaderLines[3] = "A1";
    f.user.services.texts = {std::string(), std::string("A2")};
    WritePostBlock(f.W(), 2, NcSink::Temp(NcProgram::Main));
    EXPECT_EQ(CamState().NcHeaderLines[3], "A1"); // an empty answer keeps it
    StoreSlotText(post.ParmC[0][0], "?C2");
    WritePostBlock(f.W(), 2, NcSink::Temp(NcProgram::Main));
    EXPECT_EQ(CamState().NcHeaderLines[3], "A2");
    WriteSecondPostBlock(f.W(), 2);
    EXPECT_EQ(f.TempLines(NcProgram::CutOff), (Lines{"000?C2", "000M02"}));
}

// AskDNumber asks only when ParmOfstNoIn is set and returns the answer as typed; it returns an
// empty string on a cancel or when it does not ask.
TEST(PostBlocks, DNumber)
{
    WireJobFixture f;
    EXPECT_EQ(AskDNumber(), "");
    EXPECT_TRUE(f.user.services.queries.empty());
    TheCutPost().ParmOfstNoIn = 1;
    f.user.services.texts = {std::string("D70"), std::nullopt};
    EXPECT_EQ(AskDNumber(), "D70");
    EXPECT_EQ(AskDNumber(), "");
    EXPECT_EQ(f.user.services.queries[0].prompt, "補正番号を入力して下さい。例 D70");
}

// Positions are written in thousandths relative to the job origin: 22.3456 − 10 = 12.3456 becomes
// X12350, and 25 − 20 = 5 becomes Y5000. Without ParmCanLocate the first operation declares
// G92X0Y0 and moves by a rapid track; with it, G92 declares the first position and no rapid track
// is added.
TEST(OperationOpening, FirstOperationDeclaresTheOrigin)
{
    for (bool canLocate : {false, true}) {
        WireJobFixture f;
        f.StartJob(10, 20);
        TheCutPost().ParmCanLocate = canLocate ? 1 : 0;
        OpenOperation(f.W(), 22.3456, 25);
        OpenOperation(f.W(), 30, 20);
        const CamJobState& job = CamState();
        if (!canLocate) {
            EXPECT_EQ(f.TempLines(), (Lines{"000N0010", "000G92X0Y0", "000G90G00X12350Y5000", "000N0020",
                                            "000G90G00X20000Y0"}));
            EXPECT_EQ(job.TrackCount, 2); // both positionings have their rapid track
        } else {
            EXPECT_EQ(f.TempLines(), (Lines{"000N0010", "000G92X12350Y5000", "000N0020", "000G90G00X20000Y0"}));
            EXPECT_EQ(job.TrackCount, 1);
        }
        // Sequence numbers step by 10 (N0010, N0020), and SequenceNumber then holds the next one;
        // CamPositionX keeps the first operation's x.
        EXPECT_EQ(job.FirstOperationPending, 0);
        EXPECT_EQ(job.CamPositionX, 22.3456);
        EXPECT_EQ(job.SequenceNumber, 30);
    }
}

// With ParmDivOut set, cut-off openings repeat N0010, the number the main opening just wrote, and
// only the first carries G92X0Y0. They leave SequenceNumber at 20 and do not move CamPositionX,
// which was set to 1 by hand.
TEST(OperationOpening, CutOffUsesTheSequenceNumberJustWrittenAndKeepsThePosition)
{
    WireJobFixture f;
    TheCutPost().ParmDivOut = 1;
    f.StartJob(0, 0);
    OpenOperation(f.W(), 5, 5);
    OpenCutOffOperation(f.W(), 5, 5, true);
    CamState().CamPositionX = 1;
    OpenCutOffOperation(f.W(), 6, 6, false);
    OpenCutOffOperation(f.W(), 7, 7, true);
    EXPECT_EQ(f.TempLines(NcProgram::CutOff), (Lines{"000N0010", "000G92X0Y0", "000G90G00X5000Y5000", "000N0010",
                                                     "000G90G00X6000Y6000", "000N0010", "000G90G00X7000Y7000"}));
    EXPECT_EQ(CamState().SequenceNumber, 20);
    EXPECT_EQ(CamState().CamPositionX, 1);
    EXPECT_EQ(CamState().TrackCount, 2); // the main opening's and the last cut-off positioning's
}

} // namespace
