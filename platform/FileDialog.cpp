#include "platform/FileDialog.h"

#include "platform/FileDialogFilters.h"
#include "platform/QtText.h"
#include "platform/base/ProgramFolders.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>

TZrFileDialog::TZrFileDialog(QWidget* parent, Mode mode) : QFileDialog(parent), mode_(mode)
{
    setOption(QFileDialog::DontUseNativeDialog, true);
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
    if (exec() != QDialog::Accepted) return false;
    const QStringList chosen = selectedFiles();
    if (chosen.isEmpty()) return false;
    FileName = chosen.front();
    return true;
}

void TZrFileDialog::showEvent(QShowEvent* event)
{
    QFileDialog::showEvent(event);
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
