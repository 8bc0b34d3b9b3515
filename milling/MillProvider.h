#pragma once
// The milling services the rest of the program asks for (Neighbours().milling): the input box's
// tool and process lists and the diameter of the running operation's tool come from the program's
// milling post and job state; the job's commands (the start, the hole commands, the finish), the
// tool sweep and the undo of an operation from the milling job.
#include "engine/NeighbourServices.h"

class MillProvider final : public MillingServices {
public:
    CommandHandler FindCommand(std::uint16_t commandId) const override;
    void DrawToolSweep(DrawingWindow& window, double x1, double y1, double x2, double y2, double r) override;
    double ToolDiameter() const override;
    void UndoMillOperation(DrawingWindow& window) override;
    std::uint8_t ToolType(int index) const override;
    std::string ToolDisplayName(int index) const override;
    std::string ProcessName(int index) const override; // Shift-JIS
};

// Milling's part of the program's start: installs the program's MillProvider in
// Neighbours().milling (through which the engine finds the milling commands).
void RegisterMillingCommands();
