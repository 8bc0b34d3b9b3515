/*
 * Implements a non-native file dialog that previews drawings in a CAD panel beside the file list,
 * plus a save variant that differs only in PrepareMode. Execute applies Title, InitialDir, Filter,
 * DefaultExt and FileName before running modally, and writes the chosen path back to FileName. The
 * preview panel is created when the dialog is shown and deleted when it is hidden, and each
 * highlighted file is loaded into it. Callers that go through CADOpenDialogRunner can have the
 * running replaced, for example by a test.
 */
#include "app/forms/CADOpenDialog.h"

#include "app/forms/CADPanel.h"
#include "platform/FileDialogFilters.h"

#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

TCADOpenDialog::TCADOpenDialog(QWidget* parent) : QFileDialog(parent)
{
    // Our own dialog, so that the preview can stand beside the file list.
    setOption(QFileDialog::DontUseNativeDialog, true);
    // Highlighting a file in the list refreshes the preview while the dialog is still open.
    connect(this, &QFileDialog::currentChanged, this, &TCADOpenDialog::DoSelectionChange);
}

TCADOpenDialog::~TCADOpenDialog() = default;

void TCADOpenDialog::PrepareMode()
{
    setAcceptMode(QFileDialog::AcceptOpen);
    setFileMode(QFileDialog::ExistingFile);
}

bool TCADOpenDialog::Execute()
{
    // PrepareMode is virtual, so the same Execute serves the save dialog with its own accept and
    // file modes.
    PrepareMode();
    if (!Title.isEmpty()) setWindowTitle(Title);
    if (!InitialDir.isEmpty()) setDirectory(InitialDir);
    const QStringList filters = DialogNameFilters(Filter);
    if (!filters.isEmpty()) setNameFilters(filters);
    setDefaultSuffix(DefaultExt);
    if (!FileName.isEmpty()) selectFile(FileName);
    if (exec() != QDialog::Accepted) return false;
    const QStringList chosen = selectedFiles();
    if (chosen.isEmpty()) return false;
    // Only the first selected file is kept; a cancel leaves FileName as it was.
    FileName = chosen.front();
    return true;
}

void TCADOpenDialog::DoSelectionChange(const QString& path)
{
    if (!preview_ || path.isEmpty()) return;
    const QFileInfo info(path);
    if (!info.isFile()) return;
    const QString ext = info.suffix().toLower();
    const std::string name = QFile::encodeName(path).toStdString();
    CADPanel& s = preview_->State();
    // The extension chooses the reader; the panel is cleared first so the previous drawing does
    // not stay visible, and other extensions leave the current preview untouched.
    if (ext == QLatin1String("dg4")) {
        s.Clear();
        s.ReadDG4(name, true);
    } else if (ext == QLatin1String("zrs")) {
        s.Clear();
        s.ReadZRS(name);
    } else if (ext == QLatin1String("dxf")) {
        s.Clear();
        s.ReadDXF(name);
    } else {
        return;
    }
    preview_->AutoScaleToPaint();
}

void TCADOpenDialog::showEvent(QShowEvent* event)
{
    if (!preview_) {
        preview_ = new TCADPanel(this);
        preview_->SetColor(0xFFFFFF);
        preview_->setFixedWidth(kPreviewWidth);
        // In a grid layout the preview becomes a new column spanning every row; the dialog is
        // widened by the preview width plus 8 pixels of spacing.
        if (auto* grid = qobject_cast<QGridLayout*>(layout()))
            grid->addWidget(preview_, 0, grid->columnCount(), grid->rowCount(), 1);
        else if (layout())
            layout()->addWidget(preview_);
        resize(width() + kPreviewWidth + 8, height());
    }
    QFileDialog::showEvent(event);
    // Centring happens after the base show, so the size added for the preview is included.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
    }
}

void TCADOpenDialog::hideEvent(QHideEvent* event)
{
    QFileDialog::hideEvent(event);
    if (preview_) {
        const int w = preview_->width();
        delete preview_;
        // The dialog shrinks back by the preview width and spacing, but never below 100 pixels
        // wide.
        resize(std::max(width() - w - 8, 100), height());
    }
}

TCADSaveDialog::TCADSaveDialog(QWidget* parent) : TCADOpenDialog(parent) {}

void TCADSaveDialog::PrepareMode()
{
    setAcceptMode(QFileDialog::AcceptSave);
    // AnyFile allows a name that does not exist yet.
    setFileMode(QFileDialog::AnyFile);
    setOption(QFileDialog::DontConfirmOverwrite, true); // the callers ask themselves
}

std::function<bool(TCADOpenDialog&)>& CADOpenDialogRunner()
{
    // A single static runner returned by reference: assigning to it changes how every later caller
    // runs the dialog.
    static std::function<bool(TCADOpenDialog&)> runner = [](TCADOpenDialog& d) { return d.Execute(); };
    return runner;
}
