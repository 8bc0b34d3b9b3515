#pragma once
// The logic of the wire-cut post editor (TCutPostDlg): the values its controls show, and what its
// buttons and the condition trackbar do with the post. The post is the truth: the editor shows one
// condition at a time and copies between its values and the post when the condition changes, when
// a post is loaded or started, and when it is saved. The dialog only shows these values.
//
// Texts of the controls are UTF-8; the post holds them in Shift-JIS.
#include "engine/NeighbourServices.h"
#include "wirecut/CutPostRecord.h"

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Which button saves: the ranges of three reals differ between them.
enum class CutPostSave { Ok, SaveAs };

// The reals of the post, in the order of the record.
struct CutRealRow {
    const char* name;    // the control's name
    const char* caption;
    double CutPostRecord::*field;
    double okMin, saveAsMin, max;
    double okFallback, saveAsFallback; // stored when the typed value lies outside the range
    const char* list;    // the combo box's entries, "a … b" a range (see CutComboItems)
};
inline constexpr int kCutReals = 8;
std::span<const CutRealRow, kCutReals> CutPostReals();

// The switches of the post, in the order the editor shows them.
struct CutSwitchRow {
    const char* name;
    const char* caption;
    std::uint8_t CutPostRecord::*field;
};
inline constexpr int kCutSwitches = 14;
std::span<const CutSwitchRow, kCutSwitches> CutPostSwitches();

// The entries of a list like "0, 0.1 … 0.9, 1.0 … 2.0, ": items separated by ", "; a range "a … b"
// runs from a to b in steps of a's last digit (0.1 … 0.3 gives 0.1, 0.2, 0.3; 1 … 3 gives 1, 2,
// 3), each written with a's decimals; an empty item is a blank entry.
std::vector<std::string> CutComboItems(std::string_view list);

// What a new post's editor says below its pages: the switches off in a new post that a first
// wire program needs to follow the outline beside the drawn line.
inline constexpr const char* kNewCutPostNote =
    "新規ポストは「補正コード出力」と「小数点出力」がオフです（G41/G42なし：ワイヤは図形の線上を通ります）。"
    "オプション設定１で設定して下さい。";

class CutPostEditor {
public:
    explicit CutPostEditor(CutPostRecord& post = TheCutPost(), CamJobState& job = CamState());

    // ---- what the controls show ----
    std::string Name;                               // the shown condition's name
    std::array<std::string, kCutBlocks> Blocks;     // ParmA ... ParmG, lines separated by '\n'
    std::string Option1, Option2;                   // lines separated by '\n'
    std::array<std::string, kCutReals> Reals;       // the combo texts, as CutPostReals()
    std::array<bool, kCutSwitches> Switches{};      // as CutPostSwitches()
    int FloatRoundItem = 1;                         // 0 two digits, 1 three, 2 four
    int ExtItem = 0;                                // index into kExtItems
    int TrackBar = 0;                               // 0..9, the shown condition
    std::string No = "条件:1";                      // the condition label
    std::string Caption;                            // the path of the post file being edited
    // The line below the pages: for a post just started, that its programs have no compensation
    // and no decimal points until those switches are set (kNewCutPostNote); empty otherwise.
    std::string StatusLine;

    std::string& Real(std::string_view name);
    bool& Switch(std::string_view name);

    // ---- handlers ----
    void FormCreate();                  // CutCondition = 0
    void TrackBarChange();              // the trackbar moved: store the old condition, show the new
    void LeftBtnClick();                // one condition down (TrackBar then holds it)
    void RightBtnClick();               // one condition up
    // Loads path for editing; false (with the message shown) when it cannot be opened or is not a
    // post of this version: the post, the controls and the caption then stay as they were.
    bool LoadCutPost(const std::string& path);
    // Starts a new, all-zero post that will be saved under path (StatusLine: kNewCutPostNote).
    void NewCutPost(const std::string& path);
    // "保存終了": stores everything and writes the post to Caption; the dialog closes whatever the
    // outcome (a failed write has shown its message). True when the file was written.
    bool OkBtnClick();
    // "別名保存": asks for a file in POST, confirms replacing an existing one, stores everything and
    // writes it there; Caption becomes the path. True when the file was written.
    bool SaveAsClick();

    // ---- the steps the handlers are made of ----
    // Post to controls for CutCondition: the name and the blocks, and with `everything` the
    // options, reals, switches and radio items as well.
    void Refill(bool everything);
    // The shown name and blocks into CutCondition's slots of the post.
    void StoreCondition();
    // Magic, the shown condition, the options, switches, radio items and reals into the post.
    void FullStore(CutPostSave column);
    void ShowConditionLabel();

private:
    int Condition() const;

    CutPostRecord& post_;
    CamJobState& job_;
    int remembered_ = 0; // the trackbar position last acted on
};

// The main window's post-edit button, once the running command is ended: asks for a post file in
// POST ("カット用定義ファイル(*.CUT)"); an existing file is loaded into the editor, a new name is
// started after the user confirms "  新規作成ですか。". True when the editor is to be shown.
bool OpenCutPostForEditing(CutPostEditor& editor);
