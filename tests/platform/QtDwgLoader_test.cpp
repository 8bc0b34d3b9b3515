// The DWG loader of the platform: the helper's JSON read into records, and the helper process
// (a stand-in script that prints a fixture) with its failures and with paths that are not UTF-8.
#include "platform/QtDwgLoader.h"
#include "tests/support/TestHome.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

const std::string kFixtures = std::string(ZR_FIXTURES) + "/dwgjson/";

std::string Slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void ExpectFixtureRecords(const DwgLoadResult& r)
{
    ASSERT_TRUE(r.ok) << r.error;
    const DwgDrawing& d = r.drawing;
    EXPECT_EQ(d.layers.at("H"), "HIDDEN");
    ASSERT_EQ(d.entities.size(), 8u);
    const DwgEntity& line = d.entities[0];
    EXPECT_EQ(line.type, "LINE");
    EXPECT_EQ(line.layer, "H");
    EXPECT_EQ(line.end.z, 6);
    const DwgEntity& arc = d.entities[1];
    EXPECT_EQ(arc.lineType, "ByBlock");
    EXPECT_EQ(arc.extrusion.z, -1);
    EXPECT_DOUBLE_EQ(arc.startAngle, 4.71238898038469);
    EXPECT_EQ(d.entities[2].cornerCount, 3);
    EXPECT_EQ(d.entities[2].corners[2].y, 3);
    EXPECT_EQ(d.entities[3].flag, 512);
    EXPECT_EQ(d.entities[3].vertices.size(), 2u);
    EXPECT_EQ(d.entities[3].extrusion.z, 0);
    EXPECT_EQ(d.entities[4].text, "Jen teksto");
    EXPECT_EQ(d.entities[4].start.y, 134.6);
    EXPECT_EQ(d.entities[4].height, 5);
    EXPECT_EQ(d.entities[4].extrusion.z, 1) << "absent: up";
    const DwgEntity& insert = d.entities[5];
    EXPECT_EQ(insert.name, "B");
    EXPECT_EQ(insert.yScale, 0.25);
    EXPECT_EQ(insert.columnCount, 0);
    EXPECT_EQ(insert.rowSpacing, 3);
    ASSERT_EQ(insert.attribs.size(), 1u);
    EXPECT_EQ(insert.attribs[0].text, "4");
    EXPECT_EQ(insert.attribs[0].tag, "ATTR2");
    EXPECT_EQ(insert.attribs[0].start.x, 3);
    EXPECT_EQ(d.entities[6].tag, "ATTR1");
    EXPECT_EQ(d.entities[6].text, "");
    EXPECT_EQ(d.entities[6].height, 0.2);
    EXPECT_EQ(d.entities[7].type, "HATCH");
    EXPECT_EQ(d.blocks.at("B").basePoint.y, 2);
    EXPECT_EQ(d.blocks.at("B").entities.at(0).radius, 1);
    EXPECT_TRUE(d.blocks.at("E").entities.empty());
}

TEST(QtDwgLoader, ParsesTheHelpersJson)
{
    ExpectFixtureRecords(ParseDwgJson(Slurp(kFixtures + "entities.json")));
    EXPECT_EQ(ParseDwgJson(Slurp(kFixtures + "entities.json")).error, "") << "read without errors";
    // A damaged file that the reader read past errors in (LibreDWG's code below its fatal ones).
    const DwgLoadResult damaged = ParseDwgJson(Slurp(kFixtures + "damaged.json"));
    ASSERT_TRUE(damaged.ok);
    EXPECT_EQ(damaged.error, "libredwg error 69");
    EXPECT_TRUE(damaged.drawing.entities.empty());
    for (const char* bad : {"", "[]", "{\"version\":2,\"entities\":[]}", "{\"version\":1}", "{\"version\":1,\"ent"}) {
        const DwgLoadResult r = ParseDwgJson(bad);
        EXPECT_FALSE(r.ok) << bad;
        EXPECT_FALSE(r.error.empty());
    }
    // Values of the wrong kind read as defaults.
    const DwgLoadResult odd = ParseDwgJson(R"({"version":1,"entities":[{"type":"LINE","startPoint":7},3,
        {"type":"INSERT","attribs":{"x":1}}],"blocks":[],"layers":{"0":5}})");
    ASSERT_TRUE(odd.ok);
    ASSERT_EQ(odd.drawing.entities.size(), 2u);
    EXPECT_EQ(odd.drawing.entities[0].start.x, 0);
    EXPECT_EQ(odd.drawing.entities[1].columnCount, 1);
}

TEST(QtDwgLoader, RunsTheHelper)
{
    QtDwgLoader loader(kFixtures + "echo_helper.mjs");
    ExpectFixtureRecords(loader.Load(kFixtures + "entities.json"));
    DwgLoadResult r = loader.Load(kFixtures + "x.fail");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, "libredwg error 2048") << "the last line of the helper's errors";
    r = loader.Load(kFixtures + "x.crash");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, "the DWG helper failed") << "node's own report says nothing of the file";
    r = loader.Load(kFixtures + "echo_helper.mjs");
    EXPECT_FALSE(r.ok) << "output that is no JSON";
    r = QtDwgLoader(kFixtures + "missing.mjs").Load(kFixtures + "entities.json");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, "the DWG helper is not installed beside the program");
    // The program's own loader runs the helper in dwg/ beside the running executable.
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
    EXPECT_EQ(QtDwgLoader().HelperScript(), (self.parent_path() / "dwg" / "dwg2json.mjs").string());
}

// The file's name and the helper's folder may be of any bytes (Shift-JIS here, not UTF-8), and
// the file's path relative to the current folder.
TEST(QtDwgLoader, PathsOfAnyBytesReachTheHelper)
{
    TestHome home;
    const std::filesystem::path folder = home.Root() / "\x95\x94\x95\x69" / "dwg"; // 部品/dwg
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(kFixtures + "echo_helper.mjs", folder / "echo_helper.mjs");
    const std::string name = "\x90\x7d\x96\xca.json"; // 図面.json
    std::filesystem::copy_file(kFixtures + "entities.json", home.Root() / name);
    QtDwgLoader loader((folder / "echo_helper.mjs").string());
    ExpectFixtureRecords(loader.Load((home.Root() / name).string()));
    const std::filesystem::path here = std::filesystem::current_path();
    std::filesystem::current_path(home.Root());
    const DwgLoadResult relative = loader.Load(name);
    std::filesystem::current_path(here);
    ExpectFixtureRecords(relative);
}

} // namespace
