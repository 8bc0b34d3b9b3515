// The whole program as saved, read block by block: the compensation carried from one operation
// into the next is refused at the block where the control would stop or rapid under it.
#include "cam/SavedProgramCheck.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Two dies of one job, each entered from its start hole with the compensation; `firstEnd` is how
// the first ends and `between` how the second is reached.
std::string TwoDies(const std::string& firstEnd, const std::string& between)
{
    return "%\n(FILE=DIE.NC)\n(POST=WIRE \x83\x65\x83\x58\x83\x67 G41)\nG92X0Y0\n"
           "G00X10.Y10.\nG41G01X10.Y12.D01\nG01X20.Y12.\nG03X22.Y14.I0J2.\nG01X22.Y20.\n" +
           firstEnd + between +
           "G41G01X40.Y12.D01\nG02X42.Y14.R2.\nG40G01X40.Y10.\nM02\n%\n";
}

TEST(SavedProgramCheckTest, CompensationCarriedIntoTheNextOperation)
{
    struct Case {
        const char* name;
        std::string program;
        int line; // 0: clean
    };
    const std::string way = "G00X40.Y10.\n";
    const Case cases[] = {
        {"way back cancels", TwoDies("G40G01X10.Y10.\nM00\n", way), 0},
        {"lone G40 at the stop point", TwoDies("G40\n", way), 0},
        {"rapid cancels", TwoDies("", "G00G40X40.Y10.\n"), 0},
        {"modal rapid cancels (milling's way up and back)", TwoDies("G00Z5.\nG40X10.Y10.\n", way), 0},
        {"Z alone under the compensation", TwoDies("G00Z5.\nG01Z-1.\nG40G01X10.Y10.\n", way), 0},
        {"compensation words in comments and names", TwoDies("(G41 G42)G40\n", way), 0},
        {"no compensation at all", "G92X0Y0\nG00X10.Y10.\nG01X20.Y10.\nG00X40.Y10.\nG01X50.\nM02\n", 0},
        {"rapid under the compensation", TwoDies("", way), 10},
        {"rapid under the compensation, motion in force", TwoDies("G00Z5.\n", "X40.Y10.\n"), 11},
        {"switched on again while on", TwoDies("", "G01X40.Y10.\n"), 11},
        {"switched on again from the other side", TwoDies("", "G42G01X40.Y10.\n"), 10},
        {"CR LF line ends", "G41G01X1.Y0D01\r\nG01X2.\r\nG00X5.Y5.\r\n", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(JudgeSavedProgram(c.program).line, c.line);
    }
}

} // namespace
