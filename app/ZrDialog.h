#pragma once
// File-open and file-save dialogs with a read-only pane below the file list that shows the
// beginning of the selected file, so that an NC program or a script can be recognised before it
// is opened.
#include "platform/FileDialog.h"

#include <QString>

#include <optional>

class QPlainTextEdit;
class QWidget;

// Bytes the preview shows at most.
inline constexpr int kPreviewBytes = 1024;

// The first kPreviewBytes bytes of path as display text (Shift-JIS decoded; control bytes other
// than tab and line ends shown as '.'). Nothing for anything but an existing regular file that can
// be read: a folder, a FIFO or a device is never opened for reading.
std::optional<QString> ReadFilePreview(const QString& path);

class TZrOpenDialog : public TZrFileDialog {
    Q_OBJECT
public:
    explicit TZrOpenDialog(QWidget* parent = nullptr) : TZrOpenDialog(parent, Mode::Open) {}

    // The selected file changed: empty the pane and show the beginning of the file.
    void DoSelectionChange(const QString& path);
    QPlainTextEdit* Memo() const { return memo_; }

    // Converts a filter of the form "description|pattern|..." into Qt name filters.
    static QStringList NameFilters(const QString& filter);

protected:
    TZrOpenDialog(QWidget* parent, Mode mode);
    void BeforeExec() override; // the pane starts empty

private:
    QWidget* panel_ = nullptr;
    QPlainTextEdit* memo_ = nullptr;
};

class TZrSaveDialog : public TZrOpenDialog {
    Q_OBJECT
public:
    explicit TZrSaveDialog(QWidget* parent = nullptr) : TZrOpenDialog(parent, Mode::Save) {}
};

// The dialog in place, made (with parent) when it is first needed: a Qt file dialog reads the
// folder it starts in as it is made, so windows make theirs only when one is opened.
template <typename Dialog>
Dialog& FileDialogOnFirstUse(Dialog*& place, QWidget* parent)
{
    if (!place) place = new Dialog(parent);
    return *place;
}
