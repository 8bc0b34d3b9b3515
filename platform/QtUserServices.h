#pragma once
// The user services on the screen: Qt message boxes and text questions, the system beep, Qt file
// choosers and programs started with an argument vector (never through a shell).
#include "platform/base/UserServices.h"

class QWidget;

class QtUserServices final : public UserServices {
public:
    // parent: the window the boxes and choosers belong to (may be null).
    explicit QtUserServices(QWidget* parent = nullptr) : parent_(parent) {}
    void SetParent(QWidget* parent) { parent_ = parent; }

    void Beep() override;
    void ShowBusy(bool busy) override;
    MsgResult MessageBox(const std::string& text, MsgButtons buttons, MsgIcon icon,
                         const std::string& caption = kMessageCaption) override;
    std::optional<std::string> AskText(const std::string& caption, const std::string& prompt,
                                       const std::string& initial) override;
    std::optional<std::string> ChooseOpenFile(const std::string& title, const std::string& folder,
                                              const std::string& filter) override;
    std::optional<std::string> ChooseSaveFile(const std::string& title, const std::string& folder,
                                              const std::string& filter,
                                              const std::string& suggestedName) override;
    bool StartProgram(const std::string& program, const std::vector<std::string>& args) override;

private:
    QWidget* parent_;
};
