/*
 * Feeds a script's lines to the program's script runner and plays its user dialogs and questions
 * during the run. AddLine sorts lines into three kinds: dialog answers, queued for ShowUserDialog;
 * event directives, queued for ProcessEvents to give out one per wait; and all other directives,
 * run at once. Run installs a ReplayScriptUser and this host, runs the script and restores the
 * session's user. It then rethrows the first failure recorded by Fail as a ReplayFailure, and
 * otherwise writes the end, status and journal lines. Fail keeps only the first failure and stops
 * the script.
 */
#include "tools/replay/ReplayScriptHost.h"

#include "model/UndoJournal.h"
#include "platform/PictureFile.h"
#include "platform/base/Sjis.h"
#include "platform/base/UserServices.h"
#include "tools/replay/Directives.h"
#include "tools/replay/ScriptWords.h"

#include <cstdio>
#include <set>

namespace {

// The directives that are input events: queued, one for each wait.
bool IsEventDirective(const std::vector<std::string>& words)
{
    // A leading "shift" is a modifier, so "shift click" is an event too, while "shift" alone is
    // not.
    static const std::set<std::string, std::less<>> events = {"click", "ctrl", "rclick", "pick", "type", "key", "stop"};
    const std::size_t first = !words.empty() && words[0] == "shift" ? 1 : 0;
    return first < words.size() && events.count(words[first]) != 0;
}

std::string Hex(std::int32_t v)
{
    // The cast gives the two's-complement bits, e.g. -1 is written 0xffffffff, which fits in 16
    // characters.
    char text[16];
    std::snprintf(text, sizeof text, "0x%x", static_cast<unsigned>(v));
    return text;
}

// A "dialog" answer line checked before it is queued: ok or cancel, then edit N TEXT and
// check N on|off groups.
void CheckDialogAnswer(const std::vector<std::string>& words)
{
    // words[0] is "dialog"; groups of three follow from index 2, e.g. "dialog ok edit 1 abc check
    // 2 on".
    if (words.size() < 2 || (words[1] != "ok" && words[1] != "cancel"))
        throw ScriptError("dialog: ok or cancel expected");
    for (std::size_t i = 2; i < words.size(); i += 3) {
        // An incomplete last group is refused, so ShowUserDialog can read i + 2 without a check.
        if (i + 2 >= words.size()) throw ScriptError("dialog: edit N TEXT or check N on|off expected");
        // Edit numbers 1..20 and check box numbers 1..10 become indexes 0..19 and 0..9 in
        // ShowUserDialog.
        if (words[i] == "edit")
            ParseIntegerIn(words[i + 1], 1, 20, "edit number");
        else if (words[i] == "check") {
            ParseIntegerIn(words[i + 1], 1, 10, "check box number");
            if (words[i + 2] != "on" && words[i + 2] != "off") throw ScriptError("dialog: check N on|off expected");
        } else
            throw ScriptError("dialog: unknown word " + words[i]);
    }
}

// The control's left and top, separated by a space.
std::string Place(const PoolControl& c) { return std::to_string(c.left) + " " + std::to_string(c.top); }

} // namespace

// The session's user during a run: a question the queues cannot answer ends the run as a fault of
// the lines given (it counts as Cancel until the run has stopped).
class ReplayScriptUser final : public SilentServices {
public:
    // Wraps the session's user so that a ScriptError from an empty answer queue is recorded
    // through Fail instead of passing through the script runner.
    ReplayScriptUser(ReplayScriptHost& host, UserServices& inner) : host_(host), inner_(inner) {}
    void Beep() override { inner_.Beep(); }
    MsgResult MessageBox(const std::string& text, MsgButtons buttons, MsgIcon icon, const std::string& caption) override
    {
        try {
            return inner_.MessageBox(text, buttons, icon, caption);
        } catch (const ScriptError& e) {
            host_.Fail(0, e.what());
            return MsgResult::Cancel;
        }
    }
    std::optional<std::string> AskText(const std::string& caption, const std::string& prompt,
                                       const std::string& initial) override
    {
        try {
            return inner_.AskText(caption, prompt, initial);
        } catch (const ScriptError& e) {
            host_.Fail(0, e.what());
            return std::nullopt;
        }
    }

private:
    ReplayScriptHost& host_;
    UserServices& inner_;
};

// Non-event directives run while the script is being read, so their output comes before anything
// the later run writes. Errors here flush pending output and carry the line number.
void ReplayScriptHost::AddLine(int number, std::string_view line)
{
    std::vector<std::string> words;
    try {
        words = SplitScriptLine(line);
        // Lines with no words are ignored.
        if (words.empty()) return;
        if (words[0] == "dialog") {
            CheckDialogAnswer(words);
            dialogAnswers_.push_back({number, std::move(words)});
            return;
        }
        if (!IsEventDirective(words)) {
            RunDirectiveLine(session_, words);
            session_.Out().Flush();
            return;
        }
    } catch (const std::exception& e) {
        session_.Out().Flush();
        throw ReplayFailure(number, e.what());
    }
    // Event lines are only queued here, with their line number; their errors show up when they
    // run.
    events_.push_back({number, std::move(words)});
}

// A failure reported while the script is stopping cannot replace the first one.
void ReplayScriptHost::Fail(int line, const std::string& message)
{
    if (failure_.empty()) {
        failureLine_ = line;
        failure_ = message;
    }
    StopScript();
}

// With waitForMore false, statements are counted and the script stops when the count reaches
// stopAfter + 1, e.g. at the fourth statement for stopAfter 3. With waitForMore true, the next
// queued event is run.
void ReplayScriptHost::ProcessEvents(bool waitForMore)
{
    Transcript& out = session_.Out();
    if (!waitForMore) {
        if (++statements_ == stopAfter + 1) {
            out.Line("stop: after " + std::to_string(stopAfter) + " statements");
            StopScript();
        }
        return;
    }
    // Running out of events stops the script without a failure.
    if (events_.empty()) {
        out.Line("stop: no event left");
        StopScript();
        return;
    }
    QueuedLine next = std::move(events_.front());
    events_.pop_front();
    try {
        RunDirectiveLine(session_, next.words);
    } catch (const std::exception& e) {
        Fail(next.number, e.what());
    }
    out.Flush();
}

void ReplayScriptHost::WaitStarted(std::string_view name, std::int32_t pickMask, std::int32_t inputFlags)
{
    // Both masks are written in hex by Hex.
    session_.Out().Line("wait: " + std::string(name) + " " + Hex(pickMask) + " " + Hex(inputFlags));
}

void ReplayScriptHost::EditorInit(const std::string& caption) { session_.Out().Line("editor-init: " + SjisToUtf8(caption)); }

void ReplayScriptHost::EditorAppendLine(const std::string& text) { session_.Out().Line("writeln: " + SjisToUtf8(text)); }

void ReplayScriptHost::ShowWatch(const std::string& text) { session_.Out().Line("watch: " + SjisToUtf8(text)); }

bool ReplayScriptHost::ShowUserDialog(UserDialogPool& pool, int width, int height, const std::string& caption)
{
    Transcript& out = session_.Out();
    // Every visible control is listed with its number counted from 1, its place and its size,
    // before the answer is applied.
    out.Line("dialog: " + SjisToUtf8(caption) + " " + std::to_string(width) + "x" + std::to_string(height));
    auto size = [](const PoolControl& c) { return std::to_string(c.width) + " " + std::to_string(c.height); };
    for (std::size_t n = 0; n < pool.labels.size(); ++n)
        if (const PoolControl& c = pool.labels[n]; c.visible)
            out.Line("label " + std::to_string(n + 1) + " " + Place(c) + " " + size(c) + " " + SjisToUtf8(c.text));
    for (std::size_t n = 0; n < pool.edits.size(); ++n)
        if (const PoolControl& c = pool.edits[n]; c.visible)
            out.Line("edit " + std::to_string(n + 1) + " " + Place(c) + " " + size(c) + " " + SjisToUtf8(c.text));
    for (std::size_t n = 0; n < pool.checkBoxes.size(); ++n)
        if (const PoolCheckBox& c = pool.checkBoxes[n]; c.visible)
            out.Line("check " + std::to_string(n + 1) + " " + Place(c) + " " + std::to_string(c.width) +
                     (c.checked ? " on " : " off ") + SjisToUtf8(c.text));
    for (std::size_t n = 0; n < pool.images.size(); ++n)
        if (const PoolImage& c = pool.images[n]; c.visible)
            out.Line("image " + std::to_string(n + 1) + " " + Place(c) + " " + c.path);
    out.Line("ok " + Place(pool.ok));
    out.Line("cancel " + Place(pool.cancel));
    // A dialog with no answer left is cancelled and fails the run.
    if (dialogAnswers_.empty()) {
        Fail(0, "a user dialog with no dialog answer left");
        out.Line("-> cancel");
        return false;
    }
    const QueuedLine answer = std::move(dialogAnswers_.front());
    dialogAnswers_.pop_front();
    const std::vector<std::string>& words = answer.words;
    // The groups were checked when queued; script numbers count from 1.
    for (std::size_t i = 2; i + 2 < words.size(); i += 3) {
        const auto n = static_cast<std::size_t>(ParseInteger(words[i + 1]) - 1);
        if (words[i] == "edit") {
            auto text = Utf8ToSjisExact(words[i + 2]);
            // A text that cannot be converted fails the run, but the remaining groups are still
            // applied.
            if (!text) {
                Fail(answer.number, "dialog: the text " + words[i + 2] + " cannot be written in Shift-JIS");
                continue;
            }
            pool.edits[n].text = *text;
        } else {
            pool.checkBoxes[n].checked = words[i + 2] == "on";
        }
    }
    // Queueing already limited this word to ok or cancel.
    const bool ok = words[1] == "ok";
    out.Line(ok ? "-> ok" : "-> cancel");
    return ok;
}

bool ReplayScriptHost::LoadUserDialogImage(PoolImage& image)
{
    // Only the picture's size is read; if PictureSize gives nothing, the result is false.
    const auto size = PictureSize(image.path);
    if (!size) return false;
    image.width = size->first;
    image.height = size->second;
    return true;
}

bool ReplayScriptHost::Run(std::string_view text)
{
    // user lives only for this call, so the session's own user is put back after RunScript
    // returns.
    ReplayScriptUser user(*this, session_.User());
    SetServices(&user);
    SetScriptHost(this);
    statements_ = 0;
    // Each run starts with a fresh statement count and no failure.
    failure_.clear();
    const bool result = RunScript(text);
    SetScriptHost(nullptr);
    SetServices(&session_.User());
    Transcript& out = session_.Out();
    out.Flush();
    // A recorded failure takes precedence over the runner's result and end state.
    if (!failure_.empty()) throw ReplayFailure(failureLine_, failure_);

    const ScriptRunState& run = TheScriptRun();
    if (run.ErrorCode == 0)
        out.Line("end: normal");
    else if (run.ErrorCode == ScriptErrorCode::UserStop)
        out.Line("end: stopped");
    else
        out.Line("end: error " + std::to_string(run.ErrorCode) + " " + std::to_string(run.ErrorLine) + ":" +
                 std::to_string(run.ErrorColumn));
    std::string status = SjisToUtf8(run.StatusText);
    // One leading space of the status text is dropped.
    if (!status.empty() && status[0] == ' ') status.erase(0, 1);
    out.Line("status: " + status);
    // The undo journal's group number and count end the transcript of the run.
    out.Line("journal: " + std::to_string(UndoJournal().UndoGroupNo) + " " + std::to_string(UndoJournal().UndoCount));
    out.Flush();
    return result;
}
