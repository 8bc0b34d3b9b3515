// The wire-cut job: the post and condition dialog, the buttons of the CUT tab, a test operation
// made of the job's NC calls, and the job's state and the panel's.
#include "engine/DrawingWindow.h"
#include "model/Geometry.h"
#include "engine/NeighbourServices.h"
#include "tools/replay/DirectiveGroups.h"
#include "tools/replay/Directives.h"
#include "tools/replay/ScriptWords.h"
#include "cam/CamOperations.h"
#include "wirecut/CutPanelState.h"
#include "wirecut/CutPostRecord.h"
#include "cam/NcTempFiles.h"
#include "cam/NcWords.h"
#include "wirecut/OperationOpening.h"
#include "wirecut/PostBlocks.h"
#include "cam/TrackFile.h"

namespace {

// Post block numbers that wireop writes before and after its cut line, in both the main and the
// cut-off program.
constexpr int kBlockB = 1, kBlockF = 5;

// "cutopen POST N" (condition item N of 1..10) or "cutopen cancel": one showing of the dialog.
void CutOpen(DirectiveCall& c)
{
    // Each cutopen appends one entry to the host's queue of showings, so several cutopen lines
    // queue their answers in script order; an empty entry stands for a cancelled showing.
    ReplayJobHost& host = c.session.JobPlayer();
    // Tested before Expect(2) so that the one-word cancel form is not refused for its word count.
    if (c.Count() == 1 && c.Word(0) == "cancel") {
        host.showings.push_back(std::nullopt);
        return;
    }
    c.Expect(2);
    // IntegerIn checks the item against 1..10 before the showing is queued.
    host.showings.push_back(ReplayJobHost::Showing{c.Word(0), static_cast<int>(c.IntegerIn(1, 1, 10, "item"))});
}

// A button of the CUT tab through its handler; a disabled one does nothing.
void PressCutControl(DirectiveCall& c, CutControl control)
{
    // A disabled control writes a "disabled: NAME" line to the transcript in place of running its
    // handler, so the script's output shows the refusal.
    if (!CutPanel().Enabled(control)) {
        c.session.Out().Line(std::string("disabled: ") + CutPanel().Name(control));
        return;
    }
    DrawingWindow* w = &c.window;
    // Six controls have handlers of their own, and only CutGoBtn and CutUndoBtn of these take the
    // window; every other control goes through CutSelectBtnClick with the job command the panel
    // gives for it.
    switch (control) {
    case CutControl::CutGoBtn: CutGoBtnClick(w); break;
    case CutControl::CutUndoBtn: CutUndoBtnClick(w); break;
    case CutControl::CutToLeft: CutToLeftClick(); break;
    case CutControl::CutToRight: CutToRightClick(); break;
    case CutControl::CutG41: CutG41Click(); break;
    case CutControl::CutG42: CutG42Click(); break;
    default: CutSelectBtnClick(w, CutPanel().JobCommand(control)); break;
    }
}

// One instance per control gives each press name its own plain function to register.
template <CutControl C>
void PressCut(DirectiveCall& c)
{
    PressCutControl(c, C);
}

// "wireop X1 Y1 X2 Y2": one operation cutting a line, made of the job's own calls.
void WireOperation(DirectiveCall& c)
{
    c.Expect(4);
    CamJobState& job = CamState();
    // Refused unless CamMode is 1, so the job's NC calls only run inside a wire-cut job.
    if (job.CamMode != 1) throw ScriptError("wireop: no wire-cut job runs");
    const double x1 = c.Real(0), y1 = c.Real(1), x2 = c.Real(2), y2 = c.Real(3);
    DrawingWindow& w = c.window;
    // The main program gets, in order: the opened operation at (X1, Y1), block B, the line word to
    // (X2, Y2), then block F and an empty line; the track is added between the line word and block
    // F.
    const NcSink main = NcSink::Temp(NcProgram::Main);
    OpenOperation(w, x1, y1);
    WritePostBlock(w, kBlockB, main);
    // Each program starts from its own fresh modal mark, which LineWord receives by reference.
    ModalMark mark = ModalMark::None;
    main.Line(LineWord(w, mark, x2, y2));
    AddTrack(w, TrackCut, kTrackMagenta, x1, y1, x2, y2, 0);
    WritePostBlock(w, kBlockF, main);
    main.Line("");
    // With ParmDivOut set, the same line is written again into the cut-off program, whose post
    // blocks go through WriteSecondPostBlock.
    if (TheCutPost().ParmDivOut) {
        const NcSink cutOff = NcSink::Temp(NcProgram::CutOff);
        OpenCutOffOperation(w, x1, y1, false);
        WriteSecondPostBlock(w, kBlockB);
        ModalMark cutOffMark = ModalMark::None;
        cutOff.Line(LineWord(w, cutOffMark, x2, y2));
        WriteSecondPostBlock(w, kBlockF);
        cutOff.Line("");
    }
    // The job's position moves to the line's end before EndOperation, which is given that
    // position.
    job.CamPositionX = x2;
    job.CamPositionY = y2;
    AddCutLength(w, PointDistance(x1, y1, x2, y2));
    EndOperation(w, job.CamPositionX, job.CamPositionY);
}

// "cam MODE COUNT FIRST X Y LENGTH ACTIVE..." (the active operations' numbers, or "-").
void CamStateLine(DirectiveCall& c)
{
    c.Expect(0);
    const CamJobState& job = CamState();
    std::string line = "cam " + std::to_string(job.CamMode) + " " + std::to_string(job.OperationCount) + " " +
                       std::to_string(job.FirstOperationPending) + " " + NumberText(job.CamPositionX) + " " +
                       NumberText(job.CamPositionY) + " " + NumberText(TotalCutLength());
    std::string active;
    // An operation's number is its index in OperationActive, and only the value 1 counts: with
    // operations 0 and 2 active the line ends " 0 2", with none " -".
    for (std::size_t n = 0; n < job.OperationActive.size(); ++n)
        if (job.OperationActive[n] == 1) active += " " + std::to_string(n);
    c.session.Out().Line(line + (active.empty() ? std::string(" -") : active));
}

// "cutpanel NAME=XY ... LocalPosBtn=XY files=E": X e(nabled) or d(isabled), Y p(ressed) or
// r(eleased).
void CutPanelLine(DirectiveCall& c)
{
    c.Expect(0);
    auto state = [](bool enabled, bool pressed) {
        return std::string(enabled ? "e" : "d") + (pressed ? "p" : "r");
    };
    const CutPanelState& panel = CutPanel();
    std::string line = "cutpanel";
    // Every panel control in enum order, then LocalPosBtn and the file commands, whose states come
    // from the replay host instead of the panel.
    for (int i = 0; i < kCutControlCount; ++i) {
        const auto control = static_cast<CutControl>(i);
        line += " " + std::string(CutPanel().Name(control)) + "=" +
                state(panel.Enabled(control), panel.Pressed(control));
    }
    const ReplayJobHost& host = c.session.JobPlayer();
    line += " LocalPosBtn=" + state(host.localPosEnabled, host.localPosPressed);
    line += std::string(" files=") + (host.fileCommandsEnabled ? "e" : "d");
    c.session.Out().Line(line);
}

} // namespace

void RegisterWireCutDirectives()
{
    using C = CutControl;
    AddDirective("cutopen", &CutOpen);
    AddDirective("wireop", &WireOperation);
    AddDirective("camstate", &CamStateLine);
    AddDirective("cutpanel", &CutPanelLine);
    AddPressName("CutGoBtn", &PressCut<C::CutGoBtn>);
    AddPressName("CutCloseBtn", &PressCut<C::CutCloseBtn>);
    AddPressName("CutOpenBtn", &PressCut<C::CutOpenBtn>);
    AddPressName("CutSingleBtn", &PressCut<C::CutSingleBtn>);
    AddPressName("CutHoleBtn", &PressCut<C::CutHoleBtn>);
    AddPressName("CutCoreBtn", &PressCut<C::CutCoreBtn>);
    AddPressName("Op1Btn", &PressCut<C::Op1Btn>);
    AddPressName("Op2Btn", &PressCut<C::Op2Btn>);
    AddPressName("CutExitBtn", &PressCut<C::CutExitBtn>);
    AddPressName("CutToLeft", &PressCut<C::CutToLeft>);
    AddPressName("CutToRight", &PressCut<C::CutToRight>);
    AddPressName("CutG41", &PressCut<C::CutG41>);
    AddPressName("CutG42", &PressCut<C::CutG42>);
    AddPressName("CutUndoBtn", &PressCut<C::CutUndoBtn>);
}
