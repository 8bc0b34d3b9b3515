/*
 * Implements the built-in editor window and its editor control. TZrEditor is a plain-text edit
 * that sizes and paints its own row-number gutter, and turns Tab and the wheel into soft tabs and
 * one-line scrolling. TZrEditDlg puts a menu, tool bar and status bar around it and resets the
 * buffer and file-dialog settings by mode each time it is shown. Every way of closing passes
 * through a save question. Searching starts from the editor's selection through FindInEditor;
 * replacing repeats FindNextMatch and writes each replacement through the caret, asking at the
 * caret when confirmation is on.
 */
#include "app/ZrEditDlg.h"

#include "app/EditorLines.h"
#include "app/ZrDialog.h"
#include "core/Settings.h"
#include "platform/QtText.h"
#include "platform/base/UserServices.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QFontDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QToolBar>
#include <QVBoxLayout>


namespace {

// Both folders are read from Settings on every call, so a changed setting takes effect the next
// time a caption or dialog is prepared.
QString NcFolder() { return QString::fromStdString(Settings().NcFolder); }
QString ProgramFolder() { return QString::fromStdString(Settings().ProgramFolder); }

// Adds a '/' only when the folder lacks a trailing separator: "C:/prog" and "NONAME.TXT" give
// "C:/prog/NONAME.TXT", "C:/prog/" gives the same, and an empty folder leaves just the name.
QString JoinPath(const QString& folder, const QString& name)
{
    if (folder.isEmpty() || folder.endsWith(u'/') || folder.endsWith(u'\\')) return folder + name;
    return folder + u'/' + name;
}
} // namespace

// ---------------------------------------------------------------------------------------------
// The gutter with the row numbers.

class TZrGutter : public QWidget {
public:
    // The gutter is a child of the editor; its geometry is set in the editor's resizeEvent and its
    // painting is done by the editor, which knows the block layout.
    explicit TZrGutter(TZrEditor* editor) : QWidget(editor), editor_(editor) {}
    QSize sizeHint() const override { return QSize(editor_->GutterWidth(), 0); }

protected:
    void paintEvent(QPaintEvent* event) override { editor_->PaintGutter(event); }

private:
    TZrEditor* editor_;
};

TZrEditor::TZrEditor(QWidget* parent) : QPlainTextEdit(parent)
{
    // Tab must not move focus so that keyPressEvent receives it; the separator flag draws the
    // line-end marks.
    gutter_ = new TZrGutter(this);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setTabChangesFocus(false);
    QTextOption option = document()->defaultTextOption();
    option.setFlags(option.flags() | QTextOption::ShowLineAndParagraphSeparators);
    document()->setDefaultTextOption(option);
    // The row count can gain a digit, and GutterWidth with it, so the viewport margin is
    // recomputed whenever the block count changes.
    connect(this, &QPlainTextEdit::blockCountChanged, this, [this] { setViewportMargins(GutterWidth(), 0, 0, 0); });
    connect(this, &QPlainTextEdit::updateRequest, this, &TZrEditor::UpdateGutter);
    setViewportMargins(GutterWidth(), 0, 0, 0);
}

// Width fits the digit count of the last row number but never fewer than four digits, plus 8
// pixels. Example: 12345 rows give 5 digits, so 8 + 5 digit widths; 37 rows give 2, widened to 4.
int TZrEditor::GutterWidth() const
{
    int digits = 1;
    for (int n = std::max(1, blockCount()); n >= 10; n /= 10) ++digits;
    return 8 + fontMetrics().horizontalAdvance(u'9') * std::max(digits, 4);
}

void TZrEditor::UpdateGutter(const QRect& rect, int dy)
{
    // A non-zero dy means the text scrolled vertically, so the gutter's pixels are shifted by the
    // same amount; otherwise only the band that was repainted in the text is repainted in the
    // gutter.
    if (dy)
        gutter_->scroll(0, dy);
    else
        gutter_->update(0, rect.y(), gutter_->width(), rect.height());
}

void TZrEditor::resizeEvent(QResizeEvent* event)
{
    QPlainTextEdit::resizeEvent(event);
    QRect cr = contentsRect();
    // The gutter covers the left strip of the contents area at full height, the same strip that
    // the viewport margin leaves free.
    gutter_->setGeometry(QRect(cr.left(), cr.top(), GutterWidth(), cr.height()));
}

void TZrEditor::PaintGutter(QPaintEvent* event)
{
    QPainter painter(gutter_);
    painter.fillRect(event->rect(), palette().color(QPalette::Window));
    painter.setPen(palette().color(QPalette::WindowText));
    QTextBlock block = firstVisibleBlock();
    // Block positions are taken in viewport coordinates, which match the gutter's, because the
    // gutter sits at the same top as the viewport.
    int top = qRound(blockBoundingGeometry(block).translated(contentOffset()).top());
    int bottom = top + qRound(blockBoundingRect(block).height());
    // Walks down from the first visible block until a block starts below the dirty rectangle. Each
    // top is the previous bottom, and numbers are shown from 1, right-aligned with a 4-pixel
    // margin.
    while (block.isValid() && top <= event->rect().bottom()) {
        if (block.isVisible() && bottom >= event->rect().top())
            painter.drawText(0, top, gutter_->width() - 4, fontMetrics().height(), Qt::AlignRight,
                             QString::number(block.blockNumber() + 1));
        block = block.next();
        top = bottom;
        bottom = top + qRound(blockBoundingRect(block).height());
    }
}

// Row and column are counted from 0; the column counts characters, so a tab character counts as
// one.
int TZrEditor::CaretRow() const { return textCursor().blockNumber(); }
int TZrEditor::CaretColumn() const { return textCursor().positionInBlock(); }
// A QPlainTextEdit's vertical scroll bar counts lines, and with wrapping off a line is a row, so
// top row and scroll value are the same number.
int TZrEditor::TopRow() const { return verticalScrollBar()->value(); }
void TZrEditor::SetTopRow(int row) { verticalScrollBar()->setValue(row); }
// At least 1, so VisibleRows never divides by zero; VisibleRows is likewise at least 1.
int TZrEditor::RowHeight() const { return std::max(1, fontMetrics().lineSpacing()); }
int TZrEditor::VisibleRows() const { return std::max(1, viewport()->height() / RowHeight()); }
void TZrEditor::ScrollLines(int lines) { verticalScrollBar()->setValue(verticalScrollBar()->value() + lines); }

void TZrEditor::SelectWordAtCaret()
{
    QTextCursor c = textCursor();
    c.select(QTextCursor::WordUnderCursor);
    setTextCursor(c);
}

void TZrEditor::keyPressEvent(QKeyEvent* event)
{
    // Only a plain Tab in an editable text is taken; Shift+Tab, Ctrl+Tab and read-only text go to
    // the base class.
    if (event->key() == Qt::Key_Tab && event->modifiers() == Qt::NoModifier && !isReadOnly()) {
        // Soft tabs: spaces up to the next multiple of two columns.
        int column = textCursor().positionInBlock();
        // Column 0 gets two spaces, column 3 one space (reaching 4), column 4 two spaces (reaching
        // 6).
        textCursor().insertText(QString(2 - column % 2, u' '));
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void TZrEditor::wheelEvent(QWheelEvent* event)
{
    // Each wheel event scrolls exactly one row, whatever the size of the delta. Negative (toward
    // the user) scrolls down. A purely horizontal wheel has y = 0 and keeps the base behaviour.
    int delta = event->angleDelta().y();
    if (delta == 0) {
        QPlainTextEdit::wheelEvent(event);
        return;
    }
    ScrollLines(delta < 0 ? 1 : -1);
    event->accept();
}

void TZrEditor::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The base class handles the click first, so the signal's receiver acts on the caret the
    // double click left.
    QPlainTextEdit::mouseDoubleClickEvent(event);
    emit DoubleClicked();
}

// ---------------------------------------------------------------------------------------------

QString CaretStatusText(int row, int column)
{
    // Turns the 0-based position into 1-based text in fixed widths: row 0, column 9 gives "    1
    // 行:  10 桁".
    return QString::asprintf("%5d 行:%4d 桁", row + 1, column + 1);
}

TZrEditDlg::TZrEditDlg(QWidget* parent) : QDialog(parent)
{
    setModal(true);
    // The dialog is modal; the find and replace forms are made once here and reused, so their
    // fields carry over between searches.
    resize(960, 600); // wide enough for every tool button
    Editor = new TZrEditor(this);
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setSizeGripEnabled(false);
    StatusPanel0 = new QLabel(this);
    StatusPanel0->setAlignment(Qt::AlignCenter);
    StatusPanel0->setFixedWidth(150);
    StatusPanel1 = new QLabel(this);
    StatusPanel1->setFixedWidth(50);
    StatusBar1->addWidget(StatusPanel0);
    StatusBar1->addWidget(StatusPanel1);
    SearchForm = new TZrFindDlg(this);
    ReplaceForm = new TZrReplaceDlg(this);

    // Each action is also added to the dialog itself. Its shortcut is limited to this window and
    // its children, so Ctrl+S or F3 act only while focus is in the editor window.
    auto action = [this](const char* text, auto handler, QKeySequence key = {}) {
        auto* a = new QAction(ToQString(text), this);
        if (!key.isEmpty()) {
            a->setShortcut(key);
            a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        }
        connect(a, &QAction::triggered, this, handler);
        addAction(a);
        return a;
    };
    QAction* fileNew = action("新規", &TZrEditDlg::FileNewClick);
    QAction* fileOpen = action("開く", &TZrEditDlg::FileOpenClick);
    QAction* acSave = action("上書き保存", &TZrEditDlg::AcSaveExecute, QKeySequence(Qt::CTRL | Qt::Key_S));
    QAction* acSaveAs = action("名前を付けて保存(&A)", &TZrEditDlg::AcSaveAsExecute);
    QAction* cut = action("切り取り", &TZrEditDlg::CutClick);
    QAction* copy = action("コピー", &TZrEditDlg::CopyClick);
    QAction* paste = action("張り付け", &TZrEditDlg::PasteClick);
    QAction* font = action("フォント", &TZrEditDlg::FontBtnClick);
    QAction* print = action("印刷", &TZrEditDlg::PrintClick);
    QAction* exit = action("終了", &TZrEditDlg::ExitClick);
    QAction* undo = action("元に戻す", &TZrEditDlg::UndoClick);
    QAction* redo = action("やり直し", &TZrEditDlg::RedoClick);
    QAction* findFirst = action("検索", &TZrEditDlg::FindFirstExecute, QKeySequence(Qt::CTRL | Qt::Key_F));
    QAction* findNext = action("再検索", &TZrEditDlg::FindNextExecute, QKeySequence(Qt::Key_F3));
    QAction* replace = action("置き換え", &TZrEditDlg::ReplaceExecute, QKeySequence(Qt::CTRL | Qt::Key_R));

    auto* menu = new QMenuBar(this);
    QMenu* file1 = menu->addMenu(ToQString("ファイル(&F)"));
    // These menu items are new actions without shortcuts; only Save As is shared with the list
    // above, and it has neither a shortcut nor a tool button.
    file1->addAction(ToQString("新規作成(&N)"), this, &TZrEditDlg::FileNewClick);
    file1->addAction(ToQString("開く(&O)"), this, &TZrEditDlg::FileOpenClick);
    file1->addAction(ToQString("上書き保存(&S)"), this, &TZrEditDlg::AcSaveExecute);
    file1->addAction(acSaveAs);
    file1->addSeparator();
    file1->addAction(ToQString("閉じる(&C)"), this, &TZrEditDlg::ExitClick);
    QMenu* edit = menu->addMenu(ToQString("編集(&E)"));
    edit->addAction(ToQString("切り取り(&T)"), this, &TZrEditDlg::CutClick);
    edit->addAction(ToQString("コピー(&C)"), this, &TZrEditDlg::CopyClick);
    edit->addAction(ToQString("張り付け(&P)"), this, &TZrEditDlg::PasteClick);

    auto* tools = new QToolBar(this);
    tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
    for (QAction* a : {fileNew, fileOpen, acSave}) tools->addAction(a);
    tools->addSeparator();
    for (QAction* a : {cut, copy, paste}) tools->addAction(a);
    tools->addSeparator();
    for (QAction* a : {font, print}) tools->addAction(a);
    tools->addSeparator();
    for (QAction* a : {undo, redo}) tools->addAction(a);
    tools->addSeparator();
    for (QAction* a : {findFirst, findNext, replace}) tools->addAction(a);
    tools->addSeparator();
    tools->addAction(exit);

    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    box->setMenuBar(menu);
    box->addWidget(tools);
    // The editor takes all spare height (stretch 1) between the tool bar and the status bar.
    box->addWidget(Editor, 1);
    box->addWidget(StatusBar1);

    connect(Editor, &QPlainTextEdit::cursorPositionChanged, this, &TZrEditDlg::EditorCaretMoved);
    connect(Editor, &TZrEditor::DoubleClicked, this, &TZrEditDlg::EditorDblClick);


    // FormCreate: the editor's font.
    QFont f;
    // Families are tried in order, ending with a generic monospace name; the TypeWriter hint asks
    // for a fixed-pitch face if none of them exists.
    f.setFamilies({ToQString("ＭＳ ゴシック"), ToQString("IPAGothic"), ToQString("IPAゴシック"), QStringLiteral("Monospace")});
    f.setStyleHint(QFont::TypeWriter);
    f.setPointSize(10);
    Editor->setFont(f);
    SetCaption(JoinPath(ProgramFolder(), QStringLiteral("NONAME.TXT")));
    ResetStatus();
}

TZrEditDlg::~TZrEditDlg() = default;

// caption_ is the path a plain save writes to, so changing the title changes the save target.
void TZrEditDlg::SetCaption(const QString& path)
{
    caption_ = path;
    setWindowTitle(path);
}

void TZrEditDlg::SetText(const QString& text)
{
    Editor->setPlainText(text);
    // A text filled by a caller counts as unmodified, so closing without edits asks nothing.
    Editor->document()->setModified(false);
}

QString TZrEditDlg::Text() const { return Editor->toPlainText(); }
bool TZrEditDlg::Modified() const { return Editor->document()->isModified(); }

void TZrEditDlg::ResetStatus() { StatusPanel0->setText(QStringLiteral("0 : 0")); }

void TZrEditDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example when the window is restored
    // after being minimised. Only shows made by the program run FormShow, so restoring the window
    // does not empty an NC buffer.
    if (!event->spontaneous()) FormShow();
}

void TZrEditDlg::FormShow()
{
    // Also covers lines added by AppendLine before showing, so a filled report can be closed
    // without the save question.
    Editor->document()->setModified(false);
    if (mode_ == 1) {
        SetCaption(JoinPath(NcFolder(), QStringLiteral("NONAME.NC")));
        // Mode 1 always starts with an empty, unmodified NONAME.NC; clearing may set the modified
        // flag, hence the second reset.
        Editor->clear();
        Editor->document()->setModified(false);
        fileChoice_ = {NcFolder(), ToQString("数値制御用Ｇコード形式(*.NC)|*.NC|すべてのファイル(*.*)|*.*"),
                       QStringLiteral("NC")};
    } else {
        fileChoice_ = {ProgramFolder(),
                       ToQString("テキスト(*.txt)|*.TXT|スクリプト(*.pas)|*.PAS|すべてのファイル(*.*)|*.*"),
                       QStringLiteral("TXT")};
        // Other modes keep their text and put the caret at its start.
        QTextCursor c = Editor->textCursor();
        c.movePosition(QTextCursor::Start);
        Editor->setTextCursor(c);
    }
    ResetStatus();
}

void TZrEditDlg::PrepareFileDialog(TZrOpenDialog& dialog) const
{
    // The file name is cleared so that a name chosen earlier is not offered again; folder, filter
    // and extension come from the mode set in FormShow.
    dialog.FileName.clear();
    dialog.InitialDir = fileChoice_.folder;
    dialog.Filter = fileChoice_.filter;
    dialog.DefaultExt = fileChoice_.defaultExt;
}

TZrOpenDialog& TZrEditDlg::OpenDialog()
{
    // The dialog is created once with this window as parent and is prepared again on every call,
    // so it follows the mode of the current showing.
    TZrOpenDialog& dialog = FileDialogOnFirstUse(openDialog_, this);
    PrepareFileDialog(dialog);
    return dialog;
}

TZrSaveDialog& TZrEditDlg::SaveDialog()
{
    TZrSaveDialog& dialog = FileDialogOnFirstUse(saveDialog_, this);
    PrepareFileDialog(dialog);
    return dialog;
}

// ---------------------------------------------------------------------------------------------
// Files.

bool TZrEditDlg::LoadFromFile(const QString& path) { return LoadEditorLines(*Editor, path, usualEnd_); }

// The save target and flags are decided by the callers; this only writes the editor's lines with
// usualEnd_.
bool TZrEditDlg::SaveToFile(const QString& path) { return SaveEditorLines(*Editor, path, usualEnd_); }

// Adds the line as a new paragraph at the end of the text; it marks the document modified until
// FormShow clears the flag.
void TZrEditDlg::AppendLine(const QString& line) { Editor->appendPlainText(line); }

void TZrEditDlg::FileNewClick()
{
    if (Modified()) {
        MsgResult r = Services().MessageBox((caption_ + ToQString(" 初期化しますか？")).toStdString(), MsgButtons::YesNoCancel,
                                            MsgIcon::Warning, caption_.toStdString());
        // No and Cancel both keep the current text; only Yes empties it.
        if (r != MsgResult::Yes) return;
    }
    // The new buffer is always NONAME.TXT in the program folder, in NC mode as well.
    SetCaption(JoinPath(ProgramFolder(), QStringLiteral("NONAME.TXT")));
    Editor->clear();
    Editor->document()->setModified(false);
    ResetStatus();
}

void TZrEditDlg::FileOpenClick()
{
    if (Modified()) {
        Services().Beep();
        MsgResult r = Services().MessageBox((caption_ + ToQString(" 変更されていますが閉じますか？")).toStdString(),
                                            MsgButtons::OkCancel, MsgIcon::Question, " Quorvane System Message");
        // Cancel keeps the modified text; the window's caption changes only if the chosen file
        // loads.
        if (r != MsgResult::Ok) return;
    }
    TZrOpenDialog& dialog = OpenDialog();
    if (!dialog.Execute()) return;
    if (LoadFromFile(dialog.FileName)) SetCaption(dialog.FileName);
}

// Writes to the caption path without asking, also for a NONAME name. The result is not returned;
// FormCloseQuery reads the modified flag afterwards to tell whether the save worked.
void TZrEditDlg::AcSaveExecute() { SaveToFile(caption_); }

void TZrEditDlg::AcSaveAsExecute()
{
    TZrSaveDialog& dialog = SaveDialog();
    // Unlike the open dialog, Save As always starts in the NC folder and offers the current
    // caption as the name.
    dialog.InitialDir = NcFolder();
    dialog.FileName = caption_;
    if (!dialog.Execute()) return;
    const QString path = dialog.FileName;
    if (QFileInfo::exists(path)) {
        // The question shows the path as the file system spells it.
        MsgResult r = Services().MessageBox(ToStdString(path + ToQString("\n上書きしますか")), MsgButtons::YesNo,
                                            MsgIcon::Question);
        if (r != MsgResult::Yes) return;
    }
    // A failed save keeps the old caption, so a later plain save still goes to the old path.
    if (SaveToFile(path)) SetCaption(path);
}

bool TZrEditDlg::FormCloseQuery()
{
    if (!Modified()) return true;
    MsgResult r = Services().MessageBox((caption_ + ToQString(" への変更を保存しますか？")).toStdString(),
                                        MsgButtons::YesNoCancel, MsgIcon::Warning, caption_.toStdString());
    // Cancel keeps the window open. Yes closes only if the save cleared the modified flag. No
    // closes and drops the changes.
    if (r == MsgResult::Cancel) return false;
    if (r == MsgResult::Yes) {
        AcSaveExecute();
        return !Modified();
    }
    return true;
}

void TZrEditDlg::reject()
{
    // Escape and closing the window (QDialog sends its close event through reject) both ask
    // FormCloseQuery first; when it refuses, the dialog stays open.
    if (FormCloseQuery()) QDialog::reject();
}

// close() goes through the close event and therefore through reject and the save question.
void TZrEditDlg::ExitClick() { close(); }

// ---------------------------------------------------------------------------------------------
// Editing.

void TZrEditDlg::UndoClick() { Editor->undo(); }
void TZrEditDlg::RedoClick() { Editor->redo(); }
void TZrEditDlg::CutClick() { Editor->cut(); }
void TZrEditDlg::CopyClick() { Editor->copy(); }
void TZrEditDlg::PasteClick() { Editor->paste(); }
void TZrEditDlg::EditorDblClick() { Editor->SelectWordAtCaret(); }

void TZrEditDlg::FontBtnClick()
{
    bool ok = false;
    QFont f = QFontDialog::getFont(&ok, Editor->font(), this);
    // A cancelled font dialog leaves the editor font unchanged.
    if (ok) Editor->setFont(f);
}

void TZrEditDlg::EditorCaretMoved()
{
    // The editor reports 0-based row and column; CaretStatusText shows them from 1.
    StatusPanel0->setText(CaretStatusText(Editor->CaretRow(), Editor->CaretColumn()));
}

void TZrEditDlg::PrintClick()
{
    QPrinter printer;
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() == QDialog::Accepted) PrintTo(printer);
}

void TZrEditDlg::PrintTo(QPrinter& printer)
{
    // The copy can drop the line-end marks and wrap long lines for the page without touching the
    // document being edited.
    std::unique_ptr<QTextDocument> doc(Editor->document()->clone());
    doc->setDefaultFont(Editor->font());
    QTextOption option = doc->defaultTextOption();
    option.setFlags(option.flags() & ~QTextOption::ShowLineAndParagraphSeparators);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    doc->setDefaultTextOption(option);
    printer.setDocName(caption_);
    doc->print(&printer);
}

// ---------------------------------------------------------------------------------------------
// Search and replace.

QTextCursor FindInEditor(const QPlainTextEdit& editor, const QString& text, SearchOptions options)
{
    QTextCursor from = editor.textCursor();
    // Example: with characters 10 to 15 selected, SearchFromSelectionEnd searches from 15 and
    // skips the current match; without it the search starts at 10 and finds the same match again.
    int start = options[SearchFromSelectionEnd] ? from.selectionEnd() : from.selectionStart();
    from.setPosition(start);
    QTextDocument::FindFlags flags;
    if (options[SearchMatchCase]) flags |= QTextDocument::FindCaseSensitively;
    if (options[SearchWholeWord]) flags |= QTextDocument::FindWholeWords;
    // An empty text returns a null cursor without searching. QTextDocument::find with no backward
    // flag searches forward only, up to the end of the text.
    return text.isEmpty() ? QTextCursor() : editor.document()->find(text, from, flags);
}

bool TZrEditDlg::FindNextMatch()
{
    QTextCursor found = FindInEditor(*Editor, FindText, Options);
    // When there is no match the caret and selection stay where they were and the user hears a
    // beep.
    if (found.isNull()) {
        Services().Beep();
        return false;
    }
    Editor->setTextCursor(found);
    ScrollMatchIntoView();
    return true;
}

void TZrEditDlg::ScrollMatchIntoView()
{
    int row = Editor->CaretRow();
    int top = Editor->TopRow();
    int rows = Editor->VisibleRows();
    // The match is kept in the middle half of the view; outside it, the row is placed a quarter of
    // the view from the top. Example: 40 rows with top 100 keep rows 110 to 130; row 150 makes 140
    // the top. Rows near the start clamp to 0.
    if (row < top + rows / 4 || row > top + rows * 3 / 4) Editor->SetTopRow(std::max(0, row - rows / 4));
}

void TZrEditDlg::FindFirstExecute()
{
    SearchForm->Load(FindText, Options);
    // A cancelled form keeps the earlier text and options.
    if (SearchForm->exec() != QDialog::Accepted) return;
    FindText = SearchForm->FindText();
    // The form sets only the case and whole-word bits; SearchFromSelectionEnd keeps its last
    // value, which FindNextExecute sets and nothing here clears.
    Options = SearchForm->Options(Options);
    FindNextMatch();
}

void TZrEditDlg::FindNextExecute()
{
    // Does nothing until a search text has been entered once.
    if (FindText.isEmpty()) return;
    // Starting from the selection's end skips the match that is already selected; the bit stays
    // set in Options.
    Options[SearchFromSelectionEnd] = true;
    FindNextMatch();
}

void TZrEditDlg::ReplaceExecute()
{
    ReplaceForm->Load(FindText, ReplaceText, Options);
    const int result = ReplaceForm->exec();
    if (result == QDialog::Rejected) return;
    FindText = ReplaceForm->FindText();
    ReplaceText = ReplaceForm->ReplaceText();
    // The replace form's exit code decides SearchReplaceAll. Options is handed to ReplaceInEditor
    // by reference, and FindNextMatch reads the same member, so an All answer clears SearchConfirm
    // for the rest of the run and the next showing of the form.
    Options = ReplaceForm->Options(Options, result);
    ReplaceInEditor(*Editor, FindText, ReplaceText, Options, [this] { return FindNextMatch(); },
                    [this](const QString& q) { return AskReplaceAtCaret(*Editor, q, this); });
}

void ReplaceInEditor(QPlainTextEdit& editor, const QString& findText, const QString& replaceText,
                     SearchOptions& options, const std::function<bool()>& findNext,
                     const std::function<ReplaceAnswer(const QString& question)>& ask)
{
    // Each search starts where the last replacement ended and never wraps round, so replacing
    // a text by one that contains it still ends at the end of the text.
    while (findNext()) {
        // The match is selected while the question is open, so the user sees what would be
        // replaced.
        if (options[SearchConfirm]) {
            const ReplaceAnswer a = ask(findText + ToQString("  を\n") + replaceText + ToQString(" に 置き換えますか？"));
            // No ends the whole run, not just this match.
            if (a == ReplaceAnswer::Cancel || a == ReplaceAnswer::No) return;
            if (a == ReplaceAnswer::All) {
                options[SearchReplaceAll] = true;
                options[SearchConfirm] = false;
            }
        }
        QTextCursor c = editor.textCursor();
        // Inserting over the selection replaces the match and leaves the cursor collapsed after
        // the inserted text. Writing it back makes that point the start of the next search.
        // Example: replacing "a" by "ba" in "aaa" gives "baaa", then "babaa", then "bababa", and
        // stops at the end.
        c.insertText(replaceText);
        editor.setTextCursor(c);
        // Without SearchReplaceAll a single replacement is made, even when confirmation answered
        // Yes.
        if (!options[SearchReplaceAll]) return;
    }
}

ReplaceAnswer AskReplaceAtCaret(TZrEditor& editor, const QString& question, QWidget* parent)
{
    QMessageBox box(QMessageBox::Question, ToQString(kMessageCaption), question,
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel | QMessageBox::YesToAll, parent);
    box.button(QMessageBox::Yes)->setText(ToQString("はい(&Y)"));
    box.button(QMessageBox::No)->setText(ToQString("いいえ(&N)"));
    box.button(QMessageBox::Cancel)->setText(ToQString("キャンセル"));
    box.button(QMessageBox::YesToAll)->setText(ToQString("すべて(&A)"));
    // The box is sized now so that its width and height are real before it is placed.
    box.adjustSize();
    // cursorRect is in viewport coordinates and is mapped to the screen to place the box beside
    // the caret.
    const QRect caret(editor.viewport()->mapToGlobal(editor.cursorRect().topLeft()), editor.cursorRect().size());
    const QRect screen = (editor.screen() ? editor.screen() : QGuiApplication::primaryScreen())->geometry();
    const int rowHeight = editor.RowHeight();
    int top = caret.top() - box.height() - rowHeight;
    // The box sits one row height above the caret's row and moves one row below the caret when it
    // would leave the screen's top. Example: caret top 50, box height 120, row 16 gives -86, so
    // the top becomes 66.
    if (top < screen.top()) top = caret.top() + rowHeight;
    int left = caret.left() + 2;
    // The box starts 2 pixels right of the caret and is pulled left to keep 4 pixels from the
    // screen's right edge.
    if (left + box.width() > screen.right() - 4) left = screen.right() - 4 - box.width();
    box.move(left, top);
    switch (box.exec()) {
    case QMessageBox::Yes: return ReplaceAnswer::Yes;
    case QMessageBox::No: return ReplaceAnswer::No;
    case QMessageBox::YesToAll: return ReplaceAnswer::All;
    // Escape or closing the box counts as Cancel.
    default: return ReplaceAnswer::Cancel;
    }
}
