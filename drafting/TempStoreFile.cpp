/*
 * Writes and reads the records of the temporary store. EncodeTempStoreRecord appends one slot: its
 * header word, then its body moved by minus the base point, then each text that is present,
 * preceded by its length byte. RecallTempStoreRecords walks the bytes with ReadRecord, which
 * accepts only a complete record and moves its points by the placement point. It then gives the
 * texts new indices in the drawing's string table and appends each slot on the current page. Both
 * the first incomplete record and a full table end the walk.
 */
#include "drafting/TempStoreFile.h"

#include "model/EntityPoints.h"
#include "model/EntityStore.h"
#include "model/StringTable.h"
#include "platform/base/LittleEndian.h"
#include "platform/base/ProgramFolders.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace {

constexpr std::size_t kHeaderBytes = 4;
// The most text fields a kind has.
constexpr std::size_t kMostTexts = 3;

// A kind whose records carry a body: the elements of the drawing file, without the page record.
bool CarriesBody(std::uint8_t kind) { return kind != KindPageRecord && StoredBodySize(kind) > 0; }

// The count field of a curve or hatch slot clamped to what the slot holds.
EntityHeader ClampedCount(EntityHeader h)
{
    const std::uint8_t kind = HeaderKind(h);
    if ((kind == KindCurve || kind == KindHatch) && HeaderCount(h) != SlotItemCount(h))
        SetHeaderCount(h, static_cast<unsigned>(SlotItemCount(h)));
    return h;
}

// One record read whole: its header, body (points absolute, text fields as stored) and texts.
struct StoredRecord {
    EntityHeader header = 0;
    EntityBody body;
    std::array<std::string_view, kMostTexts> texts{};
};

// Element is a complete record with a body, NoElement is a header alone that is skipped, and End
// means the bytes ran out or the record was incomplete.
enum class Read { Element, NoElement, End };

Read ReadRecord(std::span<const std::uint8_t> bytes, std::size_t& pos, double dx, double dy, StoredRecord& r)
{
    std::size_t at = pos;
    // at never passes bytes.size(), so the difference cannot wrap; a trailing 2 bytes, for
    // example, ends the read.
    if (bytes.size() - at < kHeaderBytes) return Read::End;
    r.header = LoadLittleEndian<std::uint32_t>(bytes.data() + at);
    at += kHeaderBytes;
    const std::uint8_t kind = HeaderKind(r.header);
    if (!CarriesBody(kind)) {
        // A header-only kind consumes its 4 bytes and yields nothing.
        pos = at;
        return Read::NoElement;
    }
    const std::size_t size = static_cast<std::size_t>(StoredBodySize(kind));
    if (bytes.size() - at < size) return Read::End;
    // Zeroing the body first leaves every byte past the stored prefix at 0.
    r.body = EntityBody{};
    std::copy_n(bytes.data() + at, size, r.body.bytes.data());
    at += size;
    r.header = ClampedCount(r.header);
    const std::span<const int> fields = StringFieldOffsets(kind);
    for (std::size_t i = 0; i < fields.size() && i < kMostTexts; ++i) {
        r.texts[i] = {};
        // An index of -1 means no text follows for this field, so its text stays empty.
        if (BodyInt32(r.body, fields[i]) == -1) continue;
        if (bytes.size() - at < 1) return Read::End;
        const std::size_t n = bytes[at++];
        // n counts the closing 0, so the text "AB" is stored as n = 3 followed by 'A', 'B', 0; n =
        // 0 or a missing final 0 makes the record incomplete.
        if (n < 1 || bytes.size() - at < n || bytes[at + n - 1] != 0) return Read::End;
        const std::string_view text(reinterpret_cast<const char*>(bytes.data() + at), n);
        // An inner 0 shortens the text to the bytes before it.
        r.texts[i] = text.substr(0, text.find('\0'));
        at += n;
    }
    TranslateEntityBody(r.header, r.body, dx, dy);
    // pos moves only past a whole record, so a broken record never advances the reader.
    pos = at;
    return Read::Element;
}

} // namespace

std::filesystem::path TempStorePath() { return ProgramFolder(Folder::Work) / kTempStoreFileName; }

void EncodeTempStoreRecord(const DrawingModel& m, EntitySlot slot, double baseX, double baseY, std::string& out)
{
    const std::size_t index = static_cast<std::size_t>(slot);
    const EntityHeader h = m.EntityHeaders[index];
    std::array<std::uint8_t, kHeaderBytes> head{};
    StoreLittleEndian(head.data(), h);
    out.append(reinterpret_cast<const char*>(head.data()), head.size());
    const std::uint8_t kind = HeaderKind(h);
    if (!CarriesBody(kind)) return;
    EntityBody body = m.EntityBodies[index];
    // The points become relative to the base point; recall adds the placement point back.
    TranslateEntityBody(h, body, -baseX, -baseY);
    out.append(reinterpret_cast<const char*>(body.bytes.data()), static_cast<std::size_t>(StoredBodySize(kind)));
    for (const int field : StringFieldOffsets(kind)) {
        const std::int32_t stored = BodyInt32(body, field);
        if (stored == -1) continue;
        const std::string_view text = CutSjis(GetString(m, stored), MaxStringBytes);
        // The length byte counts the text plus its closing 0.
        out.push_back(static_cast<char>(text.size() + 1));
        out.append(text);
        out.push_back('\0');
    }
}

TempRecallResult RecallTempStoreRecords(DrawingModel& m, std::span<const std::uint8_t> bytes, double placeX,
                                        double placeY)
{
    TempRecallResult result;
    // New slots start at the count before the recall.
    result.first = m.EntityCount;
    std::size_t pos = 0;
    StoredRecord r;
    for (;;) {
        const Read read = ReadRecord(bytes, pos, placeX, placeY, r);
        if (read == Read::End) break;
        // Header-only records are skipped before the capacity test, so they never stop a recall.
        if (read == Read::NoElement) continue;
        if (EntityTableFull(m)) {
            result.stoppedAtCapacity = true;
            break;
        }
        const std::span<const int> fields = StringFieldOffsets(HeaderKind(r.header));
        for (std::size_t i = 0; i < fields.size() && i < kMostTexts; ++i)
            if (BodyInt32(r.body, fields[i]) != -1) SetBodyInt32(r.body, fields[i], AddString(m, r.texts[i]));
        SetHeaderPage(r.header, static_cast<std::uint8_t>(m.CurrentPage));
        if (AppendSlot(m, r.header, r.body, StateShown) < 0) {
            result.stoppedAtCapacity = true; // the arrays cannot grow: as full
            break;
        }
    }
    result.end = m.EntityCount;
    // A chain cut by the end of the records or the capacity ends at the last slot kept.
    if (result.end > result.first) SetHeaderChain(m.EntityHeaders[static_cast<std::size_t>(result.end - 1)], 0);
    return result;
}
