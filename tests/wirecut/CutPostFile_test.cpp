// Reading and writing post files: what is refused, and that a refused file changes nothing.
#include "wirecut/CutPostFile.h"

#include "tests/support/TestHome.h"
#include "WireCutTestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// Each file is read into a record filled with OtherPost. A refused read must leave that record
// byte for byte, and a loaded one must hold the file's first kCutPostSize bytes, so LONG.CUT loads
// and its extra bytes are ignored.
TEST(CutPostFile, LoadsAndRefuses)
{
    TestHome home;
    const CutPostRecord sample = SamplePost();
    const auto good = EncodeCutPost(sample);
    std::string bytes(good.begin(), good.end());
    std::string wrongMagic = bytes;
    wrongMagic[12] = '3'; // "ZRCUT POST V3.0"
    const fs::path dir = home.Root();
    WriteBytes(dir / "GOOD.CUT", bytes);
    WriteBytes(dir / "LONG.CUT", bytes + "xyz");
    WriteBytes(dir / "SHORT.CUT", bytes.substr(0, kCutPostSize - 1));
    WriteBytes(dir / "OLD.CUT", wrongMagic);
    WriteBytes(dir / "EMPTY.CUT", "");
    fs::create_directory(dir / "FOLDER.CUT");
    // A named pipe, like a folder, is refused as CannotOpen.
    ASSERT_EQ(::mkfifo((dir / "PIPE.CUT").c_str(), 0600), 0);

    struct {
        const char* name;
        bool checkMagic;
        CutPostLoad expected;
    } const cases[] = {
        {"GOOD.CUT", true, CutPostLoad::Loaded},       {"LONG.CUT", true, CutPostLoad::Loaded},
        {"OLD.CUT", false, CutPostLoad::Loaded},       {"OLD.CUT", true, CutPostLoad::WrongMagic},
        {"SHORT.CUT", false, CutPostLoad::TooShort},   {"EMPTY.CUT", true, CutPostLoad::TooShort},
        {"MISSING.CUT", false, CutPostLoad::CannotOpen}, {"FOLDER.CUT", false, CutPostLoad::CannotOpen},
        {"PIPE.CUT", false, CutPostLoad::CannotOpen},
    };
    // EMPTY.CUT with the magic checked is TooShort, not WrongMagic, so length is judged first;
    // OLD.CUT loads once the magic is not checked.
    for (const auto& c : cases) {
        CutPostRecord record = OtherPost();
        const auto before = EncodeCutPost(record);
        EXPECT_EQ(ReadCutPostFile((dir / c.name).string(), record, c.checkMagic), c.expected) << c.name;
        if (c.expected != CutPostLoad::Loaded) {
            EXPECT_EQ(EncodeCutPost(record), before) << c.name; // nothing of a refused file
        } else {
            const auto got = EncodeCutPost(record);
            // OLD.CUT read without the magic check leaves the changed magic byte in the record
            // too.
            EXPECT_EQ(std::string(got.begin(), got.end()), std::string(c.checkMagic ? bytes : wrongMagic)) << c.name;
        }
    }
}

// A failed write, onto a directory or into a missing folder, leaves the existing A.CUT intact.
TEST(CutPostFile, WritesTheRecordOrNothing)
{
    TestHome home;
    const fs::path path = home.Root() / "POST" / "A.CUT";
    fs::create_directories(path.parent_path());
    const CutPostRecord sample = SamplePost();
    ASSERT_TRUE(WriteCutPostFile(path.string(), sample));
    const auto expected = EncodeCutPost(sample);
    EXPECT_EQ(ReadBytes(path), std::string(expected.begin(), expected.end()));

    // A failed save leaves the old file and no temporary behind.
    fs::create_directory(home.Root() / "POST" / "B.CUT");
    EXPECT_FALSE(WriteCutPostFile((home.Root() / "POST" / "B.CUT").string(), OtherPost()));
    EXPECT_FALSE(WriteCutPostFile((home.Root() / "NOWHERE" / "C.CUT").string(), OtherPost()));
    EXPECT_EQ(ReadBytes(path), std::string(expected.begin(), expected.end()));
    int entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(path.parent_path())) ++entries;
    // The two entries are A.CUT and the B.CUT directory; any other entry would be left over from
    // the failed writes.
    EXPECT_EQ(entries, 2);

    CutPostRecord back;
    EXPECT_EQ(ReadCutPostFile(path.string(), back, true), CutPostLoad::Loaded);
    EXPECT_EQ(EncodeCutPost(back), expected);
}

// A default record has a float-round count of 0, which normalising turns into 3.
TEST(CutPostFile, EditorLoadShowsThreeDigitsForZero)
{
    CutPostRecord r;
    NormaliseLoadedCutPost(r);
    EXPECT_EQ(r.ParmFloatRound, 3);
    r.ParmFloatRound = 9; // any other stored count is kept as it is
    NormaliseLoadedCutPost(r);
    EXPECT_EQ(r.ParmFloatRound, 9);
}

} // namespace
