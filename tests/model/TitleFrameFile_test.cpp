// The title-frame file: what a page saves as (record by record), reading it back, and damaged
// files of every length.
#include "DrawingFileTest.h"

#include "model/TitleFrameFile.h"
#include "platform/base/LittleEndian.h"
#include "tests/support/TestHome.h"

#include <gtest/gtest.h>

#include <fstream>
#include <numbers>

namespace {

using namespace drawingfile_test;
namespace fs = std::filesystem;

// The span points into s, so the string must outlive every use of the result.
std::span<const std::uint8_t> BytesOf(const std::string& s) { return Bytes(s); }

// A note body as these tests build it: four floats from byte 0, then the text index as a 32-bit
// integer at byte 16.
EntityBody TitleNoteBody(std::int32_t textIndex)
{
    EntityBody b{};
    Floats(b, 0, {255, 35, 0.5f, 5});
    SetBodyInt32(b, 16, textIndex);
    return b;
}

// Two lines, a circle and the note "A" on page 0.
void FourElementPage(DrawingModel& m)
{
    InitPage(m, 0);
    Append(m, MakeHeader(KindLine, 0, 0, 3, false), Body({{0, 0}, {8, 0}, {16, 100}, {24, 0}}));
    Append(m, MakeHeader(KindLine, 0, 5, 0, false), Body({{0, 0}, {8, 0}, {16, 0}, {24, 50}}));
    Append(m, MakeHeader(KindCircle, 0, 0, 0, false), Body({{0, 50}, {8, 25}, {16, 10}, {24, 0}, {32, 2 * std::numbers::pi}}));
    Append(m, MakeHeader(KindNote, 0, 0, 0, true), TitleNoteBody(AddString(m, "A")));
}

TEST(TitleFrameFile, APageOfTwoLinesACircleAndANoteSavesAs154Bytes)
{
    auto m = NewModel();
    FourElementPage(*m);
    const std::string file = EncodeTitleFrame(*m, 0);
    // 154 bytes: an 11-byte magic, two line records of 36 bytes (a 4-byte header and 32 body
    // bytes) at 11 and 47, a circle of 44 bytes at 83, and the note at 127. The note takes 4 + 20
    // body bytes + length byte + "A" + NUL = 27, and 127 + 27 = 154.
    ASSERT_EQ(file.size(), 154u);
    EXPECT_EQ(file.substr(0, 11), std::string("ZRTITLE V4\0", 11));

    const TitleFrameContents c = DecodeTitleFrame(BytesOf(file));
    ASSERT_EQ(c.status, TitleFrameStatus::Ok);
    ASSERT_EQ(c.records.size(), 4u);
    const std::size_t offsets[] = {11, 47, 83, 127};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(c.records[i].offset, offsets[i]);
        EXPECT_EQ(c.records[i].header, m->EntityHeaders[i]) << i;
        // Only the first bodySize bytes are compared; the stored body may be longer than what the
        // file keeps.
        EXPECT_TRUE(std::equal(c.records[i].body.begin(), c.records[i].body.begin() + static_cast<long>(c.records[i].bodySize),
                               m->EntityBodies[i].bytes.begin()))
            << i;
    }
    // The circle keeps its kind and its angles 0 and 2π.
    EXPECT_EQ(c.records[2].element, TitleFrameRecord::Circle);
    EXPECT_EQ(c.records[2].v[3], 0.0);
    EXPECT_EQ(c.records[2].v[4], 2 * std::numbers::pi);
    // The note: 20 body bytes, L = 2, "A" and its NUL.
    EXPECT_EQ(c.records[3].bodySize, 20u);
    // The length byte counts the text and its NUL, so "A" gives 2.
    EXPECT_EQ(c.records[3].lengthByte, 2);
    EXPECT_EQ(c.records[3].text, "A");
    EXPECT_EQ(file.substr(151), std::string("\x02" "A\0", 3));
    EXPECT_TRUE(c.rest.empty());
}

TEST(TitleFrameFile, OnlyLiveElementsOfThePageAreSavedAndConstructionFiguresAreLeftOut)
{
    auto m = NewModel();
    BuildEverything(*m);
    // Construction figures are left out; a construction point and note are not.
    Append(*m, MakeHeader(KindLine, 0, LineConstruction, 0, false), Body({{16, 1}}));
    Append(*m, MakeHeader(KindCircle, 0, LineConstruction, 0, false), Body({{16, 1}}));
    Append(*m, MakeHeader(KindArc, 0, LineConstruction, 0, false), Body({{16, 1}}));
    const EntitySlot point = Append(*m, MakeHeader(KindPoint, 0, LineConstruction, 0, false), Body({}));
    const EntitySlot note = Append(*m, MakeHeader(KindNote, 0, LineConstruction, 0, false), TitleNoteBody(-1));
    // A note whose index names no text, and one naming an empty text, are saved without one.
    Append(*m, MakeHeader(KindNote, 0, 0, 0, false), TitleNoteBody(m->StringCount + 5));
    // AddString refuses an empty text, so an empty entry at a valid index can only be made by
    // adding a text and then blanking it.
    const std::int32_t empty = AddString(*m, "x");
    ASSERT_TRUE(ReplaceString(*m, empty, ""));
    Append(*m, MakeHeader(KindNote, 0, 0, 0, false), TitleNoteBody(empty));
    // A header word's top byte is kept as it is.
    EntityHeader high = MakeHeader(KindLine, 0, 1, 2, false) | 0xA5000000u;
    const EntitySlot highLine = Append(*m, high, Body({{0, 7}}));

    const TitleFrameContents c = DecodeTitleFrame(BytesOf(EncodeTitleFrame(*m, 0)));
    ASSERT_EQ(c.status, TitleFrameStatus::Ok);
    EXPECT_TRUE(c.rest.empty());
    std::vector<EntitySlot> expected;
    // The expected records, worked out independently: page 0, not deleted, and not a construction
    // line, circle or arc, in slot order.
    for (EntitySlot s = 0; s < m->EntityCount; ++s) {
        const EntityHeader h = m->EntityHeaders[static_cast<std::size_t>(s)];
        const std::uint8_t kind = HeaderKind(h);
        if (HeaderPage(h) != 0 || IsDeleted(*m, s)) continue;
        if ((kind == KindLine || kind == KindCircle || kind == KindArc) && HeaderLineType(h) == LineConstruction) continue;
        expected.push_back(s);
    }
    ASSERT_EQ(c.records.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const EntitySlot s = expected[i];
        const TitleFrameRecord& r = c.records[i];
        EXPECT_EQ(r.header, m->EntityHeaders[static_cast<std::size_t>(s)]) << "slot " << s;
        EXPECT_EQ(r.bodySize, TitleFrameBodyBytes(HeaderKind(r.header))) << "slot " << s;
        const std::uint8_t kind = HeaderKind(r.header);
        if (kind != KindLine && kind != KindCircle && kind != KindArc && kind != KindNote) {
            EXPECT_EQ(r.element, TitleFrameRecord::Other) << "slot " << s << ": the header word alone";
        }
    }
    auto recordOf = [&](EntitySlot s) {
        return c.records[static_cast<std::size_t>(std::find(expected.begin(), expected.end(), s) - expected.begin())];
    };
    EXPECT_EQ(recordOf(point).bodySize, 0u);
    EXPECT_EQ(recordOf(note).textIndex, -1);
    EXPECT_FALSE(recordOf(note).lengthByte);
    EXPECT_EQ(recordOf(highLine).header, high);
    // The two notes whose texts are missing: index -1, no length byte; 24 bytes each.
    const TitleFrameRecord& missing = c.records[c.records.size() - 3];
    const TitleFrameRecord& blank = c.records[c.records.size() - 2];
    for (const TitleFrameRecord* r : {&missing, &blank}) {
        EXPECT_EQ(r->textIndex, -1);
        EXPECT_FALSE(r->lengthByte);
    }
    // A note saved without text is a 4-byte header and 20 body bytes, with no length byte and no
    // text after it.
    EXPECT_EQ(blank.offset - missing.offset, 24u);
    // The 200-byte note keeps the index it has in the drawing.
    const auto big = std::find_if(c.records.begin(), c.records.end(),
                                  [](const TitleFrameRecord& r) { return r.text && r.text->size() == 200; });
    ASSERT_NE(big, c.records.end());
    // A 200-byte text gives a length byte of 201, its size plus the NUL.
    EXPECT_EQ(big->lengthByte, 201);
    EXPECT_EQ(GetString(*m, big->textIndex), std::string(200, 'N'));

    // Page 2 holds a line and a hatch slot pair; the empty page 7 only the magic.
    EXPECT_EQ(DecodeTitleFrame(BytesOf(EncodeTitleFrame(*m, 2))).records.size(), 3u);
    EXPECT_EQ(EncodeTitleFrame(*m, 7).size(), 11u);
}

TEST(TitleFrameFile, NotesOfOneAnd254BytesReadBackAndEveryTruncationReadsAPrefix)
{
    auto m = NewModel();
    FourElementPage(*m);
    // 254 bytes is the longest text the table keeps, so this note has the largest length byte,
    // 255.
    Append(*m, MakeHeader(KindNote, 0, 0, 0, false), TitleNoteBody(AddString(*m, std::string(254, '\x82'))));
    Append(*m, MakeHeader(KindNote, 0, 0, 0, false), TitleNoteBody(AddString(*m, "\x8e\xe5")));
    Append(*m, MakeHeader(KindArc, 0, 2, 0, false), Body({{0, 1}, {8, 2}, {16, 3}, {24, 0.5}, {32, 1.5}}));
    const std::string file = EncodeTitleFrame(*m, 0);
    const TitleFrameContents whole = DecodeTitleFrame(BytesOf(file));
    ASSERT_EQ(whole.records.size(), 7u);
    EXPECT_EQ(whole.records[4].lengthByte, 255);
    EXPECT_EQ(whole.records[4].text, std::string(254, '\x82'));
    EXPECT_EQ(whole.records[5].text, "\x8e\xe5");
    EXPECT_EQ(whole.records[6].v[4], 1.5);

    // Every prefix is decoded, from empty to the whole file. Below 10 bytes the file is Foreign.
    // From 10 bytes on it is Ok, and it lists only the records that fit whole, at the same offsets
    // and with the same texts as the full file.
    for (std::size_t n = 0; n <= file.size(); ++n) {
        const TitleFrameContents cut = DecodeTitleFrame(BytesOf(file.substr(0, n)));
        EXPECT_EQ(cut.header, file.substr(0, std::min<std::size_t>(n, 11))) << n;
        if (n < 10) {
            EXPECT_EQ(cut.status, TitleFrameStatus::Foreign) << n;
            continue;
        }
        ASSERT_EQ(cut.status, TitleFrameStatus::Ok) << n;
        ASSERT_LE(cut.records.size(), whole.records.size()) << n;
        for (std::size_t i = 0; i < cut.records.size(); ++i) {
            EXPECT_EQ(cut.records[i].offset, whole.records[i].offset) << n;
            EXPECT_EQ(cut.records[i].text, whole.records[i].text) << n;
        }
        const std::size_t restAt = cut.records.size() < whole.records.size() ? whole.records[cut.records.size()].offset
                                                                               : file.size();
        // The bytes from the first record that did not fit up to n are returned as rest. For n =
        // 100, the records at 11 and 47 fit and the one at 83 needs 44 bytes, so rest is bytes 83
        // to 99.
        EXPECT_EQ(cut.rest, file.substr(std::min(restAt, n), n - std::min(restAt, n))) << n;
    }
}

TEST(TitleFrameFile, WritingReplacesAFileWholeOrLeavesItAsItWas)
{
    TestHome home;
    auto m = NewModel();
    FourElementPage(*m);
    const fs::path path = home.Root() / "TITLE" / "A3.WK4";
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << "old contents";
    // An existing file is replaced, and the new file reads back as the four records.
    ASSERT_TRUE(WriteTitleFrameFile(*m, 0, path));
    EXPECT_EQ(ReadTitleFrameFile(path).records.size(), 4u);

    // A path whose folders do not exist, and a directory as the target, both fail; the directory
    // is left a directory, so reading it reports Missing.
    EXPECT_FALSE(WriteTitleFrameFile(*m, 0, home.Root() / "NO" / "SUCH" / "F.WK4"));
    fs::create_directory(home.Root() / "DIR.WK4");
    EXPECT_FALSE(WriteTitleFrameFile(*m, 0, home.Root() / "DIR.WK4"));
    EXPECT_EQ(ReadTitleFrameFile(home.Root() / "DIR.WK4").status, TitleFrameStatus::Missing);
}

TEST(TitleFrameFile, APageNamesItsFrameInTheTitleFolderWhateverTheCase)
{
    TestHome home;
    Settings().TitleFolder = (home.Root() / "TITLE").string();
    fs::create_directories(home.Root() / "TITLE");
    std::ofstream(home.Root() / "TITLE" / "a3.wk4") << "x";
    auto m = NewModel();
    InitPage(*m, 0);
    // After InitPage the frame name is -1, so the page names no frame file and the path is empty.
    EXPECT_TRUE(PageTitleFramePath(*m, 0).empty());
    m->Pages[0].frameName = AddString(*m, "A3.WK4");
    // The name is stored as "A3.WK4" and the file on disk is "a3.wk4", and the lookup still
    // returns the file as it is on disk.
    EXPECT_EQ(PageTitleFramePath(*m, 0), home.Root() / "TITLE" / "a3.wk4");
    m->Pages[0].frameName = 999;
    EXPECT_TRUE(PageTitleFramePath(*m, 0).empty());
    // An index naming no text, or a page outside the table, gives an empty path too.
    EXPECT_TRUE(PageTitleFramePath(*m, 256).empty());
}

} // namespace
