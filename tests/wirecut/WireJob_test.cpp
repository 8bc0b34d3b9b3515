// The wire-cut job through the command engine: start, operations' end and count, undo, option
// codes, the NC save and the CUT panel's state, with the scripted user and a recording host.
#include "WireJobTestSupport.h"
#include "engine/CommandSteps.h"
#include "cam/SavedProgramCheck.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace {

using Lines = std::vector<std::string>;
using C = CutControl;

// Builds one line for the whole CUT panel so a single comparison checks every control. It walks
// the controls in enum order from 0 to kCutControlCount - 1 and writes each as name=XY: X is e
// (enabled) or d (disabled), Y is p (pressed) or r (released), and each entry ends with a space.
std::string PanelText()
{
    std::string s;
    const CutPanelState& p = CutPanel();
    for (int i = 0; i < kCutControlCount; ++i) {
        const auto c = static_cast<C>(i);
        s += std::string(p.Name(c)) + "=" + (p.Enabled(c) ? "e" : "d") + (p.Pressed(c) ? "p" : "r") + " ";
    }
    return s;
}

// The panel with no job running. Only the two editors, go, undo and the side and compensation
// buttons are enabled; close is shown pressed, and left and G41 are the pressed choices.
const char* const kIdlePanel = "CutPostEditBtn=er GCodeEditBtn=er CutGoBtn=er CutCloseBtn=dp CutOpenBtn=dr "
                               "CutSingleBtn=dr CutHoleBtn=dr CutCoreBtn=dr Op1Btn=dr Op2Btn=dr CutExitBtn=dr "
                               "CutToLeft=ep CutToRight=er CutG41=ep CutG42=er CutUndoBtn=er ";
// The panel during a job. The editors and go are disabled, every operation button and exit are
// enabled, and close is enabled and pressed.
const char* const kJobPanel = "CutPostEditBtn=dr GCodeEditBtn=dr CutGoBtn=dr CutCloseBtn=ep CutOpenBtn=er "
                              "CutSingleBtn=er CutHoleBtn=er CutCoreBtn=er Op1Btn=er Op2Btn=er CutExitBtn=er "
                              "CutToLeft=ep CutToRight=er CutG41=ep CutG42=er CutUndoBtn=er ";

TEST(WireJob, StartTakesTheOriginAndTheJobStateAndTheSaveGivesEverythingBack)
{
    WireJobFixture f;
    CutPostRecord& post = TheCutPost();
    post.ParmArcIn = 7;
    post.ParmStartAngl = 90;
    post.ParmCoreStep = 0.25;
    EXPECT_EQ(PanelText(), kIdlePanel);
    // Right and G42 are chosen before the start, yet the start puts the job on left and G41 (both
    // 1 below).
    CutToRightClick();
    CutG42Click();
    EXPECT_EQ(CamState().CamCutToLeft, 0);
    EXPECT_EQ(CamState().CamOffsetSide, 0);

    CutGoBtnClick(&f.W());
    // Go stays pressed only while the origin prompt is pending; the pick mask and input flags show
    // that a snapped point is expected.
    EXPECT_TRUE(CutPanel().Pressed(C::CutGoBtn)); // while the start asks for the origin
    EXPECT_EQ(f.screen.LastPrompt(), "加工原点を入力して下さい。");
    EXPECT_EQ(f.W().PickMask, PickSnapElements);
    EXPECT_EQ(f.W().InputFlags, InputPoint);
    f.W().InputX = 10;
    f.W().InputY = 20;
    // The origin arrives as a free point (10, 20). It becomes the machining origin, the local
    // origin and the wire's position.
    RouteInputEvent(f.W(), EventFreePoint);

    const CamJobState& job = CamState();
    EXPECT_EQ(job.CamMode, 1);
    EXPECT_EQ(job.MachiningOriginX, 10);
    EXPECT_EQ(job.CamPositionY, 20);
    EXPECT_EQ(job.ArcLeadIn, 1);
    EXPECT_EQ(job.NcDigits, 2);
    EXPECT_DOUBLE_EQ(job.StartAngle, 1.5707963267948966);
    EXPECT_EQ(job.CorelessStep, 0.25);
    EXPECT_EQ(job.CamCutToLeft, 1);
    EXPECT_EQ(job.CamOffsetSide, 1);
    // JobPost turns sequence numbers on, so the job starts counting at 10; the saved file shows
    // this as N0010.
    EXPECT_EQ(job.SequenceNumber, 10);
    EXPECT_EQ(f.W().LocalOriginOn, 1);
    EXPECT_EQ(f.W().LocalOriginX, 10);
    EXPECT_TRUE(f.localPosPressed);
    EXPECT_FALSE(f.localPosEnabled);
    EXPECT_FALSE(f.fileCommands);
    EXPECT_EQ(f.maximised, 1);
    EXPECT_EQ(PanelText(), kJobPanel);
    EXPECT_EQ(f.W().CurrentCommand, WireClosedContourId);
    // The start makes the main program's temporary file and CTPT.DAT, but no NCDATA2.OUT.
    EXPECT_TRUE(fs::exists(f.home.Root() / "WORK" / "NCDATA.OUT"));
    EXPECT_FALSE(fs::exists(f.home.Root() / "WORK" / "NCDATA2.OUT"));
    EXPECT_TRUE(fs::exists(f.home.Root() / "WORK" / "CTPT.DAT"));

    // This text answers the "?TAPER" prompt line of block B, so "A0.5" follows M60 in the saved
    // program.
    f.user.services.texts = {std::string("A0.5")};
    f.CutLine(20, 20, 30, 20);
    // The save presses exit and records the contour command as the return command, so a refused or
    // cancelled save goes back to it.
    CutSelectBtnClick(&f.W(), SaveWireNcId);
    EXPECT_TRUE(CutPanel().Pressed(C::CutExitBtn));
    EXPECT_EQ(TheCommandRecord().CamReturnCommand, WireClosedContourId);
    EXPECT_EQ(f.saveDialogs, 1);
    EXPECT_EQ(f.W().InputFlags, InputSaveFile | InputSaveButton);
    EXPECT_EQ(f.W().SaveDialog.DefaultExt, "NC");
    EXPECT_EQ(f.screen.LastPrompt(), "保存ＮＣファイル名を入力して下さい。");
    // "1" answers the O-number question asked because ParmONo is on; it becomes the "O1" line.
    f.user.services.texts = {std::string("1")};
    DeliverChosenFile(f.W(), (f.home.Root() / "a.nc").string());

    EXPECT_EQ(job.CamMode, 0);
    EXPECT_EQ(job.FirstOperationPending, 1);
    EXPECT_EQ(job.TrackCount, 0);
    EXPECT_EQ(f.W().LocalOriginOn, 0);
    EXPECT_EQ(f.W().LocalOriginX, 0);
    EXPECT_FALSE(f.localPosPressed);
    EXPECT_TRUE(f.localPosEnabled);
    EXPECT_TRUE(f.fileCommands);
    std::string idleAfterJob = kIdlePanel;
    // After a finished job the panel differs from a fresh one only in close (released) and exit
    // (pressed).
    idleAfterJob.replace(idleAfterJob.find("CutCloseBtn=dp"), 14, "CutCloseBtn=dr");
    idleAfterJob.replace(idleAfterJob.find("CutExitBtn=dr"), 13, "CutExitBtn=dp");
    EXPECT_EQ(PanelText(), idleAfterJob);
    EXPECT_EQ(f.W().CurrentCommand, IdleCommandId);
    EXPECT_FALSE(NcTempFileOpen(NcProgram::Main));
    // Traced through the save: the file name and condition name are upper-cased and the length is
    // the one 10 mm cut. Positions are relative to the origin (10, 20), so (20, 20) is written
    // X10000Y0 and (30, 20) is X20000Y0. A key-only line becomes an empty line, block G adds M30,
    // and every line ends in CRLF.
    EXPECT_EQ(ReadBytes(f.home.Root() / "a.nc"),
              "%\r\nO1\r\n(FILE=A.NC)\r\n(POST=TEST.CUT WIRE1)\r\n(LENG=10.000 )\r\n\r\nN0010\r\nG92X0Y0\r\n"
              "G90G00X10000Y0\r\nM60\r\nA0.5\r\nG01X20000Y0\r\nM50\r\n\r\nM30\r\n");
    // The upper-casing is kept in the post in memory, not only in the file.
    EXPECT_EQ(SlotText(TheCutPost().Name[0]), "WIRE1"); // upper-cased in the post itself
}

// A cancelled opening dialog releases go and starts no command and no job.
TEST(WireJob, CancelledDialogReleasesTheGoButton)
{
    WireJobFixture f;
    f.dialogAnswer = false;
    CutGoBtnClick(&f.W());
    EXPECT_FALSE(CutPanel().Pressed(C::CutGoBtn));
    EXPECT_EQ(f.W().CurrentCommand, IdleCommandId);
    EXPECT_EQ(CamState().CamMode, 0);
}

// A folder named NCDATA.OUT makes the temporary file impossible to create. The start is undone
// (panel, local origin, file commands) and begins again, so the dialog has been shown twice and
// the start command is current.
TEST(WireJob, ATempFileThatCannotBeMadeUndoesTheStartAndBeginsAgain)
{
    WireJobFixture f;
    fs::create_directories(f.home.Root() / "WORK" / "NCDATA.OUT");
    f.StartJob();
    EXPECT_EQ(f.Warnings(), "ＮＣ用一時ファイルが作成できません。\n");
    EXPECT_EQ(f.dialogShowings, 2); // the start began again
    EXPECT_EQ(f.W().CurrentCommand, StartWireJobId);
    EXPECT_EQ(CamState().CamMode, 0);
    EXPECT_EQ(f.W().LocalOriginOn, 0);
    EXPECT_FALSE(f.localPosPressed);
    EXPECT_TRUE(f.localPosEnabled);
    EXPECT_TRUE(f.fileCommands);
    EXPECT_EQ(PanelText(), kIdlePanel);
}

// Go with a null window and undo with no operation to take back only beep; neither shows a
// message.
TEST(WireJob, ButtonsWithoutAWindowOrAJob)
{
    WireJobFixture f;
    CutGoBtnClick(nullptr);
    EXPECT_EQ(f.user.services.beeps, 1);
    EXPECT_FALSE(CutPanel().Pressed(C::CutGoBtn));
    CutUndoBtnClick(&f.W());
    EXPECT_EQ(f.user.services.beeps, 2);
    EXPECT_TRUE(f.user.services.messages.empty());
}

// Index 997 is the last operation slot. Ending an operation there raises the count to 998, and a
// further end only warns, leaving count 998 and slot 998 empty.
TEST(WireJob, OperationNumbersEndAt997)
{
    WireJobFixture f;
    f.StartJob();
    CamJobState& job = CamState();
    job.OperationCount = 997;
    EndOperation(f.W(), 1, 2);
    EXPECT_EQ(job.OperationCount, 998);
    EXPECT_EQ(job.OperationActive[997], 1);
    EXPECT_EQ(job.OperationEndY[997], 2);
    EndOperation(f.W(), 3, 4);
    EXPECT_EQ(f.Warnings(), "操作回数がオーバーしましたＣＡＭ終了して下さい。\n");
    EXPECT_EQ(job.OperationCount, 998);
    EXPECT_EQ(job.OperationActive[998], 0);
    EXPECT_EQ(job.OperationEndX[998], 0);
}

TEST(WireJob, UndoWalksBackOneActiveOperation)
{
    WireJobFixture f;
    f.StartJob(10, 20);
    // With no operation done, undo only beeps and asks nothing.
    CutUndoBtnClick(&f.W()); // nothing to undo
    EXPECT_EQ(f.user.services.beeps, 1); // the undo
    EXPECT_TRUE(f.user.services.messages.empty());

    // Three texts answer the "?TAPER" prompt of three operations: two now and one after the undos.
    f.user.services.texts = {std::string("A1"), std::string("A2"), std::string("A3")};
    f.CutLine(20, 20, 30, 20);
    f.CutLine(30, 20, 30, 30);
    // "No" to the undo question keeps operation 1 active.
    f.user.services.answers = {MsgResult::No};
    CutUndoBtnClick(&f.W());
    ASSERT_EQ(f.user.services.messages.size(), 1u);
    EXPECT_EQ(f.user.services.messages[0].text, "１操作戻しますか？");
    EXPECT_EQ(f.user.services.messages[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(CamState().OperationActive[1], 1);

    const int redraws = f.screen.redraws;
    // With no scripted answer left, the expectations below show the operation taken back. The wire
    // returns to the end of operation 0 at (30, 20), and one redraw happens.
    CutUndoBtnClick(&f.W()); // yes
    CamJobState& job = CamState();
    EXPECT_EQ(job.OperationActive[1], 0);
    EXPECT_EQ(job.CamPositionX, 30);
    EXPECT_EQ(job.CamPositionY, 20);
    EXPECT_EQ(job.FirstOperationPending, 0);
    EXPECT_EQ(f.screen.redraws, redraws + 1);
    EXPECT_EQ(TotalCutLength(), 10);

    // Undoing the last active operation puts the wire back at the origin and sets both
    // first-operation flags. The count stays 2, so numbers are not reused.
    CutUndoBtnClick(&f.W()); // the only operation left
    EXPECT_EQ(job.CamPositionX, 10);
    EXPECT_EQ(job.CamPositionY, 20);
    EXPECT_EQ(job.FirstOperationPending, 1);
    EXPECT_EQ(job.SecondFirstOperationPending, 1);
    EXPECT_EQ(job.OperationCount, 2);
    EXPECT_EQ(TotalCutLength(), 0);

    // The next operation has a new number and declares the origin again.
    f.CutLine(40, 20, 50, 20);
    // The new operation's lines carry the key 002. Sequence N0030 comes after 10 and 20, and G92
    // is written again because the first-operation flag was set.
    const Lines lines = f.TempLines();
    const Lines third(lines.end() - 8, lines.end());
    EXPECT_EQ(third, (Lines{"002N0030", "002G92X0Y0", "002G90G00X30000Y0", "002M60", "002A3", "002G01X40000Y0",
                            "002M50", "002"}));
}

// Option code 1 has M00 in slot 0 and "M01?" in slot 2, so each accepted press writes both lines.
// Option 2 is M02, and ParmONo is off so no O line is written.
TEST(WireJob, OptionCodes)
{
    WireJobFixture f;
    CutPostRecord& post = TheCutPost();
    StoreSlotText(post.Option1[2], "M01?");
    StoreSlotText(post.Option2[0], "M02");
    post.ParmONo = 0;
    f.StartJob();
    const CommandId before = f.W().CurrentCommand;
    CutSelectBtnClick(&f.W(), WireOptionCode1Id);
    CutSelectBtnClick(&f.W(), WireOptionCode1Id);
    f.user.services.answers = {MsgResult::Cancel};
    CutSelectBtnClick(&f.W(), WireOptionCode2Id);
    EXPECT_EQ(f.W().CurrentCommand, before); // back to the command before the buttons
    // Each of the three presses beeps once with its question; the Cancel on option 2's question
    // writes nothing.
    EXPECT_EQ(f.user.services.beeps, 3); // the code's own, each time
    ASSERT_EQ(f.user.services.messages.size(), 3u);
    EXPECT_EQ(f.user.services.messages[0].text, "オプションコード１出力しますか");
    EXPECT_EQ(f.user.services.messages[0].buttons, MsgButtons::OkCancel);
    EXPECT_EQ(f.user.services.messages[2].text, "オプションコード２出力しますか");
    // The empty text answers the "?TAPER" prompt, so the saved program has no line after M60.
    f.user.services.texts = {std::string("")};
    f.CutLine(20, 20, 30, 20);
    CutSelectBtnClick(&f.W(), WireOptionCode2Id); // the last action before the save
    CutSelectBtnClick(&f.W(), SaveWireNcId);
    DeliverChosenFile(f.W(), (f.home.Root() / "o.nc").string());
    // The option lines, given before the first operation, come before N0010, and no M02 appears.
    // There is no O line because ParmONo is 0.
    EXPECT_EQ(ReadBytes(f.home.Root() / "o.nc"),
              "%\r\n(FILE=O.NC)\r\n(POST=TEST.CUT WIRE1)\r\n(LENG=10.000 )\r\n\r\nM00\r\nM01?\r\nM00\r\nM01?\r\n"
              "N0010\r\nG92X0Y0\r\nG90G00X10000Y0\r\nM60\r\nG01X20000Y0\r\nM50\r\n\r\nM30\r\n");
}

// ParmDivOut adds the cut-off program at path+"2". ParmExt 3 gives an empty default extension and
// an all-files filter.
TEST(WireJob, SaveAsksBeforeReplacingAndReportsAFailedWrite)
{
    WireJobFixture f;
    CutPostRecord& post = TheCutPost();
    post.ParmDivOut = 1;
    post.ParmExt = 3;
    post.ParmONo = 0;
    f.StartJob(0, 0);
    f.user.services.texts = {std::string("A1.5")};
    f.CutLine(1, 1, 2, 1);
    const fs::path main = f.home.Root() / "P";
    const fs::path cutOff = f.home.Root() / "P2";
    WriteBytes(main, "old");
    WriteBytes(cutOff, "old2");

    // Cancel on the cut-off program's question: nothing written, the job goes on.
    f.user.services.answers = {MsgResult::Ok, MsgResult::Cancel};
    CutSelectBtnClick(&f.W(), SaveWireNcId);
    EXPECT_EQ(f.W().SaveDialog.DefaultExt, "");
    EXPECT_EQ(f.W().SaveDialog.Filter, "全てのファイル(*.*)|*.*");
    DeliverChosenFile(f.W(), main.string());
    ASSERT_EQ(f.user.services.messages.size(), 2u);
    EXPECT_EQ(f.user.services.messages[0].text, main.string());
    EXPECT_EQ(f.user.services.messages[0].caption, "ＮＣﾃﾞｰﾀ更新しますか！");
    EXPECT_EQ(f.user.services.messages[1].text, cutOff.string());
    EXPECT_EQ(ReadBytes(main), "old");
    EXPECT_EQ(CamState().CamMode, 1);
    EXPECT_EQ(f.W().CurrentCommand, WireClosedContourId);

    // The dialog cancelled: back as well.
    CutSelectBtnClick(&f.W(), SaveWireNcId);
    // An empty path is a cancelled dialog: the job and the command stay as they were.
    DeliverChosenFile(f.W(), "");
    EXPECT_EQ(CamState().CamMode, 1);
    EXPECT_EQ(f.W().CurrentCommand, WireClosedContourId);

    // A folder that does not exist: the message, nothing replaced, the job intact.
    CutSelectBtnClick(&f.W(), SaveWireNcId);
    // A failed write asks whether to end without saving; "No" keeps the job and its operations.
    f.user.services.answers = {MsgResult::No}; // not to end the job without its program
    DeliverChosenFile(f.W(), (f.home.Root() / "none" / "P").string());
    EXPECT_EQ(f.user.services.messages.back().text, kEndWithoutSaveQuestion);
    EXPECT_EQ(CamState().CamMode, 1);
    EXPECT_EQ(CamState().OperationActive[0], 1);

    // The cut-off program cannot be written (a folder has its name): the main program is not
    // replaced either.
    fs::remove(cutOff);
    fs::create_directory(cutOff);
    // The two "Ok" answers are for replacing each program; the failed cut-off write still leaves
    // "old" in the main file.
    f.user.services.answers = {MsgResult::Ok, MsgResult::Ok, MsgResult::No};
    CutSelectBtnClick(&f.W(), SaveWireNcId);
    DeliverChosenFile(f.W(), main.string());
    EXPECT_EQ(f.user.services.messages.back().text, kEndWithoutSaveQuestion);
    EXPECT_EQ(ReadBytes(main), "old");
    EXPECT_EQ(CamState().CamMode, 1);
    fs::remove(cutOff);
    WriteBytes(cutOff, "old2");

    // Both programs, the cut-off one under the main program's file name.
    f.user.services.answers = {MsgResult::Ok, MsgResult::Ok};
    CutSelectBtnClick(&f.W(), SaveWireNcId);
    DeliverChosenFile(f.W(), main.string());
    EXPECT_EQ(CamState().CamMode, 0);
    // With the origin at (0, 0), the point (1, 1) is written X1000Y1000, and the length 1.000 is
    // padded to the same width as 10.000.
    EXPECT_EQ(ReadBytes(main), "%\r\n(FILE=P)\r\n(POST=TEST.CUT WIRE1)\r\n(LENG=1.000  )\r\n\r\nN0010\r\nG92X0Y0\r\n"
                               "G90G00X1000Y1000\r\nM60\r\nA1.5\r\nG01X2000Y1000\r\nM50\r\n\r\nM30\r\n");
    // The cut-off program holds the header and block G only.
    EXPECT_EQ(ReadBytes(cutOff), "%\r\n(FILE=P)\r\n(POST=TEST.CUT WIRE1)\r\n(LENG=1.000  )\r\n\r\nM30\r\n");
}

// An operation whose lines end with the compensation still on, and another after it: the save reads
// the job as the control would and writes nothing; taken back, the job saves.
TEST(WireJob, SaveRefusesACompensationCarriedIntoTheNextOperation)
{
    WireJobFixture f;
    f.StartJob(0, 0);
    OpenOperation(f.W(), 1, 1);
    // A G41 line with no G40 after it leaves the compensation on when operation 1 starts.
    NcSink::Temp(NcProgram::Main).Line("G41G01X2000Y1000D01");
    CamState().CamPositionX = 2;
    CamState().CamPositionY = 1;
    EndOperation(f.W(), 2, 1);
    f.CutLine(5, 1, 6, 1);
    const fs::path path = f.home.Root() / "c.nc";
    CutSelectBtnClick(&f.W(), SaveWireNcId);
    ASSERT_FALSE(f.user.services.messages.empty());
    // The save refuses before any file dialog; the job and the contour command stay, and no file
    // is made.
    EXPECT_EQ(f.user.services.messages.back().text, kCompensationLeftOn);
    EXPECT_EQ(CamState().CamMode, 1);
    EXPECT_EQ(f.W().CurrentCommand, WireClosedContourId);
    EXPECT_FALSE(fs::exists(path));

    f.user.services.answers = {MsgResult::Yes};
    // Taking back operation 1 leaves only the operation with the open compensation, which the save
    // accepts without a message.
    CutUndoBtnClick(&f.W());
    ASSERT_EQ(CamState().OperationActive[1], 0);
    const std::size_t shown = f.user.services.messages.size();
    CutSelectBtnClick(&f.W(), SaveWireNcId);
    // The O number is asked because JobPost turns ParmONo on.
    f.user.services.texts = {std::string("1")}; // the O number
    DeliverChosenFile(f.W(), path.string());
    EXPECT_EQ(f.user.services.messages.size(), shown);
    EXPECT_TRUE(fs::exists(path));
    EXPECT_EQ(CamState().CamMode, 0);
}

// While the save waits for a file, any other input event beeps and leaves the job running.
TEST(WireJob, OtherEventsAtTheSaveStepBeep)
{
    WireJobFixture f;
    f.StartJob();
    CutSelectBtnClick(&f.W(), SaveWireNcId);
    const int beeps = f.user.services.beeps;
    DispatchCommandEvent(f.W(), EventFreePoint);
    EXPECT_EQ(f.user.services.beeps, beeps + 1);
    EXPECT_EQ(CamState().CamMode, 1);
}

} // namespace
