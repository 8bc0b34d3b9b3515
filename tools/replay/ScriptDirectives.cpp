// The script bridge's input: the stop command of the main window.
#include "script/ScriptBridge.h"
#include "tools/replay/DirectiveGroups.h"
#include "tools/replay/Directives.h"

namespace {

// The stop command: the running script (or the next one's first statement) is asked to stop.
void Stop(DirectiveCall& c)
{
    c.Expect(0);
    StopScript();
}

} // namespace

void RegisterScriptDirectives() { AddDirective("stop", &Stop); }
