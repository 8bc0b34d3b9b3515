/*
 * Keeps the process list editor's control texts and moves them between the controls and the post's
 * process entries. ShowProcessRecord fills the controls from entry shown_, and
 * StoreProcessControls parses them back into the same entry. Row (1-based) and shown_ (0-based)
 * always point at the same process. The select and close handlers store the shown entry before
 * anything else, so edits are not lost. FormShow must run first: it fills the names and tool items
 * and selects process 1 without storing.
 */
#include "milling/ProcessListEditor.h"

#include "core/Numbers.h"
#include "milling/MillDialogHost.h"
#include "milling/MillEditTexts.h"
#include "milling/ProcessTable.h"
#include "milling/TableRows.h"
#include "milling/ToolTable.h"
#include "platform/base/SettingsStore.h"
#include "platform/base/UserServices.h"

int ProcessToolNumber(std::string_view text)
{
    int n = 0;
    // n starts at 0, so text that fails to parse gives 0 just as an out-of-range number does.
    // Example: "12" gives 12, while "300" and "-1" give 0.
    return StrictInteger(text, n) && n >= 0 && n <= kMillTools ? n : 0;
}

ProcessListEditor::ProcessListEditor(MillPostRecord& post) : post_(post) {}

void ProcessListEditor::RefreshName(int index)
{
    // Indices outside the table are ignored.
    if (index >= 0 && index < kMillProcesses) Names[index] = ShownSlot(post_.Processes[index].ProcName);
}

void ProcessListEditor::ShowProcessRecord()
{
    const ProcessRecord& p = post_.Processes[shown_];
    ProcName = ShownSlot(p.ProcName);
    for (int k = 0; k < kProcessSteps; ++k) {
        ToolNo[k] = std::to_string(p.ToolNo[k]);
        // A tool number of 0 or above 256 maps to index -1, which gives an empty label.
        ToolName[k] = ToolDisplayName(ToolIndexOfNumber(p.ToolNo[k]), post_);
        Rapid[k] = RealToText(p.Rapid[k]);
        Depth[k] = RealToText(p.Depth[k]);
        G99[k] = p.G99[k] != 0;
        TopOn[k] = p.TopOn[k] != 0;
        Mac[k] = ShownSlot(p.Mac[k]);
    }
}

void ProcessListEditor::StoreProcessControls()
{
    ProcessRecord& p = post_.Processes[shown_];
    StoreTypedSlot(p.ProcName, ProcName);
    for (int k = 0; k < kProcessSteps; ++k) {
        // The cast cannot overflow, because ProcessToolNumber keeps the value within 0..256.
        p.ToolNo[k] = static_cast<std::int16_t>(ProcessToolNumber(ToolNo[k]));
        p.Rapid[k] = ParseSmallReal(Rapid[k]);
        p.Depth[k] = ParseSmallReal(Depth[k]);
        p.G99[k] = G99[k] ? 1 : 0;
        p.TopOn[k] = TopOn[k] ? 1 : 0;
        StoreTypedSlot(p.Mac[k], Mac[k]);
    }
}

void ProcessListEditor::FormShow()
{
    for (int i = 0; i < kMillProcesses; ++i) RefreshName(i);
    ToolItems.clear();
    for (int i = 0; i < kMillTools; ++i)
        if (post_.Tools[i].ToolType != kEmptyToolType) ToolItems.push_back(std::to_string(i + 1));
    Row = 1;
    shown_ = 0;
    ShowProcessRecord();
}

void ProcessListEditor::StringGridSelectCell(int row)
{
    if (row < 1 || row > kMillProcesses) return;
    // The shown process is stored and its grid name refreshed before the switch, so a renamed
    // process shows its new name in the grid.
    StoreProcessControls();
    RefreshName(shown_);
    Row = row;
    shown_ = row - 1;
    ShowProcessRecord();
}

void ProcessListEditor::ToolNoChange(int k)
{
    if (k < 0 || k >= kProcessSteps) return;
    ToolName[k] = ToolDisplayName(ToolIndexOfNumber(ProcessToolNumber(ToolNo[k])), post_);
}

void ProcessListEditor::CloseBtnClick()
{
    StoreProcessControls();
    RefreshName(shown_);
}

void ProcessListEditor::DelBtnClick()
{
    if (Services().MessageBox("行程削除しますか", MsgButtons::OkCancel, MsgIcon::Question) != MsgResult::Ok) return;
    // The cleared entry is shown and its name refreshed, so the grid row shows it as unnamed.
    ClearProcess(post_.Processes[shown_]);
    ShowProcessRecord();
    RefreshName(shown_);
}

void ProcessListEditor::ProcListWorpClick(std::string_view caption)
{
    ShowMillListText(MillProcessListLines(caption, post_));
}

void ProcessListEditor::DropRow(int from, int to, bool ctrl)
{
    // A refused drop, such as onto a named row or onto itself, changes nothing here. Otherwise
    // both rows' names are refreshed and the dropped-on process becomes the shown one.
    if (!DropTableEntry(post_.Processes, Names, from, to, ctrl, ClearProcess)) return;
    RefreshName(from - 1);
    RefreshName(to - 1);
    shown_ = to - 1;
    Row = to;
    ShowProcessRecord();
}
