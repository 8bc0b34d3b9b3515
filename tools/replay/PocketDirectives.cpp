// The outline and island records a pocket command has collected.
#include "milling/PocketElements.h"
#include "tools/replay/DirectiveGroups.h"
#include "tools/replay/Directives.h"
#include "tools/replay/ScriptWords.h"

#include <algorithm>
#include <string>

namespace {

// "pocket": "pocket COUNT", then "KIND G1 G2 G3 G4" for a line and "KIND G1 G2 G3 G4 G5" for an arc.
void Pocket(DirectiveCall& c)
{
    c.Expect(0);
    const PocketElementList& list = ThePocketElements();
    c.session.Out().Line("pocket " + std::to_string(list.PocketElementCount));
    const int n = std::clamp(list.PocketElementCount, 0, kPocketCapacity);
    for (int i = 0; i < n; ++i) {
        const ContourRecord& r = list.PocketElements[static_cast<std::size_t>(i)];
        std::string line = std::to_string(r.kind);
        for (double g : {r.g1, r.g2, r.g3, r.g4}) line += " " + NumberText(g);
        if (r.kind != ContourLine) line += " " + NumberText(r.g5);
        c.session.Out().Line(line);
    }
}

} // namespace

void RegisterPocketDirectives() { AddDirective("pocket", &Pocket); }
