// The group pairs of a DXF file: lines of any length read in bounded memory, kept up to
// DxfLineKeep bytes, with the line count and the line ends as for short lines.
#include "exchange/DxfGroups.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<DxfGroup> Groups(const std::string& text)
{
    std::istringstream in(text);
    DxfGroupReader reader(in);
    std::vector<DxfGroup> out;
    for (DxfGroup g; reader.Next(g);) out.push_back(g);
    return out;
}

TEST(DxfGroups, LongLinesAreCutAndReadPast)
{
    const std::size_t keep = DxfLineKeep;
    struct Case {
        const char* what;
        std::size_t length;
        const char* eol;
        std::size_t kept;
    };
    const Case cases[] = {
        {"one short of the keep, LF", keep - 1, "\n", keep - 1},
        {"one short of the keep, CR LF", keep - 1, "\r\n", keep - 1},
        {"the keep exactly, CR LF", keep, "\r\n", keep},
        {"one over, CR LF", keep + 1, "\r\n", keep},
        {"the reading piece and one", 4097, "\n", keep},
        {"a million", 1000000, "\r\n", keep},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string eol = c.eol;
        const std::vector<DxfGroup> g =
            Groups("  1" + eol + std::string(c.length, 'x') + eol + "  8" + eol + "L" + eol + "  0" + eol + "EOF");
        ASSERT_EQ(g.size(), 3u);
        EXPECT_EQ(g[0].code, 1);
        EXPECT_EQ(g[0].value, std::string(c.kept, 'x'));
        EXPECT_EQ(g[1].code, 8);
        EXPECT_EQ(g[1].value, "L") << "the rest of the long line is read past, not taken as the next line";
        EXPECT_EQ(g[1].line, 3);
        EXPECT_EQ(g[2].value, "EOF") << "a last line without a line end";
    }
    // A code line padded with a million blanks is still its number; a name so padded its name.
    const std::vector<DxfGroup> g = Groups("  0" + std::string(1000000, ' ') + "\nLINE" + std::string(1000000, ' ') + "\n");
    ASSERT_EQ(g.size(), 1u);
    EXPECT_EQ(g[0].code, 0);
    EXPECT_EQ(DxfName(g[0].value), "LINE");
    EXPECT_TRUE(Groups("").empty());
    EXPECT_TRUE(Groups("  0\n").empty()) << "a code line without its value ends the file";
}

} // namespace
