/*
 * Shows a file-open dialog with a drawing preview panel beside the file list. The panel is created
 * and attached to the dialog's layout on show, and deleted again on hide. Whenever the current
 * entry, the list selection or the typed name changes, DoSelectionChange loads a DG4, ZRS or DXF
 * file into the panel's state and rescales it. shown_ records the file on display, so
 * ShowChosenFile reloads only for a different file.
 */
#include "exchange/forms/CADOpenDialog.h"

#include "exchange/forms/CADPanelWidget.h"
#include "platform/FileNames.h"

#include <QFile>
#include <QFileInfo>
#include <QAbstractItemView>
#include <QGridLayout>
#include <QItemSelectionModel>
#include <QLineEdit>

#include <algorithm>
#include <filesystem>

TCADOpenDialog::TCADOpenDialog(QWidget* parent, Mode mode) : TZrFileDialog(parent, mode)
{
    connect(this, &QFileDialog::currentChanged, this, &TCADOpenDialog::DoSelectionChange);
}

TCADOpenDialog::~TCADOpenDialog() = default;

void TCADOpenDialog::DoSelectionChange(const QString& path)
{
    // Before the first show there is no panel, and an empty path arrives when the current entry is
    // cleared.
    if (!preview_ || path.isEmpty()) return;
    const QFileInfo info(path);
    const std::string name = PathFromDialog(path); // a name that is not UTF-8 as its own bytes
    std::error_code ec;
    // Folders and missing names leave the previous preview in place.
    if (!std::filesystem::is_regular_file(name, ec)) return;
    const QString ext = info.suffix().toLower();
    CADPanel& s = preview_->State();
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
        // Other extensions keep the last preview and leave shown_ unchanged.
        return;
    }
    shown_ = info.absoluteFilePath();
    preview_->AutoScaleToPaint();
}

void TCADOpenDialog::ShowChosenFile()
{
    const QStringList chosen = selectedFiles();
    // Only a single chosen file is previewed; several or none leave the preview as it is.
    if (chosen.size() == 1 && QFileInfo(chosen.front()).absoluteFilePath() != shown_) DoSelectionChange(chosen.front());
}

void TCADOpenDialog::showEvent(QShowEvent* event)
{
    // The flag makes the connections once, so repeated shows do not connect the same signals
    // twice.
    if (!followsKeys_) {
        // A name typed into the name box selects its entry in the list without making it the
        // current one; the selection and the name box tell what the keys chose.
        followsKeys_ = true;
        if (auto* list = findChild<QAbstractItemView*>(QStringLiteral("listView")); list && list->selectionModel())
            connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, this, &TCADOpenDialog::ShowChosenFile);
        if (auto* name = findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            connect(name, &QLineEdit::textChanged, this, &TCADOpenDialog::ShowChosenFile);
    }
    if (!preview_) {
        shown_.clear();
        preview_ = new TCADPanel(this);
        preview_->SetColor(0xFFFFFF);
        preview_->setFixedWidth(kPreviewWidth);
        // In a grid layout the panel takes a new column spanning all rows, and the dialog is then
        // widened by the panel's width plus 8 pixels.
        if (auto* grid = qobject_cast<QGridLayout*>(layout()))
            grid->addWidget(preview_, 0, grid->columnCount(), grid->rowCount(), 1);
        else if (layout())
            layout()->addWidget(preview_);
        resize(width() + kPreviewWidth + 8, height());
    }
    TZrFileDialog::showEvent(event);
}

void TCADOpenDialog::hideEvent(QHideEvent* event)
{
    TZrFileDialog::hideEvent(event);
    if (preview_) {
        const int w = preview_->width();
        delete preview_;
        // The width given to the panel is taken back, but the dialog is never made narrower than
        // 100.
        resize(std::max(width() - w - 8, 100), height());
    }
}
