#pragma once
// What the program asks of the person at the screen: beep, the busy cursor, message boxes, text
// questions, file choosers and starting another program. The Qt implementation lives in platform/;
// tests install a double (tests/support/ScriptedServices.h) that records every call and answers from a queue.
#include <optional>
#include <string>
#include <vector>

enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MsgIcon { None, Information, Warning, Error, Question };
enum class MsgResult { Ok, Cancel, Yes, No };

// The caption of every message box of the system.
inline constexpr const char* kMessageCaption = "ＺＲＣＡＤ システム メッセージ";

class UserServices {
public:
    virtual ~UserServices() = default;
    virtual void Beep() = 0;
    // The busy cursor while a long operation (reading or writing a drawing) runs: on, then off.
    virtual void ShowBusy(bool busy) = 0;
    // text is UTF-8; the caption is kMessageCaption unless a caption is given.
    virtual MsgResult MessageBox(const std::string& text, MsgButtons buttons, MsgIcon icon,
                                 const std::string& caption = kMessageCaption) = 0;
    // A question answered with a line of text: caption, prompt and the text proposed (UTF-8). The
    // text confirmed with OK, or nothing when the user cancels.
    virtual std::optional<std::string> AskText(const std::string& caption, const std::string& prompt,
                                               const std::string& initial) = 0;
    // Returns the chosen path, or nothing when the user cancels. filter is a Qt-style filter
    // ("図面ファイル (*.DG4)"), folder the starting folder.
    virtual std::optional<std::string> ChooseOpenFile(const std::string& title, const std::string& folder,
                                                      const std::string& filter) = 0;
    virtual std::optional<std::string> ChooseSaveFile(const std::string& title, const std::string& folder,
                                                      const std::string& filter,
                                                      const std::string& suggestedName) = 0;
    // Starts program with the argument vector as given (never through a shell). False when it
    // could not be started.
    virtual bool StartProgram(const std::string& program, const std::vector<std::string>& args) = 0;
};

// Beeps nothing, answers every question with its default (Ok / Yes, the proposed text), chooses no
// file and starts no program: the services of a program without a screen, and a base for test doubles.
class SilentServices : public UserServices {
public:
    void Beep() override {}
    void ShowBusy(bool) override {}
    MsgResult MessageBox(const std::string&, MsgButtons buttons, MsgIcon, const std::string&) override
    {
        return buttons == MsgButtons::Ok || buttons == MsgButtons::OkCancel ? MsgResult::Ok : MsgResult::Yes;
    }
    std::optional<std::string> AskText(const std::string&, const std::string&, const std::string& initial) override
    {
        return initial;
    }
    std::optional<std::string> ChooseOpenFile(const std::string&, const std::string&, const std::string&) override
    {
        return std::nullopt;
    }
    std::optional<std::string> ChooseSaveFile(const std::string&, const std::string&, const std::string&,
                                              const std::string&) override
    {
        return std::nullopt;
    }
    bool StartProgram(const std::string&, const std::vector<std::string>&) override { return false; }
};

// The services in force: SilentServices until the program or a test installs another.
UserServices& Services();
// Installs s (not owned); nullptr restores the silent default.
void SetServices(UserServices* s);
