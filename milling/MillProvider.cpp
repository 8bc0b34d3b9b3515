/*
 * Answers the engine's milling questions from the program's post and job state. FindCommand maps a
 * command id to its handler. The contour, line and pocket operations are wrapped in
 * WalkingCommand, while the hole, mouse and session commands are returned bare. The tool and
 * process queries check their index before reading TheMillPost(). RegisterMillingCommands installs
 * one static provider in Neighbours().
 */
#include "milling/MillProvider.h"

#include "drafting/ContourTracer.h"
#include "milling/CompensatedContourMilling.h"
#include "milling/CompensatedOpenContourMilling.h"
#include "milling/ContourMilling.h"
#include "milling/HoleCommands.h"
#include "milling/LineMilling.h"
#include "milling/MillBlocks.h"
#include "milling/MillJob.h"
#include "milling/MillPanelState.h"
#include "milling/MouseMilling.h"
#include "milling/PocketCommand.h"
#include "milling/ToolTable.h"

CommandHandler MillProvider::FindCommand(std::uint16_t commandId) const
{
    switch (commandId) {
    case MillHoleId: return &MillHoleCommand;
    case MillAutoHoleId: return &MillAutoHoleCommand;
    case MillAutoHoleAreaId: return &MillAutoHoleAreaCommand;
    // These operations are handed out through WalkingCommand instantiated for each handler.
    case MillContourId: return &WalkingCommand<&MillContourCommand>;
    case MillCompensatedContourId: return &WalkingCommand<&MillCompensatedContourCommand>;
    case MillCompensatedOpenContourId: return &WalkingCommand<&MillCompensatedOpenContourCommand>;
    case MillLineId: return &WalkingCommand<&MillLineCommand>;
    case MouseMillId: return &MouseMillCommand;
    // Both pocket ids share one handler.
    case MillPocketParallelId:
    case MillPocketZigzagId: return &WalkingCommand<&PocketCommand>;
    case FinishMillSessionId: return &FinishMillSession;
    case StartMillSessionId: return &StartMillSession;
    // Ids outside milling give no handler.
    default: return nullptr;
    }
}

void MillProvider::DrawToolSweep(DrawingWindow& window, double x1, double y1, double x2, double y2, double r)
{
    ::DrawToolSweep(window, x1, y1, x2, y2, r);
}

double MillProvider::ToolDiameter() const { return CamState().ToolDiameter; }

void MillProvider::UndoMillOperation(DrawingWindow& window) { ::UndoMillOperation(window); }

std::uint8_t MillProvider::ToolType(int index) const
{
    // An index outside 0..255 answers 255, the type of an empty entry.
    if (index < 0 || index >= kMillTools) return kEmptyToolType;
    return TheMillPost().Tools[index].ToolType;
}

std::string MillProvider::ToolDisplayName(int index) const { return ::ToolDisplayName(index); }

std::string MillProvider::ProcessName(int index) const
{
    // Outside 0..255 the name is empty; otherwise it is the slot's text, still Shift-JIS.
    if (index < 0 || index >= kMillProcesses) return {};
    return SlotText(TheMillPost().Processes[index].ProcName);
}

void RegisterMillingCommands()
{
    // Function-local static, so the provider lives until the program ends and a second call
    // installs the same object.
    static MillProvider provider;
    Neighbours().milling = &provider;
}
