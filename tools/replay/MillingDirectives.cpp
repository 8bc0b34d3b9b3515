// The milling job: the start, hole process and parameter dialogs, the buttons of the MILL tab, a test
// operation made of the job's NC pieces, and the panel's state.
#include "engine/CommandButtons.h"
#include "engine/CommandEngine.h"
#include "engine/DrawingWindow.h"
#include "engine/NeighbourServices.h"
#include "milling/MillBlocks.h"
#include "milling/MillInfoChoice.h"
#include "milling/MillPanelState.h"
#include "milling/MillPostRecord.h"
#include "platform/base/UserServices.h"
#include "tools/replay/DirectiveGroups.h"
#include "tools/replay/Directives.h"
#include "tools/replay/ScriptWords.h"

#include <string>
#include <utility>
#include <vector>

namespace {

using M = MillControl;

// "millopen POST N T" (material item N of 1..5, work thickness T) or "millopen cancel".
void MillOpen(DirectiveCall& c)
{
    ReplayMillHost& host = c.session.MillPlayer();
    if (c.Count() == 1 && c.Word(0) == "cancel") {
        host.millOpens.push_back(std::nullopt);
        return;
    }
    c.Expect(3);
    host.millOpens.push_back(
        ReplayMillHost::MillOpenShowing{c.Word(0), static_cast<int>(c.IntegerIn(1, 1, 5, "item")), c.Word(2)});
}

// The words from..to - 1 of a dialog directive as edits to set: EDIT=TEXT each.
std::vector<std::pair<std::string, std::string>> EditWords(DirectiveCall& c, std::size_t from, std::size_t to,
                                                           const std::string& directive)
{
    std::vector<std::pair<std::string, std::string>> edits;
    for (std::size_t i = from; i < to; ++i) {
        const std::string& word = c.Word(i);
        const std::size_t eq = word.find('=');
        if (eq == std::string::npos) throw ScriptError(directive + ": EDIT=TEXT expected, not " + word);
        edits.emplace_back(word.substr(0, eq), word.substr(eq + 1));
    }
    return edits;
}

// "procinfo ok [EDIT=TEXT ...]" or "procinfo cancel".
void ProcInfo(DirectiveCall& c)
{
    ReplayMillHost& host = c.session.MillPlayer();
    if (c.Count() == 1 && c.Word(0) == "cancel") {
        host.procInfos.push_back(std::nullopt);
        return;
    }
    if (c.Count() < 1 || c.Word(0) != "ok") throw ScriptError("procinfo: ok [EDIT=TEXT ...] or cancel expected");
    host.procInfos.push_back(EditWords(c, 1, c.Count(), "procinfo"));
}

// "millinfo [EDIT=TEXT ...] ok" or "millinfo cancel".
void MillInfo(DirectiveCall& c)
{
    ReplayMillHost& host = c.session.MillPlayer();
    if (c.Count() == 1 && c.Word(0) == "cancel") {
        host.millInfos.push_back(std::nullopt);
        return;
    }
    if (c.Count() < 1 || c.Word(c.Count() - 1) != "ok") throw ScriptError("millinfo: [EDIT=TEXT ...] ok or cancel expected");
    host.millInfos.push_back(EditWords(c, 0, c.Count() - 1, "millinfo"));
}

// A button of the MILL tab through its handler; a disabled one does nothing.
void PressMillControl(DirectiveCall& c, M control)
{
    if (!MillPanel().Enabled(control)) {
        c.session.Out().Line(std::string("disabled: ") + MillPanel().Name(control));
        return;
    }
    DrawingWindow* w = &c.window;
    switch (control) {
    case M::MillPostEditBtn:
    case M::MillCodeEditBtn:
        // The editors are windows of the main window: a replay only releases the go button.
        if (control == M::MillPostEditBtn) StartCommand(*w, IdleCommandId);
        MillPanel().Press(M::MillGoBtn, false);
        break;
    case M::MillGoBtn: MillGoBtnClick(w); break;
    case M::MillUndoBtn: MillUndoBtnClick(w); break;
    case M::MillToLeft: MillToLeftClick(); break;
    case M::MillToRight: MillToRightClick(); break;
    case M::MillG41: MillG41Click(); break;
    case M::MillG42: MillG42Click(); break;
    case M::ZLevelBtn: {
        const std::string opening = ValueDialogText(CamState().ZLevel, ZLevelDialog().openingDecimals);
        ZLevelBtnClick(Services().AskText(ZLevelDialog().caption, opening, opening));
        break;
    }
    default: MillSelectBtnClick(w, MillPanel().JobCommand(control)); break;
    }
}

template <M C>
void PressMill(DirectiveCall& c)
{
    PressMillControl(c, C);
}

// "millop N X1 Y1 X2 Y2 R ENDZ STEPZ": one milling operation along a line with tool N, made of the
// job's NC pieces.
void MillOperation(DirectiveCall& c)
{
    c.Expect(8);
    CamJobState& job = CamState();
    if (job.CamMode != 2) throw ScriptError("millop: no milling job runs");
    const int tool = static_cast<int>(c.IntegerIn(0, 1, kMillTools, "tool"));
    const double x1 = c.Real(1), y1 = c.Real(2), x2 = c.Real(3), y2 = c.Real(4);
    DrawingWindow& w = c.window;
    job.CurrentToolIndex = tool - 1;
    job.ToolDiameter = CurrentMillTool().Dia;
    MillInfoChoice& info = TheMillInfo();
    info.ToolIndex = tool - 1;
    info.RPointZ = c.Real(5);
    info.EndZ = c.Real(6);
    info.StepZ = c.Real(7);
    MillNcSink sink(MillLineKey(job.OperationCount, tool));
    WriteToolBlockHead(w, sink, x1, y1, true);
    ContourRecord line;
    line.kind = 1;
    line.g1 = x1;
    line.g2 = y1;
    line.g3 = x2;
    line.g4 = y2;
    ZStepPasses(w, sink, x1, y1, false, [&](bool tracks) {
        ElementCursor cursor{x1, y1, 0};
        ElementLine(w, sink, cursor, line, NcLineForm::Pass, true, tracks);
    });
    WriteToolBlockTail(w, sink);
    job.CamPositionX = x2;
    job.CamPositionY = y2;
    EndMillOperation(w, sink.Flush());
}

// "millpanel NAME=XY ... LocalPosBtn=XY files=E zlevel="CAPTION"".
void MillPanelLine(DirectiveCall& c)
{
    c.Expect(0);
    auto state = [](bool enabled, bool pressed) { return std::string(enabled ? "e" : "d") + (pressed ? "p" : "r"); };
    const MillPanelState& panel = MillPanel();
    std::string line = "millpanel";
    for (int i = 0; i < kMillControlCount; ++i) {
        const auto control = static_cast<M>(i);
        line += " " + std::string(MillPanel().Name(control)) + "=" + state(panel.Enabled(control), panel.Pressed(control));
    }
    const ReplayJobHost& host = c.session.JobPlayer();
    line += " LocalPosBtn=" + state(host.localPosEnabled, host.localPosPressed);
    line += std::string(" files=") + (host.fileCommandsEnabled ? "e" : "d");
    line += " zlevel=\"" + panel.zLevelCaption + "\"";
    c.session.Out().Line(line);
}

template <int... I>
void AddMillPressNames(std::integer_sequence<int, I...>)
{
    (AddPressName(MillPanel().Name(static_cast<M>(I)), &PressMill<static_cast<M>(I)>), ...);
}

} // namespace

void RegisterMillingDirectives()
{
    AddDirective("millopen", &MillOpen);
    AddDirective("procinfo", &ProcInfo);
    AddDirective("millinfo", &MillInfo);
    AddDirective("millop", &MillOperation);
    AddDirective("millpanel", &MillPanelLine);
    AddMillPressNames(std::make_integer_sequence<int, kMillControlCount>{});
}
