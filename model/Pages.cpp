/*
 * Builds and resets page records and converts the page, document and view blocks to and from fixed
 * little-endian byte layouts. Each Encode and Decode pair uses the same offsets, so a layout
 * change must be made in both. InitPage takes the paper from the settings and makes the page used,
 * shown and current, which SelectPage relies on for new pages. NewDrawingDefaults resets page
 * state and counts.
 */
#include "model/Pages.h"

#include "core/Settings.h"
#include "model/EntityStore.h"
#include "model/StringTable.h"

#include <algorithm>
#include <cstring>

PaperChoice PaperFromSetting(int paperSize)
{
    // Settings 0..4 map to that paper in landscape and 5 to paper 4 in portrait; anything else
    // falls back to paper 3 in landscape. For example, 2 gives {2,0}, 5 gives {4,1}, and -1 or 7
    // give {3,0}.
    if (paperSize >= 0 && paperSize <= 4) return {static_cast<std::uint8_t>(paperSize), 0};
    if (paperSize == 5) return {4, 1};
    return {3, 0};
}

PageRecord BlankPageRecord() { return PageRecord{}; }

PageRecord CurrentPageRecord(const DrawingModel& m)
{
    // An out-of-range current page yields a blank record instead of indexing outside Pages.
    return m.CurrentPage >= 0 && m.CurrentPage < PageCount ? m.Pages[static_cast<std::size_t>(m.CurrentPage)]
                                                           : BlankPageRecord();
}

void NewDrawingDefaults(DrawingModel& m)
{
    m.Pages.fill(BlankPageRecord());
    m.PageUsed.fill(0);
    m.PageShown.fill(0);
    m.CurrentPage = 0;
    // Entity and string storage are not freed; only their counts go back to zero.
    m.EntityCount = 0;
    m.StringCount = 0;
    m.Document = DocumentBlock{};
    m.Views.fill(ViewSlot{});
}

void InitPage(DrawingModel& m, int page)
{
    // Out-of-range pages are ignored with no change.
    if (page < 0 || page >= PageCount) return;
    const PaperChoice paper = PaperFromSetting(Settings().PaperSize);
    PageRecord& p = m.Pages[static_cast<std::size_t>(page)];
    // Any previous record at this index is overwritten, its name indices included.
    p = BlankPageRecord();
    p.paper = paper.paper;
    p.portrait = paper.portrait;
    m.RecomputeScaledSizes(1.0);
    m.PageUsed[static_cast<std::size_t>(page)] = 1;
    m.PageShown[static_cast<std::size_t>(page)] = 1;
    m.CurrentPage = page;
}

std::array<std::uint8_t, PageRecordBytes> EncodePageRecord(const PageRecord& page)
{
    // Zero-initialized, so any bytes past offset 44 are written as zero.
    std::array<std::uint8_t, PageRecordBytes> b{};
    b[0] = page.paper;
    b[1] = page.portrait;
    // Pad bytes are carried through, so a decode then encode gives back the same bytes.
    b[2] = page.pad[0];
    b[3] = page.pad[1];
    StoreLittleEndian(b.data() + 4, page.originX);
    StoreLittleEndian(b.data() + 12, page.originY);
    StoreLittleEndian(b.data() + 20, page.scale);
    StoreLittleEndian(b.data() + 28, page.dimScale);
    StoreLittleEndian(b.data() + 36, page.frameName);
    StoreLittleEndian(b.data() + 40, page.pageName);
    return b;
}

PageRecord DecodePageRecord(const std::uint8_t* b)
{
    PageRecord page;
    page.paper = b[0];
    page.portrait = b[1];
    page.pad[0] = b[2];
    page.pad[1] = b[3];
    page.originX = LoadLittleEndian<double>(b + 4);
    page.originY = LoadLittleEndian<double>(b + 12);
    page.scale = LoadLittleEndian<double>(b + 20);
    page.dimScale = LoadLittleEndian<double>(b + 28);
    page.frameName = LoadLittleEndian<std::int32_t>(b + 36);
    page.pageName = LoadLittleEndian<std::int32_t>(b + 40);
    return page;
}

std::array<std::uint8_t, DocumentBlockBytes> EncodeDocumentBlock(const DocumentBlock& doc)
{
    std::array<std::uint8_t, DocumentBlockBytes> b{};
    // Fields must fit before the next offset: Title at most 64 bytes, Author 32, and Memo 512,
    // with Reserved starting at 624.
    std::memcpy(b.data() + 0, doc.Title.data(), doc.Title.size());
    std::memcpy(b.data() + 64, doc.Author.data(), doc.Author.size());
    StoreLittleEndian(b.data() + 96, doc.Created);
    StoreLittleEndian(b.data() + 104, doc.Updated);
    std::memcpy(b.data() + 112, doc.Memo.data(), doc.Memo.size());
    std::memcpy(b.data() + 624, doc.Reserved.data(), doc.Reserved.size());
    return b;
}

DocumentBlock DecodeDocumentBlock(const std::uint8_t* b)
{
    DocumentBlock doc;
    std::memcpy(doc.Title.data(), b + 0, doc.Title.size());
    std::memcpy(doc.Author.data(), b + 64, doc.Author.size());
    doc.Created = LoadLittleEndian<double>(b + 96);
    doc.Updated = LoadLittleEndian<double>(b + 104);
    std::memcpy(doc.Memo.data(), b + 112, doc.Memo.size());
    std::memcpy(doc.Reserved.data(), b + 624, doc.Reserved.size());
    return doc;
}

std::array<std::uint8_t, ViewBlockBytes> EncodeViewBlock(const ViewBlock& views)
{
    std::array<std::uint8_t, ViewBlockBytes> b{};
    for (std::size_t i = 0; i < views.size(); ++i) {
        // Slot i takes 24 bytes at 24 * i: originX, originY, then scale, 8 bytes each.
        StoreLittleEndian(b.data() + 24 * i, views[i].originX);
        StoreLittleEndian(b.data() + 24 * i + 8, views[i].originY);
        StoreLittleEndian(b.data() + 24 * i + 16, views[i].scale);
    }
    return b;
}

ViewBlock DecodeViewBlock(const std::uint8_t* b)
{
    ViewBlock views;
    for (std::size_t i = 0; i < views.size(); ++i) {
        views[i].originX = LoadLittleEndian<double>(b + 24 * i);
        views[i].originY = LoadLittleEndian<double>(b + 24 * i + 8);
        views[i].scale = LoadLittleEndian<double>(b + 24 * i + 16);
    }
    return views;
}

void SetDocumentText(char* field, std::size_t fieldSize, std::string_view text)
{
    if (fieldSize == 0) return;
    // At most fieldSize - 1 bytes are kept, so at least one zero byte ends the field. The memset
    // zeroes any older, longer text.
    const std::string_view kept = CutSjis(text, fieldSize - 1);
    std::memset(field, 0, fieldSize);
    std::memcpy(field, kept.data(), kept.size());
}
