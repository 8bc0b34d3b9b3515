#pragma once
// How the milling logic shows its dialogs: the program installs a host that shows the forms
// modally (and the text editor for the lists); the test tools play them from a script. Every
// member may be empty: a dialog without a host is not confirmed, a list without one is not shown.
#include <functional>
#include <string>
#include <vector>

struct MillDialogHost {
    // TMillOpenDlg: post, material and work thickness of a new job. True for OK.
    std::function<bool()> RunMillOpen;
    // TMillInfoDlg, showing TheMillInfo() as prepared. True for OK.
    std::function<bool()> RunMillInfo;
    // TProcInfoDlg, showing TheProcInfo() as prepared. True for OK.
    std::function<bool()> RunProcInfo;
    // The text editor in text mode, emptied, filled with lines (UTF-8) and shown modally.
    std::function<void(const std::vector<std::string>& lines)> ShowListText;
};

// The host in force.
MillDialogHost& MillDialogs();

// Shows lines through the host's text editor, when there is one.
void ShowMillListText(const std::vector<std::string>& lines);
