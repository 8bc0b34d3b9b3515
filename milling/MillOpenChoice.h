#pragma once
// The logic of the milling start dialog (TMillOpenDlg): the user picks a post file of the folder
// POST (PostChoice), which is read into the program's post; its five materials are offered, and
// OK takes the chosen material and the work's thickness for the job.
//
// Texts of the controls are UTF-8.
#include "cam/PostChoice.h"
#include "engine/NeighbourServices.h"
#include "milling/MillPostRecord.h"

#include <array>
#include <string>

class MillOpenChoice : public PostChoice {
public:
    explicit MillOpenChoice(MillPostRecord& post = TheMillPost(), CamJobState& job = CamState());

    // ---- what the controls show ----
    std::array<std::string, kMillMaterials> Materials; // the items of MaterialNo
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
    MillPostRecord& post_;
};

inline constexpr const char* kMillOpenThicknessOutOfRange = "ワークの厚みが範囲外です。";
