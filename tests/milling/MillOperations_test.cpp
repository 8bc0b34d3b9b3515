// The contour, line, free-path and compensated contour operations of the milling job, played
// through drawing scripts: the tool and depth steps, the approach checks, and the tool blocks they
// write into the job's temporary NC file.
#include "tests/support/ReplayFixture.h"
#include "tests/milling/MillTestSupport.h"

#include "engine/DrawingWindow.h"
#include "engine/NeighbourServices.h"
#include "core/Texts.h"
#include "milling/MillPostFile.h"
#include "milling/MillPostRecord.h"
#include "milling/ToolTable.h"
#include "model/AddEntity.h"
#include "platform/ImageCanvas.h"
#include "platform/base/ProgramFolders.h"
#include "view/Colours.h"
#include "view/Transforms.h"
#include "cam/TrackRecord.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// Tool 1 EMR-10 (S 2000, F 300, ZOver 50, Z step 2), tool 2 EMF-6, tool 3 of diameter 0.05, tool
// 256 EMR-6; tool end code "M05"; decimal point with 3 digits, InitZ 100, ApHight 5, no allowance.
MillPostRecord OperationPost()
{
    MillPostRecord p = BaseTestPost("S50C");
    StoreSlotText(p.ParmD[0], "M05");
    auto tool = [&](int n, int type, double dia) {
        ToolRecord& t = p.Tools[static_cast<std::size_t>(n - 1)];
        t.ToolType = static_cast<std::uint8_t>(type);
        t.Dia = dia;
        t.L1 = 50;
        t.TCode = t.HCode = t.DCode = static_cast<std::int16_t>(n % 100);
        t.S[0] = 2000;
        t.F[0] = 300;
        t.ZOver = 50;
        t.XYStep = dia / 2;
        t.ZStep = 2;
    };
    tool(1, 8, 10);
    tool(2, 9, 6);
    tool(3, 8, 0.05);
    tool(256, 8, 6);
    return p;
}

// The lines of a block from its first line that starts with text on.
Lines From(const Lines& block, const std::string& text)
{
    for (std::size_t i = 0; i < block.size(); ++i)
        if (block[i].rfind(text, 0) == 0) return Lines(block.begin() + static_cast<long>(i), block.end());
    return {};
}

class MillOperations : public ::testing::Test {
protected:
    ReplayFixture r;

    // Writes the post (changed by edit) and starts a job at the origin.
    template <typename Edit>
    void StartJob(Edit edit)
    {
        MillPostRecord post = OperationPost();
        edit(post);
        ASSERT_TRUE(WriteMillPostFile((ProgramFolder(Folder::Post) / "MILTEST.MIL").string(), post));
        EXPECT_EQ(r.Run("millopen MILTEST.MIL 1 20\npress MillGoBtn\nrclick 0 0"),
                  "millopen: ok\nprompt: 加工原点を入力して下さい。\n"
                  "prompt: 行程名を入力して下さい。\n");
    }
    void StartJob()
    {
        StartJob([](MillPostRecord&) {});
    }

    // The lines of operation n in the temporary NC file, without their keys (the tool line keeps
    // its class character T).
    Lines Block(int n)
    {
        std::ifstream in(ProgramFolder(Folder::Work) / "NCDATA.OUT", std::ios::binary);
        char key[4];
        std::snprintf(key, sizeof key, "%03d", n);
        Lines lines;
        for (std::string line; std::getline(in, line);)
            if (line.compare(0, 3, key) == 0) lines.push_back(line.substr(line[8] == 'T' ? 8 : 9));
        return lines;
    }
    int Operations() { return CamState().OperationCount; }

    // A square of 100 of its own (200 along from the last), cut with compensation from (ax, -20)
    // below it: the lead meets its bottom edge at (sx, 0), and the outline runs from there round its
    // four corners back to that point.
    void ExpectLeadMeetsBottomEdge(double ax, double sx)
    {
        SCOPED_TRACE(ax);
        const int slot = r.W().EntityCount;
        const double shift = 50.0 * slot;
        char words[400];
        std::snprintf(words, sizeof words,
                      "add line %g 0 %g 0\nadd line %g 0 %g 100\nadd line %g 100 %g 100\nadd line %g 100 %g 0\nfit\n"
                      "start 0x0a04\ntype 1\nmillinfo ok\ntype 5\npick %d %g 0\nrclick %.7g -20",
                      shift, shift + 100, shift + 100, shift + 100, shift + 100, shift, shift, shift, slot, shift + 50,
                      shift + ax);
        const std::string t = r.Run(words);
        EXPECT_EQ(t.find("warning"), std::string::npos) << t;
        const Lines block = From(Block(Operations() - 1), "G41");
        ASSERT_GE(block.size(), 7u);
        double x = 0, y = 1;
        ASSERT_EQ(std::sscanf(block[1].c_str(), "G0%*dX%lfY%lf", &x, &y), 2) << block[1];
        EXPECT_NEAR(x, shift + sx, 1e-9);
        EXPECT_EQ(y, 0);
        EXPECT_EQ(block[2].rfind("G01X", 0), 0u) << block[2];
        EXPECT_EQ(block[6], block[1].substr(3, block[1].find('I') - 3));
    }
};

TEST_F(MillOperations, ToolNumbersAndDepths)
{
    StartJob();
    EXPECT_EQ(r.Run("start 0x0a03"), "prompt: 工具番号を入力して下さい。\n");
    EXPECT_EQ(r.Run("type 0\ntype 0.5\ntype 257\ntype -3"),
              "warning: 工具番号がおかしい。\nwarning: 工具番号がおかしい。\nwarning: 工具番号がおかしい。\n"
              "warning: 工具番号がおかしい。\n");
    EXPECT_EQ(r.Run("type 3"), "warning: 工具径登録値がおかしい。\n");
    EXPECT_EQ(CamState().CurrentToolIndex, 2);
    EXPECT_EQ(r.Run("type 256.9"), "prompt: 加工深さを入力してください。\n");
    EXPECT_EQ(CamState().CurrentToolIndex, 255);
    EXPECT_EQ(CamState().ToolDiameter, 6);
    EXPECT_EQ(r.Run("type -1\ntype 300"), "warning: 深さの値がおかしい。\nwarning: 深さの値がおかしい。\n");
    EXPECT_EQ(r.Run("millinfo cancel\ntype 299"), "millinfo: cancel\nprompt: 工具番号を入力して下さい。\n");
    EXPECT_EQ(r.Run("type 1\nmillinfo EditThick=6 ok\ntype 5"),
              "prompt: 加工深さを入力してください。\nwarning: 仕上げ代の値がおかしい（最大で工具半径まで）\n"
              "millinfo: cancel\nprompt: 工具番号を入力して下さい。\n");
    EXPECT_EQ(r.Run("type 1\nmillinfo EditThick=0.5 ok\ntype 5"),
              "prompt: 加工深さを入力してください。\nmillinfo: ok 5 0.5 -5 0 0\nprompt: 輪郭加工要素を選択して下さい。\n");
    EXPECT_THROW(r.Run("start 0x0a03\ntype 1\nmillinfo EditXYStep=3 ok\ntype 5"), ReplayFailure);
}

TEST_F(MillOperations, ContourOfASquare)
{
    StartJob([](MillPostRecord& p) { p.ROut = 1; });
    r.Run("add line 0 0 100 0\nadd line 100 0 100 100\nadd line 100 100 0 100\nadd line 0 100 0 0\nfit");
    EXPECT_EQ(r.Run("start 0x0a03\ntype 1\nmillinfo EditThick=0.5 ok\ntype 5\npick 0 50 0\nrclick 50 20"),
              "prompt: 工具番号を入力して下さい。\nprompt: 加工深さを入力してください。\n"
              "millinfo: ok 5 0.5 -5 0 0\nprompt: 輪郭加工要素を選択して下さい。\nprompt: 開始点を入力して下さい。\n"
              "prompt: 輪郭加工要素を選択して下さい。\n");
    EXPECT_EQ(Block(0), (Lines{"T001", "(T01 EMR-10 H01)", "G90G00X50.0Y20.0", "G43Z100.0H01", "S2000", "M03",
                               "Z5.0", "G01Z-5.0F150", "G01X44.562Y6.957F300", "G03X50.0Y5.5R10.875",
                               "G01X94.5Y5.5", "X94.5Y94.5", "X5.5Y94.5", "X5.5Y5.5", "X50.0Y5.5", "X50.0Y20.0",
                               "G00Z100.0", "M05"}));
    EXPECT_EQ(Operations(), 1);
    EXPECT_EQ(CamState().CamPositionX, 50);
    EXPECT_EQ(CamState().CamPositionY, 20);
}

constexpr const char* kMillSquare = "add line 0 0 100 0\nadd line 100 0 100 100\nadd line 100 100 0 100\nadd line 0 100 0 0\n";
constexpr const char* kContourTool = "start 0x0a03\ntype 1\nmillinfo ok\ntype 5\n";

TEST_F(MillOperations, ContourOfCircles)
{
    StartJob();
    r.Run("add circle 0 0 20\nadd circle 100 0 4\nadd arc 50 50 10 0 3\nfit");
    r.Run(kContourTool);
    struct Case {
        const char* script;
        const char* transcript; // before the element prompt
        int operations;
        const char* circleLine;
    };
    const Case cases[] = {
        {"pick 0 20 0\nrclick 30 0", "", 1, "G02I-25.0J0.0"},            // outside: R 25, cut to the left
        {"pick 0 20 0\nrclick 5 0", "", 2, "G03I-15.0J0.0"},             // inside: R 15
        {"pick 1 104 0\nrclick 101 0", "warning: 工具が干渉します。\n", 2, nullptr},
        {"pick 0 20 0\nrclick 26 0", "warning: アプローチ位置 が 近すぎます。\n", 2, nullptr}, // |AS| 1
        {"pick 0 20 0\nrclick 17 0", "warning: アプローチ位置 が 近すぎます。\n", 2, nullptr}, // 3 from the circle
        {"pick 0 20 0\nrclick 20 0", "warning: アプローチ点 を 変更して下さい。\n", 2, nullptr},
        {"pick 2 60 50\nrclick 50 50", "warning: アプローチ点 を 変更して下さい。\n", 2, nullptr}, // the arc's centre
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        EXPECT_EQ(r.Run(c.script), std::string("prompt: 開始点を入力して下さい。\n") + c.transcript +
                                       "prompt: 輪郭加工要素を選択して下さい。\n");
        EXPECT_EQ(Operations(), c.operations);
        if (c.circleLine) {
            const Lines block = Block(c.operations - 1);
            const Lines path = From(block, "G0" + std::string(c.circleLine).substr(2, 1) + "I");
            ASSERT_FALSE(path.empty());
            EXPECT_EQ(path[0], c.circleLine);
            EXPECT_EQ(path[1].rfind("G01X", 0), 0u) << "straight back to A without a feed";
            EXPECT_EQ(path[1].find('F'), std::string::npos);
        }
    }
}

// Inside a plate with a chamfer of 0.01 in one corner, the tool cannot reach the chamfer: a way in
// whose foot lies on it starts the path on the offset beside it, and is cut as a way in elsewhere
// is. A neck narrower than the tool is a narrow place wherever the way in comes.
TEST_F(MillOperations, ContourFootInAConcaveCornersShadow)
{
    StartJob();
    r.Run("add line 0 0 39.99293 0\nadd line 39.99293 0 40 0.00707\nadd line 40 0.00707 40 20\nadd line 40 20 0 20\n"
          "add line 0 20 0 0\n");
    const double neck[][2] = {{100, 0}, {120, 0}, {120, 9}, {124, 9}, {124, 0}, {144, 0},
                              {144, 20}, {124, 20}, {124, 11}, {120, 11}, {120, 20}, {100, 20}};
    for (int i = 0; i < 12; ++i)
        r.Run("add line " + std::to_string(neck[i][0]) + " " + std::to_string(neck[i][1]) + " " +
              std::to_string(neck[(i + 1) % 12][0]) + " " + std::to_string(neck[(i + 1) % 12][1]));
    r.Run("fit");
    r.Run(kContourTool);
    const std::string ask = "prompt: 開始点を入力して下さい。\n", next = "prompt: 輪郭加工要素を選択して下さい。\n";
    // The foot on a chamfer the tool cannot reach: the path starts beside it on the offset.
    EXPECT_EQ(r.Run("pick 1 39.9965 0.0035\nrclick 32.925 7.075"), ask + next);
    EXPECT_EQ(Operations(), 1);
    EXPECT_EQ(r.Run("pick 0 20 0\nrclick 20 10"), ask + next);
    EXPECT_EQ(Operations(), 2);
    EXPECT_EQ(r.Run("pick 5 110 0\nrclick 110 10"), ask + "warning: 工具の通れない狭い所があります。\n" + next);
    EXPECT_EQ(Operations(), 2);
}

TEST_F(MillOperations, ContourLeadOutAndRefusedApproaches)
{
    StartJob([](MillPostRecord& p) { p.ContROut = 1; });
    r.Run(std::string(kMillSquare) + "fit");
    r.Run("start 0x0a03\ntype 1\nmillinfo EditThick=0.5 ok\ntype 5");
    // 3 inside a wall: between the outline and the path, the plunge would cut the wall.
    EXPECT_EQ(r.Run("pick 3 0 50\nrclick 3 50"), "prompt: 開始点を入力して下さい。\n"
                                                "warning: アプローチ位置 が 近すぎます。\n"
                                                "prompt: 輪郭加工要素を選択して下さい。\n");
    EXPECT_EQ(Operations(), 0);
    EXPECT_EQ(r.Run("pick 3 0 50\nrclick 20 50"), "prompt: 開始点を入力して下さい。\n"
                                                 "prompt: 輪郭加工要素を選択して下さい。\n");
    const Lines tail = From(Block(0), "X5.5Y50.0");
    ASSERT_EQ(tail.size(), 5u);
    EXPECT_EQ(tail[1].substr(0, 3), "G03");
    EXPECT_EQ(tail[2], "G01X20.0Y50.0F300");
    // A walk that branches: Esc starts the command again; an open walk is refused.
    r.Run("add line 100 100 150 150\nfit");
    EXPECT_EQ(r.Run("pick 0 50 0\nrclick 50 20"), "prompt: 開始点を入力して下さい。\n"
                                                 "prompt: 進行要素を選択して下さい <中止=ESC>\n");
    EXPECT_EQ(r.Run("key Esc"), "prompt: 工具番号を入力して下さい。\n");
    r.Run("start 0x0a03\ntype 1\nmillinfo ok\ntype 5");
    EXPECT_EQ(r.Run("pick 4 125 125\nrclick 120 130"), "prompt: 開始点を入力して下さい。\n"
                                                      "warning: 輪郭が切れています。\n"
                                                      "prompt: 輪郭加工要素を選択して下さい。\n");
    EXPECT_EQ(Operations(), 1);
}

// A way in beside another wall of the outline keeps the finish allowance from it as the path does:
// with a tool of diameter 10 and the allowance 0.5, a plunge 5.2 below the upper wall of the C's
// gap is refused, one 5.6 below it taken.
TEST_F(MillOperations, ContourApproachKeepsTheAllowanceFromEveryWall)
{
    StartJob();
    r.Run("add line 0 0 100 0\nadd line 100 0 100 10\nadd line 100 10 20 10\nadd line 20 10 20 30\n"
          "add line 20 30 100 30\nadd line 100 30 100 40\nadd line 100 40 0 40\nadd line 0 40 0 0\nfit");
    r.Run("start 0x0a03\ntype 1\nmillinfo EditThick=0.5 ok\ntype 5");
    EXPECT_EQ(r.Run("pick 2 60 10\nrclick 60 24.8"), "prompt: 開始点を入力して下さい。\n"
                                                   "warning: アプローチ位置 が 近すぎます。\n"
                                                   "prompt: 輪郭加工要素を選択して下さい。\n");
    EXPECT_EQ(Operations(), 0);
    EXPECT_EQ(r.Run("pick 2 60 10\nrclick 60 24.4"), "prompt: 開始点を入力して下さい。\n"
                                                   "prompt: 輪郭加工要素を選択して下さい。\n");
    EXPECT_EQ(Operations(), 1);
}

// In a slot 14 wide a tool of diameter 10 has 2 to spare: the lead arcs of a far approach point
// would run into the walls and are refused; near ones fit, with and without compensation. Under
// compensation a smaller lead arc takes the place of one that does not fit.
TEST_F(MillOperations, LeadArcsStayClearOfTheOutline)
{
    StartJob([](MillPostRecord& p) { p.ContROut = 1; });
    r.Run("add line 0 0 60 0\nadd line 60 0 60 14\nadd line 60 14 0 14\nadd line 0 14 0 0\nadd circle 100 7 8\nfit");
    const std::string refused = "warning: アプローチ位置 が 近すぎます。\n";
    struct Case {
        const char* command;
        const char* picks;
        bool taken;
    } cases[] = {
        // (the standard lead-in arc would reach 1.75 into the bottom wall: a smaller one is taken)
        {kContourTool, "pick 1 60 7\nrclick 45 7", true},
        {kContourTool, "pick 1 60 7\nrclick 52 7", true},
        {kContourTool, "pick 4 100 15\nrclick 100 7", true}, // a hole: the arcs inside the path circle
        {"start 0x0a04\ntype 1\nmillinfo ok\ntype 5\n", "pick 1 60 7\nrclick 45 7", true},
        // The compensation line, moved aside by the tool radius, passes wide of the lead-in arc's
        // circle drawn in by it: the control cannot turn into the arc (LinuxCNC refuses the program),
        // and no other arc fits; straight in, the tool would leave a cusp at the end wall.
        {"start 0x0a04\ntype 1\nmillinfo ok\ntype 5\n", "pick 1 60 7\nrclick 53 7", false},
        {"start 0x0a04\ntype 1\nmillinfo ok\ntype 5\n", "pick 1 60 7\nrclick 54 7", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picks);
        const int before = Operations();
        r.Run(c.command);
        const std::string t = r.Run(c.picks);
        EXPECT_EQ(t.find(refused) == std::string::npos, c.taken) << t;
        EXPECT_EQ(Operations(), before + (c.taken ? 1 : 0));
        EXPECT_EQ(Block(before).empty(), !c.taken);
        EXPECT_EQ(r.W().CommandStep, 3);
    }
}

// The moves of a block from its plunge to its retract as the control reads them: the position
// after each, and for an arc its centre and direction.
struct BlockMove {
    int g = 0;
    double fromX = 0, fromY = 0, x = 0, y = 0, cx = 0, cy = 0;
};
std::vector<BlockMove> ReadMoves(const Lines& block)
{
    std::vector<BlockMove> moves;
    BlockMove m;
    bool cutting = false;
    for (const std::string& line : block) {
        if (line.rfind("G01Z", 0) == 0) {
            cutting = true;
            continue;
        }
        if (!cutting || line.rfind("G00", 0) == 0) continue;
        double i = 0, j = 0;
        bool moved = false;
        for (std::size_t k = 0; k < line.size();) {
            const char word = line[k];
            char* end = nullptr;
            const double value = std::strtod(line.c_str() + k + 1, &end);
            k = static_cast<std::size_t>(end - line.c_str());
            if (word == 'G') m.g = static_cast<int>(value);
            if (word == 'X') m.x = value, moved = true;
            if (word == 'Y') m.y = value, moved = true;
            if (word == 'I') i = value;
            if (word == 'J') j = value;
        }
        if (!moved) continue;
        m.cx = m.fromX + i;
        m.cy = m.fromY + j;
        moves.push_back(m);
        m.fromX = m.x;
        m.fromY = m.y;
    }
    return moves;
}

// Closed outlines of two arcs, a half circle of radius R and an arc through its ends whose sweep
// is a half turn and twice a hair: both joints turn by the hair, and the two circles nearly share a
// centre and a radius. Turns of 1e-9 to 3e-2 rad either way, the chain turned through any angle
// and placed anywhere, cut from outside and inside to the left and to the right, the way in a few
// millimetres from a joint, on a post of four digits with the lead-out arc: from the program alone,
// every arc starts and ends as far from its centre within two of the post's last digits (the
// control reads it), the lead-in arc ends where the outline's last move does and the lead-out arc
// starts, the tool goes once round the part's centre without turning back, and no point of the
// path comes nearer the outline than the tool's radius.
TEST_F(MillOperations, NearTangentJointsEndTheContourAtItsEntry)
{
    StartJob([](MillPostRecord& p) {
        p.ContROut = 1;
        p.FloatRound = 4;
    });
    const double digit = 1e-4, keep = 5; // tool 1: diameter 10, no finish allowance
    std::mt19937 random(20261216);
    auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random); };
    int cases = 0;
    for (const double turn : {1e-9, 1e-8, 1e-7, 1e-6, 1e-5, 1e-4, 1e-3, 1e-2, 3e-2})
        for (const double sign : {1.0, -1.0})
            for (const bool toLeft : {true, false})
                for (const bool inside : {false, true}) {
                    const double radius = uniform(15, 60), turned = uniform(0, 2 * kPi);
                    // (each case clear of the ones drawn before it, which the tool keeps clear of)
                    const double ox = uniform(-500, 500) + 1200 * cases, oy = uniform(-500, 500);
                    // The second arc's centre lies off the first's towards the first arc's middle
                    // by R tan(turn): its sweep is a half turn and twice the turn.
                    const double k = radius * std::tan(sign * turn);
                    const double mx = -std::sin(turned), my = std::cos(turned);
                    const double cx = ox + k * mx, cy = oy + k * my, r2 = std::hypot(radius, k);
                    const double ex = ox + radius * std::cos(turned), ey = oy + radius * std::sin(turned);
                    const double from = std::atan2(oy - (ey - oy) - cy, ox - (ex - ox) - cx);
                    double to = std::atan2(ey - cy, ex - cx);
                    if (to < from) to += 2 * kPi;
                    // The way in a few millimetres along the second arc from the joint at its end.
                    const double foot = to - uniform(0.3, 4) / r2;
                    // A 2.5 or more from where the path meets the lead (the least is 0.2 x the diameter).
                    const double along = (inside ? -1 : 1) * (keep + uniform(2.5, inside ? 0.5 * (r2 - keep) : 10));
                    const double ax = cx + (r2 + along) * std::cos(foot), ay = cy + (r2 + along) * std::sin(foot);
                    const int slot = r.W().EntityCount;
                    char words[600];
                    std::snprintf(words, sizeof words,
                                  "add arc %.17g %.17g %.17g %.17g %.17g\nadd arc %.17g %.17g %.17g %.17g %.17g\n"
                                  "fit\npress %s\n%spick %d %.17g %.17g\nrclick %.17g %.17g",
                                  ox, oy, radius, turned, turned + kPi, cx, cy, r2, from, to,
                                  toLeft ? "MillToLeft" : "MillToRight", kContourTool, slot + 1,
                                  cx + r2 * std::cos(foot), cy + r2 * std::sin(foot), ax, ay);
                    SCOPED_TRACE(words);
                    const int before = Operations();
                    const std::string t = r.Run(words);
                    ++cases;
                    EXPECT_EQ(t.find("warning"), std::string::npos) << t;
                    if (Operations() != before + 1) continue;
                    const std::vector<BlockMove> moves = ReadMoves(Block(before));
                    // The line to P3, the lead-in arc, the outline, the lead-out arc, the line to A.
                    EXPECT_GE(moves.size(), 6u);
                    if (moves.size() < 6) continue;
                    for (const BlockMove& m : moves) {
                        if (m.g != 2 && m.g != 3) continue;
                        EXPECT_NEAR(std::hypot(m.fromX - m.cx, m.fromY - m.cy), std::hypot(m.x - m.cx, m.y - m.cy), 2 * digit)
                            << "G0" << m.g << "X" << m.x << "Y" << m.y;
                    }
                    const BlockMove& leadIn = moves[1];
                    const BlockMove& leadOut = moves[moves.size() - 2];
                    EXPECT_NEAR(leadOut.fromX, leadIn.x, digit);
                    EXPECT_NEAR(leadOut.fromY, leadIn.y, digit);
                    // Once round the part's centre, never back, every point the tool's radius off
                    // both circles (each arc's ends and middle).
                    auto arcOff = [](double x, double y, double qx, double qy, double rr, double a, double sweep) {
                        const double fromMiddle = std::remainder(std::atan2(y - qy, x - qx) - a - sweep / 2, 2 * kPi);
                        if (std::fabs(fromMiddle) <= sweep / 2) return std::fabs(std::hypot(x - qx, y - qy) - rr);
                        return std::min(std::hypot(x - qx - rr * std::cos(a), y - qy - rr * std::sin(a)),
                                        std::hypot(x - qx - rr * std::cos(a + sweep), y - qy - rr * std::sin(a + sweep)));
                    };
                    auto off = [&](double x, double y) {
                        return std::min(arcOff(x, y, ox, oy, radius, turned, kPi), arcOff(x, y, cx, cy, r2, from, to - from));
                    };
                    std::vector<double> steps;
                    double px = leadIn.x, py = leadIn.y;
                    for (std::size_t i = 2; i + 2 < moves.size(); ++i) {
                        const BlockMove& m = moves[i];
                        std::vector<std::pair<double, double>> points{{m.x, m.y}};
                        if (m.g != 1) {
                            const double a = std::atan2(m.fromY - m.cy, m.fromX - m.cx);
                            double b = std::atan2(m.y - m.cy, m.x - m.cx) - a;
                            b = m.g == 3 ? std::remainder(b - kPi, 2 * kPi) + kPi : std::remainder(b + kPi, 2 * kPi) - kPi;
                            const double rr = std::hypot(m.fromX - m.cx, m.fromY - m.cy);
                            points.insert(points.begin(), {m.cx + rr * std::cos(a + b / 2), m.cy + rr * std::sin(a + b / 2)});
                        }
                        for (const auto& [x, y] : points) {
                            EXPECT_GT(off(x, y), keep - 2 * digit) << x << " " << y;
                            steps.push_back(std::remainder(std::atan2(y - oy, x - ox) - std::atan2(py - oy, px - ox), 2 * kPi));
                            px = x;
                            py = y;
                        }
                    }
                    double round = 0;
                    for (double step : steps) round += step;
                    EXPECT_NEAR(std::fabs(round), 2 * kPi, 1e-6);
                    for (double step : steps) EXPECT_GT(round > 0 ? step : -step, -1e-9);
                }
    EXPECT_EQ(cases, 72);
}

TEST_F(MillOperations, LineMillingPasses)
{
    StartJob();
    r.Run("add line 0 0 50 0\nadd line 0 20 40 20\nadd line 40 20 40 40\nadd line 40 40 0 40\nadd line 0 40 0 20\nfit");
    EXPECT_EQ(r.Run("start 0x0a06\ntype 1\nmillinfo EditZStep=3 ok\ntype 5\npick 0 25 1"),
              "prompt: 工具番号を入力して下さい。\nprompt: 加工深さを入力してください。\n"
              "millinfo: ok 5 0 -5 0 3\nprompt: 線加工要素を選択して下さい。\n"
              "prompt: 線加工要素を選択して下さい。\n");
    EXPECT_EQ(From(Block(0), "Z5.0"),
              (Lines{"Z5.0", "G01Z-3.0F150", "G01X50.0Y0.0F300", "G00Z100.0", "X0.0Y0.0", "Z5.0", "G01Z-5.0F150",
                     "G01X50.0Y0.0F300", "G00Z100.0", "M05"}));
    EXPECT_EQ(CamState().CamPositionX, 50);
    EXPECT_EQ(CamState().CamPositionY, 0);
    // A closed chain is cut round again in place.
    r.Run("pick 1 20 21");
    EXPECT_EQ(From(Block(1), "Z5.0"),
              (Lines{"Z5.0", "G01Z-3.0F150", "G01X40.0Y20.0F300", "X40.0Y40.0", "X0.0Y40.0", "X0.0Y20.0",
                     "G01Z-5.0F150", "G01X40.0Y20.0F300", "X40.0Y40.0", "X0.0Y40.0", "X0.0Y20.0", "G00Z100.0",
                     "M05"}));
    EXPECT_EQ(CamState().CamPositionX, 0);
    EXPECT_EQ(CamState().CamPositionY, 20);
}

TEST_F(MillOperations, CompensatedApproaches)
{
    StartJob([](MillPostRecord& p) { p.ContROut = 1; });
    r.Run(std::string(kMillSquare) + "add circle 200 0 20\nfit");
    EXPECT_EQ(r.Run("start 0x0a04\ntype 1\nmillinfo ok\ntype 5"),
              "prompt: 工具番号を入力して下さい\nprompt: 加工深さを入力してください\nmillinfo: ok 5 0 -5 0 0\n"
              "prompt: 輪郭補正付き加工要素を選択して下さい\n");
    const std::string taken = "prompt: 開始点を入力して下さい\nprompt: 輪郭補正付き加工要素を選択して下さい\n";
    const std::string refused =
        "prompt: 開始点を入力して下さい\nwarning: アプローチ位置 が 近すぎます。\nprompt: 輪郭補正付き加工要素を選択して下さい\n";
    // 6 from S: the 30-degree arc of radius 4.5 is no larger than the tool, and straight in would
    // leave a cusp at S; the first arcs the control takes onto the edge are of radius 20 and 60 degrees.
    EXPECT_EQ(r.Run("pick 0 50 0\nrclick 50 6"), taken);
    EXPECT_EQ(From(Block(0), "G01Z"),
              (Lines{"G01Z-5.0F150", "G41G01X32.679Y30.0D 1F300", "G03X50.0Y0.0I17.321J-10.0", "G01X100.0Y0.0",
                     "X100.0Y100.0", "X0.0Y100.0", "X0.0Y0.0", "X50.0Y0.0", "G03X67.321Y30.0I0.0J20.0",
                     "G40G01X50.0Y6.0F300", "G00Z100.0", "M05"}));
    // 20 from S: the lead-in arc of radius 15, the lead-out and G40G01 back with the feed.
    EXPECT_EQ(r.Run("pick 0 50 0\nrclick 50 20"), taken);
    const Lines arcs = From(Block(1), "G41");
    ASSERT_EQ(arcs.size(), 11u);
    EXPECT_EQ(arcs[1], "G03X50.0Y0.0I7.5J12.99");
    EXPECT_EQ(arcs[7], "G03X57.5Y2.01I0.0J15.0");
    EXPECT_EQ(arcs[8], "G40G01X50.0Y20.0F300");
    // 5 from S is refused, 5.01 taken; 20 from the picked line but 4 from another is refused.
    EXPECT_EQ(r.Run("pick 0 50 0\nrclick 50 5"), refused);
    EXPECT_EQ(r.Run("pick 0 50 0\nrclick 50 5.01"), taken);
    EXPECT_EQ(r.Run("pick 0 96 0\nrclick 96 20"), refused);
    EXPECT_EQ(Operations(), 3);
    // A circle from outside: S on the line to A, clockwise when cutting to the left, in three arcs,
    // on and off by arcs.
    EXPECT_EQ(r.Run("pick 4 220 0\nrclick 226 0"), taken);
    EXPECT_EQ(From(Block(3), "G41"),
              (Lines{"G41G01X250.0Y17.321D 1F300", "G03X220.0Y0.0I-10.0J-17.321", "G02X190.0Y-17.321I-20.0J0.0",
                     "X190.0Y17.321I10.0J17.321", "X220.0Y0.0I10.0J-17.321", "G03X250.0Y-17.321I20.0J0.0",
                     "G40G01X226.0Y0.0F300", "G00Z100.0", "M05"}));
}

// Inside a circle, an approach point less than the tool's diameter from the wall leaves no lead
// arc onto the nearest point of the circle that the control takes; across the circle there is
// room, and the tool comes onto the wall there. Where the circle's radius and A's distance from its
// centre come to no more than the tool's diameter, no lead arc fits anywhere: refused.
TEST_F(MillOperations, ACompensatedCircleFromInsideIsEnteredAcrossWhereTheNearSideHasNoRoom)
{
    StartJob([](MillPostRecord& p) { p.ContROut = 1; });
    r.Run("add circle 300 0 10\nadd circle 400 0 9\nadd circle 500 0 10\nfit\n"
          "start 0x0a04\ntype 1\nmillinfo ok\ntype 5");
    const std::string refused = "warning: アプローチ位置 が 近すぎます。\n";
    const double none = std::nan("");
    struct Case {
        const char* picks;
        double sx, sy; // where the lead meets the wall; refused when NaN
    } cases[] = {
        {"pick 0 310 0\nrclick 297 0", 310, 0},      // 7 from (290, 0), 13 from (310, 0)
        {"pick 2 510 0\nrclick 500 -1.5", 500, 10},  // 8.5 from (500, -10), 11.5 from (500, 10)
        {"pick 1 409 0\nrclick 400 0", none, 0},     // 9 + 0 < 2 x 5
        {"pick 1 409 0\nrclick 400.9 0", none, 0},   // 9 + 0.9 < 10
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picks);
        const int before = Operations();
        const std::string t = r.Run(c.picks);
        const bool taken = !std::isnan(c.sx);
        EXPECT_EQ(t.find(refused) == std::string::npos, taken) << t;
        ASSERT_EQ(Operations(), before + (taken ? 1 : 0));
        if (!taken) continue;
        // The compensation line, the lead arc onto S, the circle from S round to S in three arcs.
        const Lines block = From(Block(before), "G41");
        ASSERT_GE(block.size(), 5u);
        char s[40];
        std::snprintf(s, sizeof s, "X%.1fY%.1f", c.sx, c.sy);
        EXPECT_NE(block[1].find(s), std::string::npos) << block[1];
        EXPECT_NE(block[4].find(s), std::string::npos) << block[4];
    }
}

// An approach point whose foot lies a hair from a corner: the piece between would print a hair
// long, its direction as printed far from the edge's, which the control takes for a corner and
// sets the tool off along (or cannot get round). The lead meets the edge 0.05 from the corner (30
// of the last digit with two digits), tangent to it, and the outline is written whole from there.
TEST_F(MillOperations, AFootAHairFromACornerMeetsTheEdgeFartherOn)
{
    StartJob();
    for (const auto& [ax, sx] : {std::pair{99.9995, 99.95}, {99.995, 99.95}, {99.98, 99.95}, {0.004, 0.05}, {99.9, 99.9}})
        ExpectLeadMeetsBottomEdge(ax, sx);
}

TEST_F(MillOperations, AFootAHairFromACornerMeetsTheEdgeThirtyDigitsOnWithTwoDigits)
{
    StartJob([](MillPostRecord& p) { p.FloatRound = 2; });
    for (const auto& [ax, sx] : {std::pair{99.99, 99.7}, {0.1, 0.3}, {99.5, 99.5}}) ExpectLeadMeetsBottomEdge(ax, sx);
}

// The cut direction puts the approach point on the left of the travel (or the right), and G41 the
// tool there (G42 on the right): the side switches that would put the tool on the part's side of
// the outline are refused, for closed outlines, circles and open chains alike.
TEST_F(MillOperations, CompensationNumbersAndSides)
{
    StartJob();
    r.Run(std::string(kMillSquare) + "add circle 200 0 20\nadd line 0 150 60 150\nfit");
    r.Run("start 0x0a04\ntype 1\nmillinfo EditD=3 ok\ntype 5\npick 0 50 0\nrclick 50 20");
    EXPECT_EQ(From(Block(0), "G41")[0], "G41G01X42.5Y2.01D 3F300");
    EXPECT_EQ(From(Block(0), "G40")[0], "G40X50.0Y20.0");
    r.Run("press MillG42\npress MillToRight\nstart 0x0a04\ntype 1\nmillinfo EditD=12 ok\ntype 5\npick 0 50 0\nrclick 50 20");
    EXPECT_EQ(From(Block(1), "G42")[0], "G42G01X57.5Y2.01D12F300");
    const std::string refused = "warning: 工具が干渉します。\n";
    for (const char* sides : {"press MillG42\npress MillToLeft\n", "press MillG41\npress MillToRight\n"}) {
        SCOPED_TRACE(sides);
        r.Run(std::string(sides) + "start 0x0a04\ntype 1\nmillinfo ok\ntype 5");
        EXPECT_NE(r.Run("pick 0 50 0\nrclick 50 20").find(refused), std::string::npos); // outside
        EXPECT_NE(r.Run("pick 0 50 0\nrclick 50 50").find(refused), std::string::npos); // inside
        EXPECT_NE(r.Run("pick 4 220 0\nrclick 250 0").find(refused), std::string::npos);
        r.Run("start 0x0a05\ntype 1\nmillinfo ok\ntype 5");
        EXPECT_NE(r.Run("pick 5 30 150\nrclick -10 160").find(refused), std::string::npos);
    }
    EXPECT_EQ(Operations(), 2);
}

TEST_F(MillOperations, CompensatedOpenChains)
{
    StartJob();
    r.Run(std::string(kMillSquare) + "add line 0 150 60 150\nfit");
    EXPECT_EQ(r.Run("start 0x0a05\ntype 1\nmillinfo ok\ntype 5\npick 4 30 150\nrclick -10 160"),
              "prompt: 工具番号を入力して下さい\nprompt: 加工深さを入力してください\nmillinfo: ok 5 0 -5 0 0\n"
              "prompt: 開輪郭補正付き加工要素を選択して下さい\nprompt: 開始点を入力して下さい\n"
              "prompt: 開輪郭補正付き加工要素を選択して下さい\n");
    EXPECT_EQ(From(Block(0), "G90"), (Lines{"G90G00X-10.0Y160.0", "G43Z100.0H01", "S2000", "M03", "Z5.0",
                                            "G01Z-5.0F150", "G41G01X0.0Y150.0D 1F300", "G01X60.0Y150.0F300",
                                            "G00Z100.0", "G40X-10.0Y160.0", "M05"}));
    EXPECT_EQ(CamState().CamPositionX, -10);
    // A closed outline is refused; an approach 3 from the chain start too.
    EXPECT_EQ(r.Run("pick 0 50 0\nrclick 50 20"), "prompt: 開始点を入力して下さい\nwarning: 輪郭が閉じています。\n"
                                                 "prompt: 開輪郭補正付き加工要素を選択して下さい\n");
    EXPECT_EQ(r.Run("pick 4 30 150\nrclick 0 153"), "prompt: 開始点を入力して下さい\n"
                                                    "warning: アプローチ位置 が 近すぎます。\n"
                                                    "prompt: 開輪郭補正付き加工要素を選択して下さい\n");
    EXPECT_EQ(Operations(), 1);
}

// A first element shorter than the tool radius, entered square to it or from a little behind: the
// entry sets the tool aside of its own way, and the control takes it back along that way to the
// first element's set-off, which such an element may not hold (the tool would stand past its end).
// The element is left uncut and the tool comes onto the chain at its end, clear of it; where no
// straight entry reaches the chain clear of it (the chain turning away under the approach point),
// the job is refused.
TEST_F(MillOperations, AFirstElementUnderTheToolRadius)
{
    StartJob();
    // The first element from (0, 0) to h, the next one from there to e, approached from a; each
    // case 500 along from the last.
    struct Case {
        double hx, hy, ex, ey, ax, ay;
        const char* entry; // the compensation line, or null when refused
    } cases[] = {
        {0.02, 0, 60, 0.5, 0.01, 10, "G41G01X0.02Y0.0D 1F300"},             // square, barely turning in
        {0.00145, -0.017917, 0.658582, -29.571348, 8.074837, 16.998492, "G41G01X500.001Y-0.018D 1F300"},
        {0.02, 0, 0.02, -50, 0.01, 10, nullptr},                           // the chain turns away below A
    };
    int done = 0;
    for (const Case& c : cases) {
        const double x = 500.0 * static_cast<double>(&c - cases);
        SCOPED_TRACE(x);
        const int slot = r.W().EntityCount;
        char words[400];
        std::snprintf(words, sizeof words,
                      "add line %.6f 0 %.6f %.6f\nadd line %.6f %.6f %.6f %.6f\nfit\n"
                      "start 0x0a05\ntype 1\nmillinfo ok\ntype 5\npick %d %.6f %.6f\nrclick %.6f %.6f",
                      x, x + c.hx, c.hy, x + c.hx, c.hy, x + c.ex, c.ey, slot, x + c.hx / 2, c.hy / 2, x + c.ax, c.ay);
        const std::string t = r.Run(words);
        if (!c.entry) {
            EXPECT_NE(t.find("warning: アプローチ位置 が 近すぎます。"), std::string::npos) << t;
            continue;
        }
        EXPECT_EQ(t.find("warning"), std::string::npos) << t;
        ASSERT_EQ(Operations(), ++done);
        EXPECT_EQ(From(Block(done - 1), "G41")[0], c.entry);
    }
}

// A first element a hair long (shorter than a record the outline keeps) at the start of a chain,
// the approach point beside it and behind the element after it, the tool on the right. Coming onto
// the element after the hair, the tool would cut into its start; coming onto the hair, whose
// corner with the way in is concave, the control sets the tool beside the hair clear of the chain.
// The cases come from drawn parts measured by a control's run of the program; the last one has the
// approach point on the extension of the element after the hair, where no straight way in keeps
// the tool clear.
TEST_F(MillOperations, AHairAtTheChainStart)
{
    StartJob();
    struct Case {
        const char* drawing; // the chain, the hair first
        double px, py;       // on the hair
        double ax, ay;
        const char* entry;   // the compensation line, or null when refused
    } cases[] = {
        {"add line 2.70117536502 0.79408284254 2.701947207861 0.795927905853\n"
         "add arc 4.780278707052 15.209998914132 14.563135131292 2.509988934859 4.569188240166\n"
         "add arc -13.800689831996 20.938220198694 7.406201378933 0.397995933923 1.855298971249\n"
         "add line -15.879463349671 28.046702422595 -39.947576797139 21.008328367614\n",
         2.701561, 0.795005, 19.166257750532, -7.702062484157494, "G42G01X2.701Y0.794D 1F300"},
        {"add line 500 0 500.002 0\nadd line 500.002 0 500.002 50\n", 500.001, 0, 500.002, -12, nullptr},
    };
    int done = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.drawing);
        const int slot = r.W().EntityCount;
        char words[300];
        std::snprintf(words, sizeof words,
                      "fit\npress MillToRight\npress MillG42\nstart 0x0a05\ntype 1\nmillinfo ok\ntype 5\n"
                      "pick %d %.6f %.6f\nrclick %.6f %.6f", slot, c.px, c.py, c.ax, c.ay);
        const std::string t = r.Run(std::string(c.drawing) + words);
        if (!c.entry) {
            EXPECT_NE(t.find("warning: アプローチ位置 が 近すぎます。"), std::string::npos) << t;
            continue;
        }
        EXPECT_EQ(t.find("warning"), std::string::npos) << t;
        ASSERT_EQ(Operations(), ++done);
        EXPECT_EQ(From(Block(done - 1), "G42")[0], c.entry);
    }
}

TEST_F(MillOperations, FreePath)
{
    StartJob();
    EXPECT_EQ(r.Run("start 0x0a09\ntype 1\nmillinfo ok\ntype 5"),
              "prompt: 工具番号を入力して下さい。\nprompt: 加工深さを入力してください。\n"
              "millinfo: ok 5 0 -5 0 2\nprompt: 加工座標[1]を入力 して下さい。\n");
    EXPECT_EQ(r.Run("key End\nkey Backspace"), "beep\nbeep\n");
    EXPECT_EQ(r.Run("rclick 10 10\nrclick 10.005 10\nkey End"),
              "prompt: 加工座標[2]を入力して下さい。\nbeep\nprompt: 工具番号を入力して下さい。\n");
    EXPECT_EQ(From(Block(0), "G90"),
              (Lines{"G90G00X10.0Y10.0", "G43Z100.0H01", "S2000", "M03", "Z5.0", "G01Z-2.0F150", "G00Z100.0",
                     "X10.0Y10.0", "Z5.0", "G01Z-4.0F150", "G00Z100.0", "X10.0Y10.0", "Z5.0", "G01Z-5.0F150",
                     "G00Z100.0", "M05"}));
    r.Run("type 1\nmillinfo EditZStep=5 ok\ntype 5\nrclick 0 0\nrclick 20 0\nrclick 20 20");
    EXPECT_EQ(r.Run("key Backspace\nkey Backspace"),
              "prompt: 加工座標[3]を入力して下さい。\nprompt: 加工座標[2]を入力して下さい。\n");
    r.Run("rclick 0 -20\nrclick 20 -20\nkey End");
    EXPECT_EQ(From(Block(1), "G01Z"), (Lines{"G01Z-5.0F150", "X0.0Y-20.0F300", "X20.0Y-20.0", "G00Z100.0", "M05"}));
    EXPECT_EQ(CamState().CamPositionX, 20);
    EXPECT_EQ(CamState().CamPositionY, -20);
}

TEST_F(MillOperations, FreePathHoldsTwoThousandPoints)
{
    StartJob();
    r.Run("start 0x0a09\ntype 1\nmillinfo ok\ntype 5");
    std::string points;
    for (int i = 0; i < MaxInputPoints; ++i) points += "rclick " + std::to_string(i) + " 0\n";
    r.Run(points);
    EXPECT_EQ(r.Run("rclick 5000 0"), "beep\n");
    EXPECT_EQ(r.W().InputPointCount, MaxInputPoints);
}

TEST_F(MillOperations, FreePathPreviewOnTheScreen)
{
    StartJob();
    r.Run("view 0 0 1\nstart 0x0a09\ntype 1\nmillinfo ok\ntype 5\nrclick 0 0\nrclick 20 0\nrclick 20 20");
    auto* image = dynamic_cast<ImageCanvas*>(r.W().canvas);
    ASSERT_NE(image, nullptr);
    const ScreenPoint side = WorldToScreen(r.W(), 10, 5); // on the P1-P2 sweep's upper side line
    ASSERT_TRUE(side.x > 0 && side.x < 800 && side.y > 0 && side.y < 600);
    EXPECT_EQ(image->Pixel(static_cast<int>(side.x), static_cast<int>(side.y)), Colour::Magenta);
    r.Run("key Backspace\nkey Backspace\nrclick 0 -20\nrclick 20 -20");
    EXPECT_EQ(image->Pixel(static_cast<int>(side.x), static_cast<int>(side.y)), BackgroundColour());
    EXPECT_EQ(r.W().InputPointCount, 3);
    EXPECT_EQ(r.W().InputPointList.x[1], 0);
    EXPECT_EQ(r.W().InputPointList.y[1], -20);
}

TEST_F(MillOperations, WalksThatFailOrBranch)
{
    StartJob();
    for (int i = 0; i < 10000; ++i) AddLine(r.W(), true, i, 0, i + 1, 0);
    r.Run("fit\nstart 0x0a06\ntype 1\nmillinfo ok\ntype 5");
    EXPECT_EQ(r.Run("pick 0 0.5 1"), "warning: 輪郭構成要素が多すぎます。\nprompt: 線加工要素を選択して下さい。\n");
    r.Run("start 0x0a05\ntype 1\nmillinfo ok\ntype 5");
    EXPECT_EQ(r.Run("pick 0 0.5 0\nrclick 0.5 10"), "prompt: 開始点を入力して下さい\n"
                                                   "warning: 輪郭構成要素が多すぎます。\n"
                                                   "prompt: 開輪郭補正付き加工要素を選択して下さい\n");
    EXPECT_EQ(Operations(), 0);
    EXPECT_TRUE(Block(0).empty());
    // Esc at a branch starts line milling again.
    r.Run("add line 10000 0 10000 10\nadd line 10000 0 10010 0\nfit\nstart 0x0a06\ntype 1\nmillinfo ok\ntype 5");
    EXPECT_EQ(r.Run("pick 9999 9999.5 1"), "prompt: 進行要素を選択して下さい <中止=ESC>\n");
    EXPECT_EQ(r.Run("key Esc"), "prompt: 工具番号を入力して下さい。\n");
    EXPECT_EQ(Operations(), 0);
}

TEST_F(MillOperations, TracksOfTheOperations)
{
    StartJob([](MillPostRecord& p) { p.ContROut = 1; });
    r.Run(std::string(kMillSquare) + "add line 0 150 60 150\nadd line 200 0 250 0\nfit");
    r.Run("start 0x0a04\ntype 1\nmillinfo ok\ntype 5\npick 0 50 0\nrclick 50 20\npick 0 50 0\nrclick 50 6");
    r.Run("start 0x0a05\ntype 1\nmillinfo ok\ntype 5\npick 4 30 150\nrclick -10 160");
    r.Run("start 0x0a06\ntype 1\nmillinfo EditZStep=3 ok\ntype 5\npick 5 220 1");
    r.Run("start 0x0a09\ntype 1\nmillinfo EditZStep=5 ok\ntype 5\nrclick 0 0\nrclick 20 0\nkey End");
    r.Run("press MillExitBtn\nfile " + (ProgramFolder(Folder::Nc) / "T.NC").string());
    std::vector<std::vector<std::pair<int, std::uint32_t>>> ops(5);
    for (const TrackRecord& t : ReadTrackFile()) {
        ASSERT_LT(t.operation, 5);
        ops[static_cast<std::size_t>(t.operation)].emplace_back(t.kind, t.colour);
    }
    constexpr std::uint32_t m = 0xFF00FF, b = 0xFF0000, y = 0x00FFFF, g = 0x008000;
    using T = std::vector<std::pair<int, std::uint32_t>>;
    const T path{{1, m}, {100, b}, {1, m}, {100, b}, {1, m}, {100, b}, {1, m}, {100, b}, {1, m}, {100, b}};
    auto with = [](T a, const T& middle, const T& end) {
        a.insert(a.end(), middle.begin(), middle.end());
        a.insert(a.end(), end.begin(), end.end());
        return a;
    };
    // Lead-in arc: the yellow compensation line, the arc and a tool circle; out by the mirrored arc.
    EXPECT_EQ(ops[0], with({{0, m}, {100, b}, {1, y}, {3, m}, {100, b}}, path, {{3, m}, {1, m}, {100, b}}));
    // Close to the outline: a larger arc in and out, drawn the same way.
    EXPECT_EQ(ops[1], ops[0]);
    EXPECT_EQ(ops[2], (T{{0, m}, {100, b}, {1, y}, {100, b}, {1, m}, {100, b}, {1, g}}));
    // Line milling: the tool circle at the start, the first return once, the last pass drawn.
    EXPECT_EQ(ops[3], (T{{0, m}, {20, b}, {0, m}, {1, m}, {100, b}}));
    EXPECT_EQ(ops[4], (T{{0, m}, {1, m}, {101, m}}));
}

} // namespace
