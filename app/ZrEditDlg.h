#pragma once
// The built-in text editor: NC programs from the CAM tabs (mode 1), plain texts from the tool menu
// (mode 2) and reports that a caller has filled (mode 0). Files are Shift-JIS; every line keeps
// the line end it was read with (CR LF or LF), so an unedited file is saved byte for byte.
#include "app/EditorLines.h"
#include "app/ZrFindDlg.h"
#include "app/ZrReplaceDlg.h"

#include <QDialog>
#include <QPlainTextEdit>

#include <functional>
#include <string>

class QLabel;
class QPrinter;
class QStatusBar;
class TZrOpenDialog;
class TZrSaveDialog;

// The editor control: row numbers in a gutter on the left, line-end marks, no word wrap, soft
// tabs of two spaces, one line per wheel notch.
class TZrEditor : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TZrEditor(QWidget* parent = nullptr);

    int GutterWidth() const;
    int CaretRow() const;
    int CaretColumn() const;
    int TopRow() const;
    void SetTopRow(int row);
    int VisibleRows() const;
    int RowHeight() const;
    void ScrollLines(int lines); // positive: down
    void SelectWordAtCaret();

signals:
    void DoubleClicked();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    friend class TZrGutter;
    void PaintGutter(QPaintEvent* event);
    void UpdateGutter(const QRect& rect, int dy);
    QWidget* gutter_;
};


class TZrEditDlg : public QDialog {
    Q_OBJECT
public:
    explicit TZrEditDlg(QWidget* parent = nullptr);
    ~TZrEditDlg() override;

    // 1 NC; 0 and 2 text. Takes effect at the next showing.
    void SetEditorMode(int mode) { mode_ = mode; }
    int EditorMode() const { return mode_; }

    // The path the plain save writes to (shown as the window title).
    QString Caption() const { return caption_; }
    void SetCaption(const QString& path);

    // Fills the text (callers of mode 0); clears the modified flag.
    void SetText(const QString& text);
    // Appends one line at the end, without showing the window (the script's Writeln).
    void AppendLine(const QString& line);
    QString Text() const;
    bool Modified() const;

    // File access, as the open and save handlers use it. A failure shows the file error and
    // returns false; a failed save leaves the file and the modified flag as they were.
    bool LoadFromFile(const QString& path);
    bool SaveToFile(const QString& path);

    // Printing of the whole text with the editor's font and the caption as the document title.
    void PrintTo(QPrinter& printer);

    // Search state kept for the whole run.
    QString FindText;
    QString ReplaceText;
    SearchOptions Options;

    // Handlers.
    void FormShow();
    bool FormCloseQuery(); // true: the window may close
    void FileNewClick();
    void FileOpenClick();
    void AcSaveExecute();
    void AcSaveAsExecute();
    void UndoClick();
    void RedoClick();
    void FontBtnClick();
    void PrintClick();
    void ExitClick();
    void CutClick();
    void CopyClick();
    void PasteClick();
    void FindFirstExecute();
    void FindNextExecute();
    void ReplaceExecute();
    void EditorCaretMoved();
    void EditorDblClick();
    bool FindNextMatch();

    // The open and save dialogs, made when first asked for (a file dialog reads its folder as it
    // is made), each with the folder, filter and extension of the mode the window was shown in.
    TZrOpenDialog& OpenDialog();
    TZrSaveDialog& SaveDialog();

    TZrEditor* Editor;
    QStatusBar* StatusBar1;
    QLabel* StatusPanel0;
    QLabel* StatusPanel1;
    TZrFindDlg* SearchForm;
    TZrReplaceDlg* ReplaceForm;

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    void ScrollMatchIntoView();
    void ResetStatus();

    // What the file dialogs start with, set by FormShow for the mode.
    struct FileChoice {
        QString folder, filter, defaultExt;
    };
    FileChoice fileChoice_;
    void PrepareFileDialog(TZrOpenDialog& dialog) const;
    TZrOpenDialog* openDialog_ = nullptr;
    TZrSaveDialog* saveDialog_ = nullptr;
    int mode_ = 0;
    QString caption_;
    LineEnd usualEnd_ = LineEnd::CrLf;
};

// The next occurrence of text in the editor from its selection (its start, or its end with
// SearchFromSelectionEnd), with the case and whole-word switches; a null cursor when there is none
// (or text is empty). Never wraps round.
QTextCursor FindInEditor(const QPlainTextEdit& editor, const QString& text, SearchOptions options);
// Replaces the matches findNext selects one after another (each search starts where the last
// replacement ended): with SearchConfirm, ask comes before each one (No and Cancel stop, All
// replaces the rest without asking); without SearchReplaceAll only the first is replaced.
void ReplaceInEditor(QPlainTextEdit& editor, const QString& findText, const QString& replaceText,
                     SearchOptions& options, const std::function<bool()>& findNext,
                     const std::function<ReplaceAnswer(const QString& question)>& ask);
// The question before one replacement, in a box placed at the editor's caret (above its row, or
// below it when that would leave the screen).
ReplaceAnswer AskReplaceAtCaret(TZrEditor& editor, const QString& question, QWidget* parent);

// The status text of a caret position: row and column counted from 0.
QString CaretStatusText(int row, int column);
