// The main window's run-time switches and buttons, and the lists of what the drawing holds.
#include "engine/NeighbourServices.h"
#include "core/Settings.h"
#include "model/UndoJournal.h"
#include "tools/replay/DirectiveGroups.h"
#include "tools/replay/Directives.h"
#include "tools/replay/ScriptWords.h"

namespace {

// The range error names the setting as "set " followed by the call's first word.
int SwitchValue(DirectiveCall& c, std::string_view value, long long lo, long long hi)
{
    return static_cast<int>(ParseIntegerIn(value, lo, hi, "set " + c.Word(0)));
}

void SetLineType(DirectiveCall& c, std::string_view v) { Settings().CurrentLineType = SwitchValue(c, v, 0, 6); }
void SetPen(DirectiveCall& c, std::string_view v) { Settings().CurrentPen = SwitchValue(c, v, 0, 15); }
void SetCopyMode(DirectiveCall& c, std::string_view v) { Settings().CopyMode = SwitchValue(c, v, 0, 1); }
void SetSlantSwitch(DirectiveCall& c, std::string_view v) { Settings().SlantSwitch = SwitchValue(c, v, 0, 1); }
void SetScreenColor(DirectiveCall& c, std::string_view v) { Settings().ScreenColor = SwitchValue(c, v, 0, 1); }
// The range check runs before the narrowing cast, so the value always fits CamMode's uint16_t
// (0..2) and CamCutToLeft's uint8_t (0..1).
void SetCamMode(DirectiveCall& c, std::string_view v)
{
    CamState().CamMode = static_cast<std::uint16_t>(SwitchValue(c, v, 0, 2));
}
void SetCamCutToLeft(DirectiveCall& c, std::string_view v)
{
    CamState().CamCutToLeft = static_cast<std::uint8_t>(SwitchValue(c, v, 0, 1));
}

// The Undo and Redo buttons: enabled only while there is something to undo or redo.
void PressUndo(DirectiveCall& c)
{
    // This matches the button's enabled state: with UndoGroupNo 0 there is nothing to undo and the
    // press has no effect instead of failing.
    if (UndoJournal().UndoGroupNo != 0) UndoGroup(c.window);
}

void PressRedo(DirectiveCall& c)
{
    // Redo follows the same rule, keyed on RedoGroupNo.
    if (UndoJournal().RedoGroupNo != 0) RedoGroup(c.window);
}

// Undo and redo take no words and go through the registered button presses, so they share the
// buttons' enabled checks.
void Undo(DirectiveCall& c)
{
    c.Expect(0);
    Press(c, "UndoBtn");
}

void Redo(DirectiveCall& c)
{
    c.Expect(0);
    Press(c, "RedoBtn");
}

// The entity and candidate lists take no words and are written to the session's transcript for the
// active window.
void List(DirectiveCall& c)
{
    c.Expect(0);
    WriteEntityList(c.session.Out(), c.window);
}

void Candidates(DirectiveCall& c)
{
    c.Expect(0);
    WriteCandidateList(c.session.Out(), c.window);
}

} // namespace

// Switches are registered as set names, buttons as press names, and the remaining commands as
// plain directives.
void RegisterStateDirectives()
{
    AddSetName("CurrentLineType", &SetLineType);
    AddSetName("CurrentPen", &SetPen);
    AddSetName("CopyMode", &SetCopyMode);
    AddSetName("SlantSwitch", &SetSlantSwitch);
    AddSetName("ScreenColor", &SetScreenColor);
    AddSetName("CamMode", &SetCamMode);
    AddSetName("CamCutToLeft", &SetCamCutToLeft);
    AddPressName("UndoBtn", &PressUndo);
    AddPressName("RedoBtn", &PressRedo);
    AddDirective("undo", &Undo);
    AddDirective("redo", &Redo);
    AddDirective("list", &List);
    AddDirective("candidates", &Candidates);
}
