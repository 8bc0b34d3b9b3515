#include "tools/replay/ReplayScriptHost.h"

#include "model/UndoJournal.h"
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
    static const std::set<std::string, std::less<>> events = {"click", "ctrl", "rclick", "pick", "type", "key", "stop"};
    const std::size_t first = !words.empty() && words[0] == "shift" ? 1 : 0;
    return first < words.size() && events.count(words[first]) != 0;
}

std::string Hex(std::int32_t v)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%x", static_cast<unsigned>(v));
    return text;
}

} // namespace

// The session's user during a run: a question the queues cannot answer ends the run as a fault of
// the lines given (it counts as Cancel until the run has stopped).
class ReplayScriptUser final : public SilentServices {
public:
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

void ReplayScriptHost::AddLine(int number, std::string_view line)
{
    std::vector<std::string> words;
    try {
        words = SplitScriptLine(line);
        if (words.empty()) return;
        if (!IsEventDirective(words)) {
            RunDirectiveLine(session_, words);
            session_.Out().Flush();
            return;
        }
    } catch (const std::exception& e) {
        session_.Out().Flush();
        throw ReplayFailure(number, e.what());
    }
    events_.push_back({number, std::move(words)});
}

void ReplayScriptHost::Fail(int line, const std::string& message)
{
    if (failure_.empty()) {
        failureLine_ = line;
        failure_ = message;
    }
    StopScript();
}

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
    session_.Out().Line("wait: " + std::string(name) + " " + Hex(pickMask) + " " + Hex(inputFlags));
}

void ReplayScriptHost::EditorInit(const std::string& caption) { session_.Out().Line("editor-init: " + SjisToUtf8(caption)); }

void ReplayScriptHost::EditorAppendLine(const std::string& text) { session_.Out().Line("writeln: " + SjisToUtf8(text)); }

void ReplayScriptHost::ShowWatch(const std::string& text) { session_.Out().Line("watch: " + SjisToUtf8(text)); }

bool ReplayScriptHost::Run(std::string_view text)
{
    ReplayScriptUser user(*this, session_.User());
    SetServices(&user);
    SetScriptHost(this);
    statements_ = 0;
    failure_.clear();
    const bool result = RunScript(text);
    SetScriptHost(nullptr);
    SetServices(&session_.User());
    Transcript& out = session_.Out();
    out.Flush();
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
    if (!status.empty() && status[0] == ' ') status.erase(0, 1);
    out.Line("status: " + status);
    out.Line("journal: " + std::to_string(UndoJournal().UndoGroupNo) + " " + std::to_string(UndoJournal().UndoCount));
    out.Flush();
    return result;
}
