/*
 * Gathers the sixteen dimension commands, ids 0x0400 to 0x040F, into one constant table of id and
 * handler. FindDimensionCommand searches the table and RegisterDimensionCommands walks it in
 * order. The file also gives out two pieces of state held in CommandState: the working values the
 * commands keep between events, and the editor hook that EditDimensionCommand calls.
 */
#include "annotation/DimensionCommands.h"

#include "annotation/AngleDimensionCommands.h"
#include "annotation/AutoDimensionCommand.h"
#include "annotation/CoordinateDimensionCommands.h"
#include "annotation/DimensionEditCommands.h"
#include "annotation/LinearDimensionCommands.h"
#include "annotation/RadiusDimensionCommands.h"
#include "engine/CommandEngine.h"
#include "core/CommandState.h"

namespace {

struct DimensionCommandEntry {
    std::uint16_t id;
    CommandHandler handler;
};

// Order is free since lookup is linear; with a duplicate id FindDimensionCommand would only ever
// answer the first entry.
constexpr DimensionCommandEntry kDimensionCommands[] = {
    {0x0400, &HorizontalDimensionCommand}, {0x0401, &VerticalDimensionCommand},
    {0x0402, &DistanceDimensionCommand},   {0x0403, &ChamferDimensionCommand},
    {0x0404, &RadiusDimensionCommand},     {0x0405, &SmallRadiusDimensionCommand},
    {0x0406, &ShortenRadiusLeaderCommand}, {0x0407, &DiameterDimensionCommand},
    {0x0408, &AngleDimensionCommand},      {0x0409, &CoordinateDimensionCommand},
    {0x040A, &BaselineDimensionCommand},   {0x040B, &AutoDimensionCommand},
    {0x040C, &MoveDimensionTextCommand},   {0x040D, &AlignDimensionsCommand},
    {0x040E, &EditDimensionCommand},       {0x040F, &ArcLengthDimensionCommand},
};

} // namespace

DimensionCommandValues& DimensionCommandState() { return CommandState<DimensionCommandValues>(); }

namespace {
// Wrapping the editor in a struct of its own gives CommandState a distinct type to keep it under.
struct DimensionEditorHost {
    DimensionEditor editor;
};
} // namespace

DimensionEditor& DimensionEditorHook() { return CommandState<DimensionEditorHost>().editor; }

CommandHandler FindDimensionCommand(std::uint16_t id)
{
    for (const DimensionCommandEntry& e : kDimensionCommands)
        if (e.id == id) return e.handler;
    // An id outside the table, such as 0x0410, gives nullptr.
    return nullptr;
}

void RegisterDimensionCommands()
{
    for (const DimensionCommandEntry& e : kDimensionCommands) RegisterCommand(e.id, e.handler);
}
