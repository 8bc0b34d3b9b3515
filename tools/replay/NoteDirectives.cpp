// The note size of the main window's SetTextSize button.
#include "core/Settings.h"
#include "tools/replay/DirectiveGroups.h"
#include "tools/replay/Directives.h"
#include "tools/replay/ScriptWords.h"

namespace {

// The size new and resized notes take, for the rest of the run (nothing is saved).
void SetNoteTextSize(DirectiveCall&, std::string_view v)
{
    const double size = ParseReal(v);
    if (!(size >= 0.1 && size <= 2000)) throw ScriptError("set NoteTextSize: 0.1 .. 2000 expected");
    Settings().NoteTextSize = size;
}

} // namespace

void RegisterNoteDirectives() { AddSetName("NoteTextSize", &SetNoteTextSize); }
