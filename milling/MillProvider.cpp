#include "milling/MillProvider.h"

#include "milling/ToolTable.h"

CommandHandler MillProvider::FindCommand(std::uint16_t) const { return nullptr; }

void MillProvider::DrawToolSweep(DrawingWindow&, double, double, double, double, double) {}

double MillProvider::ToolDiameter() const { return CamState().ToolDiameter; }

void MillProvider::UndoMillOperation(DrawingWindow&) {}

std::uint8_t MillProvider::ToolType(int index) const
{
    if (index < 0 || index >= kMillTools) return kEmptyToolType;
    return TheMillPost().Tools[index].ToolType;
}

std::string MillProvider::ToolDisplayName(int index) const { return ::ToolDisplayName(index); }

std::string MillProvider::ProcessName(int index) const
{
    if (index < 0 || index >= kMillProcesses) return {};
    return SlotText(TheMillPost().Processes[index].ProcName);
}

void RegisterMillingCommands()
{
    static MillProvider provider;
    Neighbours().milling = &provider;
}
