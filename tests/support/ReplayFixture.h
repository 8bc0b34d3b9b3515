#pragma once
// A replayed drawing session for tests: a fresh data root and settings file, the program started
// headless with one drawing window (the zrcmd start-up), and scripts run line by line. Run returns
// what the lines wrote to the transcript. Every line's undo step is checked to give back the drawing
// as it was before the line (UndoStepCheck).
#include "tests/support/TestHome.h"
#include "tests/support/UndoStepCheck.h"
#include "tools/replay/ReplaySession.h"

#include <sstream>
#include <string>
#include <string_view>

class ReplayFixture {
public:
    explicit ReplayFixture(const ReplayOptions& options = {}) { session_.Start(options); }

    // Runs the script's lines; returns the transcript they produced. A failing line throws
    // ReplayFailure.
    std::string Run(std::string_view script)
    {
        out_.str("");
        std::istringstream lines{std::string(script)};
        std::string line;
        while (std::getline(lines, line)) {
            UndoStepCheck check;
            check.Before(W());
            session_.RunLine(++lineNumber_, line);
            check.After(W(), line);
        }
        return out_.str();
    }

    // What was written since the last Run (by functions a test called directly), taken away.
    std::string TakeWritten()
    {
        std::string written = out_.str();
        out_.str("");
        return written;
    }

    ReplaySession& Session() { return session_; }
    DrawingWindow& W() { return session_.Window(); }

private:
    TestHome home_;
    std::ostringstream out_;
    ReplaySession session_{out_};
    int lineNumber_ = 0;
};
