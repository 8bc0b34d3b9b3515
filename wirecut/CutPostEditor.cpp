/*
 * Backs the post editor dialog with plain fields. Two constant tables pair each real and switch
 * parameter with its record field, and they drive both Refill, which shows the post, and
 * FullStore, which writes the controls back into it. The track bar chooses which condition's name
 * and blocks are shown, and leaving a condition stores its text first. Loading or creating a post
 * resets everything to condition 0. OK and Save As store all controls and then write the file.
 */
#include "wirecut/CutPostEditor.h"

#include "core/Messages.h"
#include "core/NamedRows.h"
#include "core/Numbers.h"
#include "platform/base/SettingsStore.h"
#include "platform/base/Sjis.h"
#include "wirecut/CutPostFile.h"
#include "cam/PostFolder.h"
#include "cam/PostTexts.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

using R = CutPostRecord;

// FullStore uses one minimum and fallback of each row for OK and the other pair for Save As, and
// the same maximum for both.
constexpr std::array<CutRealRow, kCutReals> kReals{{
    {"ParmStopLength", "切り離し前停止距離", &R::ParmStopLength, 0.1, 0.1, 10, 1, 1, "0.1 … 0.9, 1.0 … 5.0"},
    {"ParmStartAngl", "丸穴加工時切込角度", &R::ParmStartAngl, -180, -180, 180, 90, 90, "0, 45, 90"},
    {"ParmAutoMaxDia", "自動穴加工対象最大径", &R::ParmAutoMaxDia, 1, 1, 100, 10, 10, "5, 10, 15, 20, 30"},
    {"ParmApDlt", "自動切込アプローチ距離", &R::ParmApDlt, 0.1, 0.1, 10, 5, 5, "1 … 5"},
    {"ParmOverCut", "通り過ぎ距離", &R::ParmOverCut, 0, 0.1, 5, 1, 1, "0, 0.1 … 0.9, 1.0 … 5.0"},
    {"ParmCoreHoleSize", "標準開始穴径(φ)", &R::ParmCoreHoleSize, 0.1, 0.5, 5, 3, 3, "0.5, 1.0, 2.0 … 5.0"},
    // Outside its range the step falls back to 5, which the coreless input refuses with its own
    // message, so that a mistyped step is noticed there.
    {"ParmCoreStep", "標準ステップ量", &R::ParmCoreStep, 0.01, 0.01, 1, 5, 5,
     "0.01, 0.02, 0.03, 0.05 … 0.09, 0.1 … 0.9, 1.0, "},
    {"ParmCoreThick", "標準仕上げ代", &R::ParmCoreThick, 0, 0.01, 1, 0.1, 1,
     "0, 0.01, 0.02, 0.03, 0.05 … 0.09, 0.1 … 0.9, 1.0, "},
}};

// A switch is stored as byte 1 or 0, and any nonzero byte shows as on.
constexpr std::array<CutSwitchRow, kCutSwitches> kSwitches{{
    {"ParmArcIn", "円弧切り込み", &R::ParmArcIn},
    {"ParmOfset", "補正コード出力", &R::ParmOfset},
    {"ParmSeqence", "シーケンスＮＯ", &R::ParmSeqence},
    {"ParmG92", "Ｇ９２出力", &R::ParmG92},
    {"ParmFloat", "小数点出力", &R::ParmFloat},
    {"ParmEsc", "ＥＳＣオプション経路", &R::ParmEsc},
    {"ParmONo", "Ｏナンバー", &R::ParmONo},
    {"ParmOfstNoIn", "補正番号入力", &R::ParmOfstNoIn},
    {"ParmCanLocate", "最初の位置決めをしない", &R::ParmCanLocate},
    {"ParmDivOut", "切断用プログラム出力", &R::ParmDivOut},
    {"ParmROut", "円弧補間Ｒ出力", &R::ParmROut},
    {"ParmCenterOnly", "中心からのみアプローチ", &R::ParmCenterOnly},
    {"ParmRetCancel", "戻る動作をしない", &R::ParmRetCancel},
    {"ParmFirstM01Cancel", "最初のM01を出力しない", &R::ParmFirstM01Cancel},
}};

// Matched as a multi-byte UTF-8 sequence, so its full size is skipped after a match, not one
// character.
constexpr std::string_view kEllipsis = "…";

// Strips only space characters; tabs stay.
std::string_view Trim(std::string_view t)
{
    while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
    while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
    return t;
}

// The item a to b in steps of a's last digit.
void AppendRange(std::vector<std::string>& items, std::string_view a, std::string_view b)
{
    // The decimals come from a alone. For example, "1.0 … 5.0" steps by 0.1 and gives 1.0, 1.1 …
    // 5.0, which is 41 items. The digits of b are ignored, and a b below a gives no items.
    const std::size_t point = a.find('.');
    const int decimals = point == std::string_view::npos ? 0 : static_cast<int>(a.size() - point - 1);
    const double scale = std::pow(10.0, decimals);
    // Counting in whole steps scaled by 10^decimals avoids the drift of repeatedly adding 0.1, so
    // the last item is reached exactly.
    const long long from = std::llround(LenientReal(a) * scale);
    const long long to = std::llround(LenientReal(b) * scale);
    for (long long i = from; i <= to; ++i) {
        char buf[64];
        // Fixed format with a's decimals prints 1.0 as "1.0", not "1".
        const auto r = std::to_chars(buf, buf + sizeof buf, static_cast<double>(i) / scale, std::chars_format::fixed,
                                     decimals);
        items.emplace_back(buf, r.ptr);
    }
}

// The editor stores what code page 932 lacks as '?'.
std::optional<std::string> LossySjis(std::string_view utf8) { return Utf8ToSjis(utf8); }

} // namespace

std::span<const CutRealRow, kCutReals> CutPostReals() { return kReals; }
std::span<const CutSwitchRow, kCutSwitches> CutPostSwitches() { return kSwitches; }

// Splits at commas, trims each item, and expands any item holding the ellipsis into a range. For
// example, "0.1 … 0.3, 1" gives 0.1, 0.2, 0.3 and 1.
std::vector<std::string> CutComboItems(std::string_view list)
{
    std::vector<std::string> items;
    // A blank list gives no items. Otherwise a trailing comma, as in "1.0, ", adds a final empty
    // item, because the loop runs once more with start equal to the size.
    if (Trim(list).empty()) return items;
    std::size_t start = 0;
    while (start <= list.size()) {
        std::size_t comma = list.find(',', start);
        if (comma == std::string_view::npos) comma = list.size();
        const std::string_view item = Trim(list.substr(start, comma - start));
        const std::size_t dots = item.find(kEllipsis);
        if (dots != std::string_view::npos)
            AppendRange(items, Trim(item.substr(0, dots)), Trim(item.substr(dots + kEllipsis.size())));
        else
            items.emplace_back(item);
        start = comma + 1;
    }
    return items;
}

CutPostEditor::CutPostEditor(CutPostRecord& post, CamJobState& job) : post_(post), job_(job) {}

std::string& CutPostEditor::Real(std::string_view name)
{
    // A negative index from IndexOfNamedRow is lifted to 0, which gives the first row's entry.
    return Reals[std::max(IndexOfNamedRow(CutPostReals(), name), 0)];
}

bool& CutPostEditor::Switch(std::string_view name)
{
    return Switches[std::max(IndexOfNamedRow(CutPostSwitches(), name), 0)];
}

// Clamped so that an out-of-range CutCondition still picks an existing slot; Refill and
// StoreCondition both index through this.
int CutPostEditor::Condition() const { return std::clamp(job_.CutCondition, 0, kCutConditions - 1); }

void CutPostEditor::FormCreate() { job_.CutCondition = 0; }

// TrackBar position 0 shows as condition 1.
void CutPostEditor::ShowConditionLabel() { No = "条件:" + std::to_string(TrackBar + 1); }

// The condition comes from job_.CutCondition, not TrackBar, so callers must update it before
// refilling.
void CutPostEditor::Refill(bool everything)
{
    const int c = Condition();
    Name = SjisToUtf8(SlotText(post_.Name[c]));
    for (int b = 0; b < kCutBlocks; ++b) Blocks[b] = ShownLines(post_.Block(b)[c]);
    if (!everything) return;
    Option1 = ShownLines(post_.Option1);
    Option2 = ShownLines(post_.Option2);
    for (std::size_t i = 0; i < kReals.size(); ++i) Reals[i] = RealToText(post_.*kReals[i].field);
    for (std::size_t i = 0; i < kSwitches.size(); ++i) Switches[i] = post_.*kSwitches[i].field != 0;
    // A digit count or an extension the editor does not offer shows as three digits and *.NC.
    FloatRoundItem = post_.ParmFloatRound >= 2 && post_.ParmFloatRound <= 4 ? post_.ParmFloatRound - 2 : 1;
    ExtItem = post_.ParmExt <= 3 ? post_.ParmExt : 0;
}

void CutPostEditor::StoreCondition()
{
    // Writes into the slot job_.CutCondition names, so it has to run before that value moves to
    // another condition.
    const int c = Condition();
    StoreSlotText(post_.Name[c], Utf8ToSjis(Name));
    for (int b = 0; b < kCutBlocks; ++b) StoreLines(post_.Block(b)[c], Blocks[b], LossySjis);
}

void CutPostEditor::FullStore(CutPostSave column)
{
    // The magic is set on every store, so a post made by NewCutPost from a default record is also
    // written with it.
    SetCutPostMagic(post_);
    // Only the shown condition is stored here; the track bar stored each other condition when it
    // left it.
    StoreCondition();
    StoreLines(post_.Option1, Option1, LossySjis);
    StoreLines(post_.Option2, Option2, LossySjis);
    for (std::size_t i = 0; i < kSwitches.size(); ++i) post_.*kSwitches[i].field = Switches[i] ? 1 : 0;
    // Items 0 to 2 map to 2 to 4 digits, the inverse of Refill, so item 1 stores 3. An item
    // outside that range is clamped first.
    post_.ParmFloatRound = static_cast<std::uint8_t>(std::clamp(FloatRoundItem, 0, 2) + 2);
    post_.ParmExt = static_cast<std::uint8_t>(std::clamp(ExtItem, 0, 3));
    for (std::size_t i = 0; i < kReals.size(); ++i) {
        const CutRealRow& row = kReals[i];
        const bool ok = column == CutPostSave::Ok;
        // The OK or Save As minimum and fallback apply according to which button saved.
        post_.*row.field =
            ParseRealInRange(Reals[i], ok ? row.okMin : row.saveAsMin, row.max, ok ? row.okFallback : row.saveAsFallback);
    }
}

void CutPostEditor::TrackBarChange()
{
    // A change event at the same position does nothing, so a condition is not stored twice.
    if (TrackBar == remembered_) return;
    // This must come before job_.CutCondition is updated below. Otherwise the text still shown
    // would overwrite the newly chosen condition.
    StoreCondition();
    TrackBar = std::clamp(TrackBar, 0, kCutConditions - 1);
    // Refill and later stores follow this value, and it is also the job's cutting condition.
    job_.CutCondition = TrackBar;
    ShowConditionLabel();
    // Only the condition's own controls: option values typed but not yet saved stay as typed.
    Refill(false);
    // Updated last, so the early return compares against the condition actually shown.
    remembered_ = TrackBar;
}

void CutPostEditor::LeftBtnClick()
{
    // At either end the button does nothing, which keeps TrackBar inside 0 to kCutConditions - 1.
    if (TrackBar <= 0) return;
    --TrackBar;
    TrackBarChange();
}

void CutPostEditor::RightBtnClick()
{
    if (TrackBar >= kCutConditions - 1) return;
    ++TrackBar;
    TrackBarChange();
}

bool CutPostEditor::LoadCutPost(const std::string& path)
{
    // A short file and a wrong magic share one warning. Every failure returns before any control
    // is refilled.
    switch (ReadCutPostFile(path, post_, true)) {
    case CutPostLoad::Loaded:
        break;
    case CutPostLoad::CannotOpen:
        ShowWarning(kCutPostCannotOpen);
        return false;
    case CutPostLoad::TooShort:
    case CutPostLoad::WrongMagic:
        ShowWarning(kCutPostWrongVersion);
        return false;
    }
    // Normalised only after a successful read, before any control shows the post.
    NormaliseLoadedCutPost(post_);
    // Caption is the path that OkBtnClick writes back to.
    Caption = path;
    StatusLine.clear();
    // The condition, TrackBar and remembered_ all go to 0 together, so the next track bar change
    // compares against what is shown.
    job_.CutCondition = 0;
    remembered_ = 0;
    TrackBar = 0;
    ShowConditionLabel();
    Refill(true);
    return true;
}

void CutPostEditor::NewCutPost(const std::string& path)
{
    Caption = path;
    StatusLine = kNewCutPostNote;
    // The default record gets three decimal digits, shown as FloatRound item 1. Nothing reaches
    // disk until OK or Save As writes it.
    post_ = CutPostRecord{};
    post_.ParmFloatRound = 3;
    job_.CutCondition = 0;
    remembered_ = 0;
    TrackBar = 0;
    ShowConditionLabel();
    Refill(true);
}

bool CutPostEditor::OkBtnClick()
{
    FullStore(CutPostSave::Ok);
    // Writes to the path in Caption. On failure the post in memory still holds the stored control
    // values.
    if (WriteCutPostFile(Caption, post_)) return true;
    ShowWarning(kCutPostCannotWrite);
    return false;
}

bool CutPostEditor::SaveAsClick()
{
    const std::optional<std::string> chosen = ChoosePostFile("ＣＵＴ用定義ファイル(*.CUT)|*.CUT", "CUT");
    if (!chosen) return false;
    // Cancelling the chooser or declining the overwrite returns before anything is stored.
    if (PostFileExists(*chosen) && !ConfirmedYes(*chosen + "  上書きしますか？")) return false;
    FullStore(CutPostSave::SaveAs);
    if (!WriteCutPostFile(*chosen, post_)) {
        ShowWarning(kCutPostCannotWrite);
        return false;
    }
    // Caption moves to the new path only after a successful write, so a failed Save As leaves OK
    // writing to the earlier file.
    Caption = *chosen;
    return true;
}

bool OpenCutPostForEditing(CutPostEditor& editor)
{
    const std::optional<std::string> chosen = ChoosePostFile("カット用定義ファイル(*.CUT)|*.CUT", "CUT");
    if (!chosen) return false;
    // An existing file is loaded. A new name is created only after the user confirms, and then
    // only in memory.
    if (PostFileExists(*chosen)) return editor.LoadCutPost(*chosen);
    if (!ConfirmedYes(*chosen + "  新規作成ですか。")) return false;
    editor.NewCutPost(*chosen);
    return true;
}
