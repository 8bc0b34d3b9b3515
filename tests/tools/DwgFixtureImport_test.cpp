// The DWG import as the program runs it: the helper process (a stand-in that prints a fixture of
// the helper's output) and the import of what it printed. A damaged file that the reader read past
// errors in and that gave no element is reported as unreadable and adds nothing.
#include "tests/support/ReplayFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const std::string kDwgJson = std::string(ZR_FIXTURES) + "/dwgjson/";

TEST(DwgFixtureImport, TheDamagedFixtureGivesTheMessage)
{
    ReplayOptions options;
    options.dwgHelper = kDwgJson + "echo_helper.mjs";
    {
        ReplayFixture r(options);
        EXPECT_EQ(r.Run("import dwg " + kDwgJson + "damaged.json\nlist"),
                  "warning: ＤＷＧファイルが読み込めません。\\n" + kDwgJson + "damaged.json\\nlibredwg error 69\nlist 0 0\n");
    }
    // The same helper with a file read without errors: its elements, no word.
    ReplayFixture r(options);
    const std::string out = r.Run("import dwg " + kDwgJson + "entities.json\nlist");
    EXPECT_EQ(out.rfind("list ", 0), 0u) << out;
    EXPECT_EQ(out.find("list 0 0"), std::string::npos) << out;
}

} // namespace
