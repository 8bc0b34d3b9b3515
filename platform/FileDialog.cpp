#include "platform/FileDialog.h"

#include "platform/FileDialogFilters.h"
#include "platform/FileListModel.h"
#include "platform/FileNames.h"
#include "platform/QtText.h"
#include "platform/base/ProgramFolders.h"
#include "platform/base/Sjis.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QTreeView>

#include <algorithm>
#include <filesystem>
#include <system_error>

TZrFileDialog::TZrFileDialog(QWidget* parent, Mode mode) : QFileDialog(parent), mode_(mode)
{
    setOption(QFileDialog::DontUseNativeDialog, true);
    list_ = new TFileListModel(this);
    setProxyModel(list_);
    connect(this, &QFileDialog::directoryEntered, this, [this](const QString& folder) { list_->Refresh(folder); });
    connect(this, &QFileDialog::filterSelected, this, [this] { list_->Refresh(directory().absolutePath()); });
}

bool TZrFileDialog::Execute()
{
    if (mode_ == Mode::Save) {
        setAcceptMode(QFileDialog::AcceptSave);
        setFileMode(QFileDialog::AnyFile);
        setOption(QFileDialog::DontConfirmOverwrite, true);
    } else {
        setAcceptMode(QFileDialog::AcceptOpen);
        setFileMode(QFileDialog::ExistingFile);
    }
    if (!Title.isEmpty()) setWindowTitle(Title);
    if (!InitialDir.isEmpty()) {
        EnsureFixedFolder(ToStdString(InitialDir)); // a fixed folder not made yet opens, not its parent
        setDirectory(InitialDir);
    }
    const QStringList filters = DialogNameFilters(Filter);
    if (!filters.isEmpty()) setNameFilters(filters);
    setDefaultSuffix(DefaultExt);
    if (!FileName.isEmpty()) selectFile(FileName);
    BeforeExec();
    chosen_.clear();
    if (exec() != QDialog::Accepted) return false;
    if (!chosen_.isEmpty()) {
        FileName = chosen_;
        return true;
    }
    const QStringList chosen = selectedFiles();
    if (chosen.isEmpty()) return false;
    FileName = chosen.front();
    return true;
}

void TZrFileDialog::showEvent(QShowEvent* event)
{
    if (!wired_) {
        wired_ = true;
        for (const char* name : {"listView", "treeView"}) {
            auto* view = findChild<QAbstractItemView*>(QString::fromLatin1(name));
            if (!view) continue;
            view->installEventFilter(this);
            view->viewport()->installEventFilter(this);
            if (view->selectionModel())
                connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, this, &TZrFileDialog::TakeOtherName);
        }
        if (auto* name = findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            connect(name, &QLineEdit::textChanged, this, &TZrFileDialog::TakeOtherName);
        if (QAbstractButton* open = AcceptButton()) open->installEventFilter(this);
        // The types come in after the names: the columns are fitted again once the list settles.
        if (auto* model = qobject_cast<QFileSystemModel*>(list_->sourceModel())) {
            connect(model, &QFileSystemModel::directoryLoaded, this, &TZrFileDialog::FitColumnsSoon);
            connect(model, &QAbstractItemModel::dataChanged, this, &TZrFileDialog::FitColumnsSoon);
        }
    }
    list_->Refresh(directory().absolutePath());
    QFileDialog::showEvent(event);
    FitColumns();
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
    }
}

void TZrFileDialog::done(int result)
{
    // The completion list of a typed path is a window of its own: left open, it would stay over
    // the drawing and take the next click.
    for (QLineEdit* edit : findChildren<QLineEdit*>())
        if (QCompleter* completer = edit->completer(); completer && completer->popup()) completer->popup()->hide();
    QFileDialog::done(result);
}

QAbstractItemView* TZrFileDialog::ViewOf(QObject* object) const
{
    for (const char* name : {"listView", "treeView"})
        if (auto* view = findChild<QAbstractItemView*>(QString::fromLatin1(name)); view && (object == view || object == view->viewport()))
            return view;
    return nullptr;
}

void TZrFileDialog::TakeOtherName()
{
    auto* name = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    auto* list = findChild<QAbstractItemView*>(QStringLiteral("listView"));
    if (!name || !list || !list->selectionModel()) return;
    const QModelIndexList rows = list->selectionModel()->selectedRows();
    if (rows.size() == 1 && !list_->OtherNamePath(rows.front()).isEmpty() && !name->hasFocus()) {
        const QString shown = rows.front().data().toString();
        if (name->text() != shown) name->setText(shown); // comes back here through textChanged
    }
    if (QAbstractButton* open = AcceptButton(); open && NamesOtherName()) open->setEnabled(true);
}

QAbstractButton* TZrFileDialog::AcceptButton() const
{
    if (auto* buttons = findChild<QDialogButtonBox*>(QStringLiteral("buttonBox")))
        for (QAbstractButton* b : buttons->buttons())
            if (buttons->buttonRole(b) == QDialogButtonBox::AcceptRole) return b;
    return nullptr;
}

QString TZrFileDialog::TypedOtherName() const
{
    auto* name = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    const QString typed = name ? name->text() : QString();
    if (typed.isEmpty()) return {};
    // As Qt's dialog takes a typed name: in the folder shown unless it is a whole path, with the
    // default extension when the name has none.
    const QString path = QDir::isAbsolutePath(typed) ? typed : directory().absolutePath() + QLatin1Char('/') + typed;
    QStringList candidates;
    if (!defaultSuffix().isEmpty() && !QFileInfo(typed).fileName().contains(QLatin1Char('.')))
        candidates << path + QLatin1Char('.') + defaultSuffix();
    candidates << path;
    for (const QString& candidate : candidates) {
        const std::string bytes = PathFromDialog(candidate);
        std::error_code ec;
        if (!IsValidUtf8(bytes) && std::filesystem::is_regular_file(bytes, ec)) return PathToQString(bytes);
    }
    return {};
}

bool TZrFileDialog::NamesOtherName() const { return !TypedOtherName().isEmpty(); }

void TZrFileDialog::accept()
{
    const QString path = TypedOtherName();
    if (path.isEmpty()) return QFileDialog::accept();
    chosen_ = path;
    QDialog::accept();
}

bool TZrFileDialog::eventFilter(QObject* watched, QEvent* event)
{
    // A list made wider or narrower (the dialog resized) shares its width out again.
    if (event->type() == QEvent::Resize) {
        auto* tree = findChild<QTreeView*>(QStringLiteral("treeView"));
        if (tree && watched == tree->viewport()) FitColumnsSoon();
    }
    // The file-system model finds no file of such a name and disables the open button whenever it
    // looks again: the button comes back while the name box holds one.
    if (event->type() == QEvent::EnabledChange && watched == AcceptButton() && !AcceptButton()->isEnabled() &&
        NamesOtherName())
        QMetaObject::invokeMethod(this, [this] { TakeOtherName(); }, Qt::QueuedConnection);
    // A double click or Enter on a row of a name that is not UTF-8 opens it (the file-system model
    // would take it for a folder it cannot find).
    QAbstractItemView* view = ViewOf(watched);
    if (view) {
        QModelIndex row;
        if (event->type() == QEvent::MouseButtonDblClick && watched == view->viewport())
            row = view->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        else if (event->type() == QEvent::KeyPress && watched == view &&
                 (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Return || static_cast<QKeyEvent*>(event)->key() == Qt::Key_Enter))
            row = view->currentIndex();
        if (row.isValid() && !list_->OtherNamePath(row).isEmpty()) {
            if (auto* name = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) name->setText(row.siblingAtColumn(0).data().toString());
            accept();
            return true;
        }
    }
    return QFileDialog::eventFilter(watched, event);
}

void TZrFileDialog::FitColumnsSoon()
{
    if (fitPending_) return;
    fitPending_ = true;
    QTimer::singleShot(0, this, [this] {
        fitPending_ = false;
        FitColumns();
    });
}

void TZrFileDialog::FitColumns()
{
    // The size, the type and the date whole: a type such as the drawings' is longer than the
    // column Qt gives.
    auto* tree = findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!tree || !tree->header()) return;
    constexpr int kName = 0, kType = 2;
    QHeaderView* header = tree->header();
    for (int column = 1; column < header->count(); ++column) tree->resizeColumnToContents(column);
    // The name and the type share the width the size and the date leave, so that the date ends at
    // the list's right edge: the name takes what the type leaves, and in a narrow list the type
    // gives way down to a short name's width (texts too long are shortened in their middle).
    int rest = tree->viewport()->width();
    for (int column = 1; column < header->count(); ++column)
        if (column != kType && !header->isSectionHidden(column)) rest -= header->sectionSize(column);
    rest = std::max(rest, 0);
    const int least = tree->fontMetrics().horizontalAdvance(QStringLiteral("MMMMMM.DG4"));
    const int type = header->sectionSize(kType);
    const int name = rest - type >= least ? rest - type : std::min(least, rest);
    header->resizeSection(kName, name);
    header->resizeSection(kType, rest - name);
}
