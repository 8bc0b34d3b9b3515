// The display menu's information boxes and the tool menu's sibling programs.
#include "engine/SystemReports.h"
#include "tools/replay/DirectiveGroups.h"
#include "tools/replay/Directives.h"

namespace {

// Each press calls its menu handler; the handlers that act on a window get the active one by
// address.
void PressZERAZE(DirectiveCall&) { ZERAZEClick(); }
void PressDEDIZAZ(DirectiveCall& c) { DEDIZAZClick(&c.window, false); }
// DEDIZAZ and DEDIZAZD call the same handler and differ only in the flag passed, false or true.
void PressDEDIZAZD(DirectiveCall& c) { DEDIZAZClick(&c.window, true); }
void PressSystemEnv(DirectiveCall&) { SystemEnvClick(); }
void PressRunEnv(DirectiveCall& c) { RunEnvClick(&c.window); }

} // namespace

void RegisterSystemDirectives()
{
    AddPressName("ZERAZE", &PressZERAZE);
    AddPressName("DEDIZAZ", &PressDEDIZAZ);
    AddPressName("DEDIZAZD", &PressDEDIZAZD);
    AddPressName("SystemEnv", &PressSystemEnv);
    AddPressName("RunEnv", &PressRunEnv);
}
