#pragma once
// The user dialog of scripts: one dialog for the program's lifetime with a fixed pool of 20
// labels, 20 edits, 10 check boxes and 10 images, an OK and a Cancel button and a bevel frame.
// Scripts place, fill and show pool members through the dialog family of functions
// (HandleScriptDialogCall); the host shows the dialog from this record and writes back what the
// user typed and checked. Positions and sizes are pixels of the dialog's client area; texts are
// Shift-JIS bytes.
#include <array>
#include <cstdint>
#include <string>

struct PoolControl {
    int left = 0, top = 0, width = 0, height = 0;
    bool visible = true;
    std::string text; // caption of a label or a check box, text of an edit
};

struct PoolCheckBox : PoolControl {
    bool checked = false;
};

struct PoolImage : PoolControl {
    std::string path; // the picture file (UTF-8 path); empty before the first AddImage
};

struct UserDialogPool {
    UserDialogPool(); // the dialog as built at the program's start

    std::array<PoolControl, 20> labels;
    std::array<PoolControl, 20> edits;
    std::array<PoolCheckBox, 10> checkBoxes;
    std::array<PoolImage, 10> images;
    PoolControl bevel, ok, cancel;
    int clientWidth = 497, clientHeight = 275;
    std::string caption; // Shift-JIS
};

// The program's one pool.
UserDialogPool& TheUserDialogPool();

// The caption's fixed beginning (UTF-8; a full-width blank at its end).
inline constexpr const char* kUserDialogCaptionPrefix = "ＺＲＣＡＤスクリプター　";
inline constexpr const char* kUserDialogCaption = "ＺＲＣＡＤスクリプター　ユーザー定義ダイアログ";
// The caption of the script window's own message boxes.
inline constexpr const char* kScriptWindowMessageCaption = " Quorvane System Message";

// Every label, edit, check box and image hidden (a run's start; InitDlg besides empties the
// labels' captions).
void HideUserDialogPool(UserDialogPool& pool);
// ShowDlg's layout: client size, caption, OK, Cancel and the bevel placed for width × height.
void LayOutUserDialog(UserDialogPool& pool, int width, int height, const std::string& sjisCaption);
// The width of a check box for its caption: 7 pixels a byte and 17 for the box.
inline int CheckBoxWidthFor(const std::string& sjisText) { return 7 * static_cast<int>(sjisText.size()) + 17; }
