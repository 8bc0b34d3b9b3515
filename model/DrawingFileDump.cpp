/*
 * Builds the JSON text of a loaded drawing in one pass over the model: the views, the document
 * block, the used pages, the string table and the entity slots, each appended to one growing
 * string through the JsonText helpers. Text-index fields are written twice, as the raw number and,
 * through AppendTextOf, as the text it names, so a dump shows an index next to what it resolves
 * to.
 */
#include "model/DrawingFileDump.h"

#include "model/EntityStore.h"
#include "model/Pages.h"
#include "model/StringTable.h"
#include "platform/base/JsonText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>

namespace {

void AppendInt(std::string& out, long long v) { out += std::to_string(v); }

// hex of the text that index names, null for -1.
void AppendTextOf(std::string& out, const DrawingModel& m, std::int32_t index)
{
    // Only -1 means no text; any other index, one out of range included, is passed to GetString
    // and its result printed.
    if (index == -1)
        out += "null";
    else
        AppendHex(out, GetString(m, index));
}

} // namespace

std::string DumpDrawingJson(const DrawingModel& m, DrawingFormat format)
{
    std::string out;
    out += "{\n";
    AppendKey(out, "format");
    // Any format but DG1, None included, is labelled DG4.
    out += format == DrawingFormat::DG1 ? "\"DG1\"" : "\"DG4\"";
    out += ",\n";

    AppendKey(out, "views");
    out += "[";
    for (std::size_t i = 0; i < m.Views.size(); ++i) {
        const ViewSlot& v = m.Views[i];
        out += i ? ",\n  {" : "\n  {";
        AppendKey(out, "x");
        AppendDouble(out, v.originX);
        out += ",";
        AppendKey(out, "y");
        AppendDouble(out, v.originY);
        out += ",";
        AppendKey(out, "scale");
        AppendDouble(out, v.scale);
        out += "}";
    }
    out += "],\n";

    AppendKey(out, "document");
    // A DG1 file has no document block, so whatever the model holds there is not shown.
    if (format == DrawingFormat::DG1) {
        out += "null";
    } else {
        const DocumentBlock& d = m.Document;
        out += "{";
        AppendKey(out, "title");
        AppendTrimmedHex(out, d.Title.data(), d.Title.size());
        out += ",";
        AppendKey(out, "author");
        AppendTrimmedHex(out, d.Author.data(), d.Author.size());
        out += ",";
        AppendKey(out, "created");
        AppendDouble(out, d.Created);
        out += ",";
        AppendKey(out, "updated");
        AppendDouble(out, d.Updated);
        out += ",";
        AppendKey(out, "memo");
        AppendTrimmedHex(out, d.Memo.data(), d.Memo.size());
        out += ",";
        AppendKey(out, "reserved");
        AppendTrimmedHex(out, d.Reserved.data(), d.Reserved.size());
        out += "}";
    }
    out += ",\n";

    AppendKey(out, "pages");
    out += "[";
    bool first = true;
    // Unused pages are left out, so each entry carries its page number; page 0 is listed only when
    // marked used.
    for (int p = 0; p < PageCount; ++p) {
        if (!m.PageUsed[static_cast<std::size_t>(p)]) continue;
        const PageRecord& r = m.Pages[static_cast<std::size_t>(p)];
        out += first ? "\n  {" : ",\n  {";
        first = false;
        AppendKey(out, "page");
        AppendInt(out, p);
        out += ",";
        AppendKey(out, "shown");
        out += m.PageShown[static_cast<std::size_t>(p)] ? "true" : "false";
        out += ",";
        AppendKey(out, "paper");
        AppendInt(out, r.paper);
        out += ",";
        AppendKey(out, "portrait");
        AppendInt(out, r.portrait);
        out += ",";
        AppendKey(out, "pad");
        AppendHex(out, r.pad, 2);
        out += ",";
        AppendKey(out, "origin_x");
        AppendDouble(out, r.originX);
        out += ",";
        AppendKey(out, "origin_y");
        AppendDouble(out, r.originY);
        out += ",";
        AppendKey(out, "scale");
        AppendDouble(out, r.scale);
        out += ",";
        AppendKey(out, "dim_scale");
        AppendDouble(out, r.dimScale);
        out += ",";
        AppendKey(out, "frame_index");
        AppendInt(out, r.frameName);
        out += ",";
        AppendKey(out, "name_index");
        AppendInt(out, r.pageName);
        out += ",";
        AppendKey(out, "frame");
        AppendTextOf(out, m, r.frameName);
        out += ",";
        AppendKey(out, "name");
        AppendTextOf(out, m, r.pageName);
        out += "}";
    }
    out += "],\n";

    AppendKey(out, "strings");
    out += "[";
    // Bounded by both the count and the vector, so a count above the table size never indexes past
    // it, and a negative count lists nothing.
    const std::int32_t strings = std::min<std::int64_t>(m.StringCount, static_cast<std::int64_t>(m.Strings.size()));
    for (std::int32_t i = 0; i < strings; ++i) {
        out += i ? ",\n  " : "\n  ";
        AppendHex(out, m.Strings[static_cast<std::size_t>(i)]);
    }
    out += "],\n";

    AppendKey(out, "entities");
    out += "[";
    // Bounded like the strings; deleted slots are listed too, since the slot states are not
    // consulted.
    const std::int32_t slots = std::min<std::int64_t>(
        m.EntityCount, static_cast<std::int64_t>(std::min(m.EntityHeaders.size(), m.EntityBodies.size())));
    for (std::int32_t i = 0; i < slots; ++i) {
        const EntityHeader h = m.EntityHeaders[static_cast<std::size_t>(i)];
        const std::uint8_t kind = HeaderKind(h);
        // Only the stored body size of the kind is copied into a zeroed body, so bytes beyond what
        // a file holds print as zeros whatever the slot keeps, while the whole body array is
        // printed.
        EntityBody body{};
        std::memcpy(body.bytes.data(), m.EntityBodies[static_cast<std::size_t>(i)].bytes.data(),
                    static_cast<std::size_t>(StoredBodySize(kind)));
        out += i ? ",\n  {" : "\n  {";
        AppendKey(out, "slot");
        AppendInt(out, i);
        out += ",";
        AppendKey(out, "header");
        AppendInt(out, h);
        out += ",";
        AppendKey(out, "body");
        AppendHex(out, body.bytes.data(), body.bytes.size());
        out += ",";
        AppendKey(out, "texts");
        out += "[";
        bool firstText = true;
        // One entry per text field of the kind, in field order, null where the field is -1.
        for (int off : StringFieldOffsets(kind)) {
            if (!firstText) out += ",";
            firstText = false;
            AppendTextOf(out, m, BodyInt32(body, off));
        }
        out += "]}";
    }
    out += "]\n}\n";
    return out;
}
