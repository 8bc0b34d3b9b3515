/*
 * Collects every drafting command group's registration into one call, then publishes the drafting
 * services through Neighbours(). DraftingNeighbour holds no state; each override forwards straight
 * to the contour walk or trap function of the same meaning.
 */
#include "drafting/DraftingCommands.h"

#include "engine/NeighbourServices.h"
#include "drafting/CircleCommands.h"
#include "drafting/CommandSteps.h"
#include "drafting/ContourOffsetCommand.h"
#include "drafting/ContourTracer.h"
#include "drafting/CornerCommands.h"
#include "drafting/CurveCommands.h"
#include "drafting/DeleteCommands.h"
#include "drafting/EllipseCommands.h"
#include "drafting/HatchCommands.h"
#include "drafting/LineTypeCommands.h"
#include "drafting/LineCommands.h"
#include "drafting/MeasureCommands.h"
#include "drafting/MoveCommands.h"
#include "drafting/PenCommands.h"
#include "drafting/OffsetCopyCommands.h"
#include "drafting/PointCommands.h"
#include "drafting/ScreenCapture.h"
#include "drafting/TangentCommands.h"
#include "drafting/TempStore.h"
#include "drafting/TitleFrameCommands.h"
#include "drafting/TransformCommands.h"
#include "drafting/TrapCommands.h"
#include "drafting/TrimCommands.h"

namespace {

// What the window's routing and the main window's buttons ask of the drafting commands.
class DraftingNeighbour final : public DraftingServices {
public:
    bool WalkActive(DrawingWindow& w) override { return ContourWalkRunsIn(w); }
    bool WalkClick(DrawingWindow& w) override { return ContourWalkClick(w); }
    bool WalkChoosing(DrawingWindow& w) override { return ContourWalkChoosing(w); }
    void EndWalk(DrawingWindow& w) override { EndContourWalk(w); }
    // The :: prefix calls the free function, not this override of the same name.
    void SetTrapLineType(DrawingWindow& w) override { ::SetTrapLineType(w); }
};

} // namespace

void RegisterDraftingCommands()
{
    // Each call adds its group's command codes to the command table; the services are installed
    // only after all groups.
    RegisterPointCommands();
    RegisterLineCommands();
    RegisterCircleCommands();
    RegisterTrapCommands();
    RegisterMoveCommands();
    RegisterTransformCommands();
    RegisterOffsetCopyCommands();
    RegisterContourOffsetCommands();
    RegisterHatchCommands();
    RegisterMeasureCommands();
    RegisterTangentCommands();
    RegisterTrimCommands();
    RegisterCornerCommands();
    RegisterTitleFrameCommands();
    RegisterScreenCaptureCommands();
    RegisterCurveCommands();
    RegisterEllipseCommands();
    RegisterLineTypeCommands();
    RegisterDeleteCommands();
    RegisterPenCommands();
    RegisterTempStoreFunctions();
    // A function-local static lives for the whole program, so the pointer stored in Neighbours()
    // stays valid; a repeated call reuses the same object.
    static DraftingNeighbour services;
    Neighbours().drafting = &services;
}
