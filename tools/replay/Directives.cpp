/*
 * Keeps three name tables (directives, set names, press names) that the registration functions
 * fill and RunDirectiveLine reads. A line's words lose an optional "shift" and the directive name;
 * the remaining words become a DirectiveCall for the directive's function. "set" and "press" then
 * dispatch again on their first word through their own tables, and each failed lookup or wrong
 * word count throws ScriptError.
 */
#include "tools/replay/Directives.h"

#include "tools/replay/DirectiveGroups.h"
#include "tools/replay/ScriptWords.h"

#include <map>

namespace {

struct DirectiveEntry {
    DirectiveFunction run = nullptr;
    bool takesShift = false;
};

// Function-local statics exist before any registration call, whatever the order of static
// initialisation; std::less<> lets find take a string_view without building a string.
std::map<std::string, DirectiveEntry, std::less<>>& DirectiveTable()
{
    static std::map<std::string, DirectiveEntry, std::less<>> table;
    return table;
}

std::map<std::string, SetFunction, std::less<>>& SetTable()
{
    static std::map<std::string, SetFunction, std::less<>> table;
    return table;
}

std::map<std::string, PressFunction, std::less<>>& PressTable()
{
    static std::map<std::string, PressFunction, std::less<>> table;
    return table;
}

void RunSet(DirectiveCall& call)
{
    // Word 0 picks the handler and word 1 is passed as its value; the handler still sees the whole
    // call.
    call.Expect(2);
    auto it = SetTable().find(call.Word(0));
    if (it == SetTable().end()) throw ScriptError("set: unknown name " + call.Word(0));
    it->second(call, call.Word(1));
}

void RunPress(DirectiveCall& call)
{
    call.Expect(1);
    Press(call, call.Word(0));
}

} // namespace

double DirectiveCall::Real(std::size_t i) const { return ParseReal(Word(i)); }
long long DirectiveCall::Integer(std::size_t i) const { return ParseInteger(Word(i)); }
long long DirectiveCall::IntegerIn(std::size_t i, long long lo, long long hi, std::string_view what) const
{
    return ParseIntegerIn(Word(i), lo, hi, what);
}

void DirectiveCall::Expect(std::size_t n) const { ExpectBetween(n, n); }

void DirectiveCall::ExpectBetween(std::size_t lo, std::size_t hi) const
{
    // Example: lo 2 and hi 2 with three words gives "set: 2 words expected, 3 given".
    if (words.size() >= lo && words.size() <= hi) return;
    std::string wanted = lo == hi ? std::to_string(lo) : std::to_string(lo) + " to " + std::to_string(hi);
    throw ScriptError(std::string(name) + ": " + wanted + " words expected, " + std::to_string(words.size()) +
                      " given");
}

void AddDirective(std::string_view name, DirectiveFunction run, bool takesShift)
{
    // A repeated name replaces the earlier entry rather than failing.
    DirectiveTable()[std::string(name)] = DirectiveEntry{run, takesShift};
}

void AddSetName(std::string_view name, SetFunction set) { SetTable()[std::string(name)] = set; }
void AddPressName(std::string_view name, PressFunction press) { PressTable()[std::string(name)] = press; }

void Press(DirectiveCall& call, std::string_view name)
{
    auto it = PressTable().find(name);
    if (it == PressTable().end()) throw ScriptError("press: unknown button " + std::string(name));
    it->second(call);
}

void RegisterCoreDirectives()
{
    AddDirective("set", &RunSet);
    AddDirective("press", &RunPress);
}

void RunDirectiveLine(ReplaySession& session, const std::vector<std::string>& words)
{
    if (words.empty()) return;
    RegisterDirectiveGroups();
    std::size_t first = 0;
    // Example: "shift click 3 4" runs click with words 3 and 4 and shift set; a lone "shift"
    // throws.
    const bool shift = words[0] == "shift";
    if (shift) {
        first = 1;
        if (words.size() < 2) throw ScriptError("shift: a directive must follow");
    }
    const std::string& name = words[first];
    auto it = DirectiveTable().find(name);
    if (it == DirectiveTable().end()) throw ScriptError("unknown directive " + name);
    if (shift && !it->second.takesShift) throw ScriptError("shift cannot stand before " + name);
    // name views the table's key, which stays valid because map nodes never move; words begin
    // after the directive's name.
    DirectiveCall call{session, session.Window(), it->first, {words.begin() + static_cast<long>(first) + 1, words.end()},
                       shift};
    it->second.run(call);
}
