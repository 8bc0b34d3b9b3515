// Runs region_probe as a user would and checks its output, exit status and usage errors.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/TestHome.h"
#include "tests/support/ToolRun.h"

namespace {

// Fixture for running region_probe: SetUp skips every test when the build gives no REGION_PROBE
// path, File writes curve text into the test's own TestHome folder, and Probe runs the tool with
// an argument list and input text and hands back a ToolResult whose status, out and err the tests
// check.
class RegionProbe : public ::testing::Test {
protected:
    void SetUp() override
    {
#ifndef REGION_PROBE
        // Skipping here stops the test body, so the empty ToolResult from Probe's #else branch is
        // never checked; that branch only lets the fixture compile without the macro.
        GTEST_SKIP() << "region_probe is not built";
#endif
    }

    // A curve file in the test's own folder.
    std::string File(const std::string& name, const std::string& text)
    {
        std::filesystem::path path = home.Root() / name;
        // The unnamed ofstream is destroyed at the end of this statement, which flushes and closes
        // the file before the path is returned and the tool reads it; the default mode truncates,
        // so writing a name again replaces its text, as the records loop in UsageErrors needs.
        std::ofstream(path) << text;
        return path.string();
    }

    ToolResult Probe(const std::vector<std::string>& args, const std::string& input = "")
    {
#ifdef REGION_PROBE
        // Arguments go to the tool in the order given, so options may come before or after the
        // file, as the frame run in LocateInAFrame shows.
        return RunTool(REGION_PROBE, args, input);
#else
        (void)args;
        (void)input;
        return ToolResult{};
#endif
    }

    // Holds the folder File writes into; UsageErrors also names a file inside it that is never
    // written, to get an unreadable path.
    TestHome home;
};

// A 10 by 10 square whose last three edges are stored against the direction of travel;
// RegionsOfASquare expects all four chained counterclockwise from (0,0) with those three printed
// with their ends swapped.
const char* const Square = "L 0 0 10 0\nL 10 10 10 0\nL 0 10 10 10\nL 0 0 0 10\n";
// An outer 10 by 10 square and an inner 3 to 7 square, both written counterclockwise; the tool is
// expected to report the inner one as a clockwise hole of area -16, leaving 100 - 16 = 84 for the
// region.
const char* const Frame = "L 0 0 10 0\nL 10 0 10 10\nL 10 10 0 10\nL 0 10 0 0\n"
                          "L 3 3 7 3\nL 7 3 7 7\nL 7 7 3 7\nL 3 7 3 3\n";

TEST_F(RegionProbe, RegionsOfASquare)
{
    // The loop line carries orientation, edge count and signed area, then each edge follows in
    // travel order.
    ToolResult r = Probe({"regions", File("square.txt", Square)});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "status 1\n"
                     "regions 1\n"
                     "region 1 loops 1 area 100\n"
                     "loop 1 closed 1 orient ccw edges 4 area 100\n"
                     "L 0 0 10 0\n"
                     "L 10 0 10 10\n"
                     "L 10 10 0 10\n"
                     "L 0 10 0 0\n");
    EXPECT_EQ(r.err, "");
}

TEST_F(RegionProbe, LocateInAFrame)
{
    // The numbers after the file are read as x y pairs, and each output line repeats a pair and
    // adds a code: 0 for (1,1), (1,3) and (1.5,7) in the material, 1 for (5,5) inside the hole, 2
    // for (0,5) on the outer edge and (3,5) on the hole's edge.
    ToolResult r = Probe({"locate", File("frame.txt", Frame), "1", "1", "5", "5", "0", "5", "3", "5", "1", "3", "1.5", "7",
                          "--tol", "1e-6"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "status 1\n1 1 0\n5 5 1\n0 5 2\n3 5 2\n1 3 0\n1.5 7 0\n");
    // The hole runs clockwise and the options may come first.
    r = Probe({"regions", "--gap", "0.001", File("frame.txt", Frame)});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("region 1 loops 2 area 84\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("loop 2 closed 1 orient cw edges 4 area -16\n"), std::string::npos) << r.out;
}

TEST_F(RegionProbe, ArcsCirclesStandardInputAndLeftovers)
{
    // A comment line, a blank line and a tab before a record are all accepted; the arc from (10,0)
    // to (10,10) with bulge 1 is a half circle, printed later with its centre (10,5) and radius 5
    // appended.
    std::string path = File("mixed.txt", "# a D-shape and a circle beside it\n\n"
                                         "L 0 0 10 0\n\tA 10 0 1 10 10\nL 10 10 0 10\nL 0 10 0 0\n"
                                         "C 30 5 2\nL 50 50 60 60\n");
    // "-" as the file argument makes the tool read its curves from the input handed to Probe.
    ToolResult r = Probe({"regions", "-"}, path);
    EXPECT_EQ(r.status, 0) << r.err;
    std::istringstream lines(r.out);
    std::string line;
    std::vector<std::string> all;
    while (std::getline(lines, line))
        all.push_back(line);
    ASSERT_GE(all.size(), 3u) << r.out;
    EXPECT_EQ(all[0], "status 2");
    EXPECT_EQ(all[1], "regions 2");
    // The circle reaches furthest right: its region comes first, as two half arcs.
    EXPECT_EQ(all[2], "region 1 loops 1 area 12.5663706143592");
    EXPECT_EQ(all[3], "loop 1 closed 1 orient ccw edges 2 area 12.5663706143592");
    // Each half arc runs between the circle's side points (32,5) and (28,5) with bulge 1, followed
    // by the centre (30,5) and radius 2.
    EXPECT_EQ(all[4], "A 32 5 1 28 5 30 5 2");
    EXPECT_EQ(all[5], "A 28 5 1 32 5 30 5 2");
    EXPECT_NE(r.out.find("A 10 0 1 10 10 10 5 5\n"), std::string::npos) << r.out;
    // Reversed input runs the arc backwards: its printed bulge is that of the travel.
    r = Probe({"regions", File("d.txt", "L 0 0 10 0\nA 10 10 -1 10 0\nL 10 10 0 10\nL 0 10 0 0\n")});
    EXPECT_NE(r.out.find("A 10 0 1 10 10 10 5 5\n"), std::string::npos) << r.out;
    // No closed region.
    r = Probe({"regions", File("open.txt", "L 0 0 10 0\nL 10 0 10 10\n")});
    EXPECT_EQ(r.status, 0);
    // Input with no closed loop still exits 0, but reports status -1 and no regions.
    EXPECT_EQ(r.out, "status -1\nregions 0\n");
}

TEST_F(RegionProbe, OffsetsAndBooleans)
{
    std::string square = File("square.txt", Square);
    // Growing by 1 with round corners gives 100 + 4·10·1 + π·1² = 143.14159265359; cutting at the
    // first "L " keeps only the header lines.
    ToolResult r = Probe({"offset", square, "1", "--tol", "1e-6"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.substr(0, r.out.find("L ")), "status 1\nregions 1\nregion 1 loops 1 area 143.14159265359\n"
                                                  "loop 1 closed 1 orient ccw edges 8 area 143.14159265359\n");
    // The corner arc runs from (11,10) to (10,11) about (10,10) with radius 1; its bulge is
    // tan(π/8), a quarter of its 90 degree sweep passed through tan, just as the half circles
    // above carry tan(π/4) = 1.
    EXPECT_NE(r.out.find("A 11 10 0.414213562373095 10 11 10 10 1\n"), std::string::npos) << r.out;
    r = Probe({"offset", square, "1", "--corner-style", "1", "--tol", "1e-6"});
    // Corner style 1 is expected to give 144 = 12·12, the full square grown by 1 on each side.
    EXPECT_EQ(r.out.substr(0, r.out.find("loop ")), "status 1\nregions 1\nregion 1 loops 1 area 144\n");
    r = Probe({"offset", square, "-1"});
    // Shrinking by 1 leaves an 8 by 8 square: 64.
    EXPECT_NE(r.out.find("region 1 loops 1 area 64\n"), std::string::npos) << r.out;
    r = Probe({"offset", square, "-6"});
    // Shrinking by 6 asks for 12 off a width of 10, so nothing remains, yet the status stays 1 and
    // the exit 0.
    EXPECT_EQ(r.out, "status 1\nregions 0\n");

    std::string a = File("a.txt", "L 0 0 1 0\nL 1 0 1 1\nL 1 1 0 1\nL 0 1 0 0\n");
    std::string b = File("b.txt", "L 0.5 0 1.5 0\nL 1.5 0 1.5 1\nL 1.5 1 0.5 1\nL 0.5 1 0.5 0\n");
    struct Case {
        const char* op;
        const char* head;
    } cases[] = {{"union", "region 1 loops 1 area 1.5\n"}, {"diff", "region 1 loops 1 area 0.5\n"}, {"inter", "region 1 loops 1 area 0.5\n"}};
    for (const Case& c : cases) {
        r = Probe({"boolean", c.op, a, b});
        EXPECT_EQ(r.status, 0) << r.err;
        // The first 21 characters are the two header lines; the status line holds one value for
        // each input file.
        EXPECT_EQ(r.out.substr(0, 21), "status 1 1\nregions 1\n") << c.op;
        EXPECT_NE(r.out.find(c.head), std::string::npos) << r.out;
    }
    std::string two = File("two.txt", std::string(Square) + "L 20 0 21 0\nL 21 0 21 1\nL 21 1 20 1\nL 20 1 20 0\n");
    std::string none = File("none.txt", "L 0 0 1 0\n");
    // Each of these must exit 2 with nothing on stdout: a file with two regions, a file with no
    // region, an unknown operation, a missing second file, an offset without distance, corner
    // styles of 256 and 1.5, and a distance that is not a number.
    for (const auto& args : std::vector<std::vector<std::string>>{{"boolean", "union", a, two},
                                                                  {"boolean", "inter", none, a},
                                                                  {"boolean", "xor", a, b},
                                                                  {"boolean", "union", a},
                                                                  {"offset", square},
                                                                  {"offset", square, "1", "--corner-style", "256"},
                                                                  {"offset", square, "1", "--corner-style", "1.5"},
                                                                  {"offset", square, "x"}}) {
        ToolResult bad = Probe(args);
        EXPECT_EQ(bad.status, 2) << args[0] << " " << args[1];
        EXPECT_EQ(bad.out, "");
    }
}

TEST_F(RegionProbe, ParallelPocket)
{
    std::string file = File("sq22.txt", "L -1 -1 21 -1\nL 21 -1 21 21\nL 21 21 -1 21\nL -1 21 -1 -1\n");
    // The 22 by 22 square from -1 to 21 shrunk by the tool radius 1 leaves 20 by 20, the area 400
    // printed in the head.
    ToolResult r = Probe({"pocket", "parallel", file, "--r", "1", "--step", "3"});
    EXPECT_EQ(r.status, 0) << r.err;
    std::string head = "status 1\nregions 1\nregion 1 loops 1 area 400\nloop 1 closed 1 orient ccw edges 4 area 400\n";
    EXPECT_EQ(r.out.substr(0, head.size()), head);
    // Without --start the params line reads "params 0 1"; with one it reads "params 1 1", as the
    // next run expects.
    EXPECT_NE(r.out.find("result 1\nparams 0 1\nmotions 10\nplunge "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("loop closed 1 orient cw edges 5 area -4\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\nretract "), std::string::npos);
    EXPECT_EQ(r.out.substr(r.out.size() - 2), "-\n"); // the end marker
    // A start point inside: the first motion is a plunge there; the record keeps it.
    r = Probe({"pocket", "parallel", file, "--r", "1", "--step", "3", "--start", "10", "10"});
    EXPECT_NE(r.out.find("params 1 1\nmotions 11\nplunge 10 10\n"), std::string::npos) << r.out;
    // Refused step-overs reach the driver and fail without motions.
    r = Probe({"pocket", "parallel", file, "--r", "1", "--step", "0"});
    // A step of 0 is not a usage error: the tool exits 0 and reports result 0 with no motions.
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("result 0\nparams 0 1\nmotions 0\n"), std::string::npos) << r.out;
    // Nothing left after the tool radius: no regions.
    r = Probe({"pocket", "parallel", file, "--r", "15", "--step", "1"});
    // Twice the radius, 30, exceeds the width 22, so no region is left and the pocket prints
    // "result none" and nothing after it.
    EXPECT_EQ(r.out, "status 1\nregions 0\nresult none\n");
}

// The region review's knife-edge offsets through the probe, at the pocket's tolerances: the
// scalloped sector at the distance where its cusps' corners meet the scallops' offsets, its
// parallel pocket with a tool of that radius, and the rounded rectangle shrunk (and as a hole,
// grown) by its corners' radius less 1e-5, with the areas exact geometry gives.
TEST_F(RegionProbe, KnifeEdgeOffsetsOfTheReview)
{
    // ZR_FIXTURES is the fixture directory from the build; both curve files below are read from
    // this folder.
    const std::string folder = std::string(ZR_FIXTURES) + "/region-review-6/";
    // The area of the first region and of each of its loops, read off the probe's output.
    auto areas = [](const std::string& out) {
        std::vector<double> found;
        std::istringstream lines(out);
        std::string line;
        while (std::getline(lines, line))
            if (line.rfind("region 1 ", 0) == 0 || line.rfind("loop ", 0) == 0)
                found.push_back(std::stod(line.substr(line.rfind(' ') + 1)));
        return found;
    };
    // These options follow every offset run here; pocket verbs refuse --tol, so the pocket run
    // below omits them.
    const std::vector<std::string> pocketTolerances = {"--tol", "1e-6", "--gap", "1e-4"};
    struct Case {
        const char* distance;
        double area;
    } sector[] = {{"-0.45", 10.045122}, {"-0.5", 6.601064}, {"-0.55", 3.871352}};
    for (const Case& c : sector) {
        std::vector<std::string> args = {"offset", folder + "scalloped_sector.txt", c.distance};
        args.insert(args.end(), pocketTolerances.begin(), pocketTolerances.end());
        ToolResult r = Probe(args);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out.substr(0, 19), "status 1\nregions 1\n") << c.distance << "\n" << r.out;
        std::vector<double> found = areas(r.out);
        // Two values means the region plus exactly one loop, so no hole or split appeared.
        ASSERT_EQ(found.size(), 2u) << r.out;
        EXPECT_NEAR(found[0], c.area, 1e-6) << c.distance;
    }
    // The parallel pocket mills the region of the tool's radius: one closed pass round it.
    ToolResult r = Probe({"pocket", "parallel", folder + "scalloped_sector.txt", "--r", "0.5", "--step", "0.4"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("result 1\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\nplunge "), std::string::npos) << r.out;
    // The pocket's wall loop is expected at the same area as the -0.5 offset above, 6.601064, to
    // within the printed digits.
    EXPECT_NE(r.out.find("loop closed 1 orient cw edges 13 area -6.601063"), std::string::npos) << r.out;

    // A 14.00002 x 6.00002 rectangle (corner arcs of radius 1e-5 may go).
    std::vector<std::string> args = {"offset", folder + "rounded_rectangle.txt", "-2.99999"};
    args.insert(args.end(), pocketTolerances.begin(), pocketTolerances.end());
    r = Probe(args);
    std::vector<double> found = areas(r.out);
    ASSERT_EQ(found.size(), 2u) << r.out;
    // 14.00002·6.00002 = 84 + 0.00028 + 0.00012 + 4e-10, within 1e-6 of 84.0004.
    EXPECT_NEAR(found[0], 84.0004, 1e-6);
    // As a hole in a plate grown by as much: the hole shrinks to that rectangle.
    std::ifstream in(folder + "rounded_rectangle.txt");
    std::stringstream text;
    // A 60 by 60 plate from -30 to 30, with the rectangle's records appended after it so they form
    // its hole.
    text << "L -30 -30 30 -30\nL 30 -30 30 30\nL 30 30 -30 30\nL -30 30 -30 -30\n" << in.rdbuf();
    args = {"offset", File("plate.txt", text.str()), "2.99999"};
    args.insert(args.end(), pocketTolerances.begin(), pocketTolerances.end());
    r = Probe(args);
    found = areas(r.out);
    ASSERT_EQ(found.size(), 3u) << r.out;
    // Each plate side grows to 60 + 2·2.99999 = 65.99998, and rounding its four corners by radius
    // 2.99999 removes (4 - π)·r² from the square.
    double grown = 65.99998 * 65.99998 - (4 - M_PI) * 2.99999 * 2.99999;
    EXPECT_NEAR(found[1], grown, 1e-6);
    EXPECT_NEAR(found[2], -84.0004, 1e-6);
    // The region's area is the outer loop's minus the hole's: grown - 84.0004.
    EXPECT_NEAR(found[0], grown - 84.0004, 1e-6);
}

TEST_F(RegionProbe, Decompose)
{
    // A U: the two arms stand above the base, so the base is cut off below each arm.
    std::string u = File("u.txt", "L 0 0 30 0\nL 30 0 30 20\nL 30 20 20 20\nL 20 20 20 10\nL 20 10 10 10\n"
                                  "L 10 10 10 20\nL 10 20 0 20\nL 0 20 0 0\n");
    // The U is 30 by 20 with a 10 by 10 slot between x 10 and 20 above y 10, so its area 500
    // splits as 100 + 300 + 100.
    ToolResult r = Probe({"decompose", u});
    EXPECT_EQ(r.status, 0) << r.err;
    // Everything before "pieces " is the region report, which this check skips.
    std::string tail = r.out.substr(r.out.find("pieces "));
    EXPECT_EQ(tail, "pieces 3\n"
                    "piece 1 region 1 closed 1 orient ccw edges 4 area 100\n"
                    "L 20 10 30 10\nL 30 10 30 20\nL 30 20 20 20\nL 20 20 20 10\n"
                    "piece 2 region 1 closed 1 orient ccw edges 6 area 300\n"
                    "L 10 10 0 10\nL 0 10 0 0\nL 0 0 30 0\nL 30 0 30 10\nL 30 10 20 10\nL 20 10 10 10\n"
                    "piece 3 region 1 closed 1 orient ccw edges 4 area 100\n"
                    "L 0 10 10 10\nL 10 10 10 20\nL 10 20 0 20\nL 0 20 0 10\n");
    // Turned a quarter: the slot between the arms splits the U into a middle and two sides.
    r = Probe({"decompose", u, "--angle", "1.5707963267948966"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("pieces 3\npiece 1 region 1 closed 1 orient ccw edges 4 area 100\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("piece 2 region 1 closed 1 orient ccw edges 5 area 200\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("piece 3 region 1 closed 1 orient ccw edges 5 area 200\n"), std::string::npos) << r.out;
    // A radius shrinks the region first; a radius that leaves nothing leaves no pieces.
    r = Probe({"decompose", File("square.txt", Square), "--r", "1"});
    EXPECT_NE(r.out.find("region 1 loops 1 area 64\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("pieces 1\npiece 1 region 1 closed 1 orient ccw edges 4 area 64\n"), std::string::npos) << r.out;
    // Shrinking by 20 leaves nothing of the 20 high U: exit 0, no regions, "pieces 0".
    r = Probe({"decompose", u, "--r", "20"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "status 1\nregions 0\npieces 0\n");
    // R + A of 0 skips the tool-radius step: the region as built, as without --r.
    std::string plain = Probe({"decompose", u}).out;
    r = Probe({"decompose", u, "--r", "0"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, plain);
    EXPECT_EQ(Probe({"decompose", u, "--r", "0", "--allow", "0"}).out, plain);
}

TEST_F(RegionProbe, ZigzagPocket)
{
    // A 34 by 14 rectangle; shrinking by the radius 2 leaves 30 by 10, area 300.
    std::string file = File("r34.txt", "L 0 0 34 0\nL 34 0 34 14\nL 34 14 0 14\nL 0 14 0 0\n");
    ToolResult r = Probe({"pocket", "zigzag", file, "--r", "2", "--step", "3"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("region 1 loops 1 area 300\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("result 1\nparams 0 1\nmotions 6\nposition - 2 2.003\nplunge 2 2.003\n"
                         "loop closed 0 orient none edges 9 "),
              std::string::npos)
        << r.out;
    // Rows at 2.003 and 4.5015 are 2.4985 apart, a quarter of the span from 2.003 to 11.997, so
    // five rows stay under the step of 3; five strokes and four links give the 9 edges above.
    EXPECT_NE(r.out.find("L 2 2.003 32 2.003\nL 32 2.003 32 4.5015\nL 32 4.5015 2 4.5015\n"), std::string::npos) << r.out;
    // Then once round the wall from where the last stroke ends, without going up.
    EXPECT_NE(r.out.find("L 2 11.997 32 11.997\nloop closed 1 orient ccw edges 5 area 300\nL 32 11.997 32 12\n"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(r.out.substr(r.out.size() - 2), "-\n");
    // A start point on the pocket wall begins on the wall hit of its scan line, never outside.
    r = Probe({"pocket", "zigzag", file, "--r", "2", "--step", "3", "--start", "-1", "5"});
    EXPECT_NE(r.out.find("result 1\nparams 1 1\nmotions 10\nposition - 2 5\nplunge 2 5\n"
                         "loop closed 0 orient none edges 7 "),
              std::string::npos)
        << r.out;
    // A second move from the last stroke end (2,11.997) back to (2,5), followed by another plunge.
    EXPECT_NE(r.out.find("\nposition 2 11.997 2 5\nplunge 2 5\n"), std::string::npos) << r.out;
    // A step-over of 1e-9 is refused without motions.
    r = Probe({"pocket", "zigzag", file, "--r", "2", "--step", "1e-9"});
    EXPECT_NE(r.out.find("result 0\nparams 0 1\nmotions 0\n"), std::string::npos) << r.out;
    // Twice the radius, 16, exceeds the height 14, so no region is left.
    r = Probe({"pocket", "zigzag", file, "--r", "8", "--step", "1"});
    EXPECT_EQ(r.out, "status 1\nregions 0\nresult none\n");
}

TEST_F(RegionProbe, UsageErrors)
{
    std::string square = File("square.txt", Square);
    struct Case {
        const char* what;
        std::vector<std::string> args;
    } cases[] = {
        {"no verb", {}},
        {"unknown verb", {"bogus", square}},
        {"decompose with two files", {"decompose", square, square}},
        {"decompose without a file", {"decompose"}},
        {"decompose with a negative --r", {"decompose", square, "--r", "-1"}},
        {"decompose with a negative allowance", {"decompose", square, "--allow", "-1"}},
        {"decompose with --step", {"decompose", square, "--step", "1"}},
        {"decompose with --tol", {"decompose", square, "--tol", "1e-6"}},
        {"decompose with a bad angle", {"decompose", square, "--angle", "x"}},
        {"zigzag with half a start", {"pocket", "zigzag", square, "--r", "1", "--step", "1", "--start", "1"}},
        {"pocket without --r", {"pocket", "parallel", square, "--step", "1"}},
        {"pocket without --step", {"pocket", "parallel", square, "--r", "1"}},
        {"pocket with --r 0", {"pocket", "parallel", square, "--r", "0", "--step", "1"}},
        {"pocket with a negative allowance", {"pocket", "parallel", square, "--r", "1", "--step", "1", "--allow", "-1"}},
        {"pocket with --tol", {"pocket", "parallel", square, "--r", "1", "--step", "1", "--tol", "1e-6"}},
        {"pocket with half a start", {"pocket", "parallel", square, "--r", "1", "--step", "1", "--start", "1"}},
        {"unknown pocket mode", {"pocket", "spiral", square, "--r", "1", "--step", "1"}},
        {"missing file", {"regions"}},
        {"two files", {"regions", square, square}},
        {"unknown option", {"regions", square, "--fast"}},
        {"option without value", {"regions", square, "--gap"}},
        {"option of another verb", {"regions", square, "--r", "1"}},
        {"infinite number", {"regions", square, "--gap", "inf"}},
        {"not a number", {"regions", square, "--gap", "nan"}},
        {"trailing characters", {"regions", square, "--tol", "1e-6x"}},
        {"tolerance 0", {"regions", square, "--tol", "0"}},
        {"negative gap", {"regions", square, "--gap", "-1"}},
        {"unreadable file", {"regions", (home.Root() / "absent.txt").string()}},
        {"odd coordinates", {"locate", square, "1"}},
        {"locate without points", {"locate", square}},
        {"coordinate not a number", {"locate", square, "1", "y"}},
    };
    // Every usage error must exit 2, print nothing on stdout and write exactly one line to stderr.
    for (const Case& c : cases) {
        ToolResult r = Probe(c.args);
        EXPECT_EQ(r.status, 2) << c.what;
        EXPECT_EQ(r.out, "") << c.what;
        EXPECT_NE(r.err, "") << c.what;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.what << ": " << r.err;
    }
    // Checks the exact wording for one case: the tool's name, a colon, and the rule broken.
    ToolResult r = Probe({"regions", square, "--tol", "0"});
    EXPECT_EQ(r.err, "region_probe: --tol must be greater than 0\n");
    struct Record {
        const char* what;
        const char* text;
    } records[] = {
        {"unknown letter", "X 0 0 1 1\n"},     {"short line", "L 0 0 1\n"},          {"long arc", "A 0 0 1 1 1 1\n"},
        {"circle count", "C 0 0\n"},           {"equal line ends", "L 1 1 1 1\n"},   {"equal arc ends", "A 1 1 0.5 1 1\n"},
        {"zero bulge", "A 0 0 0 1 1\n"},       {"zero radius", "C 0 0 0\n"},          {"negative radius", "C 0 0 -1\n"},
        {"hexadecimal", "L 0 0 0x10 1\n"},
    };
    // Each record is malformed in one way, from unknown letters and wrong counts to equal ends,
    // zero bulge, non-positive radius and hexadecimal numbers; File rewrites bad.txt for each one.
    for (const Record& c : records) {
        ToolResult bad = Probe({"regions", File("bad.txt", c.text)});
        EXPECT_EQ(bad.status, 2) << c.what;
        EXPECT_EQ(bad.out, "") << c.what;
    }
}

} // namespace
