/*
 * Supplies the text preview for the file open dialog. ReadFilePreview reads at most kPreviewBytes
 * from a regular file, turns CR LF into LF, masks the other control bytes and converts the
 * Shift-JIS result to a QString. TZrOpenDialog adds a read-only pane under the dialog's own layout
 * and fills it from ReadFilePreview whenever the current file changes, clearing it before each run
 * of the dialog.
 */
#include "app/ZrDialog.h"

#include "platform/FileDialogFilters.h"
#include "platform/base/Sjis.h"

#include <QGridLayout>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Returns nothing for an empty path, a path that is not a regular file, or a file that cannot be
// opened.
std::optional<QString> ReadFilePreview(const QString& path)
{
    if (path.isEmpty()) return std::nullopt;
    const QByteArray native = path.toLocal8Bit();
    struct stat st {};
    // Only a regular file is opened: opening a FIFO or a device could block or have effects.
    if (::stat(native.constData(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    // O_NONBLOCK keeps the open from hanging if the path was swapped for a FIFO after the stat;
    // the fstat that follows checks the opened file itself.
    int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) { // replaced since the first look
        ::close(fd);
        return std::nullopt;
    }
    // The buffer is capped: a 50-byte file reads 50 bytes, a larger file only kPreviewBytes.
    std::string bytes(static_cast<size_t>(std::min<off_t>(st.st_size, kPreviewBytes)), '\0');
    size_t got = 0;
    // Short reads are continued and EINTR retried; end of file or an error stops the loop and
    // keeps what was read.
    while (got < bytes.size()) {
        ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    ::close(fd);
    bytes.resize(got);
    // Control bytes never occur inside a Shift-JIS character, so they can be masked byte-wise.
    std::string shown;
    shown.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(bytes[i]);
        // A CR is dropped only before an LF: "a\r\nb" shows as "a\nb", while a lone CR in "a\rb"
        // shows as "a.b".
        if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
        if ((c < 0x20 && c != '\t' && c != '\n') || c == 0x7F) c = '.';
        shown.push_back(static_cast<char>(c));
    }
    return QString::fromStdString(SjisToUtf8(shown));
}

TZrOpenDialog::TZrOpenDialog(QWidget* parent, Mode mode) : TZrFileDialog(parent, mode)
{
    // The preview pane sits below the file list.
    panel_ = new QWidget(this);
    auto* box = new QVBoxLayout(panel_);
    box->setContentsMargins(10, 0, 20, 0);
    memo_ = new QPlainTextEdit(panel_);
    memo_->setReadOnly(true);
    memo_->setLineWrapMode(QPlainTextEdit::NoWrap);
    memo_->setFixedHeight(100);
    box->addWidget(memo_);
    if (auto* grid = qobject_cast<QGridLayout*>(layout())) {
        // In a grid layout the pane goes in a new row spanning every column; in any other layout
        // it is appended.
        grid->addWidget(panel_, grid->rowCount(), 0, 1, grid->columnCount());
    } else if (layout()) {
        layout()->addWidget(panel_);
    }
    connect(this, &QFileDialog::currentChanged, this, &TZrOpenDialog::DoSelectionChange);
}

QStringList TZrOpenDialog::NameFilters(const QString& filter) { return DialogNameFilters(filter); }

// Cleared before each run so the last file's preview does not show when the dialog opens again.
void TZrOpenDialog::BeforeExec() { memo_->clear(); }

void TZrOpenDialog::DoSelectionChange(const QString& path)
{
    // Cleared first so a file with no preview leaves the pane empty.
    memo_->clear();
    if (auto text = ReadFilePreview(path)) memo_->setPlainText(*text);
}
