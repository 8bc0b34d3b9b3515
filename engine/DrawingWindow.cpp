/*
 * Holds the one program-wide command record and the pointer to the active window. Each
 * DrawingWindow binds its command-state reference members to that single record, so a step writing
 * window.CommandStep changes the same value whichever window it runs in.
 */
#include "engine/DrawingWindow.h"

#include "engine/NeighbourServices.h"
#include "core/Settings.h"
#include "model/UndoJournal.h"
#include "view/Redraw.h"
#include "view/Transforms.h"

#include <algorithm>

CommandRecord& TheCommandRecord()
{
    static CommandRecord record;
    return record;
}

// Assigning into the static object keeps every window's references valid; they all see the start
// values afterwards.
void ResetCommandRecord() { TheCommandRecord() = CommandRecord{}; }

namespace {
DrawingWindow*& ActiveWindowPlace()
{
    static DrawingWindow* active = nullptr;
    return active;
}
} // namespace

DrawingWindow* ActiveDrawingWindow() { return ActiveWindowPlace(); }
void SetActiveDrawingWindow(DrawingWindow* window) { ActiveWindowPlace() = window; }

// The reference members are bound here, once, to the single record.
DrawingWindow::DrawingWindow(std::int32_t elementLimit, std::int32_t stringLimit)
    : DrawingView(elementLimit, stringLimit),
      CurrentCommand(TheCommandRecord().CurrentCommand),
      CommandStep(TheCommandRecord().CommandStep),
      InterruptId(TheCommandRecord().InterruptId),
      InterruptStep(TheCommandRecord().InterruptStep),
      InputValue(TheCommandRecord().InputValue),
      InputText(TheCommandRecord().InputText),
      InputPath(TheCommandRecord().InputPath),
      InputPointList(TheCommandRecord().InputPointList),
      InputPointCount(TheCommandRecord().InputPointCount),
      ShowPointToolPath(TheCommandRecord().ShowPointToolPath)
{
}

void InitialiseDrawingWindow(DrawingWindow& w)
{
    const SettingsBlock& cfg = Settings();
    w.ViewScale = cfg.Scale;
    w.GridPitch = cfg.Grid;
    w.ShowGrid = cfg.ShowGrid ? 1 : 0;
    UpdateScaledSizes(w, 1.0);
    w.ViewUndoCount = w.ViewRedoCount = 0;
    ResetUndo(w);
    w.InputPointCount = 0;
}

DrawingWindow::~DrawingWindow()
{
    // Cleared so that neither the active window nor the CAM job window points at a destroyed
    // object.
    if (ActiveDrawingWindow() == this) SetActiveDrawingWindow(nullptr);
    if (CamState().JobWindow == this) CamState().JobWindow = nullptr;
}

void DrawingWindow::DrawJobOverlays()
{
    // The job's tracks, search box and collected points belong to its own drawing.
    if (CamJobElsewhere(*this)) return;
    const std::uint16_t camMode = CamState().CamMode;
    // CAM mode 2 draws the hole-search box; modes 1 and 2 both redraw the wire-cut tracks when
    // that service exists.
    if (camMode == 2) DrawHoleSearchBox(*this, HoleSearchBox.data());
    if ((camMode == 1 || camMode == 2) && Neighbours().wireCut) Neighbours().wireCut->RedrawTracks(*this);
    if (canvas) canvas->SetPenMode(PenMode::Copy);
    // The stored count is clamped to the array size: -5 draws none, 2500 draws 2000.
    const auto count = static_cast<std::size_t>(std::clamp<int>(InputPointCount, 0, MaxInputPoints));
    DrawCollectedPoints(*this, InputPointList.x.data(), InputPointList.y.data(), count, ShowPointToolPath != 0);
}

void DrawingWindow::DrawToolSweep(double x1, double y1, double x2, double y2)
{
    // The sweep is drawn with half the tool diameter, its radius.
    if (MillingServices* milling = Neighbours().milling)
        milling->DrawToolSweep(*this, x1, y1, x2, y2, milling->ToolDiameter() / 2);
}
