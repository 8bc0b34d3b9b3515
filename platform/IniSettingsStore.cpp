#include "platform/IniSettingsStore.h"

#include "platform/FileNames.h"
#include "platform/QtText.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/FileHead.h"
#include "platform/base/ProgramFolders.h"
#include "platform/base/Sjis.h"

#include <QSettings>
#include <QStringList>
#include <QTemporaryFile>
#include <QVariant>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Keys and section names as QSettings spells them in a file: letters, digits, '_', '-' and '.'
// as they are, other characters as %XX (up to 0xFF) or %UXXXX.
std::string EscapedKey(const QString& key)
{
    static const char* const hex = "0123456789ABCDEF";
    std::string out;
    for (QChar qc : key) {
        const char16_t c = qc.unicode();
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
            c == '.') {
            out += static_cast<char>(c);
        } else if (c <= 0xFF) {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 0xF];
        } else {
            out += "%U";
            for (int shift = 12; shift >= 0; shift -= 4) out += hex[(c >> shift) & 0xF];
        }
    }
    return out;
}

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// A text value as QSettings reads it back unchanged: a leading '@' doubled, backslashes, quotes
// and control characters escaped (a hex digit after a \x escape escaped too, since \x reads every
// hex digit that follows), and the whole in quotes when it holds ';', ',' or '=' or starts or ends
// with a blank. A byte that is not part of valid UTF-8 (a Shift-JIS file name) is written as the
// \x escape of its lossless form (platform/FileNames.h), which reading turns back into the byte.
// Other bytes, UTF-8 included, stand as they are.
std::string EscapedValue(const std::string& text)
{
    static const char* const hex = "0123456789abcdef";
    std::string out;
    bool quotes = false;
    bool hexEscaped = false;
    const std::string value = !text.empty() && text.front() == '@' ? "@" + text : text;
    const auto escapeHex = [&](unsigned code) {
        out += "\\x";
        if (code > 0xFF) {
            out += hex[(code >> 12) & 0xF];
            out += hex[(code >> 8) & 0xF];
        }
        out += hex[(code >> 4) & 0xF];
        out += hex[code & 0xF];
        hexEscaped = true;
    };
    const QString lossless = PathToQString(value);
    for (qsizetype i = 0; i < lossless.size(); ++i) {
        const char16_t unit = lossless.at(i).unicode();
        if (unit >= 0xDC80 && unit <= 0xDCFF && !(i > 0 && lossless.at(i - 1).isHighSurrogate())) {
            escapeHex(unit);
            continue;
        }
        const qsizetype units = lossless.at(i).isHighSurrogate() && i + 1 < lossless.size() ? 2 : 1;
        for (char c : PathFromQString(lossless.mid(i, units))) {
            const auto u = static_cast<unsigned char>(c);
            if (c == ';' || c == ',' || c == '=') quotes = true;
            if (hexEscaped && IsHexDigit(c)) {
                escapeHex(u);
                continue;
            }
            hexEscaped = false;
            switch (c) {
            case '\a': out += "\\a"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case '\v': out += "\\v"; break;
            case '"':
            case '\\':
                out += '\\';
                out += c;
                break;
            default:
                if (u < 0x20 || u == 0x7F)
                    escapeHex(u);
                else
                    out += c;
            }
        }
        i += units - 1;
    }
    if (quotes || (!out.empty() && (out.front() == ' ' || out.back() == ' '))) out = '"' + out + '"';
    return out;
}

} // namespace

IniSettingsStore::IniSettingsStore() : IniSettingsStore(SettingsFilePath()) {}

IniSettingsStore::IniSettingsStore(const std::filesystem::path& file) : file_(file)
{
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0 && errno == ENOENT) return; // no file yet: every default
    // Only a regular file is read: a FIFO or a device would hold the start for good. What cannot
    // be read is left as it is (Flush never writes over it) and every value takes its default.
    const int fd = OpenRegularFile(file.native());
    if (fd < 0) {
        readFailed_ = true;
        return;
    }
    // QSettings is given a name: the file's own where it is UTF-8, else a private copy of the
    // bytes read (Qt would name another file for bytes that are not UTF-8).
    QTemporaryFile copy;
    QString path = ToQString(file.native());
    const bool copied = !IsValidUtf8(file.native());
    if (copied) {
        std::string bytes;
        char chunk[65536];
        ssize_t n;
        while ((n = ::read(fd, chunk, sizeof chunk)) != 0) {
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) break;
            bytes.append(chunk, static_cast<std::size_t>(n));
        }
        if (n < 0 || !copy.open() || copy.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size()) ||
            !copy.flush()) {
            ::close(fd);
            readFailed_ = true;
            return;
        }
        path = copy.fileName();
    }
    ::close(fd);
    QSettings settings(path, QSettings::IniFormat);
    for (const QString& full : settings.allKeys()) {
        const QVariant v = settings.value(full);
        // A hand-edited value with unquoted commas reads as a list: take it back as one text.
        const QString text = v.typeId() == QMetaType::QStringList ? v.toStringList().join(QStringLiteral(", "))
                                                                  : v.toString();
        const qsizetype slash = full.indexOf(QLatin1Char('/'));
        const QString section = slash < 0 ? QStringLiteral("General") : full.left(slash);
        const QString key = slash < 0 ? full : full.mid(slash + 1);
        sections_[ToStdString(section)][ToStdString(key)] = PathFromQString(text);
    }
    readFailed_ = settings.status() != QSettings::NoError;
}

IniSettingsStore::~IniSettingsStore() { Flush(); }

std::optional<std::string> IniSettingsStore::ReadRaw(std::string_view section, std::string_view key) const
{
    auto s = sections_.find(std::string(section));
    if (s == sections_.end()) return std::nullopt;
    auto k = s->second.find(std::string(key));
    if (k == s->second.end()) return std::nullopt;
    return k->second;
}

void IniSettingsStore::WriteRaw(std::string_view section, std::string_view key, std::string_view text)
{
    auto& values = sections_[std::string(section)];
    auto [it, added] = values.try_emplace(std::string(key), text);
    if (!added) {
        if (it->second == text) return;
        it->second = std::string(text);
    }
    dirty_ = true;
}

void IniSettingsStore::Remove(std::string_view section, std::string_view key)
{
    auto s = sections_.find(std::string(section));
    if (s == sections_.end() || s->second.erase(std::string(key)) == 0) return;
    if (s->second.empty()) sections_.erase(s);
    dirty_ = true;
}

std::string IniSettingsStore::Text() const
{
    std::string out;
    for (const auto& [section, values] : sections_) {
        if (values.empty()) continue;
        if (!out.empty()) out += "\r\n";
        // A section of its own name "General" is what QSettings reads as keys without a section.
        out += "[" + (section == "General" ? section : EscapedKey(ToQString(section))) + "]\r\n";
        for (const auto& [key, value] : values) {
            // A '/' in a name opens a sub-group, which QSettings writes with a backslash.
            std::string escaped;
            const QStringList parts = ToQString(key).split(QLatin1Char('/'));
            for (qsizetype i = 0; i < parts.size(); ++i) escaped += (i > 0 ? "\\" : "") + EscapedKey(parts[i]);
            out += escaped + "=" + EscapedValue(value) + "\r\n";
        }
    }
    return out;
}

bool IniSettingsStore::Flush()
{
    if (readFailed_) return false;
    if (!dirty_) return true;
    if (!EnsureFolder(file_.parent_path()) || !WriteFileAtomically(file_, Text())) return false;
    dirty_ = false;
    return true;
}
