/*
 * Converts text between Shift-JIS (CP932), UTF-8 and UTF-32 through iconv, and cuts, searches and
 * upper-cases Shift-JIS and UTF-8 bytes without splitting a character. Every conversion runs
 * through Converter::Run, which writes a replacement for bad input and keeps going. The shared
 * converters are thread_local because an iconv descriptor carries conversion state. Pure-ASCII
 * input returns early without opening a converter.
 */
#include "platform/base/Sjis.h"

#include <bit>
#include <cerrno>
#include <cstring>
#include <iconv.h>

namespace {
// One iconv conversion of a whole text. onInvalid is appended for every input sequence that
// cannot be converted; that sequence is skipped (one byte, or a whole character when the
// input's character length is known). Returns false when any sequence was replaced.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Converter()
    {
        if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    bool Ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    bool Run(std::string_view in, std::string& out, std::string_view onInvalid, bool utf8Input)
    {
        out.clear();
        bool exact = true;
        // Resets the shift state so that an earlier text cannot affect this one.
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char* src = const_cast<char*>(in.data());
        size_t srcLeft = in.size();
        char buf[1024];
        while (srcLeft > 0) {
            char* dst = buf;
            size_t dstLeft = sizeof buf;
            size_t r = iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
            out.append(buf, static_cast<size_t>(dst - buf));
            if (r != static_cast<size_t>(-1)) continue;
            // E2BIG only means the buffer filled; its bytes were already appended, so the loop
            // goes on with a fresh buffer.
            if (errno == E2BIG) continue;
            // EILSEQ or EINVAL (incomplete sequence at the end): replace and step over it.
            exact = false;
            out.append(onInvalid);
            size_t skip = 1;
            if (utf8Input) {
                unsigned char c = static_cast<unsigned char>(*src);
                // The lead byte gives the expected length, and a stray continuation byte counts as
                // 1.
                size_t len = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
                // Skip the whole character when its continuation bytes are there.
                size_t n = 1;
                while (n < len && n < srcLeft && (static_cast<unsigned char>(src[n]) & 0xC0) == 0x80) ++n;
                // For "\xE3\x81" at the end, n stops at 2, short of len 3, so only one byte is
                // skipped and the next byte gets its own turn.
                skip = n == len ? len : 1;
            } else if (IsSjisLead(*src) && srcLeft >= 2 && static_cast<unsigned char>(src[1]) >= 0x40) {
                // A Shift-JIS lead byte followed by a trail byte of 0x40 or more is taken as one
                // two-byte character and skipped whole.
                skip = 2;
            }
            src += skip;
            srcLeft -= skip;
            iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        }
        char* dst = buf;
        size_t dstLeft = sizeof buf;
        iconv(cd_, nullptr, nullptr, &dst, &dstLeft);
        out.append(buf, static_cast<size_t>(dst - buf));
        return exact;
    }

private:
    iconv_t cd_;
};

bool AllAscii(std::string_view t)
{
    for (char c : t)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}
} // namespace

std::string SjisToUtf8(std::string_view sjis)
{
    if (AllAscii(sjis)) return std::string(sjis);
    thread_local Converter conv("UTF-8", "CP932");
    std::string out;
    if (!conv.Ok()) {
        for (char c : sjis) out += static_cast<unsigned char>(c) < 0x80 ? std::string(1, c) : std::string("\xEF\xBF\xBD");
        return out;
    }
    conv.Run(sjis, out, "\xEF\xBF\xBD", false);
    return out;
}

namespace {
bool ToSjis(std::string_view utf8, std::string& out)
{
    if (AllAscii(utf8)) {
        out.assign(utf8);
        return true;
    }
    thread_local Converter conv("CP932", "UTF-8");
    if (!conv.Ok()) {
        out.clear();
        for (char c : utf8) out += static_cast<unsigned char>(c) < 0x80 ? c : '?';
        return false;
    }
    return conv.Run(utf8, out, "?", true);
}
} // namespace

std::string Utf8ToSjis(std::string_view utf8)
{
    std::string out;
    ToSjis(utf8, out);
    return out;
}

std::optional<std::string> Utf8ToSjisExact(std::string_view utf8)
{
    std::string out;
    if (!ToSjis(utf8, out)) return std::nullopt;
    return out;
}

std::string CodePageToUtf8(std::string_view bytes, const char* codePage)
{
    Converter conv("UTF-8", codePage);
    std::string out;
    // The converter is opened on each call because the code page varies; if iconv does not know
    // the code page, the whole text becomes a single U+FFFD.
    if (!conv.Ok()) return "\xEF\xBF\xBD";
    conv.Run(bytes, out, "\xEF\xBF\xBD", false);
    return out;
}

namespace {
const char* NativeUtf32() { return std::endian::native == std::endian::little ? "UTF-32LE" : "UTF-32BE"; }
} // namespace

bool IsValidUtf8(std::string_view text)
{
    if (AllAscii(text)) return true;
    thread_local Converter conv(NativeUtf32(), "UTF-8");
    std::string out;
    // The replacement is empty because only the exact flag matters here; the result is also false
    // when the converter could not be opened.
    return conv.Ok() && conv.Run(text, out, {}, true);
}

std::u32string Utf8ToCodePoints(std::string_view utf8)
{
    std::u32string out;
    if (AllAscii(utf8)) {
        for (char c : utf8) out.push_back(static_cast<char32_t>(c));
        return out;
    }
    thread_local Converter conv(NativeUtf32(), "UTF-8");
    const char32_t replacement = 0xFFFD;
    std::string bytes;
    if (!conv.Ok()) {
        for (char c : utf8) out.push_back(static_cast<unsigned char>(c) < 0x80 ? static_cast<char32_t>(c) : replacement);
        return out;
    }
    // The replacement is passed as the four native-order bytes of U+FFFD, so each bad sequence
    // becomes one U+FFFD code point.
    conv.Run(utf8, bytes, std::string_view(reinterpret_cast<const char*>(&replacement), sizeof replacement), true);
    out.resize(bytes.size() / sizeof(char32_t));
    std::memcpy(out.data(), bytes.data(), out.size() * sizeof(char32_t));
    return out;
}

std::string CodePointToUtf8(char32_t c)
{
    if (c < 0x80) return std::string(1, static_cast<char>(c));
    thread_local Converter conv("UTF-8", NativeUtf32());
    std::string out;
    // Surrogates and values past U+10FFFF have no UTF-8 form, so they become U+FFFD without a call
    // to iconv.
    const bool valid = c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF);
    if (!conv.Ok() || !valid ||
        !conv.Run(std::string_view(reinterpret_cast<const char*>(&c), sizeof c), out, "\xEF\xBF\xBD", false))
        return "\xEF\xBF\xBD";
    return out;
}

std::size_t SjisCutLength(std::string_view sjis, std::size_t maxBytes)
{
    std::size_t i = 0;
    while (i < sjis.size()) {
        const std::size_t len = SjisCharLength(sjis, i);
        // Stops before a character that would end past maxBytes, so the cut never splits that
        // character.
        if (i + len > maxBytes) break;
        i += len;
    }
    return i;
}

std::size_t Utf8CutLength(std::string_view utf8, std::size_t maxBytes)
{
    if (utf8.size() <= maxBytes) return utf8.size();
    std::size_t i = maxBytes;
    while (i > 0 && (static_cast<unsigned char>(utf8[i]) & 0xC0) == 0x80) --i;
    return i;
}

std::string SjisUpperAscii(std::string_view sjis)
{
    std::string out(sjis);
    for (std::size_t i = 0; i < out.size(); ++i) {
        // The trail byte of a two-byte character can fall in 'a'..'z', so it is skipped rather
        // than upper-cased.
        if (IsSjisLead(out[i]) && i + 1 < out.size()) {
            ++i; // the trail byte belongs to the character
            continue;
        }
        if (out[i] >= 'a' && out[i] <= 'z') out[i] = static_cast<char>(out[i] - 'a' + 'A');
    }
    return out;
}

std::size_t SjisFind(std::string_view sjis, std::string_view needle, std::size_t from)
{
    std::size_t i = 0;
    while (i < sjis.size()) {
        if (i >= from && sjis.compare(i, needle.size(), needle) == 0 && i + needle.size() <= sjis.size()) return i;
        // The search steps one character at a time, so a match never starts on a trail byte.
        i += IsSjisLead(sjis[i]) && i + 1 < sjis.size() ? 2 : 1;
    }
    // Inside the loop, an empty needle matches at the first character start at or after from, for
    // example 2 in "あa" with from 1. Here, after the loop, it still yields from when from is no
    // more than the length.
    return needle.empty() && from <= sjis.size() ? from : std::string_view::npos;
}
