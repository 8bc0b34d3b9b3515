// The milling job through the command engine: start, hole commands, undo, the finish with its NC
// file, the MILL panel's state, and the NC pieces of a milling block, with the scripted user and
// a recording host.
#include "tests/support/EngineFixture.h"
#include "tests/milling/MillTestSupport.h"

#include "engine/DrawingWindow.h"
#include "engine/NeighbourServices.h"
#include "core/Texts.h"
#include "milling/HoleCommands.h"
#include "milling/HoleProcessNc.h"
#include "milling/MillBlocks.h"
#include "milling/MillDialogHost.h"
#include "milling/MillInfoChoice.h"
#include "milling/MillJob.h"
#include "milling/MillJobHost.h"
#include "milling/MillPanelState.h"
#include "milling/ProcInfoChoice.h"
#include "milling/ToolTable.h"
#include "model/AddEntity.h"
#include "model/Geometry.h"
#include "platform/base/ProgramFolders.h"
#include "cam/CamJob.h"
#include "cam/NcTempFiles.h"
#include "cam/TrackFile.h"
#include "cam/TrackRecord.h"
#include "engine/CommandSteps.h"
#include "platform/base/RecordingCanvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

using Lines = std::vector<std::string>;
using M = MillControl;

// Tools 1 SPOT-10 (G81, change 5), 2 DRIL-8.5 (G81/G83, Q2 3, change 10, tip 2.5) and 3 EMR-10
// (F 300, ZOver 50); the process "DR" (tool 1 to an absolute -2, tool 2 one deeper than typed);
// start code "%", tool start code "M06", "TOOL", tool end code "G91G28Z0"; decimal point, 3
// digits, InitZ 100, ApHight 5.
MillPostRecord TestPost()
{
    // The base post carries the work name "S50C", which the job start is expected to show as
    // WorkName.
    MillPostRecord p = BaseTestPost("S50C");
    StoreSlotText(p.ParmC[0], "M06");
    StoreSlotText(p.ParmC[1], "TOOL");
    StoreSlotText(p.ParmD[0], "G91G28Z0");
    // Fills slot n-1, so tools are numbered from 1. T and H are both n, and L1 and ZOver are 50
    // for every tool. Only the first S and F entries are set, narrowed to the widths of the
    // record's fields.
    auto tool = [&](int n, int type, double dia, double l2, double change, int g1, int g2, double q2, int s, int f) {
        ToolRecord& t = p.Tools[static_cast<std::size_t>(n - 1)];
        t.ToolType = static_cast<std::uint8_t>(type);
        t.Dia = dia;
        t.L1 = 50;
        t.L2 = l2;
        t.Change = change;
        t.TCode = t.HCode = static_cast<std::int16_t>(n);
        t.G1 = static_cast<std::int16_t>(g1);
        t.G2 = static_cast<std::int16_t>(g2);
        t.Q2 = q2;
        t.S[0] = static_cast<std::uint16_t>(s);
        t.F[0] = static_cast<std::uint16_t>(f);
        t.ZOver = 50;
    };
    tool(1, 0, 10, 0, 5, 81, 81, 0, 1200, 120);
    tool(2, 1, 8.5, 2.5, 10, 81, 83, 3, 800, 100);
    tool(3, 8, 10, 0, 0, 0, 0, 0, 1000, 300);
    // Of the five step slots of "DR", only steps 0 and 2 have a tool. G99 is set on step 0 only,
    // and the expected cycle lines show G99 where it is 1 and G98 where it is 0.
    ProcessRecord& dr = p.Processes[0];
    StoreSlotText(dr.ProcName, "DR");
    dr.ToolNo = {1, 0, 2, 0, 0};
    dr.Rapid = {3, 0, 5, 0, 0};
    dr.Depth = {-2, 0, 1, 0, 0};
    dr.G99 = {1, 0, 0, 0, 0};
    return p;
}

// Installs the test post and swaps the open dialog, the process dialog and the host hooks for
// lambdas that record into the fixture. The destructor puts all three globals back, so that no
// hook outlives the fixture it captures.
struct MillJobFixture : EngineFixture {
    // The answers the open and process dialogs give, the count of window maximisations, and the
    // last values the host was told for the local-position button and the file commands.
    bool openAnswer = true, procAnswer = true;
    int maximised = 0;
    bool localPosPressed = false, localPosEnabled = true, fileCommands = true;

    MillJobFixture()
    {
        TheMillPost() = TestPost();
        // Like a user filling in the dialog, the stub sets the post name, cut condition 0 and work
        // thickness 12 before it answers.
        MillDialogs().RunMillOpen = [this] {
            CamState().CutPostName = "TEST.MIL";
            CamState().CutCondition = 0;
            CamState().WorkThickness = 12;
            return openAnswer;
        };
        // The process dialog is confirmed only when procAnswer holds and the real OkBtnClick of
        // the process info accepts its values.
        MillDialogs().RunProcInfo = [this] { return procAnswer && TheProcInfo().OkBtnClick(); };
        MillJobHost& host = MillHost();
        host.MaximiseWindow = [this](DrawingWindow&) { ++maximised; };
        host.SetFileCommands = [this](bool on) { fileCommands = on; };
        host.SetLocalPosButton = [this](bool pressed, bool enabled) {
            localPosPressed = pressed;
            localPosEnabled = enabled;
        };
    }
    ~MillJobFixture()
    {
        MillDialogs() = MillDialogHost{};
        MillHost() = MillJobHost{};
        TheMillPost() = MillPostRecord{};
    }

    // The point is set before dispatch. For EventPicked the test also sets PickedEntity before
    // calling.
    void Click(double x, double y, int event = EventFreePoint)
    {
        W().InputX = x;
        W().InputY = y;
        DispatchCommandEvent(W(), event);
    }
    // Presses MILL GO and clicks the machining origin, at (10, 20) by default.
    void StartJob(double x = 10, double y = 20)
    {
        MillGoBtnClick(&W());
        Click(x, y);
    }
    // Type and Number both send EventStart and differ only in the input field they fill.
    void Type(const std::string& text)
    {
        W().InputText = text;
        DispatchCommandEvent(W(), EventStart);
    }
    void Number(double v)
    {
        W().InputValue = v;
        DispatchCommandEvent(W(), EventStart);
    }
    // The hole command from step 0: process, depth, the positions, End.
    void Holes(const std::string& process, double depth, const std::vector<std::pair<double, double>>& points)
    {
        StartCommand(W(), MillHoleId);
        Type(process);
        Number(depth);
        for (auto [x, y] : points) Click(x, y);
        DispatchCommandEvent(W(), EventEndKey);
    }
    // When there is no main temp file, the list is empty.
    Lines TempLines()
    {
        Lines lines;
        std::istringstream in(ReadNcTemp(NcProgram::Main).value_or(""));
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    // Each temp line starts with an 8-character key, which is cut off. In these tests the key
    // reads as a 3-digit operation, a 2-digit step and a 3-digit tool, so 00100002 is operation 1,
    // step 0, tool 2, and a shorter prefix takes a whole operation or step.
    Lines TempTexts(const std::string& prefix)
    {
        Lines out;
        for (const std::string& l : TempLines())
            if (l.rfind(prefix, 0) == 0) out.push_back(l.substr(8));
        return out;
    }
    std::vector<TrackRecord> Tracks()
    {
        RedrawTracks(W()); // hands the written records to the file
        return ReadTrackFile();
    }
    // Keeps the texts of one icon in the order they were shown.
    Lines Messages(MsgIcon icon)
    {
        Lines s;
        for (const auto& m : user.services.messages)
            if (m.icon == icon) s.push_back(m.text);
        return s;
    }
};

// A cancelled open dialog must leave CAM mode 0, no pressed button and the idle command, and must
// not touch an NCDATA.OUT that is already there. Starting may therefore not clear the output
// before the dialog is answered.
TEST(MillJob, CancelledStartLeavesEverything)
{
    MillJobFixture f;
    const fs::path out = ProgramFolder(Folder::Work) / "NCDATA.OUT";
    std::ofstream(out) << "keep";
    f.openAnswer = false;
    MillGoBtnClick(&f.W());
    EXPECT_EQ(CamState().CamMode, 0);
    EXPECT_FALSE(MillPanel().Pressed(M::MillGoBtn));
    EXPECT_EQ(f.W().CurrentCommand, IdleCommandId);
    std::ifstream in(out);
    std::string text;
    in >> text;
    EXPECT_EQ(text, "keep");
}

TEST(MillJob, StartOnACirclesSnapPointAndTheJobState)
{
    MillJobFixture f;
    const EntitySlot circle = AddCircle(f.W(), false, 50, 60, 10);
    MillToRightClick();
    MillGoBtnClick(&f.W());
    EXPECT_TRUE(MillPanel().Pressed(M::MillGoBtn));
    EXPECT_EQ(f.W().PickMask, PickSnapElements);
    // Picking the circle at (55, 61) snaps the machining origin to its centre (50, 60). The job
    // then moves straight on to the hole command with all its buttons enabled.
    f.W().PickedEntity = circle;
    f.Click(55, 61, EventPicked);
    const CamJobState& job = CamState();
    EXPECT_EQ(job.CamMode, 2);
    EXPECT_EQ(job.MachiningOriginX, 50);
    EXPECT_EQ(job.MachiningOriginY, 60);
    EXPECT_EQ(f.W().MillingMode, 1);
    EXPECT_EQ(f.W().LocalOriginX, 50);
    EXPECT_TRUE(f.localPosPressed);
    EXPECT_FALSE(f.localPosEnabled);
    EXPECT_FALSE(f.fileCommands);
    EXPECT_EQ(f.maximised, 1);
    EXPECT_EQ(job.CamCutToLeft, 1);
    EXPECT_TRUE(MillPanel().Pressed(M::MillToLeft));
    EXPECT_EQ(f.W().HoleSearchBox[0], -100000);
    EXPECT_EQ(f.W().CurrentCommand, MillHoleId);
    EXPECT_EQ(TheProcInfo().PostName, "TEST.MIL");
    EXPECT_EQ(TheMillInfo().WorkName, "S50C");
    for (M c : MillPanel().JobButtons()) EXPECT_TRUE(MillPanel().Enabled(c));
    EXPECT_TRUE(MillPanel().Pressed(M::HandHoleBtn));
    EXPECT_FALSE(MillPanel().Enabled(M::MillGoBtn));
    EXPECT_EQ(MillPanel().zLevelCaption, "Z 0");

    // The lower-case "dr" finds process "DR". The hole at the origin prints as X0.0Y0.0 because
    // positions are written relative to the machining origin.
    f.Holes("dr", 10, {{50, 60}});
    EXPECT_EQ(f.TempTexts("00000001")[4], "$G90G00X0.0Y0.0");
}

TEST(MillJob, UndoAndTheNumbersOfLaterOperations)
{
    MillJobFixture f;
    f.StartJob();
    f.Holes("DR", 10, {{20, 20}});
    f.Holes("DR", 10, {{30, 20}, {40, 20}});
    const CamJobState& job = CamState();
    EXPECT_EQ(job.OperationCount, 2);
    // Each undo asks one question, and both are answered Yes.
    f.user.services.answers = {MsgResult::Yes, MsgResult::Yes};
    MillUndoBtnClick(&f.W());
    EXPECT_EQ(job.OperationActive[1], 0);
    // Undoing the second operation puts the position back to its first point, 20. Undoing the
    // first puts it back to the start click at 10, and a third undo with nothing left only beeps.
    EXPECT_EQ(job.CamPositionX, 20);
    MillUndoBtnClick(&f.W());
    EXPECT_EQ(job.OperationActive[0], 0);
    EXPECT_EQ(job.CamPositionX, 10);
    const int beeps = f.user.services.beeps;
    MillUndoBtnClick(&f.W());
    EXPECT_EQ(f.user.services.beeps, beeps + 1);
    f.Holes("DR", 10, {{20, 20}});
    Lines keys;
    for (const std::string& l : f.TempLines())
        if (keys.empty() || keys.back() != l.substr(0, 3)) keys.push_back(l.substr(0, 3));
    EXPECT_EQ(keys, (Lines{"000", "001", "002"}));
}

TEST(MillJob, ProcessNameAndDepthChecks)
{
    MillJobFixture f;
    // The typed name is upper-cased before the lookup, as the warning's "DR2" shows, so a process
    // stored in lower case is not found.
    StoreSlotText(TheMillPost().Processes[1].ProcName, "dr2");
    f.StartJob();
    f.Type("dr2");
    EXPECT_EQ(f.Messages(MsgIcon::Warning).back(), "行程名「DR2」は未登録です");
    // 33 characters are too many; the command stays at step 1, asking for the process.
    f.Type(std::string(33, 'A'));
    EXPECT_EQ(f.Messages(MsgIcon::Warning).back(), "入力文字列が長すぎます。");
    EXPECT_EQ(f.W().CommandStep, 1);
    f.Type("dr");
    EXPECT_EQ(f.W().CommandStep, 2);
    EXPECT_EQ(f.W().InputFlags & InputNumber, InputNumber);
    f.Number(200.5);
    EXPECT_EQ(f.Messages(MsgIcon::Warning).back(), "深さ設定範囲は 0～200mm です。");
    // The process dialog is cancelled here. The depth is still stored, but the command stays at
    // step 2.
    f.procAnswer = false;
    f.Number(-150); // a negative Z typed for the depth: the same depth
    EXPECT_EQ(CamState().MillingDepth, 150);
    EXPECT_EQ(f.W().CommandStep, 2);
    f.procAnswer = true;
    // An accepted depth moves on to collecting positions, which may be picked as points, circles
    // or symbols.
    f.Number(10);
    EXPECT_EQ(f.W().CommandStep, 3);
    EXPECT_EQ(f.W().PickMask, PickPoint | PickCircle | PickSymbol);
    EXPECT_EQ(f.W().InputFlags, InputPoint | InputBackspace | InputEndKey);
}

TEST(MillJob, PositionsBackspaceAndTheLimit)
{
    MillJobFixture f;
    f.StartJob(0, 0);
    StartCommand(f.W(), MillHoleId);
    f.Type("DR");
    f.Number(10);
    f.Click(10, 0);
    f.Click(20, 0);
    f.Click(30, 0);
    // Backspace drops the third point, so the prompt asks for position 3 again and End writes a
    // block for the first two points only.
    DispatchCommandEvent(f.W(), EventBackspace);
    EXPECT_EQ(f.screen.LastPrompt(), "加工座標[3]を入力して下さい");
    DispatchCommandEvent(f.W(), EventEndKey);
    EXPECT_EQ(f.TempTexts("00000001"), (Lines{"T001", "{M06", "{TOOL", "{(T01 SPOT-10 H01)", "$G90G00X10.0Y0.0",
                                              "{G43Z100.0H01", "$S1200", "{M03", "$G99G81R3.0Z-2.0F120",
                                              "$X20.0Y0.0", "$G80Z100.0", "}G91G28Z0"}));
    StartCommand(f.W(), MillHoleId);
    f.Type("DR");
    f.Number(10);
    // Forcing the count to the limit makes the next click beep without storing a point.
    f.W().InputPointCount = MaxInputPoints;
    const int beeps = f.user.services.beeps;
    f.Click(1, 1);
    EXPECT_EQ(f.user.services.beeps, beeps + 1);
    EXPECT_EQ(f.W().InputPointCount, MaxInputPoints);
}

TEST(MillJob, CyclesByDepthAndTheRefusedGCode)
{
    MillJobFixture f;
    MillPostRecord& post = TheMillPost();
    ToolRecord& drill = post.Tools[1];
    // With the change depth 20, a hole of 15 uses G1 (G81) and a hole of 25 uses G2 (G83 with
    // Q3.0). With the step depth and the tip length both 0, the cycle Z is the typed depth.
    drill.Change = 20;
    drill.L2 = 0;
    post.Processes[0].ToolNo = {2, 0, 0, 0, 0};
    post.Processes[0].Depth = {0, 0, 0, 0, 0};
    post.Processes[0].G99 = {0, 0, 0, 0, 0};
    CamState().WorkThickness = 100;
    f.openAnswer = true;
    // The stub is replaced so that the work thickness stays 100 instead of the 12 set by the
    // fixture's own stub.
    MillDialogs().RunMillOpen = [] {
        CamState().CutPostName = "TEST.MIL";
        CamState().WorkThickness = 100;
        return true;
    };
    f.StartJob(0, 0);
    f.Holes("DR", 15, {{1, 1}});
    f.Holes("DR", 25, {{1, 1}});
    EXPECT_EQ(f.TempTexts("00000002")[8], "$G98G81R3.0Z-15.0F100");
    EXPECT_EQ(f.TempTexts("00100002")[8], "$G98G83R3.0Z-25.0F100Q3.0");
    // With G2 cleared, the 25 deep hole is refused with a warning. No line is written and no
    // operation is counted.
    drill.G2 = 0;
    const std::size_t lines = f.TempLines().size();
    f.Holes("DR", 25, {{1, 1}});
    EXPECT_EQ(f.Messages(MsgIcon::Warning).back(), kInvalidCycleCode);
    EXPECT_EQ(f.TempLines().size(), lines);
    EXPECT_EQ(CamState().OperationCount, 2);
}

TEST(MillJob, TapsByTheirSynchronisation)
{
    MillJobFixture f;
    MillPostRecord& post = TheMillPost();
    ToolRecord& tap = post.Tools[0];
    tap.ToolType = 2;
    post.Processes[0].ToolNo = {1, 0, 0, 0, 0};
    f.StartJob(0, 0);
    // Each sync value makes its own operation (keys 000, 001 and 002), so the three blocks can be
    // read back one by one.
    for (int sync : {1, 3, 4}) {
        tap.Sync = static_cast<std::uint8_t>(sync);
        f.Holes("DR", 1, {{1, 1}});
    }
    EXPECT_EQ(f.TempTexts("00000001")[7], "$M29");
    EXPECT_EQ(f.TempTexts("00000001")[8], "$G99G81R3.0Z-1.0F120");
    EXPECT_EQ(f.TempTexts("00100001")[7], "$M03");
    EXPECT_EQ(f.TempTexts("00100001")[8], "$G99G84.2R3.0Z-1.0F120");
    EXPECT_EQ(f.TempTexts("00200001")[8], "$G99G284R3.0Z-1.0F120");
}

TEST(MillJob, MacrosFromTheMacFolderOnly)
{
    MillJobFixture f;
    MillPostRecord& post = TheMillPost();
    post.Processes[0].ToolNo = {1, 0, 0, 0, 0};
    const fs::path mac = ProgramFolder(Folder::Mac);
    // The files are written in binary so that the CRLF macro really carries a carriage return,
    // which must not reach the NC line.
    std::ofstream(mac / "TWO.MAC", std::ios::binary) << "G01Z-1\nG00Z1";
    std::ofstream(mac / "CRLF.MAC", std::ios::binary) << "G04P1\r\n";
    std::ofstream(ProgramFolder(Folder::Work) / "X.MAC", std::ios::binary) << "OUTSIDE\n";
    f.StartJob(0, 0);
    // Stores the macro name in the process and mills two holes. Dropping the first 8 lines and the
    // last 2 of the block leaves each position with the macro lines that follow it.
    auto run = [&](const char* name) {
        StoreSlotText(post.Processes[0].Mac[0], name);
        f.Holes("DR", 1, {{1, 1}, {2, 2}});
        const int op = CamState().OperationCount - 1;
        char key[16];
        std::snprintf(key, sizeof key, "%03i00001", op);
        Lines t = f.TempTexts(key);
        return Lines(t.begin() + 8, t.end() - 2);
    };
    EXPECT_EQ(run("two"), (Lines{"$G90X1.0Y1.0", "$G01Z-1", "$G00Z1", "$G90X2.0Y2.0", "$G01Z-1", "$G00Z1"}));
    EXPECT_EQ(run("crlf"), (Lines{"$G90X1.0Y1.0", "$G04P1", "$G90X2.0Y2.0", "$G04P1"}));
    EXPECT_EQ(run("ab"), (Lines{"$G90X1.0Y1.0", "$(ERROR MACRO AB NOT FOUND)", "$G90X2.0Y2.0",
                                "$(ERROR MACRO AB NOT FOUND)"}));
    // A name that climbs out to WORK is not found, even though X.MAC exists there.
    EXPECT_EQ(run("..\\..\\WORK\\X")[1], "$(ERROR MACRO ..\\..\\WORK\\X NOT FOUND)");
    // The name stays inside its comment.
    EXPECT_EQ(run("a)g00x-9(;%")[1], "$(ERROR MACRO A]G00X-9[__ NOT FOUND)");
}

TEST(MillJob, UnusedStepsAndTrackColours)
{
    MillJobFixture f;
    MillPostRecord& post = TheMillPost();
    // Tool 300 has no slot, so step 0 writes nothing and only step 2 with tool 2 appears.
    post.Processes[0].ToolNo = {300, 0, 2, 0, 0};
    f.StartJob(0, 0);
    f.Holes("DR", 10, {{1, 1}}); // the drill goes through the work of 12
    EXPECT_TRUE(f.TempTexts("00000").empty());
    EXPECT_EQ(f.TempTexts("00002002")[0], "T002");
    std::vector<TrackRecord> t = f.Tracks();
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0].colour, kMillMagenta);
    EXPECT_EQ(t[1].colour, kMillRed);
    post.Processes[0].ToolNo = {1, 0, 0, 0, 0};
    CamState().ZLevel = -1;
    f.Holes("DR", 1, {{1, 1}});
    t = f.Tracks();
    ASSERT_EQ(t.size(), 4u);
    EXPECT_EQ(t[2].colour, kMillRed);
    EXPECT_EQ(t[3].colour, kMillRed);
}

TEST(MillJob, AutomaticHolesAndTheirOrder)
{
    MillJobFixture f;
    f.W().PageShown[0] = 1;
    // Six circles of radius 5 at x 10 to 60, one at 70 of radius 5.00004, one at 80 of radius
    // 5.0001, and a duplicate at x 10.
    for (int i = 0; i < 6; ++i) AddCircle(f.W(), false, 10.0 * (i + 1), 0, 5);
    const EntitySlot close = AddCircle(f.W(), false, 70, 0, 5.00004);
    AddCircle(f.W(), false, 80, 0, 5.0001);
    AddCircle(f.W(), false, 10, 0, 5); // the same centre as the first
    // Picking the 5.00004 circle gathers 8 candidates: the six, itself and the duplicate. A radius
    // off by 0.00004 matches and one off by 0.0001 does not. Ordering then drops the duplicate
    // centre, leaving 7.
    EXPECT_EQ(CollectHoleCandidates(f.W(), close).size(), 8u);
    EXPECT_EQ(OrderHoles(CollectHoleCandidates(f.W(), close), 0, 0).size(), 7u);
    // From (0, 0), (0, 5) at a distance of 5 comes before (10, 0), and (20, 0) comes last.
    const std::vector<HolePoint> order = OrderHoles({{10, 0}, {0, 5}, {20, 0}}, 0, 0);
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(order[0].y, 5);
    EXPECT_EQ(order[1].x, 10);
    EXPECT_EQ(order[2].x, 20);
    const EntitySlot a = AddSymbol(f.W(), "abc", false, 1, 2, 0, 1);
    AddSymbol(f.W(), "ABC", false, 3, 4, 0, 1);
    AddSymbol(f.W(), "ABD", false, 5, 6, 0, 1);
    // Symbol names match without regard to case, so "abc" and "ABC" are gathered and "ABD" is not.
    EXPECT_EQ(CollectHoleCandidates(f.W(), a).size(), 2u);
    // The box is {x min, x max, y min, y max}. It keeps the centres at x 10 to 40 together with
    // the duplicate, which makes 5.
    f.W().HoleSearchBox = {0, 40, -1, 1};
    EXPECT_EQ(CollectHoleCandidates(f.W(), close).size(), 5u);

    f.StartJob(0, 0);
    StartCommand(f.W(), MillAutoHoleId);
    f.Type("DR");
    f.Number(1);
    f.W().PickedEntity = close;
    f.Click(70, 0, EventPicked);
    EXPECT_EQ(CamState().OperationCount, 1);
    // The seven ordered holes give one block of 11 lines for the first hole and one line for each
    // of the other six.
    EXPECT_EQ(f.TempTexts("00000001").size(), 11u + 6u); // the block and six further positions
}

TEST(MillJob, SearchAreaCorners)
{
    MillJobFixture f;
    f.StartJob(0, 0);
    StartCommand(f.W(), MillAutoHoleAreaId);
    f.Click(10, 10);
    const int beeps = f.user.services.beeps;
    // A corner within 0.00005 of the first one would make an empty box, so it beeps and is
    // ignored.
    f.Click(10.00005, 10);
    EXPECT_EQ(f.user.services.beeps, beeps + 1);
    f.Click(-5, 30);
    // The two corners are sorted into minimum and maximum whatever order they were clicked in.
    EXPECT_EQ(f.W().HoleSearchBox, (std::array<double, 4>{-5, 10, 10, 30}));
}

TEST(MillJob, OperationButtonsWhilePointsAreCollected)
{
    MillJobFixture f;
    f.StartJob(0, 0);
    StartCommand(f.W(), MillHoleId);
    f.Type("DR");
    f.Number(1);
    f.Click(1, 1);
    // While positions are being collected, switching to a contour is refused and the hole command
    // stays.
    MillSelectBtnClick(&f.W(), MillContourId);
    EXPECT_EQ(f.Messages(MsgIcon::Error).back(), kPointInputRunning);
    EXPECT_TRUE(MillPanel().Pressed(M::HandHoleBtn));
    EXPECT_EQ(f.W().CurrentCommand, MillHoleId);
    // Choosing the area search from the pocket command stores the pocket as the command to return
    // to.
    f.W().CurrentCommand = MillPocketZigzagId;
    MillSelectBtnClick(&f.W(), MillAutoHoleAreaId);
    EXPECT_EQ(TheCommandRecord().CamReturnCommand, MillPocketZigzagId);
    EXPECT_EQ(f.W().CurrentCommand, MillAutoHoleAreaId);
    EXPECT_TRUE(MillPanel().Pressed(M::AutoArearBtn));
}

TEST(MillJob, ZLevelButton)
{
    MillJobFixture f;
    struct Case {
        const char* text;
        bool accepted;
        const char* caption;
    };
    // Z levels from -1000 to 0 are taken. Anything above 0 or below -1000 beeps, and the caption
    // keeps the last accepted level.
    for (const Case& c : {Case{"-1000", true, "Z -1000"}, Case{"0", true, "Z 0"}, Case{"0.5", false, "Z 0"},
                          Case{"-1001", false, "Z 0"}, Case{"-12.345", true, "Z -12.345"}}) {
        const int beeps = f.user.services.beeps;
        ZLevelBtnClick(std::string(c.text));
        EXPECT_EQ(f.user.services.beeps, beeps + (c.accepted ? 0 : 1)) << c.text;
        EXPECT_EQ(MillPanel().zLevelCaption, c.caption) << c.text;
    }
    EXPECT_EQ(CamState().ZLevel, -12.345);
    // A cancelled Z dialog leaves the level as it was.
    ZLevelBtnClick(std::nullopt);
    EXPECT_EQ(CamState().ZLevel, -12.345);
}

TEST(MillJob, FinishWritesTheFileOrKeepsTheJob)
{
    MillJobFixture f;
    f.StartJob(0, 0);
    f.Holes("DR", 1, {{1, 1}});
    MillSelectBtnClick(&f.W(), FinishMillSessionId);
    EXPECT_EQ(f.W().CurrentCommand, FinishMillSessionId);
    // The folder "missing" does not exist, so the program cannot be written there.
    f.W().InputPath = (f.home.Root() / "missing" / "part.nc").string();
    f.user.services.answers = {MsgResult::No}; // not to end the job without its program
    DispatchCommandEvent(f.W(), EventFileChosen);
    ASSERT_FALSE(f.Messages(MsgIcon::Question).empty());
    EXPECT_EQ(f.Messages(MsgIcon::Question).back(), kEndWithoutSaveQuestion);
    EXPECT_EQ(CamState().CamMode, 2);
    EXPECT_EQ(f.W().CurrentCommand, MillHoleId);

    // The second pass cannot be kept in WORK (a folder has its name): the program is written all
    // the same and the pass that is missing is named.
    const fs::path pass2 = ProgramFolder(Folder::Work) / "NCDATA.$$2";
    // A directory of the same name is made where the second pass would be written, so that saving
    // it fails.
    fs::remove(pass2);
    fs::create_directory(pass2);
    MillSelectBtnClick(&f.W(), FinishMillSessionId);
    const fs::path nc = f.home.Root() / "part.nc";
    f.W().InputPath = nc.string();
    DispatchCommandEvent(f.W(), EventFileChosen);
    EXPECT_EQ(f.Messages(MsgIcon::Warning).back(), pass2.string() + " に保存できません。");
    EXPECT_EQ(CamState().CamMode, 0);
    std::ifstream in(nc, std::ios::binary);
    std::string first, second;
    std::getline(in, first);
    std::getline(in, second);
    // The program is written with CR LF line ends. The header names the post and the file name in
    // upper case.
    EXPECT_EQ(first, "%\r");
    EXPECT_EQ(second, "(POST=TEST.MIL FILE=PART.NC)\r");
    EXPECT_TRUE(fs::exists(ProgramFolder(Folder::Work) / "NCDATA.$$1"));
    EXPECT_EQ(f.W().MillingMode, 0);
    EXPECT_TRUE(f.localPosEnabled);
    EXPECT_TRUE(f.fileCommands);
    EXPECT_FALSE(MillPanel().Enabled(M::HandHoleBtn));
    EXPECT_TRUE(MillPanel().Enabled(M::MillGoBtn));
}

// A job belongs to the drawing it was started in: the tab's buttons act on that drawing whichever
// is active, another drawing gives the job nothing (no pick, no typed value, no click, no command)
// but the refusal, and the job's tracks and collected points show in its own drawing only.
TEST(MillJob, KeepsToTheDrawingItWasStartedIn)
{
    MillJobFixture f;
    // The other drawing gets its own recording canvas, so that overlay drawing in each drawing can
    // be told apart.
    std::unique_ptr<DrawingWindow> other = f.NewWindow();
    DrawingWindow& b = *other;
    RecordingCanvas otherCanvas;
    b.canvas = &otherCanvas;
    const EntitySlot line = AddLine(b, true, 0, 0, 40, 0);
    f.StartJob(0, 0);
    EXPECT_EQ(CamJobWindow(), &f.W());
    EXPECT_FALSE(CamJobElsewhere(f.W()));
    EXPECT_TRUE(CamJobElsewhere(b));

    SetActiveDrawingWindow(&b);
    MillSelectBtnClick(&b, MillHoleId);
    EXPECT_EQ(f.W().Prompt, kProcessNamePrompt);
    EXPECT_EQ(b.Prompt, "");
    f.Type("DR");
    f.Number(1);
    f.Click(1, 1);
    const int step = f.W().CommandStep;

    // What the other drawing would give the job, as its last command left it asking.
    b.PickMask = PickPoint | PickLine;
    b.InputFlags = InputPair | InputRightClick | InputEndKey;
    // Counts the error messages that carry the job-running text; each refused input adds one.
    auto refusals = [&] {
        return std::count_if(f.user.services.messages.begin(), f.user.services.messages.end(), [](const auto& m) {
            return m.text == kCamRunningMessage && m.icon == MsgIcon::Error;
        });
    };
    const int beeps = f.user.services.beeps;
    // Six inputs reach the other drawing: a left click, a right click, a typed value, the End key
    // and two commands. Each is refused with a message and a beep, and the job's command, step and
    // points stay as they were.
    WindowLeftButton(b, 20, 0, false, false);
    b.InputX = 30;
    b.InputY = 0;
    WindowRightButton(b, false);
    b.InputValue = 5;
    RouteInputEvent(b, EventStart);
    WindowKeyDown(b, WindowKey::End, false);
    StartCommand(b, MillContourId);
    StartCommand(b, RestartCommandId);
    EXPECT_NE(b.PickedEntity, line);
    EXPECT_EQ(refusals(), 6);
    EXPECT_EQ(f.user.services.beeps, beeps + 6);
    EXPECT_EQ(f.W().CurrentCommand, MillHoleId);
    EXPECT_EQ(f.W().CommandStep, step);
    EXPECT_EQ(f.W().InputPointCount, 1);

    // The job's overlays: drawn in its own drawing, none in the other.
    otherCanvas.ops.clear();
    b.DrawJobOverlays();
    EXPECT_TRUE(otherCanvas.ops.empty());
    f.canvas.ops.clear();
    f.W().DrawJobOverlays();
    EXPECT_FALSE(f.canvas.ops.empty());

    // The job goes on and ends in its own drawing with the other one active.
    DispatchCommandEvent(f.W(), EventEndKey);
    EXPECT_EQ(f.TempTexts("00000001")[4], "$G90G00X1.0Y1.0");
    MillUndoBtnClick(&b);
    EXPECT_EQ(CamState().OperationActive[0], 0);
    MillSelectBtnClick(&b, FinishMillSessionId);
    EXPECT_EQ(f.W().CurrentCommand, FinishMillSessionId);
    f.W().InputPath = (f.home.Root() / "part.nc").string();
    DispatchCommandEvent(f.W(), EventFileChosen);
    EXPECT_EQ(CamState().CamMode, 0);
    EXPECT_EQ(CamJobWindow(), nullptr);
    EXPECT_EQ(f.W().LocalOriginOn, 0);
    EXPECT_EQ(b.LocalOriginOn, 0);

    // Without a job the other drawing takes its commands again; a job's window that goes takes
    // the job's hold with it.
    StartCommand(b, IdleCommandId);
    EXPECT_EQ(refusals(), 6);
    f.StartJob(0, 0);
    EXPECT_EQ(CamJobWindow(), &f.W());
    // Destroying the job's window clears the job's window in the CAM state, so the other drawing
    // is no longer shut out.
    f.window.reset();
    EXPECT_EQ(CamState().JobWindow, nullptr);
    EXPECT_FALSE(CamJobElsewhere(b));
    // CAM mode is set back by hand because this job is never finished.
    CamState().CamMode = 0;
}

// ---- the pieces of a milling block ----

struct BlockFixture : MillJobFixture {
    std::string text;
    MillNcSink sink{"00010003", &text};

    BlockFixture()
    {
        StartJob(0, 0);
        CamState().CurrentToolIndex = 2;
        CamState().ToolDiameter = 10;
    }
    // Strips the key and empties text, so each check sees only the lines written since the last
    // call.
    Lines Texts()
    {
        Lines out;
        for (const std::string& l : WholeLines(text)) out.push_back(l.substr(8));
        text.clear();
        return out;
    }
};

// Kind 1 is a line between two points. For an arc the kind is followed by centre, radius and start
// and end angles; kind 2 is expected as G02 and kind 3 as G03.
ContourRecord LineRecord(double x1, double y1, double x2, double y2) { return {1, -1, -1, x1, y1, x2, y2, 0}; }
ContourRecord ArcRecord(int kind, double cx, double cy, double r, double a, double b) { return {static_cast<std::uint8_t>(kind), -1, -1, cx, cy, r, a, b}; }

TEST(MillBlocks, HeadByAtcModeAndPlungeFeeds)
{
    BlockFixture f;
    MillPostRecord& post = TheMillPost();
    TheMillInfo().RPointZ = 5;
    post.AtcMode = 2;
    WriteToolBlockHead(f.W(), f.sink, 1, 2, true);
    EXPECT_EQ(f.Texts(), (Lines{"T003", "{M06", "{TOOL", "{(T03 EMR-10 H03)", "$G90G00X1.0Y2.0", "}G92Z100.0",
                                "$S1000", "{M03", "$Z5.0"}));
    post.AtcMode = 0;
    post.G43M01 = 1;
    post.Tools[2].MCode = 8;
    WriteToolBlockHead(f.W(), f.sink, 1, 2, false);
    const Lines head = f.Texts();
    EXPECT_EQ(head[5], "{G43Z100.0H03M01");
    EXPECT_EQ(head[8], "{M08");
    // The first argument acts as a percentage of the feed: 50 of 300 gives 150, 33 of 100 gives
    // 33, and a feed of 0 gives 0.
    EXPECT_EQ(PlungeFeed(50, 300), 150);
    EXPECT_EQ(PlungeFeed(33, 100), 33);
    EXPECT_EQ(PlungeFeed(50, 0), 0);
}

TEST(MillBlocks, ElementLinesAndTheirModalWords)
{
    BlockFixture f;
    ElementCursor c{0, 0, 0};
    ElementLine(f.W(), f.sink, c, LineRecord(0, 0, 10, 0), NcLineForm::Block, true, false);
    ElementLine(f.W(), f.sink, c, LineRecord(10, 0, 10, 10), NcLineForm::Block, false, false);
    // Round the circle about (10, 15) clockwise: by its left half up, by its right half down.
    ElementLine(f.W(), f.sink, c, ArcRecord(2, 10, 15, 5, kPi / 2, 1.5 * kPi), NcLineForm::Block, false, false);
    ElementLine(f.W(), f.sink, c, ArcRecord(2, 10, 15, 5, -kPi / 2, kPi / 2), NcLineForm::Block, false, false);
    ElementLine(f.W(), f.sink, c, LineRecord(10, 10, 0, 20), NcLineForm::Pass, false, false);
    ElementLine(f.W(), f.sink, c, LineRecord(0, 20, 0, 0), NcLineForm::Pass, true, false);
    EXPECT_EQ(f.Texts(), (Lines{"$G01X10.0Y0.0", "$X10.0Y10.0", "$G02X10.0Y20.0I0.0J5.0", "$X10.0Y10.0I0.0J-5.0",
                                "$G01X0.0Y20.0", "$X0.0Y0.0F300"}));
    CamState().RadiusOutput = 1;
    // With R words, the arc from 90° to 360° spans 270° and prints R-5.0. The arc from 0° to 90°
    // prints R5.0.
    c = ElementCursor{1, 6, 0};
    ElementLine(f.W(), f.sink, c, ArcRecord(3, 1, 1, 5, 0.5 * kPi, 2 * kPi), NcLineForm::Block, true, false);
    ElementLine(f.W(), f.sink, c, ArcRecord(3, 1, 1, 5, 0, 0.5 * kPi), NcLineForm::Block, false, false);
    EXPECT_EQ(f.Texts(), (Lines{"$G03X6.0Y1.0R-5.0", "$X1.0Y6.0R5.0"}));
    // An arc whose ends print alike: a whole circle stays one (with centre words, whatever R says),
    // a sliver of one is a line to its end, or nothing when its length prints as zero.
    CamState().RadiusOutput = 1;
    c = ElementCursor{6, 1, 0};
    ElementLine(f.W(), f.sink, c, ArcRecord(3, 1, 1, 5, 0, 2 * kPi), NcLineForm::Block, false, false);
    ElementLine(f.W(), f.sink, c, ArcRecord(3, 1, 1, 5, -0.00008, 0.00008), NcLineForm::Block, false, false);
    ElementLine(f.W(), f.sink, c, ArcRecord(3, 1, 1, 5, 0.00008, 0.00009), NcLineForm::Block, false, false);
    EXPECT_EQ(f.Texts(), (Lines{"$G03X6.0Y1.0I-5.0J0.0", "$G01X6.0Y1.0"}));
    // The first motion of a pass carries the feed even when it is such a sliver.
    ElementLine(f.W(), f.sink, c, ArcRecord(3, 1, 1, 5, 0.00009, 0.000095), NcLineForm::Pass, true, false);
    EXPECT_EQ(f.Texts(), (Lines{"$X6.0Y1.0F300"}));
}

TEST(MillBlocks, ZStepPasses)
{
    BlockFixture f;
    auto levels = [&](double step, double end) {
        TheMillInfo().StepZ = step;
        TheMillInfo().EndZ = end;
        Lines out;
        ZStepPasses(f.W(), f.sink, 0, 0, true, [](bool) {});
        // Keeps the level text between the fifth character and F.
        for (const std::string& l : f.Texts()) out.push_back(l.substr(5, l.find('F') - 5));
        return out;
    };
    // Steps of 2 down to -5 give -2 and -4, and the last pass lands on the end Z.
    EXPECT_EQ(levels(2, -5), (Lines{"-2.0", "-4.0", "-5.0"}));
    EXPECT_EQ(levels(2, -6), (Lines{"-2.0", "-4.0", "-6.0"}));
    EXPECT_EQ(levels(2, 0), (Lines{"0.0"}));
    // Steps of 0.01 down to -2 would need 200 passes. Writing stops after 101, at -1.01, with a
    // warning.
    const Lines many = levels(0.01, -2);
    EXPECT_EQ(many.size(), 101u);
    EXPECT_EQ(many.back(), "-1.01");
    EXPECT_EQ(f.Messages(MsgIcon::Warning).back(), kTooManyPasses);
}

TEST(MillBlocks, LeadArcsAndFullCircles)
{
    BlockFixture f;
    LeadArc left = LeadArcGeometry(0, 0, 10, 0, true);
    EXPECT_NEAR(left.p3x, 8.995, 0.001);
    EXPECT_NEAR(left.p3y, -3.75, 1e-9);
    EXPECT_NEAR(left.radius, 7.5, 1e-12);
    WriteLeadInArc(f.W(), f.sink, left);
    WriteLeadOutArc(f.W(), f.sink, left);
    // Both I/J pairs lead back to the same centre (2.5, 0): 8.995-6.495 and -3.75+3.75 for the
    // lead-in, 10-7.5 and 0 for the lead-out. hypot(6.495, 3.75) is the radius 7.5.
    EXPECT_EQ(f.Texts(), (Lines{"$G03X10.0Y0.0I-6.495J3.75", "$G03X8.995Y3.75I-7.5J0.0"}));
    const LeadArc right = LeadArcGeometry(0, 0, 10, 0, false);
    EXPECT_NEAR(right.p3y, 3.75, 1e-9);
    CamState().RadiusOutput = 1;
    WriteLeadInArc(f.W(), f.sink, right);
    EXPECT_EQ(f.Texts(), (Lines{"$G02X10.0Y0.0R7.5"}));

    const std::size_t before = f.Tracks().size();
    // A lead-in on the right from (10, 0) towards (0, 0) is recorded as a clockwise track running
    // from π to 7π/6.
    WriteLeadInArc(f.W(), f.sink, LeadArcGeometry(10, 0, 0, 0, false));
    const std::vector<TrackRecord> t = f.Tracks();
    EXPECT_EQ(t[before].kind, TrackClockwiseArc);
    EXPECT_NEAR(t[before].w[3], kPi, 1e-12);
    EXPECT_NEAR(t[before].w[4], 7 * kPi / 6, 1e-12);

    f.Texts();
    // The direction follows the side of cut and where the approach point lies. With the cut to the
    // left, (1, 0) gives G03, while (9, 0) and the middle point (5, 0) give G02. Cutting to the
    // right turns (9, 0) into G03.
    auto circle = [&](double ax, double ay, bool toLeft) {
        CamState().CamCutToLeft = toLeft ? 1 : 0;
        FullCircleLine(f.W(), f.sink, 0, 0, 5, 5, 0, ax, ay);
        return f.Texts()[0].substr(1, 3);
    };
    EXPECT_EQ(circle(1, 0, true), "G03");
    EXPECT_EQ(circle(9, 0, true), "G02");
    EXPECT_EQ(circle(5, 0, true), "G02");
    EXPECT_EQ(circle(9, 0, false), "G03");
}

TEST(MillBlocks, ToolSweep)
{
    BlockFixture f;
    f.canvas.ops.clear();
    // A sweep of 0.00001 draws nothing. A sweep of 10 with radius 5 draws two end circles and two
    // side lines.
    DrawToolSweep(f.W(), 1, 1, 1.00001, 1, 5);
    EXPECT_TRUE(f.canvas.ops.empty());
    DrawToolSweep(f.W(), 0, 0, 10, 0, 5);
    int circles = 0, lines = 0;
    for (const CanvasOp& op : f.canvas.ops) {
        circles += op.kind == CanvasOp::Ellipse || op.kind == CanvasOp::Arc;
        lines += op.kind == CanvasOp::LineTo;
    }
    EXPECT_EQ(circles, 2);
    EXPECT_EQ(lines, 2);
}

} // namespace
