/*
 * Maps the wire-cut command ids to their handlers through a fixed table, and forwards track redraw
 * and one-step undo to the free functions of the same names. RegisterWireCutCommands puts one
 * static services object into Neighbours(), where the command engine finds it, then installs the
 * cut condition names.
 */
#include "wirecut/WireCutServices.h"

#include "drafting/ContourTracer.h"
#include "wirecut/CircleOperations.h"
#include "wirecut/ClosedContourOperation.h"
#include "wirecut/CorelessOperation.h"
#include "wirecut/CutOpenChoice.h"
#include "wirecut/OpenContourOperation.h"
#include "wirecut/OptionCodes.h"
#include "cam/TrackFile.h"
#include "wirecut/WireJob.h"

namespace {

struct WireCommand {
    CommandId id;
    CommandHandler handler;
};

// FindCommand searches this table in order, so an id listed twice resolves to its first entry. The
// three contour-walking operations are wrapped in WalkingCommand; the other ids take their handler
// directly.
constexpr WireCommand kCommands[] = {
    {WireClosedContourId, &WalkingCommand<&WireClosedContourCommand>},
    {WireOpenContourId, &WalkingCommand<&WireOpenContourCommand>},
    {WireSingleElementId, &WireSingleElementCommand},
    {WireHoleId, &WireHoleCommand},
    {WireCorelessId, &WalkingCommand<&WireCorelessCommand>},
    {WireOptionCode1Id, &WireOptionCode1Command},
    {WireOptionCode2Id, &WireOptionCode2Command},
    {SaveWireNcId, &SaveWireNc},
    {StartWireJobId, &StartWireJob},
};

} // namespace

CommandHandler WireCutJobServices::FindCommand(std::uint16_t commandId) const
{
    for (const WireCommand& c : kCommands)
        if (c.id == commandId) return c.handler;
    return nullptr;
}

void WireCutJobServices::RedrawTracks(DrawingWindow& window) { ::RedrawTracks(window); }
void WireCutJobServices::UndoOperation(DrawingWindow& window) { ::UndoOperation(window); }

void RegisterWireCutCommands()
{
    // A function-local static lives to the program's end, so the pointer stored in Neighbours()
    // stays valid after this returns.
    static WireCutJobServices services;
    Neighbours().wireCut = &services;
    InstallCutConditionNames();
}
