#pragma once
// File-open and file-save dialogs with a read-only pane below the file list that shows the
// beginning of the selected file, so that an NC program or a script can be recognised before it
// is opened.
#include <QFileDialog>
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

class TZrOpenDialog : public QFileDialog {
    Q_OBJECT
public:
    explicit TZrOpenDialog(QWidget* parent = nullptr);

    // Properties set before Execute; FileName holds the chosen path afterwards.
    QString FileName;
    QString Filter;     // "description|pattern|description|pattern", patterns separated by ';'
    QString InitialDir;
    QString DefaultExt; // without the dot
    QString Title;

    // Runs the dialog modally; true when a file was chosen (FileName then holds it).
    bool Execute();

    // The selected file changed: empty the pane and show the beginning of the file.
    void DoSelectionChange(const QString& path);
    QPlainTextEdit* Memo() const { return memo_; }

    // Converts a filter of the form above into Qt name filters.
    static QStringList NameFilters(const QString& filter);

protected:
    void showEvent(QShowEvent* event) override; // DoShow: enlarge, centre
    virtual void PrepareMode();

private:
    QWidget* panel_ = nullptr;
    QPlainTextEdit* memo_ = nullptr;
};

class TZrSaveDialog : public TZrOpenDialog {
    Q_OBJECT
public:
    explicit TZrSaveDialog(QWidget* parent = nullptr);

protected:
    void PrepareMode() override;
};
