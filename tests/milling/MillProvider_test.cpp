// The milling services the input box reads: tool types, labels and process names of the program's
// post, the diameter of the running operation's tool.
#include "milling/MillProvider.h"

#include "MillTestSupport.h"
#include "engine/CommandTypes.h"
#include "engine/InputBox.h"
#include "milling/ToolTable.h"

#include <gtest/gtest.h>

namespace {

TEST(MillProvider, AnswersFromTheProgramsPost)
{
    TheMillPost() = MillPostRecord{};
    ClearAllTools(TheMillPost());
    TheMillPost().Tools[2].ToolType = 1;
    TheMillPost().Tools[2].Dia = 6;
    StoreSlotText(TheMillPost().Processes[1].ProcName, "\x8C\x8A"); // 穴
    CamState().ToolDiameter = 12;
    RegisterMillingCommands();
    const MillingServices* milling = Neighbours().milling;
    ASSERT_NE(milling, nullptr);
    EXPECT_EQ(milling->ToolType(2), 1);
    EXPECT_EQ(milling->ToolType(300), 255);
    EXPECT_EQ(milling->ToolDisplayName(2), "DRIL-6");
    EXPECT_EQ(milling->ProcessName(1), "\x8C\x8A");
    EXPECT_EQ(milling->ProcessName(-1), "");
    EXPECT_EQ(milling->ToolDiameter(), 12);

    DrawingWindow window(100, 30);
    window.InputFlags = InputTools;
    EXPECT_EQ(InputBoxListItems(&window), (std::vector<std::string>{"001:", "002:", "003:DRIL-6"}));
    window.InputFlags = InputProcesses;
    EXPECT_EQ(InputBoxListItems(&window)[1], "穴");
    Neighbours().milling = nullptr;
    CamState() = CamJobState{};
}

} // namespace
