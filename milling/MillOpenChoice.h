#pragma once
// The logic of the milling start dialog (TMillOpenDlg): the user picks a post file of the folder
// POST, which is read into the program's post; its five materials are offered, and OK takes the
// chosen material and the work's thickness for the job.
//
// Texts of the controls are UTF-8.
#include "engine/NeighbourServices.h"
#include "milling/MillPostRecord.h"

#include <array>
#include <filesystem>
#include <string>
#include <vector>

class MillOpenChoice {
public:
    explicit MillOpenChoice(MillPostRecord& post = TheMillPost(), CamJobState& job = CamState());

    // ---- what the controls show ----
    std::vector<std::string> PostFiles;                // the list of MillPostCombo
    std::string PostText;                              // the text of MillPostCombo
    std::array<std::string, kMillMaterials> Materials; // the items of MaterialNo
    int MaterialIndex = 0;                             // the selected item
    std::string WorkHeight;                            // the text of WorkHeightEdit

    // ---- handlers ----
    // Each showing: the post files of POST (names ending in ".mil" in any case, sorted), no text,
    // five empty materials with the first selected, no thickness.
    void FormShow();
    // A name was picked or typed: CutPostName becomes its upper-cased Shift-JIS form and the post is
    // read (ReadMillPost); the materials show its material names. A missing file, or one that is
    // not read, beeps and leaves the materials empty.
    void MillPostComboChange();
    // True when the dialog closes with OK: CutCondition is then the selected material and
    // WorkThickness the typed thickness (0.1..1000). A post file that does not exist is reported;
    // an empty material beeps and a thickness out of range is reported, and the dialog stays.
    bool OKBtnClick();

private:
    // The file the text names in POST: the exact name, else the name without regard to case.
    std::filesystem::path PostPath() const;

    MillPostRecord& post_;
    CamJobState& job_;
};

inline constexpr const char* kMillOpenCannotOpen = "ファイルが開けません。";
inline constexpr const char* kMillOpenThicknessOutOfRange = "ワークの厚みが範囲外です。";
