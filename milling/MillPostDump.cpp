/*
 * Writes the post record as JSON: the header fields first, then one object per tool and one per
 * process. Each object opens with its 1-based number, followed by its fields through the shared
 * FieldDumper visitors.
 */
#include "milling/MillPostDump.h"

#include "milling/MillPostFields.h"

namespace {

// One entry as {"<key>":number, ...fields...}.
template <typename Entry, typename ForEach>
void AppendEntry(std::string& out, const char* key, int number, const Entry& entry, ForEach forEach)
{
    out += "{";
    AppendKey(out, key);
    out += std::to_string(number);
    // The "," separator puts each field after the number, with a comma between them.
    FieldDumper d{out, ","};
    forEach(entry, d);
    out += "}";
}

} // namespace

std::string DumpMillPostJson(const MillPostRecord& record)
{
    std::string out = "{\n  \"format\":\"MIL\"";
    FieldDumper d{out};
    ForEachMillHeaderField(record, d);
    out += ",\n  \"tools\":[";
    for (int i = 0; i < kMillTools; ++i) {
        // The first entry starts on a new line, and each later entry follows a comma.
        out += i ? ",\n  " : "\n  ";
        AppendEntry(out, "tool", i + 1, record.Tools[i], [](const auto& t, auto& v) { ForEachToolField(t, v); });
    }
    out += "],\n  \"processes\":[";
    for (int i = 0; i < kMillProcesses; ++i) {
        out += i ? ",\n  " : "\n  ";
        AppendEntry(out, "process", i + 1, record.Processes[i],
                    [](const auto& p, auto& v) { ForEachProcessField(p, v); });
    }
    out += "]\n}\n";
    return out;
}
