#pragma once
// The keyed lines of a milling job's temporary NC file WORK/NCDATA.OUT. Every line is an 8-digit
// key, a class character and the NC text:
// - key: three digits of the operation number, the group flag ("1" milling operation, "0" hole
//   process), the step of a hole process (0..4, "0" for milling) and three digits of the tool
//   number (1..256);
// - class: 'T' a tool line ("T" and the T code; starts a tool block, never copied to the
//   program), '{' a tool-change header line (left out when the tool stays), '}' a tool-change
//   trailer line (left out when the next block keeps the tool), '$' a motion or data line.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// "%03i10%03i": the key of a milling operation's lines.
std::string MillLineKey(int operation, int tool);
// "%03i0%1i%03i": the key of a hole process step's lines.
std::string HoleLineKey(int operation, int step, int tool);

struct NcLineKeyFields {
    int operation = 0, group = 0, step = 0, tool = 0;
};
// The fields of a line's key; nothing when the line does not begin with eight digits.
std::optional<NcLineKeyFields> ParseLineKey(std::string_view line);

// Decimal text to a number: leading blanks, an optional sign, the digits up to the first other
// character; 0 when there are none (saturating instead of overflowing).
long ParseLong(std::string_view text);

// The lines of a text, each without its LF and without a CR before it; a last line without LF
// counts; an empty text has none.
std::vector<std::string> WholeLines(std::string_view text);
