/*
 * Formats the replay transcript. Each item becomes one "kind: text" line, and the list writers
 * emit the drawing's entities and candidate solutions as plain lines. Beeps are only counted in
 * pendingBeeps_ and are written by Flush, which every writer calls first, so a beep appears before
 * the next item. While muted_ is set, items, lines and beeps are dropped. Numbers take the
 * shortest std::to_chars form, and text goes through OneLine so it never breaks its line.
 */
#include "tools/replay/Transcript.h"

#include "model/EntityStore.h"
#include "platform/base/Sjis.h"
#include "view/DrawingView.h"

#include <array>
#include <charconv>

namespace {

// Line feeds and carriage returns written as \n and \r, so that an item stays on its line.
std::string OneLine(std::string_view text)
{
    std::string s;
    s.reserve(text.size());
    for (char c : text) {
        if (c == '\n')
            s += "\\n";
        else if (c == '\r')
            s += "\\r";
        else
            s += c;
    }
    return s;
}

// Without a format, std::to_chars gives the shortest text that reads back to the same value, e.g.
// 0.1 as "0.1" and 2.0 as "2".
template <typename T>
std::string ShortestText(T value)
{
    std::array<char, 64> buffer{};
    const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return ec == std::errc() ? std::string(buffer.data(), end) : std::string("?");
}

// Each byte gives two lowercase hex digits, high nibble first, so byte 0xA5 gives "a5".
std::string HexBytes(const std::uint8_t* bytes, int count)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string s;
    for (int i = 0; i < count; ++i) {
        s += kDigits[bytes[i] >> 4];
        s += kDigits[bytes[i] & 15];
    }
    return s;
}

// The values of one slot by its kind.
std::string SlotValues(const DrawingModel& m, EntitySlot slot)
{
    // The offsets below are byte offsets into the body: doubles sit 8 bytes apart, floats 4.
    const EntityHeader h = m.EntityHeaders[static_cast<std::size_t>(slot)];
    const EntityBody& b = m.EntityBodies[static_cast<std::size_t>(slot)];
    std::string s;
    auto doubles = [&](int count) {
        for (int i = 0; i < count; ++i) s += " " + NumberText(BodyDouble(b, 8 * i));
    };
    auto floats = [&](std::initializer_list<int> offsets) {
        for (int at : offsets) s += " " + NumberText(BodyFloat(b, at));
    };
    auto text = [&](int at) { s += " " + StringFieldText(m, BodyInt32(b, at)); };
    const std::uint8_t kind = HeaderKind(h);
    switch (kind) {
    case KindPoint: doubles(2); break;
    case KindLine: doubles(4); break;
    case KindCircle:
    case KindArc: doubles(5); break;
    case KindSymbol:
        doubles(4);
        text(32);
        break;
    case KindEllipse: doubles(7); break;
    // The count comes from the header; curve item i has floats at 4*i and 32+4*i, so item 2 reads
    // offsets 8 and 40. A hatch item adds 16+4*i and 48+4*i.
    case KindCurve: {
        const int count = SlotItemCount(h);
        s += " " + std::to_string(count);
        for (int i = 0; i < count; ++i) floats({4 * i, 32 + 4 * i});
        break;
    }
    case KindHatch: {
        const int count = SlotItemCount(h);
        s += " " + std::to_string(count);
        for (int i = 0; i < count; ++i) floats({4 * i, 16 + 4 * i, 32 + 4 * i, 48 + 4 * i});
        break;
    }
    case KindNote:       // x y angle height TEXT
    case KindLeaderNote: // x1 y1 x2 y2 TEXT
        floats({0, 4, 8, 12});
        text(16);
        break;
    case KindArrow1: floats({0, 4, 8, 12}); break;
    case KindArrow2: floats({0, 4, 8, 12, 16, 20}); break;
    case KindArrow3: floats({0, 4, 8, 12, 16, 20, 24, 28}); break;
    case KindBalloon:
        floats({0, 4, 8, 12, 16});
        text(20);
        text(24);
        break;
    default:
        // Dimension kinds up to KindLegacyDim24 are dumped as raw hex of their stored body size,
        // then their string fields. Any other kind gets no values after the common columns.
        if (IsDimensionKind(kind) && kind <= KindLegacyDim24) {
            s += " " + HexBytes(b.bytes.data(), StoredBodySize(kind));
            for (int at : StringFieldOffsets(kind)) text(at);
        }
        break;
    }
    return s;
}

} // namespace

void Transcript::Item(std::string_view kind, std::string_view text)
{
    if (muted_) return;
    out_ << kind << ": " << OneLine(text) << '\n';
}

void Transcript::Flush()
{
    // The count is emptied even while muted, so beeps raised during a muted stretch are dropped
    // rather than written later.
    for (; pendingBeeps_ > 0; --pendingBeeps_)
        if (!muted_) out_ << "beep\n";
    out_.flush();
}

void Transcript::Prompt(std::string_view colour, std::string_view text)
{
    Flush();
    // An empty colour gives the plain kind "prompt"; otherwise the colour follows after a blank.
    Item(colour.empty() ? std::string("prompt") : "prompt " + std::string(colour), text);
}

void Transcript::Warning(std::string_view text)
{
    // A warning carries its own beep, so one pending beep is removed before the flush; with none
    // pending, nothing is removed.
    if (pendingBeeps_ > 0) --pendingBeeps_; // the warning's own beep
    Flush();
    Item("warning", text);
}

void Transcript::Box(std::string_view text)
{
    Flush();
    Item("box", text);
}

void Transcript::Ask(std::string_view text, std::string_view answer)
{
    Flush();
    Item("ask", OneLine(text) + " -> " + std::string(answer));
}

void Transcript::Query(std::string_view caption, std::string_view prompt, const std::optional<std::string>& answer)
{
    Flush();
    // A present answer is written after '=', so an empty answer ("=") stays distinct from
    // "cancel".
    Item("query", OneLine(caption) + " | " + OneLine(prompt) + " -> " + (answer ? "=" + OneLine(*answer) : "cancel"));
}

void Transcript::InputError(std::string_view text)
{
    Flush();
    Item("input-error", text);
}

void Transcript::InputBox(std::string_view preset)
{
    Flush();
    Item("input-box", preset);
}

void Transcript::Report(std::string_view text)
{
    Flush();
    std::size_t start = 0;
    // Only CRLF pairs split the text, one item per piece. "a\r\nb\r\n" gives "a" and "b" with no
    // empty last item, while an empty text still writes one empty item.
    do {
        std::size_t cut = text.find("\r\n", start);
        if (cut == std::string_view::npos) cut = text.size();
        Item("report", text.substr(start, cut - start));
        start = cut + 2;
    } while (start < text.size());
}

void Transcript::Line(std::string_view text)
{
    Flush();
    // Unlike Item, this writes the text as given, with no kind and no line-break escaping.
    if (!muted_) out_ << text << '\n';
}

std::string NumberText(double value) { return ShortestText(value); }
std::string NumberText(float value) { return ShortestText(value); }

std::string QuotedText(std::string_view utf8)
{
    // Each quote and backslash is preceded by a backslash before the quotes close; any line breaks
    // are then escaped by OneLine.
    std::string s = "\"";
    for (char c : utf8) {
        if (c == '"' || c == '\\') s += '\\';
        s += c;
    }
    return OneLine(s + "\"");
}

std::string StringFieldText(const DrawingModel& m, std::int32_t index)
{
    // An index outside StringCount or outside the string table, negative ones included, is written
    // as "-".
    if (index < 0 || index >= m.StringCount || static_cast<std::size_t>(index) >= m.Strings.size()) return "-";
    return QuotedText(SjisToUtf8(m.Strings[static_cast<std::size_t>(index)]));
}

void WriteEntityList(Transcript& out, const DrawingModel& m)
{
    out.Line("list " + std::to_string(m.EntityCount) + " " + std::to_string(m.StringCount));
    // Deleted slots are skipped, so slot numbers keep their places with gaps. The flags are t for
    // trapped, s for slant and c for a nonzero chain, or "-" when none apply.
    for (EntitySlot slot = 0; slot < m.EntityCount; ++slot) {
        if (IsDeleted(m, slot)) continue;
        const EntityHeader h = m.EntityHeaders[static_cast<std::size_t>(slot)];
        std::string flags;
        if (m.EntityStates[static_cast<std::size_t>(slot)] & StateTrapped) flags += 't';
        if (HeaderSlant(h)) flags += 's';
        if (HeaderChain(h) != 0) flags += 'c';
        if (flags.empty()) flags = "-";
        out.Line(std::to_string(slot) + " " + std::to_string(HeaderKind(h)) + " " + std::to_string(HeaderPage(h)) + " " +
                 std::to_string(HeaderLineType(h)) + " " + std::to_string(HeaderPen(h)) + " " + flags +
                 SlotValues(m, slot));
    }
}

void WriteCandidateList(Transcript& out, const DrawingView& v)
{
    out.Line("candidates " + std::to_string(v.SolutionCount));
    // The header shows SolutionCount as stored, but at most MaxSolutions entries are written. Kind
    // 1 is written as a line with four numbers, and any other kind as a circle with three.
    for (int i = 0; i < v.SolutionCount && i < MaxSolutions; ++i) {
        const CandidateSolution& c = v.Solutions[static_cast<std::size_t>(i)];
        if (c.kind == 1)
            out.Line("line " + NumberText(c.d1) + " " + NumberText(c.d2) + " " + NumberText(c.d3) + " " + NumberText(c.d4));
        else
            out.Line("circle " + NumberText(c.d1) + " " + NumberText(c.d2) + " " + NumberText(c.d3));
    }
}
