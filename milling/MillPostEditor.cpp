#include "milling/MillPostEditor.h"

#include "core/Messages.h"
#include "core/NamedRows.h"
#include "core/Numbers.h"
#include "milling/MillEditTexts.h"
#include "milling/MillPostFile.h"
#include "milling/ProcessTable.h"
#include "milling/ToolTable.h"
#include "platform/base/SettingsStore.h"
#include "cam/PostFolder.h"
#include "cam/PostTexts.h"

#include <algorithm>

namespace {

using R = MillPostRecord;

constexpr std::array<MillSwitchRow, kMillSwitches> kSwitches{{
    {"FloatOut", "小数点出力", &R::FloatOut},
    {"ToolOptimize", "工具最適化", &R::ToolOptimize},
    {"SeqnNo", "シーケンスＮＯ", &R::SeqnNo},
    {"ONo", "Ｏナンバー", &R::ONo},
    {"G43M01", "G43でM01を付ける", &R::G43M01},
    {"ROut", "円弧補間Ｒ出力", &R::ROut},
    {"ContROut", "輪郭加工円弧逃げ", &R::ContROut},
}};

// A height that is no number of its range is stored as its fallback, 100 for both: the top of the
// approach height's range, so that a mistyped height keeps the tool high above the work.
constexpr std::array<MillRealRow, kMillReals> kReals{{
    {"InitZ", "イニシャル点", &R::InitZ, 1, 1000, 100, "100.0"},
    {"ApHight", "アプローチ高さ", &R::ApHight, 1, 100, 100, "5.0"},
    {"StndThick", "標準仕上げ代", &R::StndThick, 0.01, 100, 0.5, "0.5"},
}};

constexpr const char* kNewBlocks[kMillBlocks] = {"%", "M30\n%", "M06\nTOOL", "G91G00G30Y0Z0M19"};
constexpr const char* kNewMaterials[kMillMaterials] = {"SS410", "SKD11", "SUS304", "AL", "FC250"};

} // namespace

std::span<const MillSwitchRow, kMillSwitches> MillPostSwitches() { return kSwitches; }
std::span<const MillRealRow, kMillReals> MillPostReals() { return kReals; }

MillPostEditor::MillPostEditor(MillPostRecord& post) : post_(post) {}

std::string& MillPostEditor::Real(std::string_view name)
{
    return Reals[std::max(IndexOfNamedRow(MillPostReals(), name), 0)];
}

bool& MillPostEditor::Switch(std::string_view name)
{
    return Switches[std::max(IndexOfNamedRow(MillPostSwitches(), name), 0)];
}

void MillPostEditor::ShowHeader()
{
    for (int b = 0; b < kMillBlocks; ++b) Blocks[b] = ShownLines(post_.Block(b));
    for (int m = 0; m < kMillMaterials; ++m) Mat[m] = ShownSlot(post_.Mat[m]);
    for (std::size_t i = 0; i < kReals.size(); ++i) Reals[i] = RealToText(post_.*kReals[i].field);
    for (std::size_t i = 0; i < kSwitches.size(); ++i) Switches[i] = post_.*kSwitches[i].field != 0;
    // Values the editor does not offer show its first item, a digit count three digits.
    AtcModeItem = post_.AtcMode <= 2 ? post_.AtcMode : 0;
    FloatRoundItem = post_.FloatRound >= 2 && post_.FloatRound <= 4 ? post_.FloatRound - 2 : 1;
    ExtItem = post_.Ext <= 3 ? post_.Ext : 0;
}

int MillPostEditor::OpenMillPost(const std::string& path)
{
    const int result = ReadMillPost(path, post_);
    if (result == 0) NewMillPost(path);
    if (result != 1) return result;
    Caption = path;
    SavePath = path;
    ShowHeader();
    return 1;
}

void MillPostEditor::NewMillPost(const std::string& path)
{
    Caption = path;
    SavePath = path;
    for (int b = 0; b < kMillBlocks; ++b) Blocks[b] = kNewBlocks[b];
    for (int m = 0; m < kMillMaterials; ++m) Mat[m] = kNewMaterials[m];
    for (std::size_t i = 0; i < kReals.size(); ++i) Reals[i] = kReals[i].newText;
    // The arc lead-out of contour milling keeps what the editor showed.
    Switch("FloatOut") = Switch("ToolOptimize") = Switch("SeqnNo") = true;
    Switch("ONo") = Switch("G43M01") = Switch("ROut") = false;
    AtcModeItem = 0;
    FloatRoundItem = 1;
    ExtItem = 0;
    ClearAllTools(post_);
    ClearAllProcesses(post_);
}

void MillPostEditor::StoreMillPostDialog()
{
    SetMillPostMagic(post_);
    for (int b = 0; b < kMillBlocks; ++b) StoreLines(post_.Block(b), Blocks[b], TypedSjis);
    for (int m = 0; m < kMillMaterials; ++m) StoreTypedSlot(post_.Mat[m], Mat[m]);
    for (std::size_t i = 0; i < kReals.size(); ++i) {
        const MillRealRow& row = kReals[i];
        post_.*row.field = ParseRealInRange(Reals[i], row.min, row.max, row.fallback);
    }
    for (std::size_t i = 0; i < kSwitches.size(); ++i) post_.*kSwitches[i].field = Switches[i] ? 1 : 0;
    post_.AtcMode = static_cast<std::uint8_t>(std::clamp(AtcModeItem, 0, 2));
    post_.FloatRound = static_cast<std::uint8_t>(std::clamp(FloatRoundItem, 0, 2) + 2);
    post_.Ext = static_cast<std::uint8_t>(std::clamp(ExtItem, 0, 3));
}

bool MillPostEditor::SaveEndBtnClick()
{
    // A post that names no file yet is saved under a name the user gives, and the editor stays
    // open when none is given.
    if (SavePath.empty()) return SaveAsClick();
    StoreMillPostDialog();
    if (!WriteMillPostFile(SavePath, post_)) ShowWarning(kMillPostCannotSave);
    return true;
}

bool MillPostEditor::SaveAsClick()
{
    StoreMillPostDialog();
    const std::optional<std::string> chosen = ChoosePostFile("ＭＩＬＬ用定義ファイル(*.MIL)|*.MIL", "MIL");
    if (!chosen) return false;
    if (PostFileExists(*chosen) && !ConfirmedYes(*chosen + "  上書きしますか？")) return false;
    if (!WriteMillPostFile(*chosen, post_)) {
        ShowWarning(kMillPostCannotOpen);
        return false;
    }
    SavePath = *chosen;
    Caption = *chosen;
    return true;
}

void MillPostEditor::ForgetSavePath()
{
    SavePath.clear();
    Caption = kMillPostEditorTitle;
}

bool OpenMillPostForEditing(MillPostEditor& editor)
{
    const std::optional<std::string> chosen = ChoosePostFile("ミル定義ファイル(*.MIL)|*.MIL", "MIL");
    if (!chosen) return false;
    if (PostFileExists(*chosen)) {
        editor.OpenMillPost(*chosen);
    } else if (ConfirmedYes(*chosen + "  新規作成ですか。")) {
        editor.NewMillPost(*chosen);
    } else {
        // The post may hold the tables of another post by now (the start dialog loads posts): a
        // save must not go to the file the editor showed last.
        editor.ForgetSavePath();
    }
    return true;
}
