#include "app/EditorLines.h"

#include "core/Messages.h"

#include "platform/QtText.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/FileHead.h"
#include "platform/base/Sjis.h"
#include "platform/base/UserServices.h"

#include <QPlainTextEdit>
#include <QStringList>
#include <QTextBlock>
#include <QTextDocument>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

// The line end a block was read with, kept in the block's user data (its user state is the
// highlighter's): kStateLf or kStateCrLf. A line without (the last line of a file, or a line typed
// since) takes the file's usual line end unless it is last.
constexpr int kStateNone = -1;
constexpr int kStateLf = 0;
constexpr int kStateCrLf = 1;

class LineEndData final : public QTextBlockUserData {
public:
    explicit LineEndData(int end) : end(end) {}
    const int end;
};

int LineEndOf(const QTextBlock& block)
{
    const auto* data = dynamic_cast<const LineEndData*>(block.userData());
    return data ? data->end : kStateNone;
}

// A line of Shift-JIS bytes as text; nothing when the text would not save back to the same bytes.
std::optional<QString> DecodeLine(const std::string& bytes)
{
    std::string utf8 = SjisToUtf8(bytes);
    auto back = Utf8ToSjisExact(utf8);
    if (!back || *back != bytes) return std::nullopt;
    return QString::fromStdString(utf8);
}

} // namespace

bool LoadEditorLines(QPlainTextEdit& editor, const QString& path, LineEnd& usualEnd)
{
    // A FIFO or a device named like a text would hold the window for good: only a file is opened.
    std::ifstream in;
    if (IsRegularFile(path.toStdString())) in.open(path.toStdString(), std::ios::binary);
    std::string bytes;
    if (in) bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (!in.is_open() || (!in && !in.eof())) {
        Services().MessageBox((path + ToQString(" を開けません。")).toStdString(), MsgButtons::Ok, MsgIcon::Error);
        return false;
    }
    // Split at LF (never a byte of a double-byte character); remember each line's end.
    QStringList lines;
    std::vector<int> ends;
    bool sawCrLf = false, sawLf = false;
    size_t from = 0;
    while (true) {
        size_t lf = bytes.find('\n', from);
        std::string line = bytes.substr(from, lf == std::string::npos ? std::string::npos : lf - from);
        int end = kStateNone;
        if (lf != std::string::npos) {
            end = kStateLf;
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
                end = kStateCrLf;
            }
            (end == kStateCrLf ? sawCrLf : sawLf) = true;
        }
        auto text = DecodeLine(line);
        if (!text) {
            Services().MessageBox((path + ToQString(" は Shift-JIS のテキストとして読めません。")).toStdString(),
                                  MsgButtons::Ok, MsgIcon::Error);
            return false;
        }
        lines << *text;
        ends.push_back(end);
        if (lf == std::string::npos) break;
        from = lf + 1;
    }
    usualEnd = sawLf && !sawCrLf ? LineEnd::Lf : LineEnd::CrLf;
    editor.setPlainText(lines.join(u'\n'));
    int i = 0;
    for (QTextBlock b = editor.document()->begin(); b.isValid() && i < static_cast<int>(ends.size()); b = b.next(), ++i)
        if (ends[static_cast<size_t>(i)] != kStateNone) b.setUserData(new LineEndData(ends[static_cast<size_t>(i)]));
    editor.document()->setModified(false);
    return true;
}

std::optional<std::string> EditorSjisBytes(const QPlainTextEdit& editor, LineEnd usualEnd)
{
    std::string bytes;
    const char* usual = usualEnd == LineEnd::CrLf ? "\r\n" : "\n";
    for (QTextBlock b = editor.document()->begin(); b.isValid(); b = b.next()) {
        auto line = Utf8ToSjisExact(b.text().toStdString());
        if (!line) {
            Services().MessageBox(
                (ToQString("%1 行目に Shift-JIS で保存できない文字があります。").arg(b.blockNumber() + 1)).toStdString(),
                MsgButtons::Ok, MsgIcon::Error);
            return std::nullopt;
        }
        bytes += *line;
        if (!b.next().isValid()) break;
        const int state = LineEndOf(b);
        bytes += state == kStateCrLf ? "\r\n" : state == kStateLf ? "\n" : usual;
    }
    return bytes;
}

bool SaveEditorLines(QPlainTextEdit& editor, const QString& path, LineEnd usualEnd)
{
    const auto bytes = EditorSjisBytes(editor, usualEnd);
    if (!bytes) return false;
    // A failed save keeps the last good copy.
    if (!WriteFileAtomically(std::filesystem::path(ToStdString(path)), *bytes)) {
        Services().MessageBox((path + ToQString(kCannotSaveSuffix)).toStdString(), MsgButtons::Ok, MsgIcon::Error);
        return false;
    }
    editor.document()->setModified(false);
    return true;
}
