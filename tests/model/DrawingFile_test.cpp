// The *.DG4 writer and reader: round trips, the file layout, what a read reports, the capacity
// stop, refusals and saves that fail without harming the last good copy.
#include "DrawingFileTest.h"

#include "tests/support/ScriptedServices.h"
#include "tests/support/TestHome.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/resource.h>

using namespace drawingfile_test;
namespace fs = std::filesystem;

namespace {

// Reads a whole file as raw bytes. A file that cannot be opened yields an empty string.
std::string Slurp(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Writes bytes to a file in binary, replacing any earlier content.
void Spit(const fs::path& p, const std::string& bytes)
{
    std::ofstream out(p, std::ios::binary);
    out << bytes;
}

// Decodes the little-endian 32-bit word at byte at of s. The caller must keep at + 4 within s.
std::uint32_t U32At(const std::string& s, std::size_t at)
{
    return LoadLittleEndian<std::uint32_t>(reinterpret_cast<const std::uint8_t*>(s.data()) + at);
}

} // namespace

TEST(DrawingFile, WriteReadWriteGivesTheSameBytesAndTheSameDrawing)
{
    ScopedServices s;
    auto built = NewModel();
    BuildEverything(*built);
    // The first encoding is the reference. Reading it and encoding again must reproduce it byte
    // for byte.
    const std::string first = EncodeDrawing(*built);

    auto read1 = NewModel();
    ASSERT_TRUE(Read(*read1, first).ok);
    const std::string second = EncodeDrawing(*read1);
    EXPECT_EQ(second, first);

    auto read2 = NewModel();
    const DrawingReadResult r2 = Read(*read2, second);
    // Both models, each read from a file, must dump identically.
    EXPECT_EQ(DumpDrawingJson(*read2, r2.format), DumpDrawingJson(*read1, r2.format));
    EXPECT_FALSE(r2.damaged);
    EXPECT_TRUE(s.services.messages.empty());

    // The deleted note is gone and the slots after it moved up; everything else came back.
    EXPECT_EQ(read1->EntityCount, built->EntityCount - 1);
    // in walks the built slots and out advances only for kept ones, so each slot after the deleted
    // note is compared one place earlier.
    for (EntitySlot in = 0, out = 0; in < built->EntityCount; ++in) {
        if (IsDeleted(*built, in)) continue;
        const EntityHeader h = built->EntityHeaders[in];
        EXPECT_EQ(read1->EntityHeaders[out], h) << "slot " << in;
        EXPECT_EQ(read1->EntityStates[out], StateShown);
        const std::uint8_t kind = HeaderKind(h);
        const int size = StoredBodySize(kind);
        for (int b = 0; b < size; ++b) {
            // b & ~3 rounds down to the start of a 4-byte word, so all four bytes of a text field
            // are skipped (byte 42 maps to field 40). Their indices are renumbered in file order,
            // so the texts are compared by content below.
            if (std::find(StringFieldOffsets(kind).begin(), StringFieldOffsets(kind).end(), b & ~3) !=
                StringFieldOffsets(kind).end())
                continue;
            ASSERT_EQ(read1->EntityBodies[out].bytes[b], built->EntityBodies[in].bytes[b]) << "slot " << in;
        }
        for (int off : StringFieldOffsets(kind))
            EXPECT_EQ(GetString(*read1, BodyInt32(read1->EntityBodies[out], off)),
                      GetString(*built, BodyInt32(built->EntityBodies[in], off)));
        ++out;
    }
    for (int p : {0, 2, 255}) {
        const PageRecord& a = built->Pages[p];
        const PageRecord& b = read1->Pages[p];
        EXPECT_EQ(b.paper, a.paper);
        EXPECT_EQ(b.portrait, a.portrait);
        EXPECT_EQ(b.originX, a.originX);
        EXPECT_EQ(b.scale, a.scale);
        EXPECT_EQ(b.dimScale, a.dimScale);
        EXPECT_EQ(GetString(*read1, b.frameName), GetString(*built, a.frameName));
        EXPECT_EQ(GetString(*read1, b.pageName), GetString(*built, a.pageName));
        EXPECT_EQ(read1->PageUsed[p], 1);
        EXPECT_EQ(read1->PageShown[p], p == 0 ? 1 : 0) << "only page 0 is shown after reading";
    }
    EXPECT_EQ(read1->Document, built->Document);
    EXPECT_EQ(read1->Views, built->Views);
    // A 254-byte frame name survives. Its length plus one, 255, is the most the single length byte
    // can hold.
    EXPECT_EQ(GetString(*read1, read1->Pages[255].frameName).size(), 254u);
}

TEST(DrawingFile, OneLineDrawingHasTheStatedSizeAndLayout)
{
    ScopedServices s;
    TestHome home;
    auto m = NewModel();
    InitPage(*m, 0);
    ASSERT_EQ(Append(*m, MakeHeader(KindLine, 0, 1, 4, false), Body({{0, 1}, {8, 2}, {16, 3}, {24, 4}})), 0);
    const fs::path path = home.Root() / "LINE.DG4";
    ASSERT_TRUE(WriteDrawing(*m, path.string()));
    const std::string bytes = Slurp(path);
    // 10 magic bytes and blocks of 120 and 1024 bytes come first. Page 0's 48-byte record follows
    // at 1154, then the line's 4-byte header and 32-byte body.
    ASSERT_EQ(bytes.size(), 10u + 120 + 1024 + 48 + 36);
    EXPECT_EQ(bytes.substr(0, 10), std::string("ZRDRAW V4\0", 10));
    EXPECT_EQ(U32At(bytes, 1154), 0xFFu);                       // page 0 record
    EXPECT_EQ(U32At(bytes, 1202), m->EntityHeaders[0]);         // the line's header unchanged
    // The body starts at 1206, after the header at 1202, so its fourth double at 24 lands at 1230.
    EXPECT_EQ(LoadLittleEndian<double>(reinterpret_cast<const std::uint8_t*>(bytes.data()) + 1230), 4.0);
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::owner_read, fs::perms::owner_read);

    auto back = NewModel();
    // A successful read returns 1, and encoding the result reproduces the file exactly.
    ASSERT_EQ(ReadDrawing(*back, path.string(), false), 1);
    EXPECT_EQ(EncodeDrawing(*back), bytes);
    EXPECT_TRUE(s.services.messages.empty());
}

TEST(DrawingFile, TextsCarryTheirLengthPlusOneAndFileOrderNumbers)
{
    ScopedServices s;
    auto m = NewModel();
    InitPage(*m, 0);
    AddString(*m, "orphan"); // index 0, referred to by nothing: not written
    EntityBody b{};
    SetBodyInt32(b, 16, AddString(*m, std::string(200, 'T')));
    Append(*m, MakeHeader(KindNote, 0, 0, 0, false), b);
    // The same body is reused with index 77, which lies beyond the two texts in the table.
    SetBodyInt32(b, 16, 77); // names no text: written as -1 without a text
    Append(*m, MakeHeader(KindNote, 0, 0, 0, false), b);

    const std::string bytes = EncodeDrawing(*m);
    // The first entity starts right after the 48-byte page record.
    const std::size_t note = 1154 + 48;
    // Header 4 plus body offset 16. The orphan is not written, so file numbering starts at 0 with
    // the first text actually referred to.
    EXPECT_EQ(U32At(bytes, note + 4 + 16), 0u) << "the first text of the file is number 0";
    // The length byte counts the closing NUL: 200 characters are stored as 201. The text follows
    // the note's 4-byte header and 20-byte body.
    EXPECT_EQ(static_cast<std::uint8_t>(bytes[note + 24]), 201);
    EXPECT_EQ(bytes.substr(note + 25, 200), std::string(200, 'T'));
    EXPECT_EQ(bytes[note + 225], '\0');
    // The second note starts at note + 226. Its unknown index is written as all ones, that is -1,
    // and no text follows it.
    EXPECT_EQ(U32At(bytes, note + 226 + 4 + 16), 0xFFFFFFFFu);
    EXPECT_EQ(bytes.size(), note + 226 + 24);

    auto back = NewModel();
    Read(*back, bytes);
    EXPECT_EQ(GetString(*back, BodyInt32(back->EntityBodies[0], 16)), std::string(200, 'T'));
    EXPECT_EQ(BodyInt32(back->EntityBodies[1], 16), -1);
}

TEST(DrawingFile, ReaderResetsTheDrawingAndReportsCaptionAndView)
{
    ScopedServices s;
    auto src = NewModel();
    InitPage(*src, 0);
    // The view has fractional coordinates. The reported view below truncates them toward zero,
    // from -120.9 to -120 and from 45.9 to 45, while the scale 0.25 is kept.
    src->Views[0] = {-120.9, 45.9, 0.25};
    Append(*src, MakeHeader(KindPoint, 9, 0, 0, false), Body({{0, 1}}));
    const std::string bytes = EncodeDrawing(*src);

    // The window held another drawing: it is replaced, not merged.
    auto m = NewModel();
    // The window holds a full drawing with page 2 current before the read.
    BuildEverything(*m);
    m->CurrentPage = 2;
    DrawingReadResult r;
    ReadDrawingFromMemory(*m, Bytes(bytes), "/d/PART.DG4", true, &r);
    EXPECT_EQ(m->EntityCount, 1);
    EXPECT_EQ(m->StringCount, 0);
    EXPECT_EQ(m->CurrentPage, 0);
    // Only page 0 and the point's page 9 are marked used.
    for (int p = 0; p < PageCount; ++p) EXPECT_EQ(m->PageUsed[p], p == 0 || p == 9 ? 1 : 0) << p;
    EXPECT_EQ(m->Pages[2].paper, 3) << "pages without a record start as fresh A3 pages";
    EXPECT_EQ(m->Pages[2].pageName, -1);

    EXPECT_EQ(r.caption, "/d/PART.DG4");
    EXPECT_EQ(r.view, (StoredView{-120, 45, 0.25}));
    // The busy cursor is turned on once and off once around the read.
    EXPECT_EQ(s.services.busyCalls, (std::vector<bool>{true, false})) << "the busy cursor while reading";

    ReadDrawingFromMemory(*m, Bytes(bytes), "/d/PART.DG4", false, &r);
    EXPECT_EQ(r.caption, "") << "no caption unless asked";
}

TEST(DrawingFile, CapacityStopsTheReadAndMarksItPartial)
{
    auto src = NewModel(10);
    InitPage(*src, 0);
    for (int i = 0; i < 5; ++i) Append(*src, MakeHeader(KindPoint, static_cast<std::uint8_t>(i), 0, 0, false), Body({{0, double(i)}}));
    const std::string bytes = EncodeDrawing(*src);

    {
        ScopedServices s;
        // A capacity equal to the entity count loads everything without a stop or a message.
        auto exact = NewModel(5);
        const DrawingReadResult r = Read(*exact, bytes);
        EXPECT_EQ(exact->EntityCount, 5);
        EXPECT_FALSE(r.stoppedAtCapacity);
        EXPECT_TRUE(s.services.messages.empty());
    }
    {
        ScopedServices s;
        // With room for 4 of 5 entities, the read still succeeds, keeps 4 and raises exactly one
        // message.
        auto small = NewModel(4);
        const DrawingReadResult r = Read(*small, bytes);
        EXPECT_TRUE(r.ok);
        EXPECT_TRUE(r.stoppedAtCapacity);
        EXPECT_EQ(small->EntityCount, 4);
        EXPECT_EQ(small->PageUsed[4], 1) << "the record that stopped the read still names its page";
        ASSERT_EQ(s.services.messages.size(), 1u);
        EXPECT_EQ(s.services.messages[0].text, kTooManyElementsMessage);

        // The save that follows asks first.
        s.services.answers.push_back(MsgResult::No);
        EXPECT_FALSE(ConfirmOverwriteOfPartialRead("/d/PART.DG4"));
        EXPECT_EQ(s.services.messages.back().text.rfind("/d/PART.DG4", 0), 0u);
        EXPECT_EQ(s.services.messages.back().buttons, MsgButtons::YesNo);
    }
}

TEST(DrawingFile, RefusesFilesItCannotOpenOrDoesNotKnow)
{
    ScopedServices s;
    TestHome home;
    auto m = NewModel();
    BuildEverything(*m);

    // A missing file and a folder both fail to open and produce the path followed by a fixed
    // suffix.
    for (const fs::path& p : {home.Root() / "NONE.DG4", home.Root()}) {
        EXPECT_EQ(ReadDrawing(*m, p.string(), true), 0);
        EXPECT_EQ(s.services.messages.back().text, p.string() + " が開けません");
        EXPECT_GT(m->EntityCount, 0) << "a file that cannot be opened leaves the window alone";
    }

    struct Case {
        const char* name;
        std::string bytes;
        int expected;
    };
    // An empty file, a short magic, version 3 and lower-case magic are refused with the format
    // message. A bare V4 magic without its NUL, and a DG1 magic with nothing after it, both open
    // as empty drawings.
    const Case cases[] = {
        {"empty", "", 0},
        {"short magic", "ZRDRAW V", 0},
        {"other version", std::string("ZRDRAW V3\0", 10) + std::string(1144, '\0'), 0},
        {"lower case", std::string("zrdraw v4\0", 10), 0},
        {"magic only, no NUL", "ZRDRAW V4", 1},
        {"DG1 magic only", std::string("ZRDRAW V1\0", 10), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        s.services.messages.clear();
        const fs::path p = home.Root() / "X.DG4";
        Spit(p, c.bytes);
        EXPECT_EQ(ReadDrawing(*m, p.string(), false), c.expected);
        if (c.expected == 0) {
            ASSERT_EQ(s.services.messages.size(), 1u);
            EXPECT_EQ(s.services.messages[0].text, "ファイル形式が違います");
        }
        // Unlike an unopenable path, an opened file clears the drawing even when its format is
        // then refused.
        EXPECT_EQ(m->EntityCount, 0);
        EXPECT_EQ(m->PageUsed[0], 1) << "the window holds an empty drawing";
    }
}

TEST(DrawingFile, FailedSaveKeepsTheLastGoodCopy)
{
    ScopedServices s;
    TestHome home;
    auto small = NewModel();
    InitPage(*small, 0);
    Append(*small, MakeHeader(KindPoint, 0, 0, 0, false), Body({{0, 1}}));
    auto big = NewModel(100000);
    BuildEverything(*big);
    // 3000 extra lines at 36 bytes each add 108000 bytes, well past the 64 KiB limit set below.
    for (int i = 0; i < 3000; ++i) Append(*big, MakeHeader(KindLine, 0, 0, 0, false), Body({{0, double(i)}}));

    const fs::path path = home.Root() / "PART.DG4";
    ASSERT_TRUE(WriteDrawing(*small, path.string()));
    const std::string good = Slurp(path);

    // A full disk: the file size limit stops the write half-way.
    struct rlimit old {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // SIGXFSZ is ignored so that exceeding the size limit makes the write fail with an error
    // instead of ending the process.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limited = old;
    limited.rlim_cur = 64 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    const bool saved = WriteDrawing(*big, path.string());
    // The limit and handler are restored before any expectation runs, so a failing check cannot
    // leave them in place.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(saved);
    // The earlier file is left byte for byte as it was, and the folder holds only that file.
    EXPECT_EQ(Slurp(path), good);
    ASSERT_FALSE(s.services.messages.empty());
    EXPECT_EQ(s.services.messages.back().text, "保存に失敗しました！");
    EXPECT_EQ(std::distance(fs::directory_iterator(home.Root()), fs::directory_iterator{}), 1)
        << "no temporary file is left behind";

    // A folder that does not exist, and a target that is a folder.
    EXPECT_FALSE(WriteDrawing(*small, (home.Root() / "NO" / "X.DG4").string()));
    fs::create_directory(home.Root() / "DIR.DG4");
    // A folder used as the target makes the save fail and is left a folder.
    EXPECT_FALSE(WriteDrawing(*small, (home.Root() / "DIR.DG4").string()));
    EXPECT_TRUE(fs::is_directory(home.Root() / "DIR.DG4"));

    // A good save replaces the file, through a symbolic link to the file it points to.
    fs::create_symlink(path, home.Root() / "LINK.DG4");
    ASSERT_TRUE(WriteDrawing(*big, (home.Root() / "LINK.DG4").string()));
    // Saving through the link leaves the link in place and gives the file it points to the new
    // bytes.
    EXPECT_TRUE(fs::is_symlink(home.Root() / "LINK.DG4"));
    EXPECT_EQ(Slurp(path), EncodeDrawing(*big));
}

TEST(DrawingFile, ADrawingWithAVeryLongNameSavesAndOpensAgain)
{
    ScopedServices s;
    TestHome home;
    std::string name;
    for (int i = 0; i < 80; ++i) name += "あ";
    // 80 characters of three bytes each in UTF-8 give 240 bytes, plus 4 for .DG4.
    const fs::path path = home.Root() / (name + ".DG4"); // a 244-byte name
    auto m = NewModel();
    BuildEverything(*m);
    ASSERT_TRUE(WriteDrawing(*m, path.string()));
    EXPECT_TRUE(s.services.messages.empty());
    auto back = NewModel();
    ASSERT_EQ(ReadDrawing(*back, path.string(), false), 1);
    EXPECT_EQ(EncodeDrawing(*back), EncodeDrawing(*m));
}

TEST(DrawingFile, Dg1CaptionReplacesTheExtensionOfTheLastComponent)
{
    // Only the last component's extension is replaced, whatever its case or value. A name without
    // one gets .DG4 appended, and a lone leading dot, as in .dg1, does not count as an extension.
    const std::pair<std::string, std::string> cases[] = {
        {"/home/u/DRAW/PART.DG1", "/home/u/DRAW/PART.DG4"},
        {"/home/u/draw/part.dg1", "/home/u/draw/part.DG4"},
        {"/x/A.DG1.DG1", "/x/A.DG1.DG4"},
        {"/x.DG1/part", "/x.DG1/part.DG4"},
        {"/x/old.dat", "/x/old.DG4"},
        {"/x/.dg1", "/x/.dg1.DG4"},
        {"PART.Dg1", "PART.DG4"},
    };
    for (const auto& [path, caption] : cases) EXPECT_EQ(Dg4CaptionForDg1Path(path), caption) << path;
}
