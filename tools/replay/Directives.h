#pragma once
// The directive table of the drawing-script replay. A directive is a lower-case name with a
// function that reads its words and acts on the session; "set" and "press" look their first word
// up in tables of their own. Each group of directives lives in a unit of its own with one
// registration function, listed in DirectiveGroups.h/.cpp; a later group adds names (directives,
// set names, press names), it never changes what an existing one does.
#include "tools/replay/ReplaySession.h"

#include <string>
#include <string_view>
#include <vector>

// One directive line being run: the words after the directive's name.
struct DirectiveCall {
    ReplaySession& session;
    DrawingWindow& window;
    std::string_view name;
    std::vector<std::string> words;
    bool shift = false; // "shift" stood before the directive: Shift counts as held

    std::size_t Count() const { return words.size(); }
    const std::string& Word(std::size_t i) const { return words.at(i); }
    double Real(std::size_t i) const;
    long long Integer(std::size_t i) const;
    long long IntegerIn(std::size_t i, long long lo, long long hi, std::string_view what) const;
    // ScriptError unless the directive has exactly n words / lo..hi words.
    void Expect(std::size_t n) const;
    void ExpectBetween(std::size_t lo, std::size_t hi) const;
};

using DirectiveFunction = void (*)(DirectiveCall& call);
// takesShift: the word "shift" may stand before the directive.
void AddDirective(std::string_view name, DirectiveFunction run, bool takesShift = false);

// "set NAME VALUE": a run-time switch. The function reads the value word itself.
using SetFunction = void (*)(DirectiveCall& call, std::string_view value);
void AddSetName(std::string_view name, SetFunction set);
// "press NAME": the handler of a button of the main window.
using PressFunction = void (*)(DirectiveCall& call);
void AddPressName(std::string_view name, PressFunction press);
// The press handler of a name (the undo and redo directives reuse theirs); ScriptError if none.
void Press(DirectiveCall& call, std::string_view name);

// Every directive group (once; RunDirectiveLine calls it).
void RegisterDirectiveGroups();

// Runs the words of one script line: an optional "shift", the directive's name, its words.
// ScriptError when the line cannot be used.
void RunDirectiveLine(ReplaySession& session, const std::vector<std::string>& words);
