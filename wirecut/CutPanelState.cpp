/*
 * Binds the CUT tab to the shared CAM panel logic. One constant table gives the tab's control
 * names, the positions of its special buttons, the wire job's command ids and its host. Each
 * handler forwards to the common Cam function with this tab's state.
 */
#include "wirecut/CutPanelState.h"

#include "core/CommandState.h"
#include "wirecut/WireJob.h"
#include "wirecut/WireJobHost.h"

namespace {

using C = CutControl;

// Kept in CutControl's order, because Place turns each enum value into its index here.
constexpr const char* kCutNames[kCutControlCount] = {
    "CutPostEditBtn", "GCodeEditBtn", "CutGoBtn",  "CutCloseBtn", "CutOpenBtn", "CutSingleBtn",
    "CutHoleBtn",     "CutCoreBtn",   "Op1Btn",    "Op2Btn",      "CutExitBtn", "CutToLeft",
    "CutToRight",     "CutG41",       "CutG42",    "CutUndoBtn",
};
// The shared panel holds at most kMaxCamControls controls, so the tab must fit.
static_assert(kCutControlCount <= kMaxCamControls);

constexpr int Place(C c) { return static_cast<int>(c); }

// The table keeps a pointer to this getter, so the host is fetched only when a handler needs it.
CamJobHost& CutHost() { return JobHost(); }

constexpr CamTabControls kCutTab{
    kCutNames,
    Place(C::CutPostEditBtn), Place(C::GCodeEditBtn), Place(C::CutGoBtn),
    Place(C::CutCloseBtn), Place(C::CutExitBtn),
    Place(C::CutToLeft), Place(C::CutToRight), Place(C::CutG41), Place(C::CutG42), Place(C::CutUndoBtn),
    WireClosedContourId, StartWireJobId, &CutHost,
};

} // namespace

CutPanelState::CutPanelState() : CamPanelOf(kCutTab) {}

CutPanelState& CutPanel() { return CommandState<CutPanelState>(); }

void CutGoBtnClick(DrawingWindow* active) { CamGoBtnClick(CutPanel(), active); }
void CutSelectBtnClick(DrawingWindow* active, CommandId id) { CamJobBtnClick(CutPanel(), active, id); }
void CutUndoBtnClick(DrawingWindow* active) { CamUndoBtnClick(active, &UndoOperation); }
void CutToLeftClick() { CamSideBtnClick(CutPanel(), Place(C::CutToLeft)); }
void CutToRightClick() { CamSideBtnClick(CutPanel(), Place(C::CutToRight)); }
void CutG41Click() { CamSideBtnClick(CutPanel(), Place(C::CutG41)); }
void CutG42Click() { CamSideBtnClick(CutPanel(), Place(C::CutG42)); }
