// Pocket milling: the buffer of outline and island records, the command's steps through the
// window's routing in a replayed job, the Z levels and the pass writer on built tool paths, and
// the failures of the path calculation.
#include "engine/NeighbourServices.h"
#include "kernel/curve/CurveBuild.h"
#include "kernel/curve/KernelList.h"
#include "kernel/curve/Tolerance.h"
#include "kernel/region/PathParams.h"
#include "kernel/region/RegionRecords.h"
#include "kernel/region/ToolPath.h"
#include "milling/MillBlocks.h"
#include "milling/MillDialogHost.h"
#include "milling/MillInfoChoice.h"
#include "milling/MillNcLines.h"
#include "milling/MillPostFile.h"
#include "milling/MillPostRecord.h"
#include "milling/PocketCommand.h"
#include "milling/PocketElements.h"
#include "milling/PocketPaths.h"
#include "milling/ToolTable.h"
#include "model/Geometry.h"
#include "platform/base/ProgramFolders.h"
#include "tests/milling/MillTestSupport.h"
#include "tests/support/LargeArcOutline.h"
#include "tests/support/ReplayFixture.h"
#include "cam/NcTempFiles.h"
#include "cam/TrackFile.h"
#include "cam/TrackRecord.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <new>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// POST/MILTEST.MIL: tool 1 EMR-6 (S 2000, F 300, XY step 3, Z step 2, ZOver 50), tool 2 EMF-10,
// tool 3 of 0.05 mm, tool 256 EMR-6; start code "%", tool start "M06", tool end "M05"; InitZ 100,
// ApHight 5, allowance 0.5; decimal point with three digits; then the test's changes.
void WritePost(const std::function<void(MillPostRecord&)>& change)
{
    MillPostRecord p = BaseTestPost("SS410");
    StoreSlotText(p.ParmC[0], "M06");
    StoreSlotText(p.ParmD[0], "M05");
    p.StndThick = 0.5;
    auto tool = [&](int n, int type, double dia, int s, int f, double xy, double z) {
        ToolRecord& t = p.Tools[static_cast<std::size_t>(n - 1)];
        t.ToolType = static_cast<std::uint8_t>(type);
        t.Dia = dia;
        t.L1 = 50;
        t.TCode = t.HCode = t.DCode = static_cast<std::int16_t>(n);
        t.S.fill(static_cast<std::uint16_t>(s));
        t.F.fill(static_cast<std::uint16_t>(f));
        t.XYStep = xy;
        t.ZStep = z;
        t.ZOver = 50;
    };
    tool(1, 8, 6, 2000, 300, 3, 2);
    tool(2, 9, 10, 1500, 200, 5, 4);
    tool(3, 8, 0.05, 1000, 100, 0.02, 0.02);
    tool(256, 8, 6, 2000, 300, 3, 2);
    if (change) change(p);
    ASSERT_TRUE(WriteMillPostFile((ProgramFolder(Folder::Post) / "MILTEST.MIL").string(), p));
}

constexpr const char* kPocketDrawing = "add line 0 0 60 0\nadd line 60 0 60 40\nadd line 60 40 0 40\n"
                                       "add line 0 40 0 0\nadd circle 30 20 6\n";

// A replayed job (origin (0, 0)) on the drawing; the parameter dialog is confirmed with the edits
// of `edits` (set before each showing).
struct PocketJob {
    ReplayFixture r;
    std::vector<std::pair<InfoEdit MillInfoChoice::*, std::string>> edits;
    explicit PocketJob(const std::string& drawing = kPocketDrawing,
                       const std::function<void(MillPostRecord&)>& change = {})
    {
        WritePost(change);
        r.Run("view 30 20 2\n" + drawing + "millopen MILTEST.MIL 1 20\npress MillGoBtn\nrclick 0 0");
        MillDialogs().RunMillInfo = [this] {
            MillInfoChoice& d = TheMillInfo();
            for (const auto& [edit, text] : edits) (d.*edit).text = text;
            return d.OkBtnClick();
        };
    }
    std::string Run(const std::string& script) { return r.Run(script); }
    std::vector<TrackRecord> Tracks()
    {
        RedrawTracks(r.W()); // hands the written records to the file
        return ReadTrackFile();
    }
    // The temporary file's lines after the key.
    Lines Temp()
    {
        Lines lines;
        std::istringstream in(ReadNcTemp(NcProgram::Main).value_or(""));
        for (std::string line; std::getline(in, line);) lines.push_back(line.substr(8));
        return lines;
    }
};

bool Has(const std::string& transcript, const std::string& line)
{
    return ("\n" + transcript).find("\n" + line + "\n") != std::string::npos;
}

// ---- the buffer ----

TEST(PocketElements, CircleHalvesDuplicatesAndTheLimit)
{
    ThePocketElements() = PocketElementList{};
    ASSERT_TRUE(AppendPocketCircle(30, 20, 6));
    const PocketElementList& list = ThePocketElements();
    ASSERT_EQ(list.PocketElementCount, 2);
    EXPECT_EQ(list.PocketElements[0], (ContourRecord{3, -1, -1, 30, 20, 6, 0, kPi}));
    EXPECT_EQ(list.PocketElements[1], (ContourRecord{3, -1, -1, 30, 20, 6, kPi, 2 * kPi}));
    EXPECT_FALSE(HasDuplicatePocketElements());
    ASSERT_TRUE(AppendPocketCircle(30, 20, 6));
    EXPECT_TRUE(HasDuplicatePocketElements());

    struct Case {
        ContourRecord a, b;
        bool duplicate;
    } cases[] = {
        {{1, 0, -1, 0, 0, 10, 0, 0}, {1, 1, -1, 0, 0, 10, 0, 0}, true},
        {{1, 0, -1, 0, 0, 10, 0, 0}, {1, 1, -1, 10, 0, 0, 0, 0}, false}, // A to B and B to A
        {{2, 0, -1, 0, 0, 5, 0, 1}, {3, 1, -1, 0, 0, 5, 0, 1}, true},    // one arc either way round
        {{2, 0, -1, 0, 0, 5, 0, 1}, {2, 1, -1, 0, 0, 5, 0, 1.5}, false},
        {{1, 0, -1, 0, 0, 5, 0, 1}, {3, 1, -1, 0, 0, 5, 0, 1}, false},   // a line is never an arc
    };
    for (const Case& c : cases) {
        ThePocketElements() = PocketElementList{};
        AppendPocketElement(c.a);
        AppendPocketElement(c.b);
        EXPECT_EQ(HasDuplicatePocketElements(), c.duplicate) << int(c.a.kind) << int(c.b.kind);
    }

    ThePocketElements() = PocketElementList{};
    for (int i = 0; i < kPocketLimit - 1; ++i) ASSERT_TRUE(AppendPocketElement({1, -1, -1, 1.0 * i, 0, i + 1.0, 0, 0}));
    EXPECT_EQ(list.PocketElementCount, 1998);
    EXPECT_FALSE(AppendPocketElement({1, -1, -1, 0, 1, 1, 1, 0})); // the 1999th
    EXPECT_EQ(list.PocketElementCount, 0);
    for (int i = 0; i < kPocketLimit - 2; ++i) AppendPocketElement({1, -1, -1, 1.0 * i, 0, i + 1.0, 0, 0});
    EXPECT_FALSE(AppendPocketCircle(0, 0, 1)); // its second half is the 1999th
    EXPECT_EQ(list.PocketElementCount, 0);
}

// ---- the command ----

TEST(PocketCommand, ToolAndDepthChecks)
{
    PocketJob job;
    std::string t = job.Run("start 0x0a07\ntype 0\ntype 0.5\ntype 257");
    EXPECT_EQ(t, "prompt: 工具番号を入力して下さい\nwarning: 工具番号がおかしい\nwarning: 工具番号がおかしい\n"
                 "warning: 工具番号がおかしい\n");
    t = job.Run("type 3");
    EXPECT_EQ(t, "warning: 工具径登録値がおかしい\n");
    t = job.Run("type 256.9");
    EXPECT_EQ(t, "prompt: 加工深さを入力してください\n");
    EXPECT_EQ(CamState().CurrentToolIndex, 255);
    EXPECT_EQ(CamState().ToolDiameter, 6);
    t = job.Run("type -1\ntype 300");
    EXPECT_EQ(t, "warning: 深さの値がおかしい\nwarning: 深さの値がおかしい\n");
    MillDialogs().RunMillInfo = [] { return false; }; // Cancel: the command begins again
    EXPECT_EQ(job.Run("type 4"), "prompt: 工具番号を入力して下さい\n");
    EXPECT_EQ(job.r.W().CommandStep, 1);
}

TEST(PocketCommand, OutlineIslandsAndTheirRefusals)
{
    PocketJob job("add line 0 0 60 0\nadd line 60 0 60 40\nadd line 60 40 0 40\nadd line 0 40 0 0\n"
                  "add circle 30 20 6\nadd line 0 60 60 60\n");
    job.Run("start 0x0a07\ntype 1\ntype 4");
    const PocketElementList& list = ThePocketElements();
    // An open walk: the elements kept, the outline asked for again.
    std::string t = job.Run("pick 5 30 61");
    EXPECT_TRUE(Has(t, "warning: 輪郭が切れています。")) << t;
    EXPECT_TRUE(Has(t, "prompt: ポケット加工要素を選択して下さい")) << t;
    EXPECT_EQ(list.PocketElementCount, 0);
    t = job.Run("pick 0 30 1");
    EXPECT_TRUE(Has(t, "prompt: 島残しをしますか ｙ/ｎ")) << t;
    EXPECT_EQ(list.PocketElementCount, 4);
    EXPECT_EQ(job.Run("key y"), "prompt: 島要素を選択して下さい\n");
    job.Run("pick 4 30 26\nkey y\npick 4 30 26");
    EXPECT_EQ(list.PocketElementCount, 8);
    t = job.Run("key n");
    EXPECT_EQ(t, "warning: 重複要素があります\nprompt: ポケット加工要素を選択して下さい\n");
    EXPECT_EQ(list.PocketElementCount, 0);
    // A circle alone is a pocket too; after it the buffer is empty and the outline asked for.
    job.Run("pick 4 30 26");
    EXPECT_EQ(list.PocketElementCount, 2);
    const std::int16_t before = CamState().OperationCount;
    EXPECT_EQ(job.Run("key n"), "prompt: 開始点を入力して下さい\n");
    EXPECT_EQ(job.Run("rclick 30 20"), "prompt: ポケット加工要素を選択して下さい\n");
    EXPECT_EQ(CamState().OperationCount, before + 1);
    EXPECT_EQ(list.PocketElementCount, 0);
    EXPECT_EQ(job.r.W().CommandStep, 3);
}

// Islands are checked as they are picked: one that meets the outline or another island, lies
// outside the outline, or inside or round another island is refused, and the island is asked for
// again with what was collected kept.
TEST(PocketCommand, IslandsMustLieInsideTheOutline)
{
    const std::string drawing = "add line 0 0 60 0\nadd line 60 0 60 40\nadd line 60 40 0 40\nadd line 0 40 0 0\n"
                                "add circle 20 20 6\nadd circle 100 20 8\nadd circle 60 20 8\nadd circle 54 20 6\n"
                                "add circle 20 20 2\nadd circle 20 20 9\n"
                                "add line 50 30 70 30\nadd line 70 30 70 50\nadd line 70 50 50 50\nadd line 50 50 50 30\n"
                                "add line 35 5 45 15\nadd line 45 15 45 5\nadd line 45 5 35 15\nadd line 35 15 35 5\n";
    struct Case {
        const char* picks; // after the outline and the first "key y"
        const char* warning;
    } cases[] = {
        {"pick 5 108 20", "島要素が輪郭の外にあります"},
        {"pick 6 52 20", "輪郭が交差しています"},               // across the wall
        {"pick 7 48 20", "輪郭が交差しています"},               // touching the wall from inside
        {"pick 10 60 31", "輪郭が交差しています"},              // a square across a corner
        {"pick 15 45 10", "輪郭が交差しています"},              // a bow-tie inside: it crosses itself
        {"pick 4 26 20\nkey y\npick 8 22 20", "島要素が重なっています"}, // an island inside an island
        {"pick 4 26 20\nkey y\npick 9 29 20", "島要素が重なっています"}, // an island round an island
    };
    for (const Case& c : cases) {
        PocketJob job(drawing);
        job.Run("start 0x0a07\ntype 1\ntype 4\npick 0 30 1\nkey y");
        const std::string t = job.Run(c.picks);
        const int kept = ThePocketElements().PocketElementCount;
        EXPECT_TRUE(t.ends_with(std::string("warning: ") + c.warning + "\nprompt: 島要素を選択して下さい\n")) << c.picks << "\n" << t;
        EXPECT_EQ(job.r.W().CommandStep, 3) << c.picks;
        EXPECT_EQ(kept, std::string(c.picks).find("key y") == std::string::npos ? 4 : 6) << c.picks;
        // Another island is taken (a repeated one is left to the duplicate check).
        EXPECT_EQ(job.Run("pick 4 26 20"), "prompt: 島残しをしますか ｙ/ｎ\n") << c.picks;
    }
    // After refusals the islands picked go on gathering.
    PocketJob job(drawing);
    job.Run("start 0x0a07\ntype 1\ntype 4\npick 0 30 1\nkey y\npick 6 52 20\npick 4 26 20\nkey y\npick 10 60 31");
    EXPECT_EQ(ThePocketElements().PocketElementCount, 6);
    EXPECT_EQ(job.Run("pick 8 22 20"), "warning: 島要素が重なっています\nprompt: 島要素を選択して下さい\n");
    // An outline that crosses itself is refused as such.
    job.Run("start 0x0a08\ntype 1\ntype 4");
    EXPECT_EQ(job.Run("pick 15 45 10"), "warning: 輪郭が交差しています\nprompt: ポケット加工要素を選択して下さい\n");
    EXPECT_EQ(ThePocketElements().PocketElementCount, 0);
}

TEST(PocketCommand, TooSmallAnOutlineStillUsesANumber)
{
    PocketJob job("add line 0 0 5 0\nadd line 5 0 5 5\nadd line 5 5 0 5\nadd line 0 5 0 0\n");
    job.Run("start 0x0a07\ntype 1\ntype 4\npick 0 2 1\nkey n");
    const std::int16_t before = CamState().OperationCount;
    const std::size_t lines = job.Temp().size();
    const std::string t = job.Run("rclick 2 2");
    EXPECT_EQ(t, "warning: 輪郭に対して工具径が大きすぎます。\nprompt: ポケット加工要素を選択して下さい\n");
    EXPECT_EQ(CamState().OperationCount, before + 1);
    EXPECT_EQ(CamState().OperationActive[static_cast<std::size_t>(before)], 1);
    EXPECT_EQ(job.Temp().size(), lines);
}

TEST(PocketCommand, AnOutlineOfLargeArcsDrawnWithAnglesToSixDecimalsIsPocketed)
{
    // Its arc of radius 198.9 ends 0.00008 from its neighbour's end, as its angles to 6 decimals
    // put it: the walk round it closes, and both pockets cut it.
    const std::string drawing = std::string(kLargeArcOutlineToSixDecimals) + "fit\n";
    for (const char* id : {"0x0a07", "0x0a08"}) {
        PocketJob job(drawing);
        job.Run(std::string("start ") + id + "\ntype 2\ntype 4\n");
        EXPECT_EQ(job.Run("pick 1 20.068928 -23.205455"), "prompt: 島残しをしますか ｙ/ｎ\n") << id;
        job.Run("key n");
        EXPECT_EQ(job.Run("rclick -5.487173 20.019878"), "prompt: ポケット加工要素を選択して下さい\n") << id;
        const Lines temp = job.Temp();
        EXPECT_GT(std::count(temp.begin(), temp.end(), "$G01Z-4.0F100"), 0) << id;
    }
}

TEST(PocketCommand, PocketWithAnIslandBothWays)
{
    // The wall of the island at 6 + 3 + 0.5, which the levels run into: cut round once on every
    // level of the contour-parallel pocket, the same way round as the levels, and never again.
    const Lines wall{"$X39.5Y20.0F300", "$G03X20.5Y20.0I-9.5J0.0", "$X39.5Y20.0I9.5J0.0", "$G00Z5.0"};
    for (const char* id : {"0x0a07", "0x0a08"}) {
        PocketJob job;
        std::string t = job.Run(std::string("start ") + id + "\ntype 1\ntype 4\npick 0 30 1\nkey y\npick 4 30 26\nkey n\npocket");
        EXPECT_NE(t.find("pocket 6\n1 0 0 60 0\n1 60 0 60 40\n1 60 40 0 40\n1 0 40 0 0\n"
                         "3 30 20 6 0 3.141592653589793\n3 30 20 6 3.141592653589793 6.283185307179586\n"),
                  std::string::npos)
            << t;
        t = job.Run("rclick 10 20");
        EXPECT_EQ(t, "prompt: ポケット加工要素を選択して下さい\n") << id;
        const Lines temp = job.Temp();
        ASSERT_GT(temp.size(), 20u) << id;
        EXPECT_EQ(Lines(temp.begin(), temp.begin() + 9),
                  (Lines{"T001", "{M06", "{(T01 EMR-6 H01)", "$G90G00X10.0Y20.0", "{G43Z100.0H01", "$S2000", "{M03",
                         "$Z5.0", "$G01Z-2.0F150"}))
            << id;
        EXPECT_EQ(Lines(temp.end() - 4, temp.end()), (Lines{"$G00Z5.0", "$G00X10.0Y20.0", "$G00Z100.0", "}M05"}))
            << id;
        const bool parallel = std::string(id) == "0x0a07";
        int walls = 0;
        for (auto at = temp.begin(); (at = std::search(at, temp.end(), wall.begin(), wall.end())) != temp.end(); ++at) ++walls;
        EXPECT_EQ(walls, parallel ? 2 : 0) << id;
        // Each depth's start chain, cut outwards from the start point (10, 20) up to its first
        // retract, runs its levels the other way round (its stretches round the island's offsets
        // too); every other pass round the island turns the levels' way.
        int clockwise = 0;
        bool chain = false;
        for (const std::string& l : temp) {
            if (l == "$G90G00X10.0Y20.0" || l == "$G00X10.0Y20.0")
                chain = true;
            else if (l == "$G00Z5.0")
                chain = false;
            else if (!chain && l.find("G02") != std::string::npos)
                ++clockwise;
        }
        if (parallel) {
            EXPECT_EQ(clockwise, 0);
        }
        // Both levels (-2, -4) cut the same path.
        EXPECT_EQ(std::count(temp.begin(), temp.end(), "$G01Z-4.0F150"),
                  std::count(temp.begin(), temp.end(), "$G01Z-2.0F150"))
            << id;
        EXPECT_EQ(CamState().CamPositionX, 10);
        EXPECT_EQ(CamState().CamPositionY, 20);
        EXPECT_EQ(CamState().OperationActive[0], 1);
        EXPECT_EQ(ThePocketElements().PocketElementCount, 0);
    }
}

// ---- the Z levels and the pass writer ----

// A job standing ready for a block: tool 1, the test's dialog values.
struct PassJob : PocketJob {
    std::string text;
    MillNcSink sink{"00110001", &text};
    ToolPath* path = CreateToolPath();

    explicit PassJob(const std::function<void(MillPostRecord&)>& change = {}) : PocketJob(kPocketDrawing, change)
    {
        CamState().CurrentToolIndex = 0;
        CamState().ToolDiameter = 6;
        TheMillInfo().PrepareMillInfo(0, 4, MillInfoType::Pocket);
        TheMillInfo().OkBtnClick();
    }
    ~PassJob() { FreeToolPath(path); }
    Lines Texts()
    {
        Lines out;
        for (const std::string& l : WholeLines(text)) out.push_back(l.substr(9));
        text.clear();
        return out;
    }
};

TEST(PocketPasses, ZLevels)
{
    PassJob job;
    Point2D p{10, 20};
    PushPlungeMotion(job.path, false, &p);
    auto levels = [&](double depth, double step) {
        TheMillInfo().EndZ = CamState().ZLevel - depth;
        TheMillInfo().StepZ = step;
        WritePocketLevels(job.r.W(), job.sink, *job.path, true, 10, 20);
        Lines out;
        for (const std::string& l : job.Texts())
            if (l.rfind("G01Z", 0) == 0) out.push_back(l.substr(4, l.find('F') - 4));
        return out;
    };
    EXPECT_EQ(levels(0, 2), (Lines{"0.0"}));
    EXPECT_EQ(levels(6, 2), (Lines{"-2.0", "-4.0", "-6.0"}));
    EXPECT_EQ(levels(6, 4), (Lines{"-4.0", "-6.0"}));
    EXPECT_EQ(levels(2.1, 0.7), (Lines{"-0.7", "-1.4", "-2.1"}));
    const Lines many = levels(2, 0.01);
    EXPECT_EQ(many.size(), 101u);
    EXPECT_EQ(many.back(), "-1.01");
    EXPECT_TRUE(Has(job.r.TakeWritten(), "warning: ステップ回数が多すぎます"));
}

// A loop of the edges (curve, running direction).
LoopRecord* LoopOf(const std::vector<std::pair<CurveRecord*, int>>& edges)
{
    KernelList* list = NewList();
    for (const auto& [curve, direction] : edges) AppendItem(list, NewEdge(nullptr, curve, direction));
    return NewLoop(nullptr, list);
}

TEST(PocketPasses, MotionsToLines)
{
    PassJob job;
    DrawingWindow& w = job.r.W();
    // Plunge, arc, line, line: the feed waits for the first straight move.
    Point2D a{10, 0}, b{0, 10}, c{-10, 0}, d{-10, -5};
    PushPlungeMotion(job.path, false, &a);
    PushLoopMotion(job.path, false,
                   LoopOf({{NewArcCurve(Point2D{0, 0}, 10, 0, kPi / 2, 1), 1}, {NewLineCurve(b, c), 1},
                           {NewLineCurve(c, d), 1}}));
    PushRetractMotion(job.path, false, &d);
    WritePocketPass(w, job.sink, *job.path, true, true, -2, 10, 0);
    EXPECT_EQ(job.Texts(), (Lines{"G01Z-2.0F150", "G03X0.0Y10.0I-10.0J0.0", "G01X-10.0Y0.0F300", "X-10.0Y-5.0",
                                  "G00Z5.0", "G00X10.0Y0.0"}));

    // The four arc rows: code, end point, and the counter-clockwise span of the track (drawn on
    // the last level, followed by the tool circle and the rapid home).
    struct Row {
        int turn, direction;
        const char* line;
        std::uint8_t track;
        double from, to;
    } rows[] = {
        {1, 1, "G03X0.0Y10.0I-10.0J0.0", TrackCounterClockwiseArc, 0, kPi / 2},
        {-1, 1, "G02X0.0Y-10.0I-10.0J0.0", TrackClockwiseArc, -kPi / 2, 0},
        {1, -1, "G02X10.0Y0.0I0.0J-10.0", TrackClockwiseArc, 0, kPi / 2},
        {-1, -1, "G03X10.0Y0.0I0.0J10.0", TrackCounterClockwiseArc, -kPi / 2, 0},
    };
    for (const Row& row : rows) {
        ToolPath* path = CreateToolPath();
        const Point2D start = row.direction > 0 ? Point2D{10, 0} : Point2D{0, 10.0 * row.turn};
        PushPlungeMotion(path, false, &start);
        PushLoopMotion(path, false, LoopOf({{NewArcCurve(Point2D{0, 0}, 10, 0, kPi / 2, row.turn), row.direction}}));
        WritePocketPass(w, job.sink, *path, false, true, -2, start.x, start.y);
        EXPECT_EQ(job.Texts()[1], row.line) << row.turn << " " << row.direction;
        const std::vector<TrackRecord> tracks = job.Tracks();
        ASSERT_GE(tracks.size(), 3u);
        const TrackRecord& arc = tracks[tracks.size() - 3];
        EXPECT_EQ(arc.kind, row.track) << row.turn << " " << row.direction;
        EXPECT_NEAR(arc.w[3], row.from, 1e-12);
        EXPECT_NEAR(arc.w[4], row.to, 1e-12);
        EXPECT_EQ(tracks[tracks.size() - 2].kind, TrackDottedCircle);
        EXPECT_EQ(tracks.back().kind, TrackRapid);
        FreeToolPath(path);
    }

    // A whole circle goes round in two halves (its end is its start).
    {
        ToolPath* path = CreateToolPath();
        PushPlungeMotion(path, false, &a);
        PushLoopMotion(path, false, LoopOf({{NewArcCurve(Point2D{0, 0}, 10, 0, 2 * kPi, 1), 1}}));
        WritePocketPass(w, job.sink, *path, false, false, -2, 10, 0);
        EXPECT_EQ(job.Texts(), (Lines{"G01Z-2.0F150", "G03X-10.0Y0.0I-10.0J0.0", "X10.0Y0.0I10.0J0.0", "G00X10.0Y0.0"}));
        FreeToolPath(path);
    }

    // Arcs by radius: more than half a turn gets a negative R.
    CamState().RadiusOutput = 1;
    for (auto [sweep, line] : {std::pair{1.5 * kPi, "G03X0.0Y-10.0R-10.0"}, std::pair{0.5 * kPi, "G03X0.0Y10.0R10.0"}}) {
        ToolPath* path = CreateToolPath();
        PushPlungeMotion(path, false, &a);
        PushLoopMotion(path, false, LoopOf({{NewArcCurve(Point2D{0, 0}, 10, 0, sweep, 1), 1}}));
        WritePocketPass(w, job.sink, *path, false, false, -2, 10, 0);
        EXPECT_EQ(job.Texts()[1], line);
        FreeToolPath(path);
    }
}

TEST(PocketPasses, ShortMovesByDigitsAndPositions)
{
    struct Digits {
        int digits;
        double kept, dropped;
        const char* line;
    };
    for (auto [digits, kept, dropped, line] : {Digits{2, 0.011, 0.01, "X0.01Y0.0F300"}, Digits{4, 0.00011, 0.0001, "X0.0001Y0.0F300"}}) {
        PassJob job([d = digits](MillPostRecord& p) { p.FloatRound = static_cast<std::uint8_t>(d); });
        Point2D p0{0, 0}, p1{dropped, 0}, p2{kept, 0};
        PushPlungeMotion(job.path, false, &p0);
        PushFeedMoveMotion(job.path, false, &p0, &p1);
        PushFeedMoveMotion(job.path, false, &p0, &p2);
        WritePocketPass(job.r.W(), job.sink, *job.path, true, false, -1, 0, 0);
        const Lines lines = job.Texts();
        ASSERT_EQ(lines.size(), 3u) << digits;
        EXPECT_EQ(lines[1], line); // the plunge has set G01
    }
    // A position: no G word; the contour-parallel pocket plunges after it, the zigzag one at the
    // plunge that follows, which the contour-parallel one, down there already, does not repeat.
    for (bool parallel : {true, false}) {
        PassJob job;
        Point2D p0{0, 0}, p1{5, 0}, p2{20, 0};
        PushPlungeMotion(job.path, false, &p0);
        PushFeedMoveMotion(job.path, false, &p0, &p1);
        PushRetractMotion(job.path, false, &p1);
        PushPositionMotion(job.path, false, &p1, &p2);
        PushPlungeMotion(job.path, false, &p2);
        WritePocketPass(job.r.W(), job.sink, *job.path, parallel, false, -1, 0, 0);
        EXPECT_EQ(job.Texts(),
                  (Lines{"G01Z-1.0F150", "X5.0Y0.0F300", "G00Z5.0", "X20.0Y0.0", "G01Z-1.0F150", "G00X0.0Y0.0"}))
            << parallel;
    }
}

std::int32_t FailingDriver(KernelList*, PathParams*, ToolPath*) { return -4; }
std::int32_t ThrowingDriver(KernelList*, PathParams*, ToolPath*) { throw std::bad_alloc(); }
// Success with not a single cut for a pocket that is there.
std::int32_t EmptyDriver(KernelList*, PathParams*, ToolPath*) { return 1; }

// A kind of pocket whose driver fails, finds no cut or throws: the warning, nothing written, the
// tool where it stood; the command goes on to a pocket the kernel's driver builds.
TEST(PocketPasses, DriverFailuresWriteNothing)
{
    for (auto [driver, warning] : {std::pair{&FailingDriver, "warning: パス計算に失敗しました。"},
                                   std::pair{&EmptyDriver, "warning: パス計算に失敗しました。"},
                                   std::pair{&ThrowingDriver, "warning: パス計算中にエラーが発生しました。"}}) {
        PocketJob job;
        job.Run("start 0x0a08\ntype 1\ntype 4\npick 0 30 1\nkey n");
        job.r.TakeWritten();
        EXPECT_TRUE(ComputePocketPaths(job.r.W(), 10, 20, PocketKind{driver, false}));
        const std::string t = job.r.TakeWritten();
        EXPECT_TRUE(Has(t, warning)) << t;
        EXPECT_TRUE(job.Temp().empty());
        EXPECT_EQ(CamState().OperationCount, 0);
        EXPECT_EQ(CamState().CamPositionX, 0);
        EXPECT_EQ(CamState().CamPositionY, 0);
        job.Run("rclick 10 20");
        EXPECT_FALSE(job.Temp().empty());
        EXPECT_EQ(CamState().OperationCount, 1);
    }
}


// The tolerance the kernel worked at while the driver ran.
double driverTolerance = 0;
std::int32_t ToleranceWatchingDriver(KernelList* regions, PathParams* params, ToolPath* path)
{
    driverTolerance = KernelTol;
    return BuildZigzagPocketPath(regions, params, path);
}

// A pocket works at its own tolerance and puts back what the kernel had before, however it ends
// (a written pocket, a refused outline, a failed or throwing calculation), so that an offset, a
// Boolean or the tangent circle after it works as it would have without it.
TEST(PocketPasses, TheKernelToleranceIsPutBack)
{
    auto same = [](const char* what, double eps, double tol, double fine) {
        EXPECT_EQ(KernelEps, eps) << what;
        EXPECT_EQ(KernelTol, tol) << what;
        EXPECT_EQ(KernelFineTol, fine) << what;
    };
    for (double before : {1e-12, 1e-9}) {
        const ScopedTolerance caller(before);
        const double eps = KernelEps, fine = KernelFineTol;
        for (const char* id : {"0x0a07", "0x0a08"}) {
            PocketJob job;
            job.Run(std::string("start ") + id + "\ntype 1\ntype 4\npick 0 30 1\nkey y\npick 4 30 26\nkey n");
            job.Run("rclick 10 20");
            ASSERT_FALSE(job.Temp().empty()) << id;
            same(id, eps, before, fine);
        }
        {
            PocketJob small("add line 0 0 5 0\nadd line 5 0 5 5\nadd line 5 5 0 5\nadd line 0 5 0 0\n");
            EXPECT_NE(small.Run("start 0x0a07\ntype 1\ntype 4\npick 0 2 1\nkey n\nrclick 2 2").find(kPocketToolTooLarge),
                      std::string::npos);
            same("refused", eps, before, fine);
        }
        for (PocketPathDriver driver : {&ToleranceWatchingDriver, &FailingDriver, &ThrowingDriver}) {
            PocketJob job;
            job.Run("start 0x0a08\ntype 1\ntype 4\npick 0 30 1\nkey n");
            driverTolerance = 0;
            EXPECT_TRUE(ComputePocketPaths(job.r.W(), 10, 20, PocketKind{driver, false}));
            if (driver == &ToleranceWatchingDriver) {
                EXPECT_EQ(driverTolerance, 1e-6);
                EXPECT_FALSE(job.Temp().empty());
            }
            same("driver", eps, before, fine);
        }
    }
    same("after", 1e-11, 1e-12, 1e-14);
}

} // namespace
