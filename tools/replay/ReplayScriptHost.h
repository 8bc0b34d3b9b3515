#pragma once
// A macro script run inside a replayed drawing session (the test tool zrscript and the bridge's
// tests). The session's window is the active drawing window; the text editor, the watch boxes and
// the waits go to the transcript:
//
//   wait: NAME MASK FLAGS      a waiting function starts to wait (mask and flags in hex)
//   writeln: TEXT              a line appended to the text editor window
//   editor-init: CAPTION       the text editor window's caption set and its text emptied
//   watch: TEXT                a value-watch box
//   stop: no event left        a wait found no event left: the run is asked to stop
//   stop: after N statements   the statement limit was reached: the run is asked to stop
//   dialog: CAPTION WxH        the user dialog shown (ShowDlg), followed by its visible controls
//                              in pool order and the answer taken:
//     label N X Y W H TEXT / edit N X Y W H TEXT / check N X Y W on|off TEXT / image N X Y PATH
//     ok X Y / cancel X Y / -> ok | -> cancel
//
// and at the end of the run: "end: normal" | "end: stopped" | "end: error CODE LINE:COL",
// "status: TEXT" (without its leading blank) and "journal: UNDOGROUPNO UNDOCOUNT".
//
// Lines of drawing-script directives given before the run are of two kinds: the input events
// (click, ctrl, rclick, pick, type, key, stop, with "shift" before those that take it) are queued
// and each wait handles the next one; every other line (answer, box-text, box-cancel ...) runs at
// once. "dialog ok|cancel [edit N TEXT]... [check N on|off]..." queues the answer of the next
// user dialog: the texts typed into edits and the check boxes set, then the button pressed.
#include "script/ScriptBridge.h"
#include "tools/replay/ReplaySession.h"

#include <deque>
#include <string>
#include <string_view>
#include <vector>

class ReplayScriptHost final : public ScriptHost {
public:
    explicit ReplayScriptHost(ReplaySession& session) : session_(session) {}

    // One line of directives (its number for messages): queued or run, as above. ReplayFailure
    // for a line that cannot be used.
    void AddLine(int number, std::string_view line);

    // Statements allowed before the run is asked to stop.
    long long stopAfter = 100000000;

    // Runs the script text (Shift-JIS) with this host and the session's services installed, and
    // writes the end lines. Returns RunScript's answer. ReplayFailure when the run needed what the
    // lines did not give (an empty answer queue) or a queued line failed.
    bool Run(std::string_view text);

    DrawingWindow* ActiveWindow() override { return &session_.Window(); }
    void ProcessEvents(bool waitForMore) override;
    void WaitStarted(std::string_view name, std::int32_t pickMask, std::int32_t inputFlags) override;
    void EditorInit(const std::string& caption) override;
    void EditorAppendLine(const std::string& text) override;
    void ShowWatch(const std::string& text) override;
    bool ShowUserDialog(UserDialogPool& pool, int width, int height, const std::string& caption) override;
    bool LoadUserDialogImage(PoolImage& image) override;

private:
    struct QueuedLine {
        int number = 0;
        std::vector<std::string> words;
    };
    ReplaySession& session_;
    std::deque<QueuedLine> events_;
    std::deque<QueuedLine> dialogAnswers_;
    long long statements_ = 0;
    // The first failure met during the run: its line and message.
    int failureLine_ = 0;
    std::string failure_;
    friend class ReplayScriptUser;
    void Fail(int line, const std::string& message);
};
