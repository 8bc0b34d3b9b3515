/*
 * Script editor dialog: a modal text editor with highlighting and a status line, and menus for
 * files, clipboard, search and replace, plus running the text through the script bridge. LoadFile
 * and a successful Save As set the window title to the file's absolute path. Save compares
 * Caption() with kScriptWindowCaption to tell whether a file is named yet. Loading, saving and
 * running pass usualEnd_ to the editor helpers, so they all share it. FindText, ReplaceText and
 * SearchOptions persist between find, find-next and replace.
 */
#include "app/ScriptDlg.h"

#include "app/ScriptHighlighter.h"
#include "app/ZrDialog.h"
#include "app/ZrEditDlg.h"
#include "core/Folders.h"
#include "platform/ImageCanvas.h"
#include "platform/QtText.h"
#include "platform/base/UserServices.h"
#include "script/ScriptBridge.h"

#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QShowEvent>
#include <QStatusBar>
#include <QTextBlock>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

// Starting folder of the open and save dialogs.
QString ScriptFolder() { return QString::fromStdString(ProgramPath("SCRIPT")); }

// Pairs of description|pattern: script files first, then all files.
const char* const kScriptFilter = "スクリプト(*.pas)|*.pas|*.*|*.*";

MsgResult AskOkCancel(const QString& text)
{
    return Services().MessageBox(ToStdString(text), MsgButtons::OkCancel, MsgIcon::Question,
                                 kScriptWindowMessageCaption);
}

} // namespace

// Modal, with a maximize button added to the usual frame.
TScriptDlg::TScriptDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ScriptDlg"));
    setModal(true);
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowSystemMenuHint);
    resize(648, 500);
    QFont formFont(ImageCanvas::FontFamilyFor("ＭＳ Ｐゴシック"));
    formFont.setPixelSize(12);
    setFont(formFont);

    Edit = new TZrEditor(this);
    Edit->setObjectName(QStringLiteral("Edit"));
    QFont editFont(ImageCanvas::FontFamilyFor("ＭＳ ゴシック"));
    editFont.setStyleHint(QFont::TypeWriter);
    editFont.setPixelSize(13);
    Edit->setFont(editFont);
    Edit->setUndoRedoEnabled(true);
    QPalette colours = Edit->palette();
    colours.setColor(QPalette::Base, Qt::white);
    colours.setColor(QPalette::Text, Qt::black);
    colours.setColor(QPalette::Highlight, QColor(0, 0, 128));
    colours.setColor(QPalette::HighlightedText, Qt::white);
    colours.setColor(QPalette::Window, QColor(0, 0, 128)); // the row-number bar
    colours.setColor(QPalette::WindowText, Qt::white);
    Edit->setPalette(colours);
    // The highlighter works on the editor's document. The filter goes on the viewport because
    // wheel events arrive there, not on the editor.
    highlighter_ = new TScriptHighlighter(Edit->document());
    Edit->viewport()->installEventFilter(this);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setSizeGripEnabled(false);
    StatusPanel = new QLabel(this);
    StatusBar1->addWidget(StatusPanel, 1);
    SearchForm = new TZrFindDlg(this);
    ReplaceForm = new TZrReplaceDlg(this);

    auto* menu = new QMenuBar(this);
    // Shortcuts use WindowShortcut, so F8, Ctrl+S and the rest act only while this dialog's window
    // is active. F8 here closes the window, while the main window's F8 opens it.
    auto add = [this](QMenu* m, const char* text, void (TScriptDlg::*handler)(), QKeySequence key = {}) {
        QAction* a = m->addAction(ToQString(text));
        if (!key.isEmpty()) {
            a->setShortcut(key);
            a->setShortcutContext(Qt::WindowShortcut);
        }
        connect(a, &QAction::triggered, this, handler);
        return a;
    };
    QMenu* file = menu->addMenu(ToQString("ファイル(&F)"));
    add(file, "開く(&O)", &TScriptDlg::FileOpenClick);
    add(file, "上書き保存(&S)", &TScriptDlg::SaveItemClick, QKeySequence(Qt::CTRL | Qt::Key_S));
    add(file, "名前を付けて保存(&A)", &TScriptDlg::SaveAsItemClick);
    add(file, "閉じる(&C)", &TScriptDlg::ExitClick, QKeySequence(Qt::Key_F8));
    QMenu* edit = menu->addMenu(ToQString("編集(&E)"));
    add(edit, "切り取り(&T)", &TScriptDlg::EditCutClick);
    add(edit, "コピー(&C)", &TScriptDlg::EditCopyClick);
    add(edit, "張り付け(&P)", &TScriptDlg::EditPasteClick);
    QMenu* search = menu->addMenu(ToQString("検索(&S)"));
    add(search, "検索(&F)", &TScriptDlg::FindClick, QKeySequence(Qt::CTRL | Qt::Key_F));
    add(search, "置換(&R)", &TScriptDlg::ReplaceClick, QKeySequence(Qt::CTRL | Qt::Key_R));
    add(search, "再検索(&N)", &TScriptDlg::FindNextClick, QKeySequence(Qt::Key_F3));
    QMenu* help = menu->addMenu(ToQString("ヘルプ(&H)"));
    add(help, "目次(&C)", &TScriptDlg::HelpItemClick, QKeySequence(Qt::Key_F1));

    // No margins or spacing; the editor takes all spare height.
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    box->setMenuBar(menu);
    box->addWidget(Edit, 1);
    box->addWidget(StatusBar1);
    connect(Edit, &TZrEditor::DoubleClicked, this, &TScriptDlg::EditDblClick);

    // This caption is the "no file yet" state that Save and Save As test for.
    setWindowTitle(ToQString(kScriptWindowCaption));
}

TScriptDlg::~TScriptDlg() = default;

namespace {
// The dialog is created on first use into place; the filter and the default extension are set
// again on every call.
template <typename Dialog>
Dialog& ScriptFileDialog(Dialog*& place, QWidget* parent)
{
    Dialog& dialog = FileDialogOnFirstUse(place, parent);
    dialog.Filter = ToQString(kScriptFilter);
    dialog.DefaultExt = QStringLiteral("pas");
    return dialog;
}
} // namespace

TZrOpenDialog& TScriptDlg::TextOpenDialog() { return ScriptFileDialog(textOpenDialog_, this); }
TZrSaveDialog& TScriptDlg::TextSaveDialog() { return ScriptFileDialog(textSaveDialog_, this); }

QString TScriptDlg::Text() const { return Edit->toPlainText(); }

void TScriptDlg::SetText(const QString& text)
{
    Edit->setPlainText(text);
    // A freshly set text counts as unmodified, so loading does not trigger the discard questions.
    Edit->document()->setModified(false);
}

bool TScriptDlg::Modified() const { return Edit->document()->isModified(); }

void TScriptDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only shows that the program itself starts, not spontaneous ones from the window system, move
    // the focus into the editor.
    if (!event->spontaneous()) FormShow();
}

bool TScriptDlg::eventFilter(QObject* watched, QEvent* event)
{
    // A wheel on the viewport is consumed and becomes a line scroll. A zero vertical delta, such
    // as a horizontal wheel, goes to the default handling.
    if (watched == Edit->viewport() && event->type() == QEvent::Wheel) {
        const int delta = static_cast<QWheelEvent*>(event)->angleDelta().y();
        if (delta != 0) {
            ScrollEditorByWheel(delta);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TScriptDlg::FormShow() { Edit->setFocus(); }
void TScriptDlg::ExitClick() { close(); }
void TScriptDlg::EditCutClick() { Edit->cut(); }
void TScriptDlg::EditCopyClick() { Edit->copy(); }
void TScriptDlg::EditPasteClick() { Edit->paste(); }
void TScriptDlg::EditDblClick() { Edit->SelectWordAtCaret(); }
// There is no help file to open.
void TScriptDlg::HelpItemClick() { Services().Beep(); }
// One line per event whatever the delta's size: a positive delta scrolls by -1, a zero or negative
// one by 1.
void TScriptDlg::ScrollEditorByWheel(int delta) { Edit->ScrollLines(delta < 1 ? 1 : -1); }

// ---- running ----------------------------------------------------------------------------------

bool TScriptDlg::RunScript()
{
    const auto bytes = EditorSjisBytes(*Edit, usualEnd_);
    // A failed conversion beeps and returns false, which makes RunLocked show the window.
    if (!bytes) {
        Services().Beep();
        return false;
    }
    // The global bridge function, not this member.
    const bool ok = ::RunScript(*bytes);
    const ScriptRunState& run = TheScriptRun();
    StatusPanel->setText(SjisToQString(run.StatusText));
    // Lines and columns are 1-based. ErrorLine 3 with ErrorColumn 5 selects block 2 and moves
    // right 4. The move is clamped to the line's text length, so a column past the end lands at
    // the line's end and a column of 0 or below at its start.
    if (!ok && run.ErrorLine > 0) {
        QTextBlock block = Edit->document()->findBlockByNumber(run.ErrorLine - 1);
        if (block.isValid()) {
            QTextCursor c(block);
            c.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor,
                           std::min(std::max(0, run.ErrorColumn - 1), static_cast<int>(block.length()) - 1));
            Edit->setTextCursor(c);
            Edit->ensureCursorVisible();
        }
    }
    return ok;
}

// ---- files ------------------------------------------------------------------------------------

bool TScriptDlg::LoadFile(const QString& path)
{
    // The title changes only on success. Com0Click relies on the result to skip the run.
    if (!LoadEditorLines(*Edit, path, usualEnd_)) return false;
    setWindowTitle(QFileInfo(path).absoluteFilePath());
    return true;
}

void TScriptDlg::LoadScriptFile()
{
    // Cancelling the question keeps the edited text and opens no dialog.
    if (Modified()) {
        Services().Beep();
        if (AskOkCancel(Caption() + ToQString(" 変更されていますが閉じますか？")) != MsgResult::Ok) return;
    }
    TZrOpenDialog& dialog = TextOpenDialog();
    dialog.InitialDir = ScriptFolder();
    // Cleared so the dialog opens with no name preselected.
    dialog.FileName.clear();
    if (!dialog.Execute()) return;
    LoadFile(dialog.FileName);
}

void TScriptDlg::FileOpenClick() { LoadScriptFile(); }

bool TScriptDlg::WriteTo(const QString& path)
{
    // On failure the caller leaves the title unchanged.
    if (!SaveEditorLines(*Edit, path, usualEnd_)) {
        Services().Beep();
        return false;
    }
    return true;
}

// Before the first load or save the caption names no file: Save asks for one.
void TScriptDlg::SaveItemClick()
{
    // An unnamed text goes to Save As; a named one is written back to the caption's path.
    if (Caption() == ToQString(kScriptWindowCaption)) {
        SaveAsItemClick();
        return;
    }
    WriteTo(Caption());
}

void TScriptDlg::SaveAsItemClick()
{
    TZrSaveDialog& dialog = TextSaveDialog();
    dialog.InitialDir = ScriptFolder();
    // Preset to the current file, or empty when none is named yet.
    dialog.FileName = Caption() == ToQString(kScriptWindowCaption) ? QString() : Caption();
    if (!dialog.Execute()) return;
    const QString path = QFileInfo(dialog.FileName).absoluteFilePath();
    // The overwrite question comes only for an existing file; cancelling writes nothing.
    if (QFileInfo::exists(path) && AskOkCancel(path + ToQString(" 上書きしますか。")) != MsgResult::Ok) return;
    if (WriteTo(path)) setWindowTitle(path);
}

// ---- search -----------------------------------------------------------------------------------

bool TScriptDlg::FindInScript()
{
    const QTextCursor found = FindInEditor(*Edit, FindText, SearchOptions);
    // A null cursor means no match; the caret stays where it was.
    if (found.isNull()) {
        Services().Beep();
        return false;
    }
    Edit->setTextCursor(found);
    const int rows = Edit->VisibleRows(), r = Edit->CaretRow(), t = Edit->TopRow();
    // If the caret lands in the top fifth or below four fifths of the visible rows, it is brought
    // a third of the way down. With 30 rows, top row 0 and caret row 28: 28 > 24, so the top row
    // becomes 18.
    if (r - t > (4 * rows) / 5 || r - t < rows / 5) Edit->SetTopRow(std::max(0, r - rows / 3));
    return true;
}

void TScriptDlg::FindClick()
{
    // The form opens with the previous search, and its options are merged into the previous ones.
    SearchForm->Load(FindText, SearchOptions);
    if (SearchForm->exec() != QDialog::Accepted) return;
    FindText = SearchForm->FindText();
    SearchOptions = SearchForm->Options(SearchOptions);
    FindInScript();
}

void TScriptDlg::FindNextClick()
{
    if (FindText.isEmpty()) return;
    // Searching from the selection's end steps past the current match; the option stays set for
    // later searches. An empty FindText does nothing, without a beep.
    SearchOptions[SearchFromSelectionEnd] = true;
    FindInScript();
}

void TScriptDlg::ReplaceClick()
{
    ReplaceForm->Load(FindText, ReplaceText, SearchOptions);
    const int result = ReplaceForm->exec();
    if (result == QDialog::Rejected) return;
    FindText = ReplaceForm->FindText();
    ReplaceText = ReplaceForm->ReplaceText();
    // Any result other than Rejected tells which button closed the form, and Options takes it into
    // account.
    SearchOptions = ReplaceForm->Options(SearchOptions, result);
    // Each match is found through FindInScript, with its beep and scrolling, and confirmed through
    // AskReplaceAtCaret.
    ReplaceInEditor(*Edit, FindText, ReplaceText, SearchOptions, [this] { return FindInScript(); },
                    [this](const QString& q) { return AskReplaceAtCaret(*Edit, q, this); });
}
