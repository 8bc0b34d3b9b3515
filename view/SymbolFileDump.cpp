/*
 * Builds the JSON text that DumpSymbolFileJson returns by concatenating strings: the file-level
 * keys first, then one object per record pairing each SymbolRecord with its StoredSymbolRecord,
 * and finally the leftover bytes. The JSON helpers AppendKey, AppendDouble and AppendHex write the
 * keys, numbers and hex.
 */
#include "view/SymbolFileDump.h"

#include "platform/base/JsonText.h"

namespace {

// Null for an unknown kind, which comes out as JSON null.
const char* ElementName(std::uint8_t kind)
{
    switch (kind) {
    case SymbolLine: return "line";
    case SymbolCircle: return "circle";
    case SymbolArc: return "arc";
    default: return nullptr;
    }
}

// The values an element uses, by name.
void AppendFields(std::string& out, const SymbolRecord& r)
{
    static constexpr const char* line[] = {"x1", "y1", "x2", "y2"};
    static constexpr const char* circle[] = {"cx", "cy", "r"};
    static constexpr const char* arc[] = {"cx", "cy", "r", "start", "end"};
    // Stays empty for any other kind, so such a record shows "fields" as {}.
    std::span<const char* const> names;
    if (r.kind == SymbolLine) names = line;
    if (r.kind == SymbolCircle) names = circle;
    if (r.kind == SymbolArc) names = arc;
    out += "{";
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i) out += ",";
        AppendKey(out, names[i]);
        AppendDouble(out, r.v[i]);
    }
    out += "}";
}

void AppendRecord(std::string& out, std::size_t index, const SymbolRecord& r, const StoredSymbolRecord& s, bool v1)
{
    out += "{";
    AppendKey(out, "index");
    out += std::to_string(index) + ",";
    AppendKey(out, "offset");
    out += std::to_string(s.offset) + ",";
    AppendKey(out, "kind");
    out += std::to_string(r.kind) + ",";
    AppendKey(out, "line_type");
    out += std::to_string(r.lineType) + ",";
    AppendKey(out, "pen");
    // V2 has no pen, so both pen keys are null rather than the zeros held in the structs.
    out += v1 ? std::to_string(r.pen) : "null";
    out += ",";
    AppendKey(out, "pen_byte");
    out += v1 ? std::to_string(s.penByte) : "null";
    out += ",";
    AppendKey(out, "extra");
    // V1 has no extra bytes, so it shows an empty string in place of hex.
    if (v1)
        out += "\"\"";
    else
        AppendHex(out, s.extra.data(), s.extra.size());
    out += ",";
    AppendKey(out, "element");
    const char* element = ElementName(r.kind);
    out += element ? "\"" + std::string(element) + "\"" : std::string("null");
    out += ",";
    AppendKey(out, "values");
    out += "[";
    // All five stored doubles are listed whatever the kind, including those the element does not
    // use.
    for (std::size_t i = 0; i < r.v.size(); ++i) {
        if (i) out += ",";
        AppendDouble(out, r.v[i]);
    }
    out += "],";
    AppendKey(out, "fields");
    AppendFields(out, r);
    out += "}";
}

} // namespace

std::string DumpSymbolFileJson(const SymbolFileContents& f)
{
    const bool v1 = f.format == SymbolFormat::V1;
    std::string out = "{\n  ";
    AppendKey(out, "format");
    out += v1 ? "\"V1\"" : "\"V2\"";
    out += ",\n  ";
    AppendKey(out, "header");
    AppendHex(out, f.header.data(), f.header.size());
    out += ",\n  ";
    AppendKey(out, "records");
    out += "[";
    // Bounded by both vectors; ParseSymbolFile fills them in step, one entry each per record.
    for (std::size_t i = 0; i < f.records.size() && i < f.stored.size(); ++i) {
        out += i ? ",\n    " : "\n    ";
        AppendRecord(out, i, f.records[i], f.stored[i], v1);
    }
    // A file without records gives "records": [] on one line.
    out += f.records.empty() ? "]" : "\n  ]";
    out += ",\n  ";
    AppendKey(out, "rest");
    AppendHex(out, f.rest.data(), f.rest.size());
    out += "\n}\n";
    return out;
}
