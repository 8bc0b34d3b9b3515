// What the user does in the drawing window: start a command, click, type, press keys, choose
// files, answer questions. Every input goes through the routing functions the window uses.
#include "engine/CommandEngine.h"
#include "engine/InputParser.h"
#include "engine/WindowInput.h"
#include "model/EntityStore.h"
#include "platform/base/Sjis.h"
#include "tools/replay/DirectiveGroups.h"
#include "tools/replay/Directives.h"
#include "tools/replay/ScriptWords.h"

namespace {

void Start(DirectiveCall& c)
{
    c.Expect(1);
    StartCommand(c.window, static_cast<CommandId>(c.IntegerIn(0, -1, 0xFFFF, "command id")));
}

void Click(DirectiveCall& c)
{
    c.Expect(2);
    WindowLeftButton(c.window, c.Real(0), c.Real(1), c.shift, false);
}

void CtrlClick(DirectiveCall& c)
{
    c.Expect(2);
    WindowLeftButton(c.window, c.Real(0), c.Real(1), c.shift, true);
}

void RightClick(DirectiveCall& c)
{
    c.Expect(2);
    // The cursor came to the point with Shift held (no grid snap), then the right button.
    WindowPointerAt(c.window, c.Real(0), c.Real(1));
    WindowRightButton(c.window, c.shift);
}

// A typed key that opens the input box with the text, then Enter.
void Type(DirectiveCall& c)
{
    c.Expect(1);
    if (c.window.InputFlags == 0 || c.window.CandidatesOffered) return;
    ReplayScreen::Typing typing(c.session.Screen());
    OpenInputBox(c.window, c.Word(0));
}

// A text confirmed as the input box's OK confirms it, whatever the step's flags (where a typed
// key would open the symbol dialog, it stands for a name typed into the box): InputText the text
// in the drawing's encoding, InputPath the text as given, then event 0.
void InputText(DirectiveCall& c)
{
    c.Expect(1);
    c.window.InputPath = c.Word(0);
    c.window.InputText = SjisTruncate(Utf8ToSjis(c.Word(0)), MaxInputText);
    RouteInputEvent(c.window, EventStart);
}

void Space(DirectiveCall& c)
{
    c.Expect(0);
    ReplayScreen::Typing typing(c.session.Screen());
    WindowKeyPress(c.window, U' ');
}

void Key(DirectiveCall& c)
{
    c.Expect(1);
    const std::string& name = c.Word(0);
    ReplayScreen::Typing typing(c.session.Screen());
    if (name == "End")
        WindowKeyDown(c.window, WindowKey::End, false);
    else if (name == "Backspace")
        WindowKeyDown(c.window, WindowKey::Backspace, false);
    else if (name == "Esc")
        WindowKeyDown(c.window, WindowKey::Escape, false);
    else if (name == "y")
        WindowKeyPress(c.window, U'y');
    else if (name == "n")
        WindowKeyPress(c.window, U'n');
    else
        throw ScriptError("key: unknown key " + name);
}

// A file chosen in a dialog of the window: the path as given and in the drawing's encoding ("" is
// Cancel).
void File(DirectiveCall& c)
{
    c.Expect(1);
    DeliverChosenFile(c.window, c.Word(0));
}

// The element in SLOT picked at (X, Y): event 2 routed as after a successful pick.
void Pick(DirectiveCall& c)
{
    c.Expect(3);
    const long long slot = c.Integer(0);
    if (slot < 0 || slot >= c.window.EntityCount) throw ScriptError("pick: no slot " + c.Word(0));
    if (IsDeleted(c.window, static_cast<EntitySlot>(slot))) throw ScriptError("pick: slot " + c.Word(0) + " is deleted");
    c.window.PickedEntity = static_cast<EntitySlot>(slot);
    c.window.InputX = c.Real(1);
    c.window.InputY = c.Real(2);
    HeldShift shift(c.window, c.shift);
    RouteInputEvent(c.window, EventPicked);
}

void Event(DirectiveCall& c)
{
    if (c.Count() != 1 && c.Count() != 3) throw ScriptError("event: CODE or CODE X Y expected");
    const int code = static_cast<int>(c.IntegerIn(0, 0, 255, "event code"));
    if (c.Count() == 3) {
        c.window.InputX = c.Real(1);
        c.window.InputY = c.Real(2);
    }
    HeldShift shift(c.window, c.shift);
    DispatchCommandEvent(c.window, code);
}

void Answer(DirectiveCall& c)
{
    if (c.Count() == 0) throw ScriptError("answer: at least one answer expected");
    for (const std::string& word : c.words) {
        if (word != "yes" && word != "no" && word != "ok" && word != "cancel")
            throw ScriptError("answer: yes, no, ok or cancel expected, not " + word);
        c.session.User().answers.push_back(word);
    }
}

// The next text question, or the next input box a command opens by itself, is answered with
// TEXT (OK) / cancelled.
void BoxText(DirectiveCall& c)
{
    c.Expect(1);
    c.session.User().texts.push_back(c.Word(0));
}

void BoxCancel(DirectiveCall& c)
{
    c.Expect(0);
    c.session.User().texts.push_back(std::nullopt);
}

} // namespace

void RegisterInputDirectives()
{
    AddDirective("start", &Start);
    AddDirective("click", &Click, true);
    AddDirective("ctrl", &CtrlClick, true);
    AddDirective("rclick", &RightClick, true);
    AddDirective("type", &Type);
    AddDirective("input-text", &InputText);
    AddDirective("space", &Space);
    AddDirective("key", &Key);
    AddDirective("file", &File);
    AddDirective("pick", &Pick, true);
    AddDirective("event", &Event, true);
    AddDirective("answer", &Answer);
    AddDirective("box-text", &BoxText);
    AddDirective("box-cancel", &BoxCancel);
}
