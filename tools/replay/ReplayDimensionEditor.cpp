/*
 * Plays the dimension text editor from a queue of scripted actions. Install clears the queue,
 * resets the editor state and routes DimensionEditorHook to Play. Queue checks each dimedit
 * action's verb and words when it is added, so a bad line fails when it is read, not when the
 * editor appears. Each showing runs FormShow, prints the field texts, then pops actions and passes
 * focus, text, press and check to Run until ok or cancel ends it. Only Install resets state_, so
 * whatever a showing leaves in it carries over to the next one.
 */
#include "tools/replay/ReplayDimensionEditor.h"

#include "annotation/DimensionCommands.h"
#include "platform/base/Sjis.h"
#include "tools/replay/ScriptWords.h"

#include <array>
#include <optional>
#include <string_view>
#include <utility>

namespace {

// StateLine pairs entry i with state_.text[i] and Enabled for i 0..3, so the first four entries
// must keep the order of that array and "none" must stay last.
constexpr std::array<std::pair<std::string_view, DimEditField>, 5> kFields{{
    {"DimText", DimEditField::DimText},
    {"DimExt", DimEditField::DimExt},
    {"HiLimit", DimEditField::HiLimit},
    {"LoLimit", DimEditField::LoLimit},
    {"none", DimEditField::None},
}};

// Linear search over kFields: nullopt for any name not listed, DimEditField::None for "none".
std::optional<DimEditField> FieldNamed(std::string_view name)
{
    for (const auto& [n, f] : kFields)
        if (n == name) return f;
    return std::nullopt;
}

using Button = void (*)(DimEditState&, const DrawingModel&);

// Lets handlers that take only the editor state fit the Button signature by ignoring the model, so
// they share one table with the H6..H8 style handlers that take it.
template <void (*Handler)(DimEditState&)>
void TextButton(DimEditState& s, const DrawingModel&)
{
    Handler(s);
}

// Names are compared exactly, case included, so a script must write PCDAdd and PcdDel just as
// listed here.
constexpr std::array<std::pair<std::string_view, Button>, 18> kButtons{{
    {"OutAdd", &TextButton<OutAddClick>},
    {"OutDel", &TextButton<OutDelClick>},
    {"PieAdd", &TextButton<PieAddClick>},
    {"PieDel", &TextButton<PieDelClick>},
    {"PCDAdd", &TextButton<PCDAddClick>},
    {"PcdDel", &TextButton<PcdDelClick>},
    {"PulusMinusAdd", &TextButton<PulusMinusAddClick>},
    {"PulusMinusDel", &TextButton<PulusMinusDelClick>},
    {"LimitDel", &TextButton<LimitDelClick>},
    {"H6", &H6Click},
    {"H7", &H7Click},
    {"H8", &H8Click},
    {"SmallH6", &SmallH6Click},
    {"SmallH7", &SmallH7Click},
    {"SmallH8", &SmallH8Click},
    {"Smallm6Btn", &Smallm6BtnClick},
    {"Smallp6Btn", &Smallp6BtnClick},
    {"Conv60", &TextButton<Conv60Click>},
}};

// Returns nullptr for an unknown name; Queue rejects such names, so Run calls the result without a
// check.
Button ButtonNamed(std::string_view name)
{
    for (const auto& [n, b] : kButtons)
        if (n == name) return b;
    return nullptr;
}

// Throws when the count differs, e.g. "text DimExt" has one word where two are expected.
void ExpectWords(const ReplayDimensionEditor::Action& a, std::size_t n)
{
    if (a.words.size() != n)
        throw ScriptError("dimedit " + a.verb + ": " + std::to_string(n) + " word(s) expected");
}

// Unlike FieldNamed, "none" is refused too, so text always goes to one of the four edits.
DimEditField EditField(const std::string& name)
{
    const std::optional<DimEditField> f = FieldNamed(name);
    if (!f || *f == DimEditField::None) throw ScriptError("dimedit: DimText, DimExt, HiLimit or LoLimit expected, not " + name);
    return *f;
}

} // namespace

// The hook captures this, so the object must outlive any command that can show the editor.
void ReplayDimensionEditor::Install()
{
    queue_.clear();
    state_ = DimEditState{};
    DimensionEditorHook() = [this](DrawingWindow& w, EntitySlot slot) { return Play(w, slot); };
}

// Names, texts and values are checked here so Run can dereference FieldNamed, Utf8ToSjisExact and
// ButtonNamed without checks; whether a field is enabled is only known during a showing, so that
// check stays in Run.
void ReplayDimensionEditor::Queue(Action a)
{
    if (a.verb == "focus") {
        ExpectWords(a, 1);
        if (!FieldNamed(a.words[0])) throw ScriptError("dimedit focus: DimText, DimExt, HiLimit, LoLimit or none expected");
    } else if (a.verb == "text") {
        ExpectWords(a, 2);
        // Called only for its check; Run looks the field up again.
        EditField(a.words[0]);
        // Text with no exact Shift-JIS form fails when queued rather than during the showing.
        if (!Utf8ToSjisExact(a.words[1])) throw ScriptError("dimedit text: the text has no Shift-JIS form");
    } else if (a.verb == "press") {
        ExpectWords(a, 1);
        if (!ButtonNamed(a.words[0])) throw ScriptError("dimedit press: no button " + a.words[0]);
    } else if (a.verb == "check") {
        ExpectWords(a, 1);
        ParseIntegerIn(a.words[0], 0, 1, "dimedit check");
    } else if (a.verb == "ok" || a.verb == "cancel") {
        ExpectWords(a, 0);
    } else {
        throw ScriptError("dimedit: focus, text, press, check, ok or cancel expected, not " + a.verb);
    }
    queue_.push_back(std::move(a));
}

// Actions are taken one by one, so anything queued after this showing's ok or cancel is left for
// the next showing. OkBtnClick runs only for ok; cancel just reports the state and returns false.
bool ReplayDimensionEditor::Play(DrawingWindow& w, EntitySlot slot)
{
    FormShow(state_, w, slot);
    out_.Line("editor: " + StateLine());
    for (;;) {
        // Every showing needs its own closing ok or cancel in the queue.
        if (queue_.empty()) throw ScriptError("the dimension editor is shown and the dimedit queue runs out");
        const Action a = std::move(queue_.front());
        queue_.pop_front();
        if (a.verb == "ok") {
            OkBtnClick(state_, w);
            out_.Line("editor ok: " + StateLine());
            return true;
        }
        if (a.verb == "cancel") {
            out_.Line("editor cancel: " + StateLine());
            return false;
        }
        Run(a, w);
    }
}

// focus may select "none" without an enabled check; text also moves the focus to the field it
// fills. Unknown verbs never get here because Queue rejects them.
void ReplayDimensionEditor::Run(const Action& a, DrawingWindow& w)
{
    if (a.verb == "focus") {
        const DimEditField f = *FieldNamed(a.words[0]);
        if (f != DimEditField::None && !state_.Enabled(f)) throw ScriptError("dimedit focus: " + a.words[0] + " is disabled");
        state_.focus = f;
    } else if (a.verb == "text") {
        const DimEditField f = EditField(a.words[0]);
        if (!state_.Enabled(f)) throw ScriptError("dimedit text: " + a.words[0] + " is disabled");
        state_.Text(f) = *Utf8ToSjisExact(a.words[1]);
        state_.focus = f;
    } else if (a.verb == "press") {
        // Non-null because Queue checked the name.
        ButtonNamed(a.words[0])(state_, w);
    } else if (a.verb == "check") {
        // Queue limited the word to 0 or 1, so anything other than "1" means unchecked.
        state_.dimTextAdd = a.words[0] == "1";
    }
}

// Enabled fields show their text converted from Shift-JIS and quoted by QuotedText; disabled
// fields show "-". The transcript therefore records both the content and which fields are enabled.
std::string ReplayDimensionEditor::StateLine() const
{
    std::string line;
    auto field = [&](std::string_view name, const std::string& text, bool enabled) {
        if (!line.empty()) line += ' ';
        line += name;
        line += ' ';
        line += enabled ? QuotedText(SjisToUtf8(text)) : "-";
    };
    // Only the first four entries have texts; entry 4 is "none".
    for (std::size_t i = 0; i < 4; ++i)
        field(kFields[i].first, state_.text[i], state_.Enabled(kFields[i].second));
    field("RealData", state_.realData, state_.realDataEnabled);
    return line;
}
