/*
 * Holds the tool table editor's control texts. kEdits describes each numeric edit as a name, a
 * caption, a kind and an accessor to one ToolRecord field. ShowToolRecord and StoreToolControls
 * walk that table by index, so Edits[i] always belongs to kEdits[i]. Row (1-based) and shown_
 * (0-based) point at the same tool, and leaving a tool by selecting or closing stores its controls
 * first. FormShow must run before the other handlers. The copy, delete and drop handlers work on
 * the post's entries directly and refresh the affected grid names.
 */
#include "milling/ToolTableEditor.h"

#include "core/NamedRows.h"
#include "core/Numbers.h"
#include "core/Settings.h"
#include "milling/MillDialogHost.h"
#include "milling/MillEditTexts.h"
#include "milling/TableRows.h"
#include "milling/ToolTable.h"
#include "platform/base/SettingsStore.h"
#include "platform/base/UserServices.h"

#include <algorithm>

namespace {

using K = ToolValueKind;
using T = ToolRecord;

// In each row, only the accessor that matches its kind is set. ShowToolRecord and
// StoreToolControls dereference that one without checking the others. The S1..S5 and F1..F5 rows
// reach material slots 0..4.
constexpr std::array<ToolEditRow, kToolEdits> kEdits{{
    {"Dia", "工具径", K::Real, [](T& t) { return &t.Dia; }, nullptr, nullptr},
    {"L1", "有効長", K::Real, [](T& t) { return &t.L1; }, nullptr, nullptr},
    {"L2", "先端長", K::Real, [](T& t) { return &t.L2; }, nullptr, nullptr},
    {"Change", "条件切替え深さ", K::Real, [](T& t) { return &t.Change; }, nullptr, nullptr},
    {"TCode", "Ｔ番号", K::Signed, nullptr, [](T& t) { return &t.TCode; }, nullptr},
    {"HCode", "Ｈ番号", K::Signed, nullptr, [](T& t) { return &t.HCode; }, nullptr},
    {"DCode", "Ｄ番号", K::Signed, nullptr, [](T& t) { return &t.DCode; }, nullptr},
    {"MCode", "補助Ｍ", K::Signed, nullptr, [](T& t) { return &t.MCode; }, nullptr},
    {"G1", "浅穴Ｇ", K::Signed, nullptr, [](T& t) { return &t.G1; }, nullptr},
    {"G2", "深穴Ｇ", K::Signed, nullptr, [](T& t) { return &t.G2; }, nullptr},
    {"Q1", "浅穴Ｑ", K::Real, [](T& t) { return &t.Q1; }, nullptr, nullptr},
    {"Q2", "深穴Ｑ", K::Real, [](T& t) { return &t.Q2; }, nullptr, nullptr},
    {"S1", "回転数Ｓ", K::Unsigned, nullptr, nullptr, [](T& t) { return &t.S[0]; }},
    {"S2", "回転数Ｓ", K::Unsigned, nullptr, nullptr, [](T& t) { return &t.S[1]; }},
    {"S3", "回転数Ｓ", K::Unsigned, nullptr, nullptr, [](T& t) { return &t.S[2]; }},
    {"S4", "回転数Ｓ", K::Unsigned, nullptr, nullptr, [](T& t) { return &t.S[3]; }},
    {"S5", "回転数Ｓ", K::Unsigned, nullptr, nullptr, [](T& t) { return &t.S[4]; }},
    {"F1", "送り　Ｆ", K::Unsigned, nullptr, nullptr, [](T& t) { return &t.F[0]; }},
    {"F2", "送り　Ｆ", K::Unsigned, nullptr, nullptr, [](T& t) { return &t.F[1]; }},
    {"F3", "送り　Ｆ", K::Unsigned, nullptr, nullptr, [](T& t) { return &t.F[2]; }},
    {"F4", "送り　Ｆ", K::Unsigned, nullptr, nullptr, [](T& t) { return &t.F[3]; }},
    {"F5", "送り　Ｆ", K::Unsigned, nullptr, nullptr, [](T& t) { return &t.F[4]; }},
    {"XYStep", "ＸＹステップ量", K::Real, [](T& t) { return &t.XYStep; }, nullptr, nullptr},
    {"ZStep", "Ｚステップ量", K::Real, [](T& t) { return &t.ZStep; }, nullptr, nullptr},
    {"XYOver", "ＸＹ送り速度", K::Signed, nullptr, [](T& t) { return &t.XYOver; }, nullptr},
    {"ZOver", "Ｚ切込み送り速度", K::Signed, nullptr, [](T& t) { return &t.ZOver; }, nullptr},
}};

} // namespace

std::span<const ToolEditRow, kToolEdits> ToolEdits() { return kEdits; }

ToolTableEditor::ToolTableEditor(MillPostRecord& post) : post_(post) {}

std::string& ToolTableEditor::Edit(std::string_view name)
{
    // A negative lookup result falls to index 0, so an unknown name gives the Dia edit.
    return Edits[std::max(IndexOfNamedRow(ToolEdits(), name), 0)];
}

void ToolTableEditor::RefreshName(int index)
{
    if (index >= 0 && index < kMillTools) Names[index] = ToolDisplayName(index, post_);
}

void ToolTableEditor::ShowToolRecord()
{
    ToolRecord& t = post_.Tools[shown_];
    // A type the radio group does not offer, including the empty type 255, selects no item.
    ToolTypeItem = t.ToolType < kToolTypes ? t.ToolType : -1;
    for (std::size_t i = 0; i < kEdits.size(); ++i) {
        const ToolEditRow& row = kEdits[i];
        switch (row.kind) {
        case K::Real: Edits[i] = RealToText(*row.real(t)); break;
        case K::Signed: Edits[i] = std::to_string(*row.signed16(t)); break;
        case K::Unsigned: Edits[i] = std::to_string(*row.unsigned16(t)); break;
        }
    }
    // The same applies to a stored tapping mode of 5 or more.
    SyncItem = t.Sync < kSyncModes ? t.Sync : -1;
}

void ToolTableEditor::StoreToolControls()
{
    ToolRecord& t = post_.Tools[shown_];
    // A type or a tapping mode the radio groups do not offer stays as stored.
    if (ToolTypeItem >= 0 && ToolTypeItem < kToolTypes) t.ToolType = static_cast<std::uint8_t>(ToolTypeItem);
    for (std::size_t i = 0; i < kEdits.size(); ++i) {
        const ToolEditRow& row = kEdits[i];
        switch (row.kind) {
        // Every edit is parsed back on each store, even an unchanged one, so a stored value passes
        // through RealToText and ParseSmallReal each time.
        case K::Real: *row.real(t) = ParseSmallReal(Edits[i]); break;
        case K::Signed: *row.signed16(t) = Signed16Text(Edits[i]); break;
        case K::Unsigned: *row.unsigned16(t) = Unsigned16Text(Edits[i]); break;
        }
    }
    if (SyncItem >= 0 && SyncItem < kSyncModes) t.Sync = static_cast<std::uint8_t>(SyncItem);
}

void ToolTableEditor::FormShow(const std::array<std::string, kMillMaterials>& materials)
{
    for (int i = 0; i < kMillTools; ++i) RefreshName(i);
    Row = 1;
    shown_ = 0;
    // The material labels are taken from the caller at each showing.
    MatLabels = materials;
    ShowToolRecord();
}

void ToolTableEditor::StringGridSelectCell(int row)
{
    if (row < 1 || row > kMillTools) return;
    // Storing and refreshing before the switch keeps the grid label in step with an edited type or
    // diameter.
    StoreToolControls();
    RefreshName(shown_);
    Row = row;
    shown_ = row - 1;
    ShowToolRecord();
}

void ToolTableEditor::CloseBtnClick()
{
    StoreToolControls();
    RefreshName(shown_);
}

void ToolTableEditor::DelBtnClick()
{
    if (Services().MessageBox("工具削除しますか", MsgButtons::OkCancel, MsgIcon::Question) != MsgResult::Ok) return;
    // The cleared entry becomes type 255, so the refresh below shows an empty grid label.
    ClearTool(post_.Tools[shown_]);
    ShowToolRecord();
    RefreshName(shown_);
}

void ToolTableEditor::CopyBtnClick()
{
    int empty = -1;
    // The loop stops at the first empty entry, which becomes the default copy target.
    for (int i = 0; i < kMillTools && empty < 0; ++i)
        if (post_.Tools[i].ToolType == kEmptyToolType) empty = i;
    if (empty <= 0) {
        Services().MessageBox("空きの番号が検索できませんでした", MsgButtons::Ok, MsgIcon::Error);
        return;
    }
    const std::optional<std::string> text =
        Services().AskText(Settings().MessageCaption, "コピー先の番号は？", std::to_string(empty + 1));
    if (!text) return;
    int number = 0;
    if (!StrictInteger(*text, number)) {
        Services().MessageBox(NotIntegerMessage(*text), MsgButtons::Ok, MsgIcon::Error);
        return;
    }
    // Only the range is checked. A target that already holds a tool is overwritten without asking.
    if (number < 1 || number > kMillTools) {
        Services().MessageBox("入力された番号が範囲外です", MsgButtons::Ok, MsgIcon::Error);
        return;
    }
    // The copy takes the shown entry as it was last stored; the controls' current texts are not
    // stored first.
    post_.Tools[number - 1] = post_.Tools[shown_];
    // Only the target's name is refreshed, and the shown tool stays the same.
    RefreshName(number - 1);
}

void ToolTableEditor::ToolListWorpClick(std::string_view caption)
{
    ShowMillListText(MillToolListLines(caption, post_));
}

void ToolTableEditor::DropRow(int from, int to, bool ctrl)
{
    // A refused drop changes nothing. After a move or copy, both names are refreshed and the
    // dropped-on tool is shown.
    if (!DropTableEntry(post_.Tools, Names, from, to, ctrl, ClearTool)) return;
    RefreshName(from - 1);
    RefreshName(to - 1);
    shown_ = to - 1;
    Row = to;
    ShowToolRecord();
}
