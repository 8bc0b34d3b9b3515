/*
 * Carries file-system path bytes in QStrings without loss, turns them into readable text, and maps
 * paths chosen in a dialog back to bytes. PathToQString decodes valid UTF-8 with Utf8Sequence and
 * AppendCodePoint, and escapes every other byte into the lone-surrogate range. PathFromQString
 * undoes this with AppendUtf8. TextForDisplay reads runs that are not UTF-8 through the Shift-JIS
 * helpers. PathFromDialog matches path parts that do not exist against folder entries that are not
 * UTF-8, comparing them with Qt's decoding or with TextForDisplay.
 */
#include "platform/FileNames.h"

#include "platform/base/Sjis.h"

#include <QFile>

#include <filesystem>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A byte b in 0x80 .. 0xFF becomes kEscapeBase + b, so byte 0x82 becomes U+DC82. Bytes below 0x80
// are always valid one-byte UTF-8 and are never escaped.
constexpr char16_t kEscapeBase = 0xDC00; // + the byte (0x80 .. 0xFF)

// The length of the valid UTF-8 sequence at bytes[i] and its code point; 0 when none starts there.
std::size_t Utf8Sequence(std::string_view bytes, std::size_t i, char32_t& cp)
{
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
    const unsigned char c = b(i);
    if (c < 0x80) {
        cp = c;
        return 1;
    }
    std::size_t n = 0;
    char32_t min = 0;
    // Lead bytes 0xC0 and 0xC1 are left out because they can only start overlong two-byte forms,
    // and bytes from 0xF5 up could only encode values past 0x10FFFF.
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2, cp = c & 0x1F, min = 0x80;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3, cp = c & 0x0F, min = 0x800;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4, cp = c & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the string gives 0, so each of its bytes is escaped on its
    // own.
    if (i + n > bytes.size()) return 0;
    for (std::size_t k = 1; k < n; ++k) {
        if ((b(i + k) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b(i + k) & 0x3F);
    }
    // This rejects overlong forms (E0 80 80 decodes to 0, below 0x800), values past 0x10FFFF and
    // encoded surrogates. A decoded U+DC82 would otherwise look the same as escaped byte 0x82.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return n;
}

void AppendCodePoint(QString& out, char32_t cp)
{
    // U+1F600 gives 0xF600 after the subtraction, so the high surrogate is 0xD800 + 0x3D = 0xD83D
    // and the low one is 0xDC00 + 0x200 = 0xDE00.
    if (cp >= 0x10000) {
        out += QChar(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
        out += QChar(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
    } else {
        out += QChar(static_cast<char16_t>(cp));
    }
}

void AppendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string Bytes(const fs::path& p) { return p.native(); }

} // namespace

QString PathToQString(std::string_view bytes)
{
    QString out;
    out.reserve(static_cast<qsizetype>(bytes.size()));
    for (std::size_t i = 0; i < bytes.size();) {
        char32_t cp = 0;
        if (const std::size_t n = Utf8Sequence(bytes, i, cp)) {
            AppendCodePoint(out, cp);
            i += n;
        } else {
            out += QChar(static_cast<char16_t>(kEscapeBase + static_cast<unsigned char>(bytes[i])));
            ++i;
        }
    }
    return out;
}

std::string PathFromQString(const QString& path)
{
    std::string out;
    out.reserve(static_cast<std::size_t>(path.size()));
    for (qsizetype i = 0; i < path.size(); ++i) {
        const char16_t u = path.at(i).unicode();
        // A proper surrogate pair is tested first, so a decoded four-byte sequence becomes UTF-8
        // again. A lone U+DC80 .. U+DCFF then falls to the escape branch.
        if (QChar::isHighSurrogate(u) && i + 1 < path.size() && QChar::isLowSurrogate(path.at(i + 1).unicode())) {
            AppendUtf8(out, QChar::surrogateToUcs4(u, path.at(i + 1).unicode()));
            ++i;
        } else if (u >= kEscapeBase + 0x80 && u <= kEscapeBase + 0xFF) {
            out += static_cast<char>(u - kEscapeBase);
        } else if (QChar::isSurrogate(u)) {
            AppendUtf8(out, 0xFFFD);
        } else {
            AppendUtf8(out, u);
        }
    }
    return out;
}

QString TextForDisplay(std::string_view bytes)
{
    QString out;
    bool sjis = false; // inside a run that is not UTF-8
    for (std::size_t i = 0; i < bytes.size();) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        char32_t cp = 0;
        // An ASCII byte ends a non-UTF-8 run. Inside a run, bytes of 0x80 and above are read as
        // Shift-JIS even where they would also make valid UTF-8, so that one name is not split
        // between the two readings.
        if (c < 0x80) {
            sjis = false;
            out += QChar(static_cast<char16_t>(c));
            ++i;
        } else if (const std::size_t utf8 = sjis ? 0 : Utf8Sequence(bytes, i, cp)) {
            AppendCodePoint(out, cp);
            i += utf8;
        } else {
            sjis = true;
            // SjisCharLength decides how many bytes this character takes, and the loop advances by
            // that amount.
            const std::size_t length = SjisCharLength(bytes, i);
            out += QString::fromUtf8(SjisToUtf8(bytes.substr(i, length)));
            i += length;
        }
    }
    return out;
}

std::string PathFromDialog(const QString& chosen)
{
    const std::string typed = PathFromQString(chosen);
    std::error_code ec;
    // The error_code overloads report failures through ec instead of throwing, and a failed check
    // counts as "not there".
    if (fs::exists(fs::path(typed), ec)) return typed;
    // Part by part: a part that is not there as it stands is looked up in its folder among the
    // names that are not UTF-8, by the name Qt's dialog shows for one (U+FFFD in place of its
    // bytes) or by its Shift-JIS reading, which the program's lists show and the user types.
    const fs::path whole(typed);
    // The path is rebuilt from its root one part at a time. Parts that resolve are replaced by the
    // entry's real bytes.
    fs::path found = whole.root_path();
    for (const fs::path& part : whole.relative_path()) {
        if (!fs::exists(found / part, ec)) {
            const QString shown = QString::fromUtf8(Bytes(part));
            std::vector<fs::path> matches;
            // A relative path with no root is looked up in the current folder. A listing error
            // ends the search quietly.
            for (fs::directory_iterator it(found.empty() ? fs::path(".") : found, ec), end; !ec && it != end;
                 it.increment(ec)) {
                const std::string name = Bytes(it->path().filename());
                // UTF-8 names are skipped: Qt shows them as they are, so the exists check would
                // already have found them.
                if (IsValidUtf8(name)) continue;
                if (QFile::decodeName(QByteArray(name.data(), static_cast<qsizetype>(name.size()))) == shown ||
                    TextForDisplay(name) == shown)
                    matches.push_back(it->path().filename());
            }
            // A match is taken only when exactly one entry fits. When none fits, or when two
            // entries show under the same name, the part stays as typed.
            if (matches.size() == 1) {
                found /= matches.front();
                continue;
            }
        }
        // If a part stays as typed, the folder for the next part may not exist. Its listing then
        // fails, and the later parts stay as typed too.
        found /= part;
    }
    return Bytes(found);
}
