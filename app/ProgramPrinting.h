#pragma once
// The program's way of printing: the print preview form of the dialog registry (TPrintForm)
// shows the preview of interrupting function 5 and prints the page manager's pages.
class QWidget;

// Installs the print host in PrintDialogs(); parent is the main window the form belongs to.
void InstallProgramPrinting(QWidget* parent);
