// What the undo journal holds: the complete groups and every record, oldest first.
#include "model/UndoJournal.h"
#include "tools/replay/DirectiveGroups.h"
#include "tools/replay/Directives.h"
#include "tools/replay/ScriptWords.h"

#include <string>

namespace {

// journal: "journal GROUPS RECORDS", then "GROUP CODE SLOT" for each record of the undo journal.
void Journal(DirectiveCall& c)
{
    c.Expect(0);
    const UndoJournalState& j = UndoJournal();
    c.session.Out().Line("journal " + std::to_string(j.UndoGroupNo) + " " + std::to_string(j.UndoCount));
    for (std::int32_t n = 0; n < j.UndoCount; ++n) {
        UndoRecord r;
        if (!ReadJournalRecord(false, n, r)) throw ScriptError("journal: record " + std::to_string(n) + " cannot be read");
        c.session.Out().Line(std::to_string(r.group) + " " + std::to_string(r.code) + " " + std::to_string(r.slot));
    }
}

} // namespace

void RegisterJournalDirectives() { AddDirective("journal", &Journal); }
