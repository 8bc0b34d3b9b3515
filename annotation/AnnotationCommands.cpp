#include "annotation/AnnotationCommands.h"

#include "annotation/DimensionCommands.h"
#include "annotation/NoteCommands.h"
#include "annotation/SymbolCommands.h"
#include "engine/CommandButtons.h"
#include "engine/NeighbourServices.h"

namespace {

// The subsystem's commands by id, and the state of DimSetCenterBtn that the dimension commands
// read when they place a value.
class AnnotationNeighbour final : public AnnotationServices {
public:
    CommandHandler FindCommand(std::uint16_t id) const override
    {
        if (CommandHandler h = FindSymbolCommand(id)) return h;
        if (CommandHandler h = FindNoteCommand(id)) return h;
        return FindDimensionCommand(id);
    }
    bool DimSetCenter() const override { return DimSetCenterDown(); }
};

} // namespace

void RegisterAnnotationCommands()
{
    RegisterSymbolCommands();
    RegisterDimensionCommands();
    RegisterNoteCommands();
    static AnnotationNeighbour services;
    Neighbours().annotation = &services;
}
