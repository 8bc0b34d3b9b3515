#pragma once
// "追憶窓", the report window: the measurement commands show their results here (through the main
// window's screen, ShowReportWindow), and the main window shows the last report again. The text is
// editable and can be copied; OK closes the window with modal result 1, Esc closes it as well, a
// double click selects the word at the caret.
#include <QDialog>

#include <string>

class QPlainTextEdit;
class QPushButton;

class TMemoDlg : public QDialog {
    Q_OBJECT
public:
    explicit TMemoDlg(QWidget* parent = nullptr);

    // Clears the editor, puts the report (Shift-JIS, lines separated by CR LF) in it and shows the
    // window modally: the modal result.
    int Execute(const std::string& sjisReport);
    // The editor's text as the report puts it there.
    void SetReport(const std::string& sjisReport);

    QPlainTextEdit* Editor;
    QPushButton* BitBtn1;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A double click in the editor: the word at the caret is selected.
    void EditorDblClick();
};
