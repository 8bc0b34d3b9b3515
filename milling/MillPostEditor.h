#pragma once
// The logic of the milling post editor (TMillPostDlg): the values its controls show, the load of a
// post file or the defaults of a new one, the store of the controls into the program's post and
// the two saves. The tool table and the process list are edited in the post itself by their own
// editors (ToolTableEditor, ProcessListEditor); the dialog only shows these values.
//
// Texts of the controls are UTF-8; the post holds them in Shift-JIS.
#include "milling/MillPostRecord.h"

#include <array>
#include <span>
#include <string>
#include <string_view>

// The window title until a post file is loaded or named.
inline constexpr const char* kMillPostEditorTitle = "ミーリングポスト編集";
// The items of the tool-changer radio group.
inline constexpr const char* kAtcModeItems[] = {"標準", "Ｔ＆Ｍ０６同時", "ＡＴＣなし"};

// The check boxes of the editor, in the order it shows them.
struct MillSwitchRow {
    const char* name;
    const char* caption;
    std::uint8_t MillPostRecord::*field;
};
inline constexpr int kMillSwitches = 7;
std::span<const MillSwitchRow, kMillSwitches> MillPostSwitches();

// The three reals of the header, in the order of the record.
struct MillRealRow {
    const char* name;
    const char* caption;
    double MillPostRecord::*field;
    double min, max, fallback; // the stored value outside min..max is the fallback
    const char* newText;       // what a new post shows
};
inline constexpr int kMillReals = 3;
std::span<const MillRealRow, kMillReals> MillPostReals();

// The captions of the code blocks ParmA ... ParmD.
inline constexpr const char* kMillBlockCaptions[] = {"初期化コード", "終了コード", "工具初期化コード", "工具終了コード"};

class MillPostEditor {
public:
    explicit MillPostEditor(MillPostRecord& post = TheMillPost());

    // ---- what the controls show ----
    std::array<std::string, kMillBlocks> Blocks;       // ParmA ... ParmD, lines separated by '\n'
    std::array<std::string, kMillMaterials> Mat;       // Mat1 ... Mat5
    std::array<std::string, kMillReals> Reals;         // InitZ, ApHight, StndThick
    std::array<bool, kMillSwitches> Switches{};        // as MillPostSwitches()
    int AtcModeItem = 0;                               // index into kAtcModeItems
    int FloatRoundItem = 1;                            // 0 two digits, 1 three, 2 four
    int ExtItem = 0;                                   // *.NC, *.NCD, *.DAT, none
    std::string Caption = kMillPostEditorTitle;        // the window title
    std::string SavePath;                              // where "保存終了" writes; empty: not named yet

    std::string& Real(std::string_view name);
    bool& Switch(std::string_view name);

    // ---- handlers ----
    // Loads path into the post and shows it: 1 loaded; -1 when it cannot be opened (the editor
    // stays as it was); 0 when it is no post of this version (the defaults of a new post under
    // path are shown then). The message has been shown in both failures.
    int OpenMillPost(const std::string& path);
    // The defaults of a new post in the controls, to be saved under path; every tool and process
    // of the post is cleared. The post's header changes only when the editor is stored.
    void NewMillPost(const std::string& path);
    // The controls into the post's header (the magic included). A text that code page 932 cannot
    // hold beeps and leaves its slot as it was.
    void StoreMillPostDialog();
    // "保存終了": stores and writes the post to SavePath; "保存に失敗しました" when it cannot be
    // written. Without a save path it saves as "別名保存" does. True when the dialog closes (always,
    // except when "別名保存" wrote nothing).
    bool SaveEndBtnClick();
    // "別名保存": stores, asks for a file in POST, confirms replacing an existing one and writes the
    // post there; SavePath and Caption become that path. True when the file was written.
    bool SaveAsClick();
    // The editor no longer names a file: "保存終了" will ask for one.
    void ForgetSavePath();

private:
    void ShowHeader();

    MillPostRecord& post_;
};

// The main window's post button, once the running command is ended: asks for a post file in POST
// ("ミル定義ファイル(*.MIL)"); an existing file is loaded into the editor, a new name is started
// after the user confirms "  新規作成ですか。", and after No the editor forgets its file. False
// when the user cancelled the chooser; otherwise the editor is to be shown.
bool OpenMillPostForEditing(MillPostEditor& editor);
