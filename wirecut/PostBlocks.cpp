/*
 * Writes one code block of the job's cutting condition to an NcSink, asking the user through the
 * services where a slot calls for input. WritePostBlock also leaves an answer in
 * CamState().NcHeaderLines[3], which WriteSecondPostBlock reads for the cut-off program, so blocks
 * B and C of the main program must be written first for the turned sign to be there.
 */
#include "wirecut/PostBlocks.h"

#include "core/Settings.h"
#include "engine/NeighbourServices.h"
#include "platform/base/Sjis.h"
#include "platform/base/UserServices.h"
#include "wirecut/CutPostRecord.h"

#include <algorithm>

namespace {

constexpr int kBlockA = 0, kBlockB = 1, kBlockC = 2, kBlockE = 4, kBlockF = 5;

bool Holds(std::string_view line, std::string_view what) { return SjisFind(line, what) != std::string_view::npos; }

// The answer to a question (Shift-JIS), empty for Cancel.
std::string Ask(const std::string& caption, const std::string& prompt)
{
    const std::optional<std::string> answer = Services().AskText(caption, prompt, "");
    return answer ? Utf8ToSjis(*answer) : std::string();
}

// A prompt line's question: the line without its first character.
std::string PromptLineAnswer(std::string_view line)
{
    // A Shift-JIS lead byte starts a two-byte character, so both bytes are dropped; callers pass
    // only non-empty lines.
    const std::size_t first = IsSjisLead(line[0]) && line.size() > 1 ? 2 : 1;
    return Ask(kPromptLineCaption, SjisToUtf8(line.substr(first)));
}

const CutLines& ConditionLines(int block)
{
    // Clamped so that an out-of-range CutCondition reads the first or last condition instead of
    // indexing past the table.
    const int condition = std::clamp(CamState().CutCondition, 0, kCutConditions - 1);
    return TheCutPost().Block(block)[static_cast<std::size_t>(condition)];
}

} // namespace

void NcSink::Line(std::string_view text) const
{
    if (!text_) {
        WriteNcTemp(program_, text);
        return;
    }
    text_->append(text);
    text_->append("\r\n");
}

void WritePostBlock(DrawingWindow&, int block, const NcSink& sink)
{
    CamJobState& job = CamState();
    const CutLines& lines = ConditionLines(block);
    for (int i = 0; i < kCutBlockLines; ++i) {
        const std::string line = SlotText(lines[static_cast<std::size_t>(i)]);
        // The question comes even when slot 0 is empty, and Cancel drops the slot, its '%' line
        // included.
        if (block == kBlockA && i == 0 && TheCutPost().ParmONo) {
            const std::optional<std::string> answer = Services().AskText(Settings().MessageCaption, kONumberPrompt, "");
            if (!answer) continue;
            if (!line.empty() && line[0] == '%') sink.Line(line);
            sink.Line("O" + Utf8ToSjis(*answer));
            continue;
        }
        if (line.empty()) continue;
        if (block == kBlockA && Holds(line, "<SPEC>")) {
            for (int h = 0; h < 3; ++h) sink.Line(job.NcHeaderLines[static_cast<std::size_t>(h)]);
            continue;
        }
        std::string answer;
        if (Holds(line, "?")) {
            answer = PromptLineAnswer(line);
            if (!answer.empty()) sink.Line(answer);
        } else {
            sink.Line(line);
        }
        // Block B overwrites the kept answer on every non-empty line, so the last one wins: a
        // prompt line answered "A1.5" and then a plain line leave it empty. Block C replaces it
        // only with a non-empty answer.
        if (block == kBlockB || (block == kBlockC && !answer.empty())) job.NcHeaderLines[3] = answer;
    }
}

void WriteSecondPostBlock(DrawingWindow&, int block)
{
    if (block != kBlockB && block != kBlockC && block != kBlockE && block != kBlockF) return;
    const NcSink sink = NcSink::Temp(NcProgram::CutOff);
    const std::string& kept = CamState().NcHeaderLines[3];
    for (const CutSlot& slot : ConditionLines(block)) {
        const std::string line = SlotText(slot);
        if (line.empty()) continue;
        if (block != kBlockB || !Holds(line, "?")) {
            sink.Line(line);
            continue;
        }
        // "A-" is tested before "A", so "A-1.5" turns to "A1.5" rather than "A--1.5".
        if (kept.rfind("A-", 0) == 0)
            sink.Line("A" + kept.substr(2));
        else if (kept.rfind("A", 0) == 0)
            sink.Line("A-" + kept.substr(1));
    }
}

std::string AskDNumber()
{
    if (!TheCutPost().ParmOfstNoIn) return {};
    return Ask(Settings().MessageCaption, kDNumberPrompt);
}
