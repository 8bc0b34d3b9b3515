#pragma once
// The script window: the editor of the macro script with its colouring, the file commands in the
// SCRIPT folder, find and replace, and the status line in which a run reports how it ended. The
// main window shows it modally from its script-edit command, loads files into it from its
// script-load command and runs its text (RunScript); after a failed run it shows it again with
// the caret at the error. The window has no run command of its own, so editing and running never
// overlap.
#include "app/EditorLines.h"
#include "app/ZrFindDlg.h"
#include "app/ZrReplaceDlg.h"

#include <QDialog>


class QLabel;
class QStatusBar;
class TScriptHighlighter;
class TZrEditor;
class TZrOpenDialog;
class TZrSaveDialog;

// The caption of a script window that holds no file yet.
inline constexpr const char* kScriptWindowCaption = "スクリプト窓";

class TScriptDlg : public QDialog {
    Q_OBJECT
public:
    explicit TScriptDlg(QWidget* parent = nullptr);
    ~TScriptDlg() override;

    // The file of the text: the window caption (kScriptWindowCaption before the first load or save).
    QString Caption() const { return windowTitle(); }
    // The text and its modified flag.
    QString Text() const;
    void SetText(const QString& text); // clears the modified flag
    bool Modified() const;
    // Loads a file into the editor: the caption becomes its path. False after the file's error box.
    bool LoadFile(const QString& path);

    // Runs the text as a script on the active drawing window; its end state goes to the status
    // line and, after a compile or run error, the caret to the error (false). A text Shift-JIS
    // cannot hold is not run: the line is named, a beep, false.
    bool RunScript();

    // Search state kept for the program's lifetime; SearchOptions is shared by find and replace.
    QString FindText;
    QString ReplaceText;
    ::SearchOptions SearchOptions;

    // Handlers.
    void FormShow();
    void ExitClick();
    void EditCutClick();
    void EditCopyClick();
    void EditPasteClick();
    void EditDblClick();
    void HelpItemClick();
    void FileOpenClick();
    void SaveItemClick();
    void SaveAsItemClick();
    void FindClick();
    void FindNextClick();
    void ReplaceClick();
    // Asks first when the text is modified, then loads a file chosen in the SCRIPT folder.
    void LoadScriptFile();
    // Finds FindText from the selection with SearchOptions: selects it and scrolls it into the
    // middle of the page when it lies in the top or bottom fifth; a beep and false without a hit.
    bool FindInScript();
    // One wheel notch: one line down for a delta below 1, else one line up.
    void ScrollEditorByWheel(int delta);

    // The open and save dialogs of scripts, made when first asked for (a file dialog reads its
    // folder as it is made).
    TZrOpenDialog& TextOpenDialog();
    TZrSaveDialog& TextSaveDialog();

    TZrEditor* Edit;
    QStatusBar* StatusBar1;
    QLabel* StatusPanel;
    TZrFindDlg* SearchForm;
    TZrReplaceDlg* ReplaceForm;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool WriteTo(const QString& path);

    TScriptHighlighter* highlighter_;
    TZrOpenDialog* textOpenDialog_ = nullptr;
    TZrSaveDialog* textSaveDialog_ = nullptr;
    LineEnd usualEnd_ = LineEnd::CrLf;
};
