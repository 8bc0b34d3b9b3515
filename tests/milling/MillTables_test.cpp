// The tool table and the process list: clearing, the tool labels and the text lists.
#include "milling/ProcessTable.h"
#include "milling/ToolTable.h"

#include "MillTestSupport.h"

#include <gtest/gtest.h>

namespace {

// The label is a type prefix, "-" and the diameter in its short form (8.5, 12). Type 20 gives the
// bare diameter, and the empty type 255 gives "".
TEST(ToolTable, DisplayNames)
{
    auto post = std::make_unique<MillPostRecord>();
    ClearAllTools(*post);
    const struct {
        int type;
        double dia;
        const char* name;
    } cases[] = {{0, 3, "SPOT-3"},   {1, 8.5, "DRIL-8.5"}, {3, 12, "REM-12"},  {7, 0.1, "ZMIL-0.1"},
                 {13, 20, "EXT-20"}, {20, 5, "5"},          {255, 10, ""}};
    for (const auto& c : cases) {
        // ToolType is a single byte, so each case value is narrowed to fit.
        post->Tools[4].ToolType = static_cast<std::uint8_t>(c.type);
        post->Tools[4].Dia = c.dia;
        EXPECT_EQ(ToolDisplayName(4, *post), c.name) << c.type;
    }
    // Indexes outside 0 to 255 give an empty label rather than reading outside the table.
    for (int index : {-1, 256, 300}) EXPECT_EQ(ToolDisplayName(index, *post), "") << index;
}

TEST(ToolTable, ClearingKeepsReservedBytes)
{
    auto post = std::make_unique<MillPostRecord>();
    // t and p are references into the record, so they show the in-place effect of clearing.
    ToolRecord& t = post->Tools[9];
    t.ToolType = 3;
    t.Dia = t.L1 = t.Q2 = t.ZStep = 7;
    t.TCode = t.G2 = 5;
    t.S.fill(100);
    t.F.fill(200);
    t.Sync = 2;
    t.Reserved109[3] = 0x5A;
    ProcessRecord& p = post->Processes[3];
    StoreSlotText(p.ProcName, "DRILL");
    p.Reserved33 = 0xAA;
    p.ToolNo = {1, 2, 3, 4, 5};
    p.Depth[4] = 2;
    p.G99[1] = p.TopOn[2] = 1;
    StoreSlotText(p.Mac[0], "MAC1");
    ClearAllTools(*post);
    ClearAllProcesses(*post);
    for (const ToolRecord& tool : post->Tools) {
        // Every one of the 256 entries becomes empty, with XYOver and ZOver reset to 100 and Sync
        // to 0.
        EXPECT_EQ(tool.ToolType, 255);
        EXPECT_EQ(tool.XYOver, 100);
        EXPECT_EQ(tool.ZOver, 100);
        EXPECT_EQ(tool.Sync, 0);
    }
    // Every field was set to a positive value, so a sum of 0 means each one was zeroed.
    EXPECT_EQ(t.Dia + t.L1 + t.Q2 + t.ZStep, 0);
    EXPECT_EQ(t.TCode | t.G2 | t.S[4] | t.F[0], 0);
    EXPECT_EQ(t.Reserved109[3], 0x5A);
    EXPECT_EQ(SlotText(p.ProcName), "");
    EXPECT_EQ(p.Reserved33, 0xAA);
    EXPECT_EQ(p.ToolNo, (std::array<std::int16_t, 5>{}));
    EXPECT_EQ(p.Depth[4] + p.G99[1] + p.TopOn[2], 0);
    EXPECT_EQ(SlotText(p.Mac[0]), "");
}

// Names are padded in Shift-JIS bytes; the steps stop at the first one without a tool, whether it
// holds 0 or a number outside the table.
TEST(ProcessTable, ListsNamedProcessesUpToTheFirstStepWithoutTool)
{
    auto post = std::make_unique<MillPostRecord>();
    ClearAllTools(*post);
    post->Tools[0].ToolType = 0;
    post->Tools[0].Dia = 3;
    ProcessRecord& p = post->Processes[4];
    StoreSlotText(p.ProcName, "\x8C\x8A\x41"); // 穴A
    // Steps run 1, then 300. Since 300 has no tool entry, listing stops there and the third step's
    // 1 is never shown.
    p.ToolNo = {1, 300, 1, 0, 0};
    StoreSlotText(post->Processes[6].ProcName, "B");
    // The first step of process 7 holds 0, so it lists its name line and rule with no steps.
    post->Processes[6].ToolNo = {0, 1, 0, 0, 0};
    // The one-argument call reads the program's post, reset here so that it lists only its four
    // heads.
    TheMillPost() = MillPostRecord{}; // earlier tests may have loaded a post
    const auto lines = MillProcessListLines("X");
    const auto listed = MillProcessListLines("X", *post);
    // Four heads, then process 5's name, step and rule, then process 7's name and rule.
    ASSERT_EQ(listed.size(), 4u + 3 + 2);
    // The name "穴A" is 3 bytes in Shift-JIS, plus 17 spaces, for a 20-byte field.
    EXPECT_EQ(listed[4], "005 穴A" + std::string(17, ' '));
    EXPECT_EQ(listed[5], "           01  001  SPOT-3       0.00   0.00  0  0  " + std::string(20, ' '));
    EXPECT_EQ(listed[6], std::string(71, '-'));
    EXPECT_EQ(listed[7].substr(0, 4), "007 ");
    EXPECT_EQ(listed[8], std::string(71, '-'));
    EXPECT_EQ(lines.size(), 4u); // the program's post, empty
}

TEST(ToolTable, ListOfAnEmptyTableHasItsHeadsOnly)
{
    auto post = std::make_unique<MillPostRecord>();
    ClearAllTools(*post);
    const auto lines = MillToolListLines("POST/A.MIL", *post);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "           ZRCAD32 POST PROCESSOR TOOL LIST (POST/A.MIL)");
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[3], std::string(96, '-'));
    // Twenty tools: a rule after the tenth and after the twentieth.
    post->Tools[19].ToolType = 9;
    // Setting only tool 20 lists all twenty entries, empty ones included, plus the two rules after
    // the tenth and twentieth tools.
    EXPECT_EQ(MillToolListLines("", *post).size(), 4u + 20 + 2);
}

} // namespace
