/*
 * Builds the NC program from the keyed temporary text. It keeps the active operations' lines, puts
 * them in order with KeptOrder and indexes the tool blocks between two sentinels. It then walks
 * the pieces with a block cursor and decides, for each header, trailer or TOOL line, what the
 * neighbouring blocks allow. WithCrLf turns the result into file form.
 */
#include "milling/MillNcAssembly.h"

#include "cam/NcProgramText.h"
#include "core/Texts.h"
#include "milling/MillNcLines.h"
#include "platform/base/Sjis.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// The tool field of a 'T' line's key and its T code; two equal blocks are what "the tool stays"
// means below.
struct ToolBlock {
    int tool = 0;
    long tCode = 0;
    bool operator==(const ToolBlock&) const = default;
};

std::string Format(const char* format, long value)
{
    char text[48];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// Pass 1: the indices of the kept lines in the order they are written.
std::vector<std::size_t> KeptOrder(const MillPostRecord& post, const std::vector<NcLineKeyFields>& keys)
{
    // The tools are collected over all kept lines, not only the held ones, so the tool order
    // within a step is the same in every run.
    std::vector<int> tools; // in order of first appearance
    for (const NcLineKeyFields& k : keys)
        if (std::find(tools.begin(), tools.end(), k.tool) == tools.end()) tools.push_back(k.tool);
    std::vector<std::size_t> order;
    if (!post.ToolOptimize) {
        for (std::size_t i = 0; i < keys.size(); ++i) order.push_back(i);
        return order;
    }
    std::vector<std::size_t> held;
    // Writes the held lines step by step from 0 to 9, and tool by tool within a step, each line
    // exactly once: held (step 1, tool 2), (step 2, tool 2), (step 1, tool 5) come out as step 1
    // tool 2, step 1 tool 5, step 2 tool 2.
    auto flush = [&] {
        for (int step = 0; step <= 9; ++step)
            for (int tool : tools)
                for (std::size_t i : held)
                    if (keys[i].step == step && keys[i].tool == tool) order.push_back(i);
        held.clear();
    };
    for (std::size_t i = 0; i < keys.size(); ++i) {
        // Hole-process lines are held; any other line first flushes the held run, so no line moves
        // past a milling line.
        if (keys[i].group == 0) {
            held.push_back(i);
            continue;
        }
        flush();
        order.push_back(i);
    }
    flush();
    return order;
}

// With no tool changer the tool's Z datum ("G92Z..", a trailer line) is set in every block; the
// first block of a run of one tool keeps it even where its other trailer lines go, so that the tool
// never cuts before its datum is set.
bool IsDatumLine(const MillPostRecord& post, std::string_view rest, bool sameAsPrevious)
{
    return post.AtcMode == 2 && !sameAsPrevious && rest.starts_with("G92Z");
}

// Where the tool-change mark "TOOL" of a piece begins, or npos: the first one outside the piece's
// comments, on a character boundary. A comment's text (a macro's name the job could not find) is
// no mark and is written as it stands.
std::size_t ToolMark(std::string_view rest)
{
    bool inComment = false;
    // Steps by whole Shift-JIS characters, so a trail byte is never taken for '(', ')' or 'T';
    // comments do not nest, and the first ')' ends one.
    for (std::size_t i = 0; i < rest.size(); i += SjisCharLength(rest, i)) {
        if (rest[i] == '(')
            inComment = true;
        else if (rest[i] == ')')
            inComment = false;
        else if (!inComment && rest.substr(i, 4) == "TOOL")
            return i;
    }
    return std::string_view::npos;
}

} // namespace

MillNcAssembly AssembleMillNc(const MillPostRecord& post, std::string_view temp, std::span<const std::uint8_t> active,
                              const std::optional<std::string>& oNumber, std::string_view postName,
                              std::string_view fileName)
{
    MillNcAssembly out;
    std::vector<std::string> kept;
    std::vector<NcLineKeyFields> keys;
    // Lines without an eight-digit key are dropped, as are lines of operations whose flag is
    // missing or not exactly 1.
    for (std::string& line : WholeLines(temp)) {
        const std::optional<NcLineKeyFields> key = ParseLineKey(line);
        if (!key) continue;
        const auto op = static_cast<std::size_t>(key->operation);
        if (op >= active.size() || active[op] != 1) continue;
        kept.push_back(std::move(line));
        keys.push_back(*key);
    }

    // The {0,0} sentinels make blocks[b - 1] and blocks[b + 1] exist for every real block 1..n.
    std::vector<ToolBlock> blocks{ToolBlock{}}; // block 0 and, appended below, block n + 1: sentinels
    std::vector<std::string> pieces;
    for (std::size_t i : KeptOrder(post, keys)) {
        out.pass1 += kept[i];
        out.pass1 += '\n';
        std::string piece = kept[i].substr(8);
        if (!piece.empty() && piece[0] == 'T') blocks.push_back({keys[i].tool, ParseLong(std::string_view(piece).substr(1))});
        out.pass2 += piece;
        out.pass2 += '\n';
        pieces.push_back(std::move(piece));
    }
    const std::size_t n = blocks.size() - 1;
    blocks.push_back(ToolBlock{});

    std::string& text = out.program;
    auto put = [&](std::string_view line) {
        text += line;
        text += '\n';
    };
    for (int k = 0; k < kMillBlockLines; ++k) {
        const std::string line = SlotText(post.ParmA[static_cast<std::size_t>(k)]);
        // With ONo the first start-code slot gives way to the O number and is kept only when it
        // begins with '%' (giving "%" then "O1234"); a cancelled question writes the slot as it
        // is, even when it is empty.
        if (k == 0 && post.ONo) {
            if (oNumber) {
                if (!line.empty() && line[0] == '%') put(line);
                put("O" + *oNumber);
            } else {
                put(line);
            }
        } else if (!line.empty()) {
            put(line);
        }
    }
    put("(POST=" + NcCommentText(SjisUpperAscii(postName)) + " FILE=" + NcCommentText(SjisUpperAscii(fileName)) + ")");
    // With no tool block, blocks[1] is the end sentinel and this writes "T00".
    if (post.AtcMode == 0) put(Format("T%02li", blocks[1].tCode));

    std::size_t b = 1;
    long sequence = 10;
    bool sameAsPrevious = false, sameAsNext = false;
    for (const std::string& piece : pieces) {
        const char lineClass = piece.empty() ? '\0' : piece[0];
        const std::string_view rest = piece.empty() ? std::string_view() : std::string_view(piece).substr(1);
        if (lineClass == 'T') {
            // blocks[b] is this 'T' line's block here; the flags compare its tool and T code with
            // its neighbours, and after ++b, blocks[b - 1] is the current block.
            sameAsPrevious = b <= n && blocks[b] == blocks[b - 1];
            sameAsNext = b <= n && blocks[b] == blocks[b + 1];
            // At most one warning per block, written at the earlier of two blocks that share a T
            // code on different tools: T1 on tool 3 and then on tool 7 puts "(WARNING T1 THE
            // SAME)" before the first.
            for (std::size_t j = b; j <= n; ++j) {
                if (blocks[j].tCode == blocks[b].tCode && blocks[j].tool != blocks[b].tool) {
                    put(Format("(WARNING T%li THE SAME)", blocks[b].tCode));
                    out.duplicate = true;
                    break;
                }
            }
            ++b;
            continue;
        }
        if (const std::size_t at = ToolMark(rest); at != std::string_view::npos) {
            if ((lineClass == '{' && sameAsPrevious) || (lineClass == '}' && sameAsNext)) continue;
            const long current = blocks[b - 1].tCode;
            long next = 0;
            // The first later T code that differs from the current one, or 0 from the end
            // sentinel: blocks T3, T3, T8 give 8 in both T3 blocks.
            for (std::size_t j = b; j <= n + 1; ++j) {
                if (blocks[j].tCode != current) {
                    next = blocks[j].tCode;
                    break;
                }
            }
            const std::string_view before = rest.substr(0, at), after = rest.substr(at + 4);
            // Mode 0 ends the line at the mark, pre-selects the next tool when a later block has
            // one, and adds a blank line; mode 1 puts the current T code on a new line in place of
            // the mark; mode 2 only breaks the line there; any other mode keeps the line
            // unchanged.
            switch (post.AtcMode) {
            case 0:
                text += before;
                text += b <= n && next != 0 ? Format("T%02li\n\n", next) : std::string("\n");
                break;
            case 1:
                text += before;
                text += Format("\nT%02li", current);
                put(after);
                break;
            case 2:
                text += before;
                text += '\n';
                put(after);
                break;
            default: put(rest); break;
            }
            continue;
        }
        if (lineClass == '{') {
            if (sameAsPrevious) continue;
            // With SeqnNo, a header line starting "(T" gets N0010, N0020 and so on in front of it
            // on the same line.
            if (post.SeqnNo && rest.starts_with("(T")) {
                text += Format("N%04li", sequence);
                sequence += 10;
            }
        } else if (lineClass == '}' && sameAsNext && !IsDatumLine(post, rest, sameAsPrevious)) {
            continue;
        }
        put(rest);
    }
    put("");
    for (const MillSlot& line : post.ParmB)
        if (line[0] != '\0') put(SlotText(line));
    return out;
}

std::string WithCrLf(std::string_view program)
{
    std::string text;
    // Every LF gets a CR before it, even after an existing CR; the reserve assumes about one line
    // per 16 characters.
    text.reserve(program.size() + program.size() / 16);
    for (char c : program) {
        if (c == '\n') text += '\r';
        text += c;
    }
    return text;
}
