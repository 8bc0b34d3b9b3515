#include "drafting/DraftingCommands.h"

#include "drafting/CircleCommands.h"
#include "drafting/LineCommands.h"
#include "drafting/PointCommands.h"

void RegisterDraftingCommands()
{
    RegisterPointCommands();
    RegisterLineCommands();
    RegisterCircleCommands();
}
