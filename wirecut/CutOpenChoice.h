#pragma once
// The logic of the post and condition selection that begins a wire-cut job (TCutOpenDlg): the
// user picks a post file of the folder POST (PostChoice), the post is read into TheCutPost() and
// its ten condition names are offered as materials; OK takes a named one as the job's cutting
// condition.
//
// Texts of the controls are UTF-8.
#include "cam/PostChoice.h"
#include "engine/NeighbourServices.h"
#include "wirecut/CutPostRecord.h"

#include <array>
#include <string>

class CutOpenChoice : public PostChoice {
public:
    explicit CutOpenChoice(CutPostRecord& post = TheCutPost(), CamJobState& job = CamState());

    std::array<std::string, kCutConditions> Materials; // the items of MaterialNo

    // ---- handlers ----
    // Each showing: the post files of POST (names ending in ".cut" in any case, sorted), no text,
    // ten empty materials, the first one selected.
    void FormShow() { ShowPosts(Materials); }
    // A name was picked or typed: CutPostName becomes its upper-cased Shift-JIS form (at most 64
    // bytes, cut on a character boundary) and the post is read from POST without testing its
    // magic; the materials show its condition names. A missing, unreadable or short file beeps
    // and leaves the post as it was, with empty materials.
    void CutPostComboChange();
    // True when the dialog closes with OK: CutCondition is then the selected item. A post file
    // that does not exist is reported; an empty item beeps and keeps the dialog open.
    bool OKBtnClick() { return TakeMaterial(Materials); }

private:
    CutPostRecord& post_;
};

// Lets the input box list the ten condition names of TheCutPost() (Shift-JIS) where a command
// asks for a cutting condition.
void InstallCutConditionNames();
