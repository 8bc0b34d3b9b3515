// The main window's buttons of the selection: the temporary store and recall of elements
// (interrupting functions 7 and 8) and the trapped line type.
#include "engine/CommandEngine.h"
#include "engine/NeighbourServices.h"
#include "platform/base/UserServices.h"
#include "tools/replay/DirectiveGroups.h"
#include "tools/replay/Directives.h"

namespace {

// As the main window's handlers: refused with a beep while an interrupting function runs.
void BeginFunction(DirectiveCall& c, int id)
{
    if (c.window.InterruptId != 0) return Services().Beep();
    BeginInterrupt(c.window, id);
}

void PressTrapSave(DirectiveCall& c) { BeginFunction(c, InterruptStore); }
void PressTrapLoad(DirectiveCall& c) { BeginFunction(c, InterruptRecall); }

void PressTrapLineType(DirectiveCall& c)
{
    if (DraftingServices* drafting = Neighbours().drafting)
        drafting->SetTrapLineType(c.window);
    else
        Services().Beep();
}

} // namespace

void RegisterTrapDirectives()
{
    AddPressName("TrapSaveBtn", &PressTrapSave);
    AddPressName("TrapLoadBtn", &PressTrapLoad);
    AddPressName("TrapLineType", &PressTrapLineType);
}
