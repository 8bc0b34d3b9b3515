/*
 * Builds the JSON text of a decoded title-frame file by appending to one string.
 * DumpTitleFrameJson writes the format, the header and the rest, and AppendRecord writes each
 * record's keys in a fixed order. Every key but the last of an object is followed by a comma from
 * the helper that writes it, so the helpers must run in the order shown.
 */
#include "model/TitleFrameDump.h"

#include "platform/base/JsonText.h"

namespace {

void Int(std::string& out, const char* key, long long v)
{
    AppendKey(out, key);
    out += std::to_string(v);
    out += ",";
}

// Opens the object and writes one value per name from r.v in order. It leaves the object open so
// that a Text can add text_index; AppendFields closes it.
void Fields(std::string& out, const TitleFrameRecord& r, std::initializer_list<const char*> names)
{
    out += "{";
    std::size_t i = 0;
    for (const char* name : names) {
        if (i) out += ",";
        AppendKey(out, name);
        AppendDouble(out, r.v[i++]);
    }
}

// "fields":{...},
void AppendFields(std::string& out, const TitleFrameRecord& r, TitleFrameFormat format)
{
    AppendKey(out, "fields");
    switch (r.element) {
    case TitleFrameRecord::Line: Fields(out, r, {"x1", "y1", "x2", "y2"}); break;
    case TitleFrameRecord::Circle:
    case TitleFrameRecord::Arc: Fields(out, r, {"cx", "cy", "r", "start", "end"}); break;
    case TitleFrameRecord::Text:
        Fields(out, r, {"x", "y", "angle", "height"});
        if (format == TitleFrameFormat::V4) {
            out += ",";
            AppendKey(out, "text_index");
            out += std::to_string(r.textIndex);
        }
        break;
    // Other has no values, so it results in an empty object {}.
    case TitleFrameRecord::Other: out += "{"; break;
    }
    out += "},";
}

const char* ElementName(const TitleFrameRecord& r, TitleFrameFormat format)
{
    switch (r.element) {
    case TitleFrameRecord::Line: return "\"line\"";
    case TitleFrameRecord::Circle: return "\"circle\"";
    case TitleFrameRecord::Arc: return "\"arc\"";
    // A V4 text record is named note, matching kind 32.
    case TitleFrameRecord::Text: return format == TitleFrameFormat::V4 ? "\"note\"" : "\"text\"";
    case TitleFrameRecord::Other: break;
    }
    return "null";
}

void AppendRecord(std::string& out, const TitleFrameRecord& r, std::size_t index, TitleFrameFormat format)
{
    out += "{";
    Int(out, "index", static_cast<long long>(index));
    Int(out, "offset", static_cast<long long>(r.offset));
    Int(out, "header", r.header);
    // The same word splits differently by format: V4 header 0x00081220 gives kind 32 and page 18,
    // while V1 head 0x00002103 gives page 3, class 1 and subtype 2.
    if (format == TitleFrameFormat::V4) {
        Int(out, "kind", r.header & 0xFFu);
        Int(out, "page", (r.header >> 8) & 0xFFu);
    } else {
        Int(out, "page", r.header & 0xFFu);
        Int(out, "class", (r.header >> 8) & 0x0Fu);
        Int(out, "subtype", (r.header >> 12) & 0x0Fu);
    }
    Int(out, "line_type", r.LineType());
    Int(out, "pen", r.Pen());
    Int(out, "slant", r.Slant() ? 1 : 0);
    AppendKey(out, "element");
    out += ElementName(r, format);
    out += ",";
    AppendKey(out, "body");
    AppendHex(out, r.body.data(), r.bodySize);
    out += ",";
    AppendFields(out, r, format);
    if (format == TitleFrameFormat::V4) {
        AppendKey(out, "length_byte");
        // null when the note had index -1 and so had no length byte.
        out += r.lengthByte ? std::to_string(*r.lengthByte) : "null";
        out += ",";
    }
    AppendKey(out, "text");
    if (r.text)
        AppendHex(out, *r.text);
    else
        out += "null";
    out += "}";
}

} // namespace

std::string DumpTitleFrameJson(const TitleFrameContents& c)
{
    std::string out = "{";
    AppendKey(out, "format");
    out += c.format == TitleFrameFormat::V4 ? "\"V4\"" : "\"V1\"";
    out += ",\n";
    AppendKey(out, "header");
    AppendHex(out, c.header);
    out += ",\n";
    AppendKey(out, "records");
    out += "[";
    for (std::size_t i = 0; i < c.records.size(); ++i) {
        // Each record starts its own line; the first needs no comma.
        out += i ? ",\n  " : "\n  ";
        AppendRecord(out, c.records[i], i, c.format);
    }
    out += "],\n";
    AppendKey(out, "rest");
    AppendHex(out, c.rest);
    out += "}\n";
    return out;
}
