// Damaged and hostile drawing files: every truncation, lying lengths and counts, values the
// drawing cannot use. The reader never reads outside the data, keeps what it can, tells the user
// once, and what it loads always saves as a file that reads back to the same bytes.
#include "DrawingFileTest.h"

#include "tests/support/ScriptedServices.h"
#include "tests/support/TestHome.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <limits>

using namespace drawingfile_test;

namespace {

// The drawing that bytes load to saves canonically: write, read, write gives the same bytes.
void ExpectCanonicalAfterLoad(DrawingModel& loaded)
{
    // Encodes, reads into a fresh model with the same element limit, and encodes again. The two
    // encodings must match byte for byte.
    const std::string first = EncodeDrawing(loaded);
    auto again = NewModel(loaded.ElementLimit);
    Read(*again, first);
    ASSERT_EQ(EncodeDrawing(*again), first);
}

void PutU32(std::string& s, std::size_t at, std::uint32_t v)
{
    // Writes v little-endian into four existing bytes at at. The string must already be long
    // enough.
    for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>(v >> (8 * i));
}

void PutDouble(std::string& s, std::size_t at, double v)
{
    // Writes a double in place at byte at, little-endian.
    StoreLittleEndian(reinterpret_cast<std::uint8_t*>(s.data()) + at, v);
}

std::string Preamble()
{
    auto m = NewModel();
    // The fixed leading part of an empty drawing's file. Records appended after it are read as the
    // element part of an otherwise valid file.
    return EncodeDrawing(*m).substr(0, DrawingPreambleBytes);
}

std::string Record(std::uint32_t header, const std::string& body)
{
    // A 4-byte little-endian header followed by the body exactly as given. A short body therefore
    // makes a record cut short.
    std::string r(4, '\0');
    PutU32(r, 0, header);
    return r + body;
}

std::string NoteBody(std::int32_t field)
{
    // A 20-byte note body with the text field at byte 16. The reader sets that field from the text
    // that follows, whatever value is written here: 12345 reads back as -1 when an empty text
    // follows.
    std::string b(20, '\0');
    PutU32(b, 16, static_cast<std::uint32_t>(field));
    return b;
}

// The length byte counts the text plus its NUL. For example, "first" is written as 6, the five
// characters, then NUL.
std::string Text(const std::string& t) { return std::string(1, static_cast<char>(t.size() + 1)) + t + '\0'; }

std::string PageBody(std::uint8_t paper, double scale, double dimScale, std::int32_t frame = -1, std::int32_t name = -1)
{
    // Page body of 44 bytes: paper at 0, scale at 20, dimension scale at 28, and string indices of
    // the frame and page names at 36 and 40, where -1 means none.
    std::string b(44, '\0');
    b[0] = static_cast<char>(paper);
    PutDouble(b, 20, scale);
    PutDouble(b, 28, dimScale);
    PutU32(b, 36, static_cast<std::uint32_t>(frame));
    PutU32(b, 40, static_cast<std::uint32_t>(name));
    return b;
}

const std::uint32_t kNote = KindNote;

} // namespace

// Every prefix of a drawing file, in four shares of its lengths (a test each: under the sanitizers
// a copy of every length is read).
constexpr int kTruncationShares = 4;

class DrawingFileTruncations : public testing::TestWithParam<int> {};

TEST_P(DrawingFileTruncations, EveryTruncationLoadsWhatItHolds)
{
    ScopedServices s;
    TestHome home;
    // Each prefix is also written to this file so that CountDrawingFile can count it from disk.
    const std::string counted = (home.Root() / "cut.DG4").string();
    auto full = NewModel();
    BuildEverything(*full);
    const std::string dg4 = EncodeDrawing(*full);
    const std::string dg1 = Dg1File(SampleOldRecords());
    const auto load = [](const std::string& file, std::size_t n, DrawingModel& m) {
        // A copy of exactly n bytes, so that the sanitizer sees any read past the end.
        const std::vector<std::uint8_t> cut(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(n));
        DrawingReadResult r;
        ReadDrawingFromMemory(m, cut, "cut", false, &r);
        return r;
    };
    const std::size_t share = static_cast<std::size_t>(GetParam());
    for (const std::string* file : {&dg4, &dg1}) {
        // The lengths 0 to size, size + 1 values in all, are split into four runs. With size 99,
        // share 0 tests 0 to 24 and share 3 tests 75 to 99.
        const std::size_t lo = (file->size() + 1) * share / kTruncationShares;
        const std::size_t hi = (file->size() + 1) * (share + 1) / kTruncationShares;
        std::int32_t lastCount = 0;
        // Loads the prefix just below this share so the never-fewer check holds across share
        // boundaries.
        if (lo > 0) {
            auto before = NewModel();
            load(*file, lo - 1, *before);
            lastCount = before->EntityCount;
        }
        for (std::size_t n = lo; n < hi; ++n) {
            SCOPED_TRACE(n);
            auto m = NewModel();
            const DrawingReadResult r = load(*file, n, *m);
            // Prefixes shorter than 9 bytes fail to load; all longer ones load.
            ASSERT_EQ(r.ok, n >= 9);
            ASSERT_GE(m->EntityCount, lastCount) << "a longer prefix never loads fewer elements";
            // The count without loading (which sizes the drawing of the dump tool) takes in every
            // element the reader keeps, the one cut short included.
            std::ofstream(counted, std::ios::binary | std::ios::trunc).write(file->data(), static_cast<std::streamsize>(n));
            ASSERT_GE(CountDrawingFile(counted).elements, m->EntityCount);
            lastCount = m->EntityCount;
            ExpectCanonicalAfterLoad(*m);
        }
        // Only the share that reaches the full length checks the final count: the DG4 file loads
        // one fewer element than was built, and the DG1 file loads 9.
        if (hi == file->size() + 1) {
            EXPECT_EQ(lastCount, file == &dg4 ? full->EntityCount - 1 : 9);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Shares, DrawingFileTruncations, testing::Range(0, kTruncationShares));

TEST(DrawingFileHostile, ATruncatedFileLoadsWhatItHolds)
{
    ScopedServices s;
    auto full = NewModel();
    BuildEverything(*full);
    const std::string dg4 = EncodeDrawing(*full);
    // The fixture: the sample drawing cut inside the element before its last.
    const std::string fixture = std::string(ZR_FIXTURES) + "/drawing/truncated.DG4";
    auto cut = NewModel();
    DrawingReadResult read;
    // The load succeeds but is flagged damaged. The count without loading agrees exactly here, at
    // 26.
    ASSERT_EQ(ReadDrawing(*cut, fixture, false, &read), 1);
    EXPECT_TRUE(read.damaged);
    EXPECT_EQ(cut->EntityCount, 26);
    EXPECT_EQ(CountDrawingFile(fixture).elements, 26);
    // The whole file, or one that stops inside a record header, loads without a word.
    for (std::size_t extra : {0, 1, 3}) {
        s.services.messages.clear();
        auto m = NewModel();
        // The constructor takes the first extra characters, so 1 or 3 stray bytes, less than a
        // 4-byte header, follow the full file.
        EXPECT_FALSE(Read(*m, dg4 + std::string("\x01\x00\x00", extra)).damaged);
        EXPECT_TRUE(s.services.messages.empty());
    }
}

TEST(DrawingFileHostile, LyingFieldsAreCutOrClampedAndReported)
{
    ScopedServices s;
    EntityBody point{};
    SetBodyDouble(point, 0, 7);
    // Point record with x = 7 and a 16-byte body. Placed after a broken record, it shows the
    // reader stayed aligned.
    const std::string pointRecord = Record(KindPoint, std::string(reinterpret_cast<const char*>(point.bytes.data()), 16));

    struct Case {
        const char* name;
        std::string records;
        std::function<void(const DrawingModel&)> check;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const double qnan = std::numeric_limits<double>::quiet_NaN();
    const auto hatch = [](unsigned count, unsigned chain) {
        EntityHeader h = KindHatch;
        SetHeaderCount(h, count);
        SetHeaderChain(h, chain);
        return h;
    };
    // Every case is a preamble plus hostile records. Each must be flagged damaged with exactly one
    // message and must still save canonically.
    const Case cases[] = {
        {"text length 0: no text, the next record still in step",
         Record(kNote, NoteBody(0)) + std::string(1, '\0') + pointRecord,
         [](const DrawingModel& m) {
             ASSERT_EQ(m.EntityCount, 2);
             EXPECT_EQ(BodyInt32(m.EntityBodies[0], 16), -1);
             EXPECT_EQ(BodyDouble(m.EntityBodies[1], 0), 7.0);
         }},
        {"text without its NUL: the length still keeps the records in step",
         Record(kNote, NoteBody(0)) + std::string("\x04" "abcd", 5) + pointRecord,
         [](const DrawingModel& m) {
             ASSERT_EQ(m.EntityCount, 2);
             // A length of 4 covers three text bytes plus the NUL's place, so "abc" is kept and
             // "d" is dropped where the NUL belongs.
             EXPECT_EQ(GetString(m, BodyInt32(m.EntityBodies[0], 16)), "abc");
             EXPECT_EQ(BodyDouble(m.EntityBodies[1], 0), 7.0);
         }},
        {"NUL inside a text ends it",
         Record(kNote, NoteBody(0)) + std::string("\x05" "ab\0d\0", 6) + pointRecord,
         [](const DrawingModel& m) {
             ASSERT_EQ(m.EntityCount, 2);
             EXPECT_EQ(GetString(m, BodyInt32(m.EntityBodies[0], 16)), "ab");
         }},
        {"text longer than the rest of the file keeps what is there",
         Record(kNote, NoteBody(0)) + std::string("\xff" "abc", 4),
         [](const DrawingModel& m) {
             ASSERT_EQ(m.EntityCount, 1);
             // A length of 0xff with only three bytes left in the file keeps those three.
             EXPECT_EQ(GetString(m, BodyInt32(m.EntityBodies[0], 16)), "abc");
         }},
        {"file ends before the length byte",
         Record(kNote, NoteBody(5)),
         [](const DrawingModel& m) {
             ASSERT_EQ(m.EntityCount, 1);
             EXPECT_EQ(BodyInt32(m.EntityBodies[0], 16), -1);
         }},
        {"body cut short: the bytes read, the rest zero",
         Record(KindLine, std::string("\x01\x02\x03", 3)),
         [](const DrawingModel& m) {
             ASSERT_EQ(m.EntityCount, 1);
             // Only three body bytes exist: bytes 0 to 2 are read and the rest are zero.
             EXPECT_EQ(m.EntityBodies[0].bytes[2], 3);
             EXPECT_EQ(m.EntityBodies[0].bytes[3], 0);
         }},
        {"curve count above 8 and hatch count above 4 are clamped; the last chain flag is cleared",
         Record(KindCurve | 15u << 24 | 1u << 28, std::string(64, '\0')) + Record(hatch(9, 1), std::string(64, '\0')),
         [](const DrawingModel& m) {
             // The curve count of 15 is clamped to 8, and the hatch count of 9 to 4. The hatch is
             // the last record, so its chain flag is cleared.
             ASSERT_EQ(m.EntityCount, 2);
             EXPECT_EQ(HeaderCount(m.EntityHeaders[0]), 8);
             EXPECT_EQ(HeaderChain(m.EntityHeaders[0]), 1) << "a chain into the next slot stays";
             EXPECT_EQ(HeaderCount(m.EntityHeaders[1]), 4);
             EXPECT_EQ(HeaderChain(m.EntityHeaders[1]), 0);
         }},
        {"paper kind and scales the page cannot use",
         Record(0x1FF, PageBody(9, 0.0, -2.0)) + Record(0x2FF, PageBody(4, qnan, inf)) + Record(0x3FF, PageBody(2, -inf, 1e-300)),
         [](const DrawingModel& m) {
             // Headers 0x1FF to 0x7FF address pages 1 to 7 in their second byte. Paper 9 reads as
             // 4. Scales that are zero, negative or not finite read as 1.0.
             EXPECT_EQ(m.Pages[1].paper, 4);
             EXPECT_EQ(m.Pages[1].scale, 1.0);
             EXPECT_EQ(m.Pages[1].dimScale, 1.0);
             EXPECT_EQ(m.Pages[2].scale, 1.0);
             EXPECT_EQ(m.Pages[2].dimScale, 1.0);
             EXPECT_EQ(m.Pages[3].paper, 2);
             EXPECT_EQ(m.Pages[3].scale, 1.0);
             EXPECT_EQ(m.Pages[3].dimScale, 1e-300) << "tiny but positive stays";
         }},
        {"page record cut inside its body: names stay none",
         Record(0x5FF, PageBody(1, 2.0, 2.0, 0, 0).substr(0, 30)),
         [](const DrawingModel& m) {
             // Cut at 30 bytes, the paper and scale fields are there but the name fields at 36 and
             // 40 are not. The page still counts as used.
             EXPECT_EQ(m.PageUsed[5], 1);
             EXPECT_EQ(m.Pages[5].paper, 1);
             EXPECT_EQ(m.Pages[5].frameName, -1);
             EXPECT_EQ(m.Pages[5].pageName, -1);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        s.services.messages.clear();
        auto m = NewModel();
        const DrawingReadResult r = Read(*m, Preamble() + c.records);
        EXPECT_TRUE(r.damaged);
        ASSERT_EQ(s.services.messages.size(), 1u);
        EXPECT_EQ(s.services.messages[0].text, kDamagedFileMessage);
        c.check(*m);
        ExpectCanonicalAfterLoad(*m);
    }
}

TEST(DrawingFileHostile, OddButValidRecordsLoadSilently)
{
    ScopedServices s;
    const std::string records =
        Record(200u | 7u << 8, "") +                                   // a kind without a layout: header only
        Record(0x7FF, PageBody(1, 1, 1, 55, -1)) + Text("first") +     // two records for page 7: the later wins
        Record(0x7FF, PageBody(2, 1, 1, -1, 3)) + Text("second") +
        Record(kNote, NoteBody(12345)) + Text("") +                   // an empty text is no text
        Record(KindPoint | 0x8Fu << 24, std::string(16, '\0'));        // count and reserved bits where no one reads them
    auto m = NewModel();
    const DrawingReadResult r = Read(*m, Preamble() + records);
    EXPECT_FALSE(r.damaged);
    EXPECT_TRUE(s.services.messages.empty());
    ASSERT_EQ(m->EntityCount, 3);
    // The layout-less kind keeps its header, page bits included, with an all-zero body.
    EXPECT_EQ(m->EntityHeaders[0], 200u | 7u << 8);
    EXPECT_EQ(m->EntityBodies[0], EntityBody{});
    EXPECT_EQ(m->Pages[7].paper, 2);
    EXPECT_EQ(m->Pages[7].frameName, -1);
    // The later page record replaces the earlier one whole: frame 55 is not carried over.
    EXPECT_EQ(GetString(*m, m->Pages[7].pageName), "second");
    EXPECT_EQ(BodyInt32(m->EntityBodies[1], 16), -1);
    // The header is kept bit for bit, 0x8F in its top byte included.
    EXPECT_EQ(m->EntityHeaders[2], KindPoint | 0x8Fu << 24);
    ExpectCanonicalAfterLoad(*m);
}

TEST(DrawingFileHostile, FullStringTableLeavesFieldsEmpty)
{
    ScopedServices s;
    std::string records;
    // Ten notes, each followed by its own text, t0 to t9.
    for (int i = 0; i < 10; ++i) records += Record(kNote, NoteBody(i)) + Text("t" + std::to_string(i));
    auto m = std::make_unique<DrawingModel>(100, 5); // at most 4 texts
    Read(*m, Preamble() + records);
    ASSERT_EQ(m->EntityCount, 10);
    EXPECT_EQ(m->StringCount, 4);
    EXPECT_EQ(GetString(*m, BodyInt32(m->EntityBodies[3], 16)), "t3");
    // Texts from the fifth on find the table full. Their notes keep -1, with beeps, but all ten
    // elements still load.
    EXPECT_EQ(BodyInt32(m->EntityBodies[4], 16), -1);
    EXPECT_GT(s.services.beeps, 0);
}

TEST(DrawingFileHostile, ViewOriginsAreClampedToPixels)
{
    ScopedServices s;
    struct Case {
        ViewSlot slot;
        std::int32_t x, y;
        double scale;
    };
    const double inf = std::numeric_limits<double>::infinity();
    // Origins are cut toward zero (12.7 gives 12, -0.9 gives 0) and clamped to the int32 range.
    // NaN gives 0. A scale that is zero, negative or infinite reads as 1.0, while 1e-9 is kept.
    const Case cases[] = {
        {{1e300, -1e300, 0.0}, INT32_MAX, INT32_MIN, 1.0},
        {{std::nan(""), -inf, -3.0}, 0, INT32_MIN, 1.0},
        {{-0.9, 2147483647.9, inf}, 0, INT32_MAX, 1.0},
        {{12.7, -12.7, 1e-9}, 12, -12, 1e-9},
    };
    for (const Case& c : cases) {
        auto m = NewModel();
        m->Views[0] = c.slot;
        const std::string bytes = EncodeDrawing(*m);
        auto back = NewModel();
        EXPECT_EQ(Read(*back, bytes).view, (StoredView{c.x, c.y, c.scale}));
        EXPECT_EQ(EncodeDrawing(*back), bytes) << "the stored view memory is kept as it is";
    }
}

TEST(DrawingFileHostile, Dg1TextsWithoutNulEndAtTheBody)
{
    ScopedServices s;
    // Class-2 record with 48 'A' bytes from 16 to the end of the body and no NUL. The text must
    // stop at the body's end.
    OldRecord note(0, 2, 0);
    std::memset(note.body + 16, 'A', 48);
    OldRecord dim(0, 1, 0, 0, 0x40); // value text and suffix, the suffix running to the end
    dim.Text(32, "1");
    std::memset(dim.body + 48, 'S', 16);
    // Page record: paper 77 reads as 4, and scales 0 and -1 read as 1.0.
    OldRecord page(0, 3, 0);
    page.Byte(0, 77).Double(17, 0.0).Double(25, -1.0);
    auto m = NewModel();
    const DrawingReadResult r = Read(*m, Dg1File({note, dim, page}), "X.DG1");
    EXPECT_TRUE(r.damaged);
    // The page record sets page 0 and adds no element.
    ASSERT_EQ(m->EntityCount, 2);
    EXPECT_EQ(GetString(*m, BodyInt32(m->EntityBodies[0], 16)), std::string(48, 'A'));
    // The value "1" and the 16-byte suffix come back as one text.
    EXPECT_EQ(GetString(*m, BodyInt32(m->EntityBodies[1], 40)), "1" + std::string(16, 'S'));
    EXPECT_EQ(m->Pages[0].paper, 4);
    EXPECT_EQ(m->Pages[0].scale, 1.0);
    EXPECT_EQ(m->Pages[0].dimScale, 1.0);
    ExpectCanonicalAfterLoad(*m);
}
