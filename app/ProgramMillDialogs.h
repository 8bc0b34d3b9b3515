#pragma once
// The program's way of showing the milling dialogs: the forms of the dialog registry, shown
// modally, and the text editor (TZrEditDlg) in text mode for the tool and process lists.
class QWidget;

// Installs the host in MillDialogs(); parent is the main window the forms belong to.
void InstallProgramMillDialogs(QWidget* parent);
