// The wire-cut operations driven through the window's routing in a replayed session: closed
// contours, circles, single elements, automatic holes, coreless pockets and open contours, read
// back from the job's temporary NC file, its state and the contour list.
#include "cam/CompensatedToolPath.h"
#include "drafting/RecordGeometry.h"
#include "drafting/ContourList.h"
#include "engine/NeighbourServices.h"
#include "model/AddEntity.h"
#include "model/EntityStore.h"
#include "model/Geometry.h"
#include "model/StringTable.h"
#include "cam/CamOperations.h"
#include "platform/base/ProgramFolders.h"
#include "platform/base/Sjis.h"
#include "tests/support/ReplayFixture.h"
#include "WireCutTestSupport.h"
#include "cam/ApproachPoints.h"
#include "wirecut/ClosedContourOperation.h"
#include "wirecut/CorelessOperation.h"
#include "wirecut/CutPostFile.h"
#include "wirecut/CutPostRecord.h"
#include "wirecut/WireClearance.h"
#include "wirecut/WireLeftInWork.h"
#include "cam/NcTempFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <span>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Lines = std::vector<std::string>;

// The main program's temporary lines, without their keys.
Lines NcLines(NcProgram program = NcProgram::Main)
{
    Lines lines;
    std::istringstream in(ReadNcTemp(program).value_or(""));
    for (std::string line; std::getline(in, line);) lines.push_back(line.size() >= 3 ? line.substr(3) : line);
    return lines;
}

// The lines from the first one equal to `from`, count of them.
Lines LinesFrom(const Lines& lines, const std::string& from, std::size_t count)
{
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i] == from) return Lines(lines.begin() + static_cast<long>(i),
                                           lines.begin() + static_cast<long>(std::min(lines.size(), i + count)));
    return {};
}

bool Has(const std::string& transcript, const std::string& line)
{
    return ("\n" + transcript).find("\n" + line + "\n") != std::string::npos;
}

// A session with a started job (origin (0, 0)) on the drawing.
struct Job {
    ReplayFixture r;
    std::string started;
    explicit Job(const std::string& drawing, const std::function<void(CutPostRecord&)>& change = {},
                 const std::string& view = "view 50 25 1", const std::string& origin = "0 0")
    {
        WriteTestCutPost(change);
        started = r.Run(view + "\n" + drawing + "cutopen T.CUT 1\npress CutGoBtn\nrclick " + origin + "\n");
    }
    std::string Run(const std::string& script) { return r.Run(script); }
    std::string Cam() { return r.Run("camstate"); }
};

constexpr const char* kRectangle = "add line 0 0 100 0\nadd line 100 0 100 50\nadd line 100 50 0 50\n"
                                   "add line 0 50 0 0\n";

TEST(WireOperations, ClosedRectangleWithAndWithoutTheStopPiece)
{
    struct Case {
        bool esc, retCancel;
        Lines tail;
        std::string cam;
    } cases[] = {
        {false, false, {"X49.0Y0.0", "X50.0Y0.0", "G40G01X50.0Y10.0", ""}, "cam 1 1 0 50 10 300 0\n"},
        {true, false, {"X49.0Y0.0", "G00G40X50.0Y10.0", ""}, "cam 1 1 0 50 10 299 0\n"},
        // (the wire stays at the stop piece's start; its compensation ends there, so that the next
        // operation can switch it on again)
        {true, true, {"X49.0Y0.0", "G40", ""}, "cam 1 1 0 49 0 299 0\n"},
    };
    for (const Case& c : cases) {
        Job job(kRectangle, [&](CutPostRecord& p) {
            p.ParmEsc = c.esc;
            p.ParmRetCancel = c.retCancel;
            StoreSlotText(p.ParmD[0][0], "M60");
        });
        job.Run("pick 0 50 0\nrclick 50 10");
        EXPECT_EQ(job.Run("contour"), "contour 6 2 0\n1 0 -1 50 0 100 0 0\n1 1 -1 100 0 100 50 0\n"
                                      "1 2 -1 100 50 0 50 0\n1 3 -1 0 50 0 0 0\n1 0 -1 0 0 49 0 0\n"
                                      "1 0 -1 49 0 50 0 0\n")
            << c.esc;
        const Lines nc = NcLines();
        EXPECT_EQ(LinesFrom(nc, "G90G00X50.0Y10.0", 4),
                  (Lines{"G90G00X50.0Y10.0", "G41G01X50.0Y0.0", "G01X100.0Y0.0", "X100.0Y50.0"}));
        Lines tail = c.tail;
        tail.insert(tail.begin() + 1, "M60"); // block D before the last piece
        EXPECT_EQ(Lines(nc.end() - static_cast<long>(tail.size()), nc.end()), tail) << c.esc << c.retCancel;
        EXPECT_EQ(job.Cam(), c.cam);
    }
}

TEST(WireOperations, ClosedContourStopPieceAndArcEntries)
{
    { // the stop length reaches past the element's start: one piece, the over-cut after it
        Job job(kRectangle, [](CutPostRecord& p) { p.ParmOverCut = 0.5; });
        job.Run("pick 0 0.5 0\nrclick 0.5 10");
        const std::string contour = job.Run("contour");
        EXPECT_NE(contour.find("contour 5 2 0\n1 0 -1 0.5 0 100 0 0\n"), std::string::npos) << contour;
        EXPECT_NE(contour.find("\n1 0 -1 0 0 1 0 0\n"), std::string::npos) << contour;
    }
    const std::string arcDrawing =
        "add arc 0 0 10 0 3.141592653589793\nadd line -10 0 -10 -10\nadd line -10 -10 10 -10\nadd line 10 -10 10 0\n";
    for (const bool substitute : {false, true}) {
        Job job(arcDrawing, [](CutPostRecord& p) { p.ParmOverCut = 0.5; });
        job.Run(std::string("pick 0 0 10\nrclick 0 ") + (substitute ? "-5" : "0"));
        const std::string contour = job.Run("contour");
        std::istringstream in(contour);
        std::string head, first;
        std::getline(in, head);
        std::getline(in, first);
        EXPECT_EQ(head, "contour 6 2 0");
        EXPECT_EQ(first.substr(0, 13), "3 0 -1 0 0 10") << first;
        const ContourListRecord& list = ContourList();
        EXPECT_NEAR(list.ContourElements[0].g4, kPi / 2, 1e-12);
        EXPECT_NEAR(list.ContourElements[4].g5, kPi / 2 - 0.1, 1e-12);
        EXPECT_NEAR(list.ContourElements[5].g4, kPi / 2 - 0.1, 1e-12);
        EXPECT_NEAR(list.ContourElements[5].g5, kPi / 2 + 0.05, 1e-12);
        const Lines nc = NcLines();
        EXPECT_EQ(LinesFrom(nc, "G41G01X0.0Y10.0", 1).size(), 1u);
        EXPECT_EQ(LinesFrom(nc, substitute ? "G90G00X0.0Y-5.0" : "G90G00X0.0Y0.0", 1).size(), 1u);
    }
}

// The over-cut ends with the picked element: on the punch (0, 0)-(100, 50) entered 0.2 from its
// corner it stops at the corner instead of running on into the air, and round a 1,000-line die it
// stops at the end of its short line instead of running into the next one.
TEST(WireOperations, OverCutEndsWithThePickedElement)
{
    Job punch(kRectangle, [](CutPostRecord& p) { p.ParmOverCut = 0.5; });
    EXPECT_EQ(punch.Run("pick 0 0.2 0\nrclick 0.2 -10").find("warning"), std::string::npos);
    const Lines nc = NcLines();
    ASSERT_GE(nc.size(), 3u);
    EXPECT_EQ(nc.at(nc.size() - 3), "X0.0Y0.0");
    EXPECT_NEAR(TotalCutLength(), 300.2, 1e-9);

    std::string circle;
    for (int i = 0; i < 1000; ++i) {
        const double a = kTwoPi * i / 1000, b = kTwoPi * (i + 1) / 1000;
        circle += "add line " + std::to_string(50 * std::cos(a)) + " " + std::to_string(50 * std::sin(a)) + " " +
                  std::to_string(50 * std::cos(b)) + " " + std::to_string(50 * std::sin(b)) + "\n";
    }
    Job die(circle, [](CutPostRecord& p) { p.ParmOverCut = 0.3; }, "view 0 0 1");
    const std::string t = die.Run("redraw\npick 0 50 0.157\nrclick 25 0.0785");
    EXPECT_EQ(t.find("warning"), std::string::npos) << t;
    const ContourListRecord& list = ContourList();
    const ContourRecord& over = list.ContourElements[static_cast<std::size_t>(list.ContourCount - 1)];
    EXPECT_NEAR(PointDistance(over.g3, over.g4, 50 * std::cos(kTwoPi / 1000), 50 * std::sin(kTwoPi / 1000)), 0,
                1e-5);
}

// An over-cut that the wire cannot run whole is cut as far as it fits, never blamed on the approach
// point: the die (0, 0)-(100, 50) entered 0.5 before its corner (100, 0) from 2 inside runs its
// over-cut of 1.0 up to where the wire, 0.15 inside, meets the side wall (0.35, to the last digit);
// an over-cut of 0.2 runs whole, and so does the punch's towards its corner, which ends there.
TEST(WireOperations, OverCutCutAsFarAsItFits)
{
    const struct Case {
        const char* steps;
        double overCut, endX;
    } cases[] = {
        {"pick 0 99.5 0\nrclick 99.5 2", 1.0, 99.85},
        {"pick 0 99.5 0\nrclick 99.5 2", 0.2, 99.7},
        {"pick 0 0.5 0\nrclick 0.5 -2", 1.0, 0.0},
    };
    for (const Case& c : cases) {
        Job job(kRectangle, [&](CutPostRecord& p) { p.ParmOverCut = c.overCut; });
        const std::string t = job.Run(c.steps);
        EXPECT_EQ(t.find("warning"), std::string::npos) << c.steps << c.overCut << "\n" << t;
        const ContourListRecord& list = ContourList();
        ASSERT_GT(list.ContourCount, 0);
        const ContourRecord& over = list.ContourElements[static_cast<std::size_t>(list.ContourCount - 1)];
        EXPECT_NEAR(over.g3, c.endX, 0.0011) << c.steps << " " << c.overCut;
        EXPECT_EQ(over.g4, 0.0);
    }
}

TEST(WireOperations, ClosedContourRefusals)
{
    Job job("add arc 0 0 10 0 3.141592653589793\nadd line 0 -20 10 -20\nadd circle 50 0 5\n"
            "add line 20 0 40 0\nadd line 40 0 40 20\nadd line 40 20 20 20\nadd line 20 20 20 0\nadd line 40 0 50 -5\n");
    struct Case {
        const char* steps;
        const char* message;
    } cases[] = {
        {"pick 0 0 10\nrclick 6 8", "warning: アプローチ点が円弧の円周上にあるので、変更して下さい。"},
        {"pick 1 5 -20\nrclick 20 -10", "warning: アプローチ点 を 変更して下さい。"},
        {"pick 2 55 0\nrclick 55 0", "warning: アプローチ点 を 変更して下さい。"},
    };
    for (const Case& c : cases) {
        const std::string t = job.Run(c.steps);
        EXPECT_TRUE(Has(t, c.message)) << t;
        EXPECT_EQ(job.r.W().CommandStep, 2) << c.steps;
        job.Run("start 0x0900");
    }
    // A branch at (40, 0): Esc there restarts without a warning.
    const std::string esc = job.Run("pick 3 30 0\nrclick 30 10\nkey Esc");
    EXPECT_EQ(job.r.W().CommandStep, 1) << esc;
    EXPECT_FALSE(Has(esc, "warning: 輪郭が切れています。")) << esc;
    EXPECT_EQ(job.Cam(), "cam 1 0 1 0 0 0 -\n");
}

// The wire's straight ways in and out of the die (0, 0)-(100, 50) and whether it fits the hole or
// circle picked: a refused cut writes nothing and the command begins again; an approach point too
// close to a picked circle is asked for again.
TEST(WireOperations, WireWaysAndFitsAreChecked)
{
    const struct Case {
        const char* name;
        std::string drawing, steps;
        std::function<void(CutPostRecord&)> post;
        const char* warning; // null: cut
        int step;
    } cases[] = {
        {"0.1 off the wall", kRectangle, "pick 0 50 0\nrclick 50 0.1", {}, "アプローチ位置 が 近すぎます。", 1},
        {"0.2 off the wall", kRectangle, "pick 0 50 0\nrclick 50 0.2", {}, nullptr, 1},
        {"0.1 off, no compensation", kRectangle, "pick 0 50 0\nrclick 50 0.1", [](CutPostRecord& p) { p.ParmOfset = 0; },
         nullptr, 1},
        {"cut to the right: the wire outside the die", kRectangle, "press CutToRight\npick 0 50 0\nrclick 50 10", {},
         "アプローチ位置 が 近すぎます。", 1},
        {"cut to the right with G42", kRectangle, "press CutToRight\npress CutG42\npick 0 50 0\nrclick 50 10", {}, nullptr,
         1},
        // The stop piece reaches the corner (0, 0): the wire waits there beside the left wall, in
        // the bottom one, before the way back or the cut-off program.
        {"entry 0.5 from a corner", kRectangle, "pick 0 0.5 0\nrclick 0.5 10", {}, nullptr, 1},
        {"entry 0.5 from a corner, stop piece uncut", kRectangle, "pick 0 0.5 0\nrclick 0.5 10",
         [](CutPostRecord& p) { p.ParmEsc = 1; }, "アプローチ位置 が 近すぎます。", 1},
        {"entry 0.5 from a corner, cut-off program", kRectangle, "pick 0 0.5 0\nrclick 0.5 10",
         [](CutPostRecord& p) { p.ParmDivOut = 1; }, "アプローチ位置 が 近すぎます。", 1},
        // (a fillet smaller than the wire in a corner is left out, the sides written meeting; a bay
        // smaller than the wire in the middle of a side is not)
        {"die fillet r0.1", "add line 0.1 0 9.9 0\nadd arc 9.9 0.1 0.1 -1.5707963267948966 0\nadd line 10 0.1 10 10\n"
         "add line 10 10 0 10\nadd line 0 10 0.1 0\n", "pick 0 5 0\nrclick 5 5", {}, nullptr, 1},
        {"die bay r0.1", "add line 0 0 4.9 0\nadd arc 5 0 0.1 3.141592653589793 6.283185307179586\nadd line 5.1 0 10 0\n"
         "add line 10 0 10 10\nadd line 10 10 0 10\nadd line 0 10 0 0\n", "pick 0 2 0\nrclick 2 5", {},
         "工具半径より小さい円弧があります。", 1},
        {"circle 0.1 off its wall", "add circle 0 0 5\n", "pick 0 5 0\nrclick 4.9 0", {}, "アプローチ位置 が 近すぎます。", 2},
        {"punch circle 0.16 off, no over-cut", "add circle 0 0 1\n", "pick 0 1 0\nrclick 1.16 0", {}, nullptr, 1},
        // (the way back from the over-cut's end would cross the circle: the over-cut is cut shorter)
        {"punch circle 0.16 off, the way back from the over-cut's end", "add circle 0 0 1\n",
         "pick 0 1 0\nrclick 1.16 0", [](CutPostRecord& p) { p.ParmOverCut = 0.3; }, nullptr, 1},
        {"circle r0.1 from its centre", "add circle 0 0 0.1\n", "pick 0 0.1 0\nrclick 0 0", {},
         "工具半径より小さい円弧があります。", 1},
        {"circle r0.1 from outside: the stop piece goes round", "add circle 0 0 0.1\n", "pick 0 0.1 0\nrclick 2 0", {},
         "工具が干渉します。", 1},
        {"circle r0.1, no compensation, no stop piece", "add circle 0 0 0.1\n", "pick 0 0.1 0\nrclick 0 0",
         [](CutPostRecord& p) {
             p.ParmOfset = 0;
             p.ParmStopLength = 0;
         },
         nullptr, 1},
        // An arc lead-in from the centre has the radius r / 2 and its straight way in is a chord of
        // it: the wire, 0.15 inside both, turns from the one onto the other only while
        // r / 2 >= 0.3 / (1 + cos 75 degrees) = 0.238; below that the hole is entered straight.
        {"arc lead-in into a hole of r0.47 from its centre", "add circle 0 0 0.47\n", "pick 0 0.47 0\nrclick 0 0",
         [](CutPostRecord& p) { p.ParmArcIn = 1; }, nullptr, 1},
        {"arc lead-in into a hole of r0.49 from its centre", "add circle 0 0 0.49\n", "pick 0 0.49 0\nrclick 0 0",
         [](CutPostRecord& p) { p.ParmArcIn = 1; }, nullptr, 1},
        {"automatic holes with arc lead-ins, one of r0.45", "add circle 0 0 5\nadd circle 20 0 0.45\n",
         "press CutHoleBtn\nkey y",
         [](CutPostRecord& p) {
             p.ParmArcIn = 1;
             p.ParmAutoMaxDia = 10;
         },
         nullptr, 1},
        {"automatic holes, one of r0.1", "add circle 0 0 5\nadd circle 20 0 0.1\n", "press CutHoleBtn\nkey y",
         [](CutPostRecord& p) { p.ParmAutoMaxDia = 10; }, "工具半径より小さい円弧があります。", 1},
        // The straight way in runs along a radius; moved the wire's 0.15 aside it meets the wire's
        // circle, 0.15 inside the hole, only where the hole's radius exceeds 0.3 (by two digits),
        // from wherever inside it starts.
        {"hole of r0.29 from its centre", "add circle 0 0 0.29\n", "pick 0 0.29 0\nrclick 0 0", {}, "工具が干渉します。", 1},
        {"hole of r0.29 from beside its centre", "add circle 0 0 0.29\n", "pick 0 0.29 0\nrclick -0.1 0.05", {},
         "工具が干渉します。", 1},
        {"hole of r0.3 from its centre", "add circle 0 0 0.3\n", "pick 0 0.3 0\nrclick 0 0", {}, "工具が干渉します。", 1},
        {"hole of r0.31 from its centre", "add circle 0 0 0.31\n", "pick 0 0.31 0\nrclick 0 0", {}, nullptr, 1},
        {"punch circle r0.2 from outside", "add circle 0 0 0.2\n", "pick 0 0.2 0\nrclick 2 0",
         [](CutPostRecord& p) { p.ParmStopLength = 0.2; }, nullptr, 1},
        {"automatic holes, one of r0.25", "add circle 0 0 5\nadd circle 20 0 0.25\n", "press CutHoleBtn\nkey y",
         [](CutPostRecord& p) { p.ParmAutoMaxDia = 10; }, "工具が干渉します。", 1},
    };
    for (const Case& c : cases) {
        Job job(c.drawing, c.post, "view 0 0 1");
        const std::string t = job.Run(c.steps);
        if (c.warning) {
            EXPECT_TRUE(Has(t, std::string("warning: ") + c.warning)) << c.name << "\n" << t;
            EXPECT_TRUE(NcLines().empty()) << c.name;
        } else {
            EXPECT_EQ(t.find("warning"), std::string::npos) << c.name << "\n" << t;
            EXPECT_FALSE(NcLines().empty()) << c.name;
        }
        EXPECT_EQ(job.r.W().CommandStep, c.step) << c.name;
    }
}

// The cut-off program of a stop piece shorter than the control sets the wire back along its first
// move (0.1 of the die (0, 0)-(100, 50) entered at (50, 0) from (50, 2)) comes in ahead of the
// entry point, on the line the main program has cut, far enough for its wire to begin where the
// main program's began (0.15 past the entry point), and runs back to the stop piece's start. A hole
// of r0.85 whose stop length of 5 leaves too little of it ahead of the entry point for that is
// refused with a message naming the stop length, and nothing is written.
TEST(WireOperations, CutOffProgramOfAShortStopPiece)
{
    Job die(kRectangle, [](CutPostRecord& p) {
        p.ParmDivOut = 1;
        p.ParmStopLength = 0.1;
        p.ParmOverCut = 0;
    });
    const std::string t = die.Run("pick 0 50 0\nrclick 50 2");
    EXPECT_EQ(t.find("warning"), std::string::npos) << t;
    const Lines cutOff = NcLines(NcProgram::CutOff);
    const auto in = std::find_if(cutOff.begin(), cutOff.end(), [](const std::string& l) { return l.starts_with("G42G01X"); });
    ASSERT_NE(in, cutOff.end());
    const double x = std::stod(in->substr(7));
    EXPECT_GT(x, 50.3) << *in;
    EXPECT_LT(x, 51) << *in;
    EXPECT_TRUE(in->ends_with("Y0.0")) << *in;
    EXPECT_EQ(Lines(in + 1, in + 3), (Lines{"G01X49.9Y0.0", "G40G01X50.0Y2.0"}));

    Job hole("add circle 0 0 0.85\n", [](CutPostRecord& p) {
        p.ParmDivOut = 1;
        p.ParmStopLength = 5;
        p.ParmOverCut = 0;
    });
    EXPECT_TRUE(Has(hole.Run("pick 0 0.85 0\nrclick 0 0"), "warning: 切り離し前停止距離 5 では切断用プログラムを作れません。"));
    EXPECT_TRUE(NcLines().empty());
    EXPECT_TRUE(NcLines(NcProgram::CutOff).empty());
    EXPECT_EQ(hole.r.W().CommandStep, 1);
}

TEST(WireOperations, BrokenContourIsRefused)
{
    Job job("add line 0 0 40 0\nadd line 40 0 40 20\nadd line 40 20 0 20\n");
    const std::string t = job.Run("pick 0 20 0\nrclick 20 5");
    EXPECT_TRUE(Has(t, "warning: 輪郭が切れています。")) << t;
    EXPECT_TRUE(NcLines().empty());
    EXPECT_EQ(job.Cam(), "cam 1 0 1 0 0 0 -\n");
}

// A bow-tie would be cut as a die on one lobe and a punch on the other, and an outline whose vertex
// (20, 0) lies on its own bottom edge as two dies touching there: the closed contour and the
// coreless operation refuse both, write nothing and go on. A 0.001 piece in an edge touches nothing.
TEST(WireOperations, OutlinesThatCrossThemselvesAreRefused)
{
    const std::string bowTie = "add line 0 0 40 30\nadd line 40 30 40 0\nadd line 40 0 0 30\nadd line 0 30 0 0\n";
    const std::string touching =
        "add line 0 0 40 0\nadd line 40 0 40 30\nadd line 40 30 20 0\nadd line 20 0 0 30\nadd line 0 30 0 0\n";
    for (const auto& [drawing, pick] : {std::pair{bowTie, "pick 1 40 15\nrclick 38 15"},
                                        std::pair{touching, "pick 1 40 15\nrclick 36 10"}}) {
        Job job(drawing, {}, "view 20 15 1");
        std::string t = job.Run(pick);
        EXPECT_TRUE(t.ends_with("warning: 輪郭が交差しています\nprompt: 輪郭加工要素を選択して下さい。\n")) << t;
        EXPECT_EQ(job.r.W().CommandStep, 1);
        t = job.Run(std::string("press CutCoreBtn\ntype 3\ntype 0.5\ntype 0.1\n") + pick);
        EXPECT_TRUE(t.ends_with("warning: 輪郭が交差しています\nprompt: コアレス加工要素を選択して下さい。\n")) << t;
        EXPECT_TRUE(NcLines().empty());
        EXPECT_EQ(job.Cam(), "cam 1 0 1 0 0 0 -\n");
    }
    // A 0.001 piece of the bottom edge: the three pieces are one line. A step 0.002 high stays as
    // drawn, the wire passing the corner before it as it passes any concave corner, and leaving from
    // the step's top along the line drawn from there: folding the step into either line would turn
    // that line off its course by 0.002. The right side in two pieces, split 0.1 above the corner:
    // one line, along which the wire stands 0.15 off.
    const struct {
        const char* drawing;
        Lines run; // lines of the program in a row
    } pieces[] = {
        {"add line 0 0 20 0\nadd line 20 0 20.001 0\nadd line 20.001 0 40 0\n", {"G41G01X10.0Y0.0", "G01X40.0Y0.0"}},
        {"add line 0 0 20 0\nadd line 20 0 20.001 0.002\nadd line 20.001 0.002 40 0\n", {"X20.001Y0.002", "X40.0Y0.0"}},
    };
    for (const auto& c : pieces) {
        Job piece(std::string(c.drawing) + "add line 40 0 40 30\nadd line 40 30 0 30\nadd line 0 30 0 0\n", {},
                  "view 20 15 1");
        const std::string t = piece.Run("pick 0 10 0\nrclick 10 10");
        EXPECT_EQ(t.find("warning"), std::string::npos) << t;
        EXPECT_EQ(LinesFrom(NcLines(), c.run.front(), c.run.size()), c.run) << c.drawing;
    }
    Job side("add line 0 0 40 0\nadd line 40 0.1 40 0\nadd line 40 30 40 0.1\nadd line 40 30 0 30\nadd line 0 30 0 0\n",
             {}, "view 20 15 1");
    const std::string t = side.Run("pick 0 10 0\nrclick 10 10");
    EXPECT_EQ(t.find("warning"), std::string::npos) << t;
    EXPECT_EQ(LinesFrom(NcLines(), "G41G01X10.0Y0.0", 3), (Lines{"G41G01X10.0Y0.0", "G01X40.0Y0.0", "X40.0Y30.0"}));
}

TEST(WireOperations, LeaderNotesOnTheContour)
{
    Job job(kRectangle);
    DrawingWindow& w = job.r.W();
    const struct {
        double x, y;
        const char* text;
    } notes[] = {{100, 25, "<M00"}, {50, 50, ">M01"}, {0, 25, "T1"}};
    for (const auto& n : notes) {
        EntityBody body;
        SetBodyFloat(body, 0, static_cast<float>(n.x + 10));
        SetBodyFloat(body, 4, static_cast<float>(n.y + 10));
        SetBodyFloat(body, 8, static_cast<float>(n.x));
        SetBodyFloat(body, 12, static_cast<float>(n.y));
        SetBodyInt32(body, 16, AddString(w, n.text));
        AddNote(w, KindLeaderNote, true, body);
    }
    job.Run("redraw\npick 0 50 0\nrclick 50 10");
    EXPECT_EQ(LinesFrom(NcLines(), "G01X100.0Y0.0", 6),
              (Lines{"G01X100.0Y0.0", "M00", "X100.0Y50.0", "X0.0Y50.0", "M01", "X0.0Y0.0T1"}));
}

TEST(WireOperations, ContourListFullWhenTheStopPieceIsSeparate)
{
    for (const double stop : {1.0, 0.0}) {
        Job job("", [&](CutPostRecord& p) { p.ParmStopLength = stop; });
        ContourListRecord& list = ContourList();
        list.ContourCount = ContourTraceLimit;
        for (int i = 0; i < ContourTraceLimit; ++i)
            list.ContourElements[static_cast<std::size_t>(i)] = {ContourLine, 0, -1, 10.0 * i, 0, 10.0 * i + 10, 0, 0};
        double fx = 0, fy = 0;
        const bool fits = PrepareClosedContour(job.r.W(), 5, 1, fx, fy, 0.3);
        EXPECT_EQ(fits, stop == 0.0);
        EXPECT_EQ(list.ContourCount, fits ? ContourCapacity : ContourTraceLimit);
        EXPECT_EQ(list.ContourElements[0].g1, fits ? 5.0 : 0.0);
    }
}

// A closed chain of 9999 lines traced by the command: with a separate stop piece the rebuilt
// contour would not fit into the list, without one it fills it.
TEST(WireOperations, LongestContourThroughTheCommand)
{
    for (const double stop : {1.0, 0.0}) {
        Job job("", [&](CutPostRecord& p) { p.ParmStopLength = stop; });
        DrawingWindow& w = job.r.W();
        AddLine(w, true, 0, 0, 100, 0);
        // The other three sides of the rectangle (0, 0)-(100, 50) in 9998 pieces, 2499 up each
        // side and 5000 along the top, so that the corners stay sharp; the pieces at the corners
        // 1 long, so that the wire can stand beside each piece. Every other joint lies 0.000005
        // out of the rectangle: the pieces are no pieces of one line, and the wire passes the
        // joints between within the last digits of its offset.
        const int pieces = ContourTraceLimit - 1;
        auto spread = [](int k, int n, double length) {
            return k == 0 ? 0.0 : k == n ? length : 1 + (length - 2) * (k - 1) / (n - 2);
        };
        auto along = [&](int i) -> std::pair<double, double> {
            const double out = i % 2 == 1 ? 0.000005 : 0;
            if (i <= 2499) return {100 + (i < 2499 ? out : 0), spread(i, 2499, 50)};
            if (i <= 7499) return {100 - spread(i - 2499, 5000, 100), 50 + (i < 7499 ? out : 0)};
            return {0 - out, 50 - spread(i - 7499, 2499, 50)};
        };
        for (int i = 0; i < pieces; ++i) {
            const auto [ax, ay] = along(i);
            const auto [bx, by] = along(i + 1);
            AddLine(w, true, ax, ay, bx, by);
        }
        const std::string t = job.Run("redraw\npick 0 50 0\nrclick 50 10");
        if (stop > 0) {
            EXPECT_TRUE(Has(t, "warning: 輪郭構成要素が多すぎます。")) << t;
            EXPECT_TRUE(NcLines().empty());
            EXPECT_EQ(CamState().OperationCount, 0);
        } else {
            EXPECT_EQ(t.find("warning"), std::string::npos) << t;
            EXPECT_EQ(ContourList().ContourCount, ContourCapacity);
            EXPECT_EQ(LinesFrom(NcLines(), "G41G01X50.0Y0.0", 2), (Lines{"G41G01X50.0Y0.0", "G01X100.0Y0.0"}));
            EXPECT_EQ(CamState().OperationCount, 1);
        }
        EXPECT_EQ(w.CommandStep, 1);
    }
}

TEST(WireOperations, CircleWithAnArcLeadIn)
{
    struct Case {
        bool esc, retCancel;
        Lines tail;
        double camX, camY;
    } cases[] = {
        {false, false, {"X4.975Y0.499I-4.9J0.993", "G40G01X2.0Y0.0", ""}, 2, 0},
        {false, true, {"X4.975Y0.499I-4.9J0.993", "G40", ""}, 4.975, 0.499},
        {true, true, {"X4.9Y-0.993I3.053J3.959", "G40", ""}, 4.900, -0.993},
    };
    for (const Case& c : cases) {
        Job job("add circle 0 0 5\n", [&](CutPostRecord& p) {
            p.ParmArcIn = 1;
            p.ParmROut = 1;
            p.ParmOverCut = 0.5;
            p.ParmEsc = c.esc;
            p.ParmRetCancel = c.retCancel;
        }, "view 0 0 1");
        job.Run("pick 0 5 0\nrclick 2 0");
        const Lines nc = NcLines();
        // The circle in three pieces: as one arc whose ends lie 1 mm apart, the control would start it
        // where the set-off lead-in arc meets it.
        EXPECT_EQ(LinesFrom(nc, "G41G01X4.799Y-0.75", 5),
                  (Lines{"G41G01X4.799Y-0.75", "G03X5.0Y0.0R1.5", "G03X-2.206Y4.487I-5.0J0.0",
                         "X-3.053Y-3.959I2.206J-4.487", "X4.9Y-0.993I3.053J3.959"}));
        EXPECT_EQ(Lines(nc.end() - static_cast<long>(c.tail.size()), nc.end()), c.tail);
        EXPECT_NEAR(CamState().CamPositionX, c.camX, 5e-4);
        EXPECT_NEAR(CamState().CamPositionY, c.camY, 5e-4);
        if (!c.esc) {
            EXPECT_NEAR(TotalCutLength(), 10 * kPi + 6, 1e-9);
        }
    }
    Job outside("add circle 0 0 5\n", {}, "view 0 0 1");
    outside.Run("pick 0 5 0\nrclick 8 0");
    EXPECT_EQ(LinesFrom(NcLines(), "G41G01X5.0Y0.0", 2),
              (Lines{"G41G01X5.0Y0.0", "G02X-2.206Y-4.487I-5.0J0.0"}));
}

// The moves of a compensated program as the control reads its numbers (the machining origin at
// (0, 0)): from the positioning, the line that switches the compensation on, lines and arcs (I and
// J from the start, or an R word's centre on the side its G word and sign give; the radius to the
// end, the control spiralling from a start off it) to `back`, where G40 ends it. `left` tells G41.
struct ReadProgram {
    WorldPoint from{}, back{};
    std::vector<ContourRecord> moves;
    bool left = false;
};

ReadProgram ReadCompensatedProgram(const Lines& lines)
{
    ReadProgram read;
    WorldPoint at{};
    int motion = 0;
    for (const std::string& line : lines) {
        const auto word = [&](char letter, double& value) {
            const std::size_t k = line.find(letter);
            if (k == std::string::npos) return false;
            value = std::stod(line.substr(k + 1));
            return true;
        };
        double g = 0, x = at.x, y = at.y, i = 0, j = 0, r = 0;
        if (!word('X', x) && !word('Y', y)) continue;
        word('Y', y);
        for (std::size_t k = line.find('G'); k != std::string::npos; k = line.find('G', k + 1)) {
            g = std::stod(line.substr(k + 1));
            if (g <= 3) motion = static_cast<int>(g);
            if (g == 41 || g == 42) read.left = g == 41;
        }
        const WorldPoint to{x, y};
        if (line.find("G40") != std::string::npos) {
            read.back = to;
            break;
        }
        if (motion == 0) {
            read.from = to;
        } else if (motion == 1) {
            read.moves.push_back(LineRecord(at.x, at.y, to.x, to.y));
        } else {
            WorldPoint c{at.x + (word('I', i) ? i : 0), at.y + (word('J', j) ? j : 0)};
            if (word('R', r)) {
                const double dx = to.x - at.x, dy = to.y - at.y, chord = std::hypot(dx, dy);
                const double h = (motion == 3) == (r > 0) ? 1 : -1;
                const double rise = h * std::sqrt(std::max(0.0, r * r - chord * chord / 4)) / chord;
                c = {(at.x + to.x) / 2 - rise * dy, (at.y + to.y) / 2 + rise * dx};
            }
            read.moves.push_back(ArcRecord(c.x, c.y, std::hypot(to.x - c.x, to.y - c.y), at.x, at.y, to.x, to.y,
                                           motion == 3));
        }
        at = to;
    }
    return read;
}

// The control's run of a compensated program as printed, with the wire's offset: it runs to the
// end, and the wire keeps the offset, less three of the post's last digit, from the outline.
void ExpectWireKeepsItsOffset(const Lines& lines, std::span<const ContourRecord> outline, double digit)
{
    const ReadProgram read = ReadCompensatedProgram(lines);
    ASSERT_FALSE(read.moves.empty()) << "nothing cut";
    const ControlRun run = ControlToolPath(read.from, read.moves, read.left, kWireClearance, read.back);
    EXPECT_EQ(run.fault, ControlFault::None) << "stops at move " << run.faultMove;
    std::vector<ContourRecord> cut;
    for (std::size_t i = 0; i < run.path.size(); ++i)
        if (run.moveOf[i] >= 1 && run.moveOf[i] < static_cast<int>(read.moves.size())) cut.push_back(run.path[i]);
    EXPECT_GE(RecordsDistance(cut, outline), kWireClearance - 3 * digit);
}

// A die about 3 mm across, far from the origin, whose arcs of r 0.56 (round which the wire turns)
// and r 0.21 (in which it turns) meet nearly tangent, turning either way: the wire's circles, 0.71
// and 0.06 about centres 0.7731 apart, meet with 0.002 to spare. Printed to 0.01 the control reads
// each centre up to 0.005 off along x and y and the small radius from printed numbers: placed so
// that the rounding leaves its circles apart (the machining origin 0.006, 0.004 off), the control
// stops there and the wire interferes, wherever it goes in. Placed as drawn, and printed to 0.001,
// they meet: the die is cut, and the control's run of the program keeps the wire's offset from the
// die within three of the last digit.
TEST(WireOperations, JointsAsTheControlReadsThePrintedNumbers)
{
    const std::string die =
        "add line -1606.7890855513672 -293.8278900169174 -1606.4873217252577 -293.43549144595113\n"
        "add line -1606.4178972931497 -292.9140764516153 -1604.6214527449642 -292.6964214441653\n"
        "add line -1605.7714205008172 -294.72980885507945 -1604.211655778735 -294.3384459644083\n"
        "add arc -1607.0590374957433 -293.09404035867317 0.6659187392056116 12.027983563785819 12.840022312266436\n"
        "add arc -1603.8698993274143 -293.33312009556346 0.5612245743915517 2.4266050457520456 4.515215797151502\n"
        "add line -1604.211655778735 -294.3384459644083 -1603.9798421395403 -293.88347053025285\n"
        "add arc -1606.1911886762675 -294.1783551650827 0.6930414802392296 2.6114093992748177 5.363021506842879\n"
        "add arc -1604.4764913393788 -292.85387937308275 0.2140252519874757 -0.5468741293774055 2.314896145134803\n"
        "fit\n";
    const struct Case {
        int digits;
        const char* origin;
        bool cut;
    } cases[] = {{2, "-0.006 -0.004", false}, {2, "0 0", true}, {3, "0 0", true}};
    for (const Case& c : cases) {
        Job job(die, [&](CutPostRecord& p) { p.ParmFloatRound = static_cast<std::uint8_t>(c.digits); }, "view 0 0 1",
                c.origin);
        const std::string t = job.Run("press CutToRight\npress CutG42\npick 1 -1605.519675019057 -292.8052489478903\n"
                                      "rclick -1605.4348722144564 -293.5051801729085");
        EXPECT_EQ(Has(t, "warning: 工具が干渉します。"), !c.cut) << c.digits << c.origin << "\n" << t;
        if (!c.cut) {
            EXPECT_TRUE(NcLines().empty()) << c.digits << c.origin;
            continue;
        }
        const std::vector<ContourRecord> outline(ContourList().ContourElements.begin(),
                                                 ContourList().ContourElements.begin() + ContourList().ContourCount);
        SCOPED_TRACE(c.digits);
        ExpectWireKeepsItsOffset(NcLines(), outline, c.digits == 2 ? 0.01 : 0.001);
    }
}

// A punch far from the origin: a parallelogram 5 on a side whose obtuse corner is rounded by
// r 0.0509 turning 0.3599 rad, the wire round it. Printed to three decimals, an R word puts so short
// an arc's centre, as the control finds it from the printed ends, so far off that the wire's offset
// at the arc's end turns past the next line's and the control stops there; the arc is written as the
// wire beside it needs. The punch is cut, closed from its opposite side or open along the rounded
// corner, with R words and with I and J, and the control's run of the program as printed keeps the
// wire's offset from the drawn elements within three of the last digit.
TEST(WireOperations, SmallRoundedCornersAsTheControlReadsThem)
{
    const double r = 0.0509, bend = 0.3599, heading = 1.88485, side = 5;
    const WorldPoint corner{55.6475, -769.1257}, d0{std::cos(heading), std::sin(heading)},
        d1{std::cos(heading + bend), std::sin(heading + bend)};
    const double t = r * std::tan(bend / 2);
    const auto at = [&](WorldPoint p, WorldPoint d, double k) { return WorldPoint{p.x + k * d.x, p.y + k * d.y}; };
    const WorldPoint t0 = at(corner, d0, -t), t1 = at(corner, d1, t), p0 = at(corner, d0, -side),
                     p2 = at(corner, d1, side), p3 = at(p2, d0, -side);
    const WorldPoint centre{t0.x - r * d0.y, t0.y + r * d0.x};
    const ContourRecord drawn[] = {LineRecord(p0.x, p0.y, t0.x, t0.y),
                                   ArcRecord(centre.x, centre.y, r, t0.x, t0.y, t1.x, t1.y, true),
                                   LineRecord(t1.x, t1.y, p2.x, p2.y), LineRecord(p2.x, p2.y, p3.x, p3.y),
                                   LineRecord(p3.x, p3.y, p0.x, p0.y)};
    const auto line = [](WorldPoint a, WorldPoint b) {
        char text[160];
        std::snprintf(text, sizeof text, "add line %.10f %.10f %.10f %.10f\n", a.x, a.y, b.x, b.y);
        return std::string(text);
    };
    char arc[160];
    std::snprintf(arc, sizeof arc, "add arc %.10f %.10f %.10f %.10f %.10f\n", centre.x, centre.y, r,
                  heading - kPi / 2, heading + bend - kPi / 2);
    const std::string corners = line(p0, t0) + arc + line(t1, p2);
    const WorldPoint middle{(p2.x + p3.x) / 2, (p2.y + p3.y) / 2}, out{-d0.y, d0.x}; // off the side P2-P3
    const WorldPoint inOpen = at(p0, {d0.y, -d0.x}, 2), outOpen = at(p2, {d1.y, -d1.x}, 2);
    char pick[160];
    std::snprintf(pick, sizeof pick, "pick 3 %.10f %.10f\nrclick %.10f %.10f", middle.x, middle.y,
                  middle.x + 2 * out.x, middle.y + 2 * out.y);
    char pickOpen[80];
    std::snprintf(pickOpen, sizeof pickOpen, "press CutOpenBtn\npick 0 %.10f %.10f", (3 * inOpen.x + p0.x) / 4,
                  (3 * inOpen.y + p0.y) / 4);
    const struct Case {
        bool open, radiusWords;
        std::string drawing, script;
        std::span<const ContourRecord> outline;
    } cases[] = {
        {false, true, corners + line(p2, p3) + line(p3, p0), pick, drawn},
        {false, false, corners + line(p2, p3) + line(p3, p0), pick, drawn},
        {true, true, line(inOpen, p0) + corners + line(p2, outOpen), std::string("press CutG42\n") + pickOpen,
         std::span(drawn, 3)},
        {true, false, line(inOpen, p0) + corners + line(p2, outOpen), std::string("press CutG42\n") + pickOpen,
         std::span(drawn, 3)},
    };
    for (const Case& c : cases) {
        Job job(c.drawing, [&](CutPostRecord& p) { p.ParmROut = c.radiusWords; }, "view 55 -769 1");
        const std::string transcript = job.Run(c.script);
        EXPECT_EQ(transcript.find("warning"), std::string::npos) << c.open << c.radiusWords << "\n" << transcript;
        SCOPED_TRACE(std::string(c.open ? "open" : "closed") + (c.radiusWords ? ", R words" : ", I and J"));
        ExpectWireKeepsItsOffset(NcLines(), c.outline, 0.001);
    }
}

TEST(WireOperations, SingleElements)
{
    Job job("add circle 0 0 5\nadd line 10 0 20 0\nadd arc 0 0 8 0 1.5707963267948966\n", {}, "view 0 0 1");
    job.Run("press CutSingleBtn\npick 0 1 0\npick 0 6 0\npick 1 19 0\npick 2 0 7\npick 2 7 0");
    EXPECT_EQ(NcLines(), (Lines{"G90G00X5.0Y0.0",  "G03I-5.0",         "",
                                "G90G00X5.0Y0.0", "G02I-5.0",      "",                 "G90G00X20.0Y0.0",
                                "G01X10.0Y0.0",   "",              "G90G00X0.0Y8.0",   "G02X8.0Y0.0I0.0J-8.0",
                                "",               "G90G00X8.0Y0.0", "G03X0.0Y8.0I-8.0J0.0", ""}));
    EXPECT_EQ(CamState().OperationCount, 5);
    EXPECT_NEAR(CamState().CamPositionX, 0, 1e-12);
    EXPECT_NEAR(CamState().CamPositionY, 8, 1e-12);
    EXPECT_NEAR(TotalCutLength(), 20 * kPi + 10 + 8 * kPi, 1e-9);
}

// 戻る動作をしない leaves the wire threaded on the outline: a program stop the post writes after the
// operation's last cut (block D on the ESC path, else E or F) lets another operation follow; without
// one the automatic holes refuse a run of two holes before writing anything, and the save refuses
// an operation after such a one.
TEST(WireOperations, AWireLeftOnTheOutlineIsFollowedOnlyAfterAPostStop)
{
    struct Case {
        bool esc;
        const char *stopD, *stopE;
        bool follows;
    } cases[] = {
        {true, "", "", false},  {true, "M00", "", true},  {true, "", "M00", false},
        {false, "", "", false}, {false, "", "M01", true}, {false, "M00", "", false},
    };
    for (const Case& c : cases) {
        const auto post = [&](CutPostRecord& p) {
            p.ParmEsc = c.esc;
            p.ParmRetCancel = 1;
            p.ParmAutoMaxDia = 10;
            StoreSlotText(p.ParmD[0][0], c.stopD);
            StoreSlotText(p.ParmE[0][0], c.stopE);
        };
        Job holes("add circle 0 0 3\nadd circle 20 0 3\n", post, "view 0 0 1");
        const std::string t = holes.Run("press CutHoleBtn\nkey y");
        EXPECT_EQ(Has(t, "warning: ワイヤーを切断しないまま次の加工位置へ移動します。"), !c.follows) << t;
        EXPECT_EQ(NcLines().empty(), !c.follows) << c.esc << c.stopD << c.stopE;
        Job two("add circle 0 0 3\nadd circle 20 0 3\n", post, "view 0 0 1");
        two.Run("pick 0 3 0\nrclick 0 0\npick 1 23 0\nrclick 20 0");
        EXPECT_EQ(CamState().OperationCount, 2);
        EXPECT_EQ(WireDraggedToLaterOperation(CamState()), !c.follows) << c.esc << c.stopD << c.stopE;
    }
}

// On the ESC path with 戻る動作をしない no way back is written: lines drawn across the straight way
// from the stop piece's start back to the approach point do not refuse the die; without
// 戻る動作をしない that way is taken (G00G40) and the die is refused.
TEST(WireOperations, NoWayBackIsHeldToTheLinesBesideIt)
{
    for (const bool retCancel : {true, false}) {
        Job job("add line 0 0 40 0\nadd line 40 0 40 20\nadd line 40 20 0 20\nadd line 0 20 0 0\n"
                "add line 19.2 2 19.7 2\nadd line 20.3 2 20.8 2\n",
                [&](CutPostRecord& p) {
                    p.ParmEsc = 1;
                    p.ParmRetCancel = retCancel;
                }, "view 0 0 1");
        const std::string t = job.Run("pick 0 20 0\nrclick 20 5");
        EXPECT_EQ(Has(t, "warning: アプローチ位置 が 近すぎます。"), !retCancel) << t;
        EXPECT_EQ(CamState().OperationCount, retCancel ? 1 : 0);
    }
}

// A circle whose stop length and over-cut together go round it once or more is cut, its over-cut
// ending short of the stop point.
TEST(WireOperations, AnOverCutPastTheStopPointIsCutShort)
{
    Job job("add circle 0 0 1\n", [](CutPostRecord& p) {
        p.ParmStopLength = 3;
        p.ParmOverCut = 5;
    }, "view 0 0 1");
    const std::string t = job.Run("pick 0 1 0\nrclick 0 0");
    EXPECT_EQ(t.find("warning"), std::string::npos) << t;
    EXPECT_EQ(CamState().OperationCount, 1);
}

TEST(WireOperations, AutomaticHoles)
{
    for (const double apDlt : {2.0, 3.0}) {
        Job job("add circle 0 0 5\n", [&](CutPostRecord& p) {
            p.ParmApDlt = apDlt;
            p.ParmStartAngl = 90;
            p.ParmAutoMaxDia = 10;
        }, "view 0 0 1");
        job.Run("press CutHoleBtn\nkey y");
        const Lines nc = NcLines();
        EXPECT_EQ(nc.at(0), apDlt == 2.0 ? "G90G00X0.0Y3.0" : "G90G00X0.0Y0.0");
        EXPECT_EQ(nc.at(1), "G41G01X0.0Y5.0");
    }
    Job job("add circle 20 0 5\nadd circle -20 0 5\nadd circle 0 3 5.001\nadd circle 300 0 2\n",
            [](CutPostRecord& p) { p.ParmAutoMaxDia = 10; }, "view 0 0 1");
    job.Run("press CutHoleBtn\nkey y");
    Lines positions;
    for (const std::string& l : NcLines())
        if (l.rfind("G90G00", 0) == 0) positions.push_back(l);
    EXPECT_EQ(positions, (Lines{"G90G00X20.0Y0.0", "G90G00X-20.0Y0.0"})); // slot order at equal distance
    EXPECT_EQ(job.Cam(), "cam 1 1 0 -20 0 " + std::string(job.Cam().substr(16)));
    EXPECT_EQ(CamState().OperationCount, 1);
    job.r.Session().User().answers.push_back("cancel");
    const std::string again = job.Run("key y");
    EXPECT_TRUE(Has(again, "message: 自動穴加工すでに実行済みです再度実行しますか？") || again.find("自動穴加工すでに実行済みです再度実行しますか？") != std::string::npos) << again;
    EXPECT_EQ(CamState().OperationCount, 1);

    Job none("add circle 0 0 6\n", [](CutPostRecord& p) { p.ParmAutoMaxDia = 10; }, "view 0 0 1");
    EXPECT_TRUE(Has(none.Run("press CutHoleBtn\nkey y"), "warning: 対象穴が検索できません。"));
}

// The automatic holes take at most 2000 circles; one more found beeps, and the 2000 are cut.
TEST(WireOperations, AutomaticHolesPastTheirLimitBeep)
{
    for (const int circles : {2000, 2001}) {
        std::string drawing;
        for (int i = 0; i < circles; ++i)
            drawing += "add circle " + std::to_string(i % 50 * 1.6 - 40) + " " + std::to_string(i / 50 * 1.6 - 33) +
                       " 0.35\n";
        Job job(drawing, [](CutPostRecord& p) { p.ParmAutoMaxDia = 10; }, "view 0 0 1");
        const std::string out = job.Run("press CutHoleBtn\nkey y");
        int cut = 0;
        for (const std::string& l : NcLines())
            if (l.rfind("G90G00", 0) == 0) ++cut;
        EXPECT_EQ(cut, 2000) << circles;
        EXPECT_EQ(Has(out, "beep"), circles > 2000) << out.substr(0, 400);
    }
}

TEST(WireOperations, CorelessValues)
{
    Job job("add circle 0 0 10\n", {}, "view 0 0 1");
    struct Case {
        const char* typed;
        const char* warning; // nullptr: accepted
    } cases[] = {
        {"0.1", "開始穴径がおかしい。"}, {"30", nullptr},  {"0.1", "ステップ量がおかしい。"}, {"1", nullptr},
        {"-0.01", "仕上げ代がおかしい。"}, {"1", nullptr},
    };
    job.Run("press CutCoreBtn");
    for (const Case& c : cases) {
        const std::string t = job.Run(std::string("type ") + c.typed);
        if (c.warning)
            EXPECT_TRUE(Has(t, std::string("warning: ") + c.warning)) << t;
        else
            EXPECT_EQ(t.find("warning"), std::string::npos) << t;
    }
    EXPECT_EQ(CamState().CorelessHoleDiameter, 30);
    EXPECT_EQ(CamState().CorelessStep, 1);
    EXPECT_EQ(CamState().CorelessFinish, 1);
    EXPECT_EQ(job.r.W().CommandStep, 4);
}

// The rings' radii and their G word from the temporary lines.
std::vector<std::pair<std::string, std::string>> Rings(const Lines& nc)
{
    std::vector<std::pair<std::string, std::string>> rings;
    for (std::size_t i = 0; i + 1 < nc.size(); ++i)
        if (nc[i + 1].rfind("G0", 0) == 0 && nc[i + 1].find('I') == 3)
            rings.emplace_back(nc[i + 1].substr(0, 3), nc[i]);
    return rings;
}

TEST(WireOperations, CorelessCircle)
{
    struct Case {
        double r;
        const char* start;
        std::size_t rings;
        const char* word;
        const char* first;
        const char* last;
        const char* warning;
        int count; // operation numbers used
    } cases[] = {
        {10, "0 0", 18, "G03", "G01X1.4Y0.0", "G01X9.9Y0.0", nullptr, 1},
        {10, "15 0", 8, "G02", "G01X13.7Y0.0", "G01X10.2Y0.0", nullptr, 1},
        {10, "9.5 0", 0, "", "", "", "アプローチ位置 が 近すぎます。", 1},
        {1.4, "0 0", 0, "", "", "", "加工円に対して開始穴径が大きすぎます。", 0},
    };
    for (const Case& c : cases) {
        Job job("add circle 0 0 " + std::to_string(c.r) + "\n", {}, "view 0 0 1");
        const std::string t = job.Run(std::string("press CutCoreBtn\ntype 3\ntype 0.5\ntype 0.1\npick 0 ") +
                                      std::to_string(c.r) + " 0\nrclick " + c.start);
        const auto rings = Rings(NcLines());
        ASSERT_EQ(rings.size(), c.rings) << c.start;
        if (c.rings) {
            EXPECT_EQ(rings.front().first, c.word);
            EXPECT_EQ(rings.front().second, c.first);
            EXPECT_EQ(rings.back().second, c.last);
        }
        if (c.warning) {
            EXPECT_TRUE(Has(t, std::string("warning: ") + c.warning)) << t;
        }
        EXPECT_EQ(CamState().OperationCount, c.count) << c.start;
        EXPECT_EQ(TotalCutLength(), 0);
    }
    Job tight("add circle 0 0 0.08\n", {}, "view 0 0 1");
    const std::string t = tight.Run("press CutCoreBtn\ntype 0.11\ntype 0.5\ntype 0.1\npick 0 0.08 0\nrclick 0 0");
    EXPECT_TRUE(Has(t, "warning: 工具が干渉します。")) << t;
    EXPECT_EQ(CamState().OperationCount, 1);
    // A start point on the circle is refused; the element is asked for again.
    const std::string on = tight.Run("pick 0 0.08 0\nrclick 0.08 0");
    EXPECT_TRUE(Has(on, "warning: アプローチ点 を 変更して下さい。")) << on;
    EXPECT_EQ(tight.r.W().CommandStep, 4);
    // An arc's centre is a start point for the wire, not for the milling tool.
    Job arc("add arc 0 0 10 0 3.141592653589793\n", {}, "view 0 0 1");
    EXPECT_EQ(IsValidApproachPoint(arc.r.W(), 0, 0, 0), 1);
    EXPECT_EQ(IsPointOnEntity(arc.r.W(), 0, 0, 0), 0);
    EXPECT_EQ(IsPointOnEntity(arc.r.W(), 0, 0, 5), 1);
}

// The loops of the coreless contour: the first point of each loop after P's positioning.
TEST(WireOperations, CorelessContour)
{
    for (const bool left : {true, false}) {
        Job job("add line 0 0 40 0\nadd line 40 0 40 20\nadd line 40 20 0 20\nadd line 0 20 0 0\n", {},
                "view 20 10 1");
        if (!left) job.Run("press CutToRight");
        job.Run("press CutCoreBtn\ntype 3\ntype 0.5\ntype 0.1\npick 0 20 0\nrclick 20 10");
        const Lines nc = NcLines();
        Lines starts;
        for (std::size_t i = 1; i < nc.size(); ++i)
            if (nc[i].rfind("G01", 0) == 0 && i + 1 < nc.size() &&
                nc[i + 1].rfind("X", 0) == 0)
                starts.push_back(nc[i]);
        // The passes 0.5 apart from 0.1 in go on past the start hole until the offset vanishes
        // (at 10): the last one within 0.075 of that, so that no strip inside it falls out.
        ASSERT_EQ(starts.size(), 21u) << testing::PrintToString(nc);
        EXPECT_EQ(starts.front(), "G01X20.0Y9.923");
        EXPECT_EQ(starts.at(1), "G01X20.0Y9.6");
        EXPECT_EQ(starts.back(), "G01X20.0Y0.1");
        EXPECT_EQ(nc.at(nc.size() - 2), "G01X20.0Y10.0");
        // The second line of the innermost loop: counter-clockwise with the cut to the left.
        const auto at = std::find(nc.begin(), nc.end(), "G01X20.0Y9.923");
        ASSERT_NE(at, nc.end());
        EXPECT_EQ(*(at + 1), left ? "X30.077Y9.923" : "X9.923Y9.923");
        const std::string bin = [] {
            std::ifstream in(CorelessPassFile(), std::ios::binary);
            return std::string(std::istreambuf_iterator<char>(in), {});
        }();
        ASSERT_EQ(bin.size() % ContourRecordSize, 0u);
        int previous = 1;
        for (std::size_t i = 0; i < bin.size(); i += ContourRecordSize) {
            const ContourRecord rec = DecodeContourRecord(reinterpret_cast<const std::uint8_t*>(bin.data() + i));
            EXPECT_TRUE(rec.entity == previous || rec.entity == previous + 1);
            previous = rec.entity;
        }
        EXPECT_EQ(previous, 21);
    }
    Job thin("add line 0 0 40 0\nadd line 40 0 40 2\nadd line 40 2 0 2\nadd line 0 2 0 0\n", {}, "view 20 10 1");
    thin.Run("press CutCoreBtn\ntype 3\ntype 0.5\ntype 0.1\npick 0 20 0\nrclick 20 1");
    const Lines thinNc = NcLines();
    EXPECT_EQ(LinesFrom(thinNc, "G01X20.0Y0.1", 2), (Lines{"G01X20.0Y0.1", "X39.9Y0.1"}));
    EXPECT_EQ(std::count(thinNc.begin(), thinNc.end(), "G01X20.0Y0.1"), 1);

    Job blocked("add line 0 0 40 0\nadd line 40 0 40 20\nadd line 40 20 0 20\nadd line 0 20 0 0\n", {},
                "view 20 10 1");
    fs::create_directories(CorelessPassFile());
    const std::string t = blocked.Run("press CutCoreBtn\ntype 3\ntype 0.5\ntype 0.1\npick 0 20 0\nrclick 20 10");
    EXPECT_TRUE(Has(t, "warning: ファイルが開けません。")) << t;
    EXPECT_TRUE(NcLines().empty());
    fs::remove(CorelessPassFile());
}

constexpr const char* kOpenChain = "add line 0 -10 0 0\nadd line 0 0 20 0\nadd line 20 0 20 10\nadd line 20 10 30 10\n";

TEST(WireOperations, OpenContour)
{
    Job job(kOpenChain, [](CutPostRecord& p) {
        StoreSlotText(p.ParmB[0][0], "B");
        StoreSlotText(p.ParmC[0][0], "C");
        StoreSlotText(p.ParmD[0][0], "D");
        StoreSlotText(p.ParmE[0][0], "E");
        StoreSlotText(p.ParmF[0][0], "F");
    }, "view 10 0 1");
    job.Run("press CutOpenBtn\npick 0 -1 -5");
    EXPECT_EQ(NcLines(), (Lines{"G90G00X0.0Y-10.0", "B", "G41G01X0.0Y0.0", "C", "X20.0Y0.0", "D",
                                "X20.0Y10.0", "E", "G40G01X30.0Y10.0", "F", ""}));
    EXPECT_EQ(job.Cam(), "cam 1 1 0 30 10 50 0\n");

    Job three("add line 0 -10 0 0\nadd line 0 0 20 0\nadd line 20 0 20 10\n", {}, "view 10 0 1");
    EXPECT_TRUE(Has(three.Run("press CutOpenBtn\npick 0 -1 -5"), "warning: 輪郭構成要素が少なすぎます。"));
    EXPECT_TRUE(Has(three.Run("pick 0 1 -5"), "warning: 輪郭構成要素が少なすぎます。"));

    Job closed(kRectangle, {}, "view 50 25 1");
    EXPECT_TRUE(Has(closed.Run("press CutOpenBtn\npick 0 50 -1"), "warning: 輪郭が閉じています。"));
    Job arc("add line 0 -10 0 0\nadd line 0 0 20 0\nadd line 20 0 20 10\nadd arc 30 10 10 1.5707963267948966 3.141592653589793\n", {}, "view 10 0 1");
    EXPECT_TRUE(Has(arc.Run("press CutOpenBtn\npick 0 -1 -5"), "warning: 輪郭が直線で終っていません。"));
    EXPECT_EQ(CamState().OperationCount, 0);

    // The wire runs on the left, above the chain (0, 0)-(20, 0): a slit 0.2 wide down into the
    // material is refused; a tab 0.2 wide up out of it is cut round.
    for (const bool up : {true, false}) {
        const std::string y = up ? "5" : "-5";
        Job slit("add line 0 -10 0 0\nadd line 0 0 10 0\nadd line 10 0 10 " + y + "\nadd line 10 " + y + " 10.2 " + y +
                     "\nadd line 10.2 " + y + " 10.2 0\nadd line 10.2 0 20 0\nadd line 20 0 20 -10\n",
                 {}, "view 10 0 1");
        const std::string t = slit.Run("press CutOpenBtn\npick 0 -1 -5");
        EXPECT_EQ(Has(t, "warning: 工具径より狭い箇所があります。"), !up) << t;
        EXPECT_EQ(CamState().OperationCount, up ? 1 : 0);
    }
}

TEST(WireOperations, OpenContourNotesAndEsc)
{
    Job job(kOpenChain, [](CutPostRecord& p) { p.ParmEsc = 1; StoreSlotText(p.ParmF[0][0], "F"); }, "view 10 0 1");
    DrawingWindow& w = job.r.W();
    EntityBody body;
    SetBodyFloat(body, 0, 40);
    SetBodyFloat(body, 4, 20);
    SetBodyFloat(body, 8, 25);
    SetBodyFloat(body, 12, 10);
    SetBodyInt32(body, 16, AddString(w, ">M00"));
    AddNote(w, KindLeaderNote, true, body);
    job.Run("redraw\npress CutOpenBtn\npick 0 -1 -5");
    const Lines nc = NcLines();
    EXPECT_EQ(Lines(nc.end() - 3, nc.end()), (Lines{"G40G01X30.0Y10.0", "M00", ""})); // no block F
    // A plain note on the lead-out is appended to it.
    Job appended(kOpenChain, {}, "view 10 0 1");
    body = {};
    SetBodyFloat(body, 0, 40);
    SetBodyFloat(body, 4, 20);
    SetBodyFloat(body, 8, 25);
    SetBodyFloat(body, 12, 10);
    SetBodyInt32(body, 16, AddString(appended.r.W(), "T1"));
    AddNote(appended.r.W(), KindLeaderNote, true, body);
    appended.Run("redraw\npress CutOpenBtn\npick 0 -1 -5");
    const Lines plain = NcLines();
    EXPECT_EQ(Lines(plain.end() - 2, plain.end()), (Lines{"X30.0Y10.0T1", ""}));
    // Esc at a branch after that walk ended open: nothing is written.
    job.Run("add line 0 0 -10 5\nredraw");
    const std::size_t before = NcLines().size();
    job.Run("pick 0 -1 -5\nkey Esc");
    EXPECT_EQ(NcLines().size(), before);
    EXPECT_EQ(w.CommandStep, 1);
}

TEST(WireOperations, IntegerOutput)
{
    Job job("add line 0 0 40 0\nadd line 40 0 40 20\nadd line 40 20 0 20\nadd line 0 20 0 0\n", [](CutPostRecord& p) {
        p.ParmFloat = 0;
        p.ParmG92 = 1;
        p.ParmOverCut = 0.5;
    }, "view 20 10 2", "10 10");
    job.Run("pick 0 20 0\nrclick 20 5");
    EXPECT_EQ(NcLines(), (Lines{"G92X0Y0", "G90G00X10000Y-5000", "G41G01X10000Y-10000", "G01X30000Y-10000",
                                "X30000Y10000", "X-10000Y10000", "X-10000Y-10000", "X9000Y-10000", "X10500Y-10000",
                                "G40G01X10000Y-5000", ""}));
}

} // namespace
