/*
 * Fills the directive, set-name and press-name tables by calling each group's registration
 * function once, in a fixed order.
 */
#include "tools/replay/DirectiveGroups.h"

#include "tools/replay/Directives.h"

void RegisterDirectiveGroups()
{
    // The flag is set before any group runs, so later calls return at once, even if a group threw
    // part-way through.
    static bool registered = false;
    if (registered) return;
    registered = true;
    // Order matters only when two groups register one name: the table entry is overwritten, so the
    // later group wins.
    RegisterCoreDirectives();
    RegisterInputDirectives();
    RegisterViewDirectives();
    RegisterAddDirectives();
    RegisterStateDirectives();
    RegisterContourDirectives();
    RegisterWireCutDirectives();
    RegisterExchangeDirectives();
    RegisterDimensionDirectives();
    RegisterClipboardDirectives();
    RegisterOutlineTextDirectives();
    RegisterNoteDirectives();
    RegisterScriptDirectives();
    RegisterSystemDirectives();
    RegisterJournalDirectives();
    RegisterTrapDirectives();
    RegisterMillingDirectives();
    RegisterPocketDirectives();
    RegisterPrintDirectives();
    RegisterPlotDirectives();
}
