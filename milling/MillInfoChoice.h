#pragma once
// The logic of the milling parameter dialog (TMillInfoDlg), which every milling operation but hole
// machining shows after the tool and the depth are chosen: it proposes the R point, finish
// allowance, end Z and pocket steps from the post and the tool, checks what the user confirms
// against the tool diameter, and keeps the results for the operation. The T, H, D and M numbers
// typed there go back into the tool.
//
// Texts of the controls are UTF-8. The program has one (TheMillInfo(), a command state put back by
// the program's reset), as it has one form.
#include "engine/NeighbourServices.h"
#include "milling/MillPostRecord.h"

#include <string>

// How an edit of the info dialogs looks: the window colour, yellow (a depth beyond the tool's
// effective length) or, disabled, the button face.
enum class EditColour { Window, Yellow, ButtonFace };
struct InfoEdit {
    std::string text;
    bool enabled = true;
    EditColour colour = EditColour::Window;

    // Emptied, enabled, the window colour.
    void Reset() { *this = InfoEdit{}; }
    // Emptied and disabled, the button face.
    void Disable() { *this = InfoEdit{{}, false, EditColour::ButtonFace}; }
};

// The kinds of operation the dialog prepares for.
enum class MillInfoType {
    CentreLine = 0,  // contour milling along the tool centre
    Compensated = 1, // contour milling with cutter compensation (closed and open contours)
    LinePath = 2,    // line milling and free-path (mouse) milling
    Pocket = 3,      // spiral and zigzag pocket milling
};

class MillInfoChoice {
public:
    explicit MillInfoChoice(MillPostRecord& post = TheMillPost(), CamJobState& job = CamState());

    // ---- what the controls show ----
    std::string PostName, WorkName, WorkT, BaseZ; // labels (the job sets the first three)
    std::string ToolInfo;                         // the group box's caption: the tool
    InfoEdit EditT, EditH, EditD, EditM;
    InfoEdit EditRapidZ, EditThick, EditXYStep, EditZStep, EditEndZ;

    // ---- the results, valid after OK ----
    int ToolIndex = 0; // entry index 0..255
    double RPointZ = 0;
    double FinishAllowance = 0;
    double EndZ = 0;
    double StepXY = 0;
    double StepZ = 0;

    // Fills the dialog for the tool entry toolIndex, the typed depth and the operation's type.
    void PrepareMillInfo(int toolIndex, double depth, MillInfoType type);
    // The end Z was edited: yellow when its value's magnitude exceeds the tool's effective length.
    void EditEndZChange();
    // Reads the edits into the results and checks them; the first failure is shown and false is
    // returned (the dialog stays). On success the T, H, D, M numbers go into the tool: true.
    bool OkBtnClick();

private:
    const ToolRecord& Tool() const { return post_->Tools[ToolIndex]; }

    MillPostRecord* post_;
    CamJobState* job_;
};

MillInfoChoice& TheMillInfo();
