#pragma once
// A UserServices double for tests: records beeps, messages, text questions, chosen files and started
// programs, and answers questions and file choosers from queues (the default answer when a queue
// is empty).
#include "platform/base/UserServices.h"

#include <deque>

class ScriptedServices final : public UserServices {
public:
    struct Message {
        std::string text;
        MsgButtons buttons;
        MsgIcon icon;
        std::string caption;
    };
    struct TextQuery {
        std::string caption;
        std::string prompt;
        std::string initial;
    };
    int beeps = 0;
    std::vector<bool> busyCalls;                   // ShowBusy(true / false), in order
    std::vector<Message> messages;
    std::deque<MsgResult> answers;                 // next answers to MessageBox
    std::vector<TextQuery> queries;
    std::deque<std::optional<std::string>> texts;  // next answers to AskText (nothing: Cancel)
    std::deque<std::optional<std::string>> files;  // next answers to the file choosers
    std::vector<std::vector<std::string>> started; // program followed by its arguments
    bool startSucceeds = true;

    void Beep() override { ++beeps; }
    void ShowBusy(bool busy) override { busyCalls.push_back(busy); }
    MsgResult MessageBox(const std::string& text, MsgButtons buttons, MsgIcon icon,
                         const std::string& caption = kMessageCaption) override
    {
        messages.push_back({text, buttons, icon, caption});
        if (!answers.empty()) {
            MsgResult r = answers.front();
            answers.pop_front();
            return r;
        }
        return buttons == MsgButtons::Ok || buttons == MsgButtons::OkCancel ? MsgResult::Ok : MsgResult::Yes;
    }
    std::optional<std::string> AskText(const std::string& caption, const std::string& prompt,
                                       const std::string& initial) override
    {
        queries.push_back({caption, prompt, initial});
        if (texts.empty()) return initial;
        auto t = texts.front();
        texts.pop_front();
        return t;
    }
    std::optional<std::string> ChooseOpenFile(const std::string&, const std::string&, const std::string&) override
    {
        return NextFile();
    }
    std::optional<std::string> ChooseSaveFile(const std::string&, const std::string&, const std::string&,
                                              const std::string&) override
    {
        return NextFile();
    }
    bool StartProgram(const std::string& program, const std::vector<std::string>& args) override
    {
        std::vector<std::string> call{program};
        call.insert(call.end(), args.begin(), args.end());
        started.push_back(call);
        return startSucceeds;
    }

private:
    std::optional<std::string> NextFile()
    {
        if (files.empty()) return std::nullopt;
        auto f = files.front();
        files.pop_front();
        return f;
    }
};

// Installs a ScriptedServices for the lifetime of the guard.
struct ScopedServices {
    ScriptedServices services;
    ScopedServices() { SetServices(&services); }
    ~ScopedServices() { SetServices(nullptr); }
    ScopedServices(const ScopedServices&) = delete;
    ScopedServices& operator=(const ScopedServices&) = delete;
};
