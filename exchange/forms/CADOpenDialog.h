#pragma once
// The open and save dialogs with the file preview: Qt's own file dialog with a white preview
// panel (TCADPanel) beside the file list, made each time the dialog is shown and deleted when it
// closes. Selecting a drawing (*.DG4), a symbol (*.ZRS) or a DXF file shows it in the panel.
#include "exchange/forms/CADPanelWidget.h"
#include "platform/FileDialog.h"

#include <QPointer>
#include <QString>

class TCADOpenDialog : public TZrFileDialog {
    Q_OBJECT
public:
    explicit TCADOpenDialog(QWidget* parent = nullptr) : TCADOpenDialog(parent, Mode::Open) {}
    ~TCADOpenDialog() override;

    // The selected entry changed: an existing drawing, symbol or DXF file fills the panel; any
    // other name leaves the panel as it is.
    void DoSelectionChange(const QString& path);
    // The file the dialog would open now, however it was chosen (a click, the arrow keys, a name
    // typed into the file-name box), goes to DoSelectionChange.
    void ShowChosenFile();
    // The panel while the dialog is shown (nullptr otherwise).
    TCADPanel* Preview() const { return preview_; }

    static constexpr int kPreviewWidth = 292;

protected:
    TCADOpenDialog(QWidget* parent, Mode mode);
    void showEvent(QShowEvent* event) override; // DoShow: the panel, the wider dialog, centred
    void hideEvent(QHideEvent* event) override; // DoClose: the panel goes

private:
    QPointer<TCADPanel> preview_;
    QString shown_;            // the file the panel shows (keys read it again only when another is chosen)
    bool followsKeys_ = false; // the file list and the name box are watched
};

class TCADSaveDialog : public TCADOpenDialog {
    Q_OBJECT
public:
    explicit TCADSaveDialog(QWidget* parent = nullptr) : TCADOpenDialog(parent, Mode::Save) {}
};
