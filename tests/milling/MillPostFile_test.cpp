// The milling post file: the loads that refuse missing, short and foreign files without touching
// the post, the program's load with its messages, and the atomic save.
#include "milling/MillPostFile.h"

#include "MillTestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// MillTest supplies a fresh POST folder per test, Path() inside it, the scripted services and a
// reset program post. The folder count at the end of the write test depends on this.
class MillPostFileTest : public MillTest {
protected:
    // A post the refused loads must leave as it is.
    MillPostRecord& Before()
    {
        // Before() marks the program's own post, not a copy. That way a refused load that wrote
        // even one field would change the image compared later.
        MillPostRecord& post = TheMillPost();
        StoreSlotText(post.Mat[0], "BEFORE");
        post.FloatRound = 2;
        return post;
    }
    // The encoded bytes are returned as a string so that a whole record can be compared with the
    // sample bytes in one expectation.
    std::string Image(const MillPostRecord& r) const
    {
        const auto bytes = EncodeMillPost(r);
        return std::string(bytes.begin(), bytes.end());
    }
};

TEST_F(MillPostFileTest, LoadsTheFirstBytesAndRefusesTheRest)
{
    const std::string sample = SampleMillBytes();
    std::string old = sample;
    // The 15-byte version text overwrites all but the last magic byte, and the load must report
    // WrongMagic.
    std::memcpy(old.data(), "ZRMIL POST V3.0", 15);
    WriteBytes(Path("P.MIL"), sample);
    WriteBytes(Path("LONG.MIL"), sample + "tail");
    WriteBytes(Path("SHORT.MIL"), sample.substr(0, kMillPostSize - 1));
    WriteBytes(Path("OLD.MIL"), old);
    // A full 16-byte foreign magic in front of otherwise valid bytes is still refused.
    WriteBytes(Path("CUT.MIL"), std::string("ZRCUT POST V4.0\0", 16) + sample.substr(16));
    // A pipe and a directory both count as CannotOpen, the same as a missing file.
    ASSERT_EQ(::mkfifo(Path("PIPE.MIL").c_str(), 0600), 0);
    fs::create_directory(Path("DIR.MIL"));

    const struct {
        const char* name;
        MillPostLoad result;
    } cases[] = {
        {"P.MIL", MillPostLoad::Loaded},        {"LONG.MIL", MillPostLoad::Loaded},
        {"SHORT.MIL", MillPostLoad::TooShort},  {"OLD.MIL", MillPostLoad::WrongMagic},
        {"CUT.MIL", MillPostLoad::WrongMagic},  {"PIPE.MIL", MillPostLoad::CannotOpen},
        {"DIR.MIL", MillPostLoad::CannotOpen},  {"MISSING.MIL", MillPostLoad::CannotOpen},
    };
    for (const auto& c : cases) {
        // Each case starts from its own copy of the marked post. The copy lives on the heap
        // because the record is 111288 bytes.
        auto post = std::make_unique<MillPostRecord>(Before());
        const std::string before = Image(*post);
        EXPECT_EQ(ReadMillPostFile(Path(c.name), *post), c.result) << c.name;
        // A Loaded result must re-encode to exactly the sample. Any other result must leave the
        // record byte for byte as it was.
        EXPECT_EQ(Image(*post), c.result == MillPostLoad::Loaded ? sample : before) << c.name;
    }
}

// The program's load: messages, results, and a digit count of 0 read as 3.
TEST_F(MillPostFileTest, ProgramLoadWarnsAndKeepsThePostUnlessLoaded)
{
    const std::string sample = SampleMillBytes();
    WriteBytes(Path("P.MIL"), sample);
    WriteBytes(Path("SHORT.MIL"), sample.substr(0, kMillPostSize - 1));
    std::string old = sample;
    old[14] = '3';
    WriteBytes(Path("OLD.MIL"), old);

    const std::string before = Image(Before());
    // ReadMillPost maps CannotOpen to -1 and both TooShort and WrongMagic to 0.
    EXPECT_EQ(ReadMillPost(Path("MISSING.MIL")), -1);
    EXPECT_EQ(ReadMillPost(Path("SHORT.MIL")), 0);
    EXPECT_EQ(ReadMillPost(Path("OLD.MIL")), 0);
    EXPECT_EQ(Image(TheMillPost()), before);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"ファイルが開けません", "バージョンが違います", "バージョンが違います"}));
    // Each of the three failures gives one message and one beep.
    EXPECT_EQ(scoped.services.beeps, 3);

    EXPECT_EQ(ReadMillPost(Path("P.MIL")), 1);
    // The sample leaves byte 1715 at zero, and the program's load normalises that 0 to 3.
    EXPECT_EQ(TheMillPost().FloatRound, 3); // stored 0
    EXPECT_EQ(SlotText(TheMillPost().Processes[2].ProcName), "TAP");
    TheMillPost().FloatRound = 9;
    // Calling the normaliser directly shows that only a stored 0 is replaced.
    NormaliseLoadedMillPost(TheMillPost()); // any other stored count is kept
    EXPECT_EQ(TheMillPost().FloatRound, 9);
}

TEST_F(MillPostFileTest, WritesTheWholeImageOrNothing)
{
    const std::string sample = SampleMillBytes();
    WriteBytes(Path("P.MIL"), sample);
    ASSERT_EQ(ReadMillPostFile(Path("P.MIL"), TheMillPost()), MillPostLoad::Loaded);
    // WriteMillPostFile writes the program's post, which was just loaded, so its copy must equal
    // the sample.
    ASSERT_TRUE(WriteMillPostFile(Path("COPY.MIL")));
    EXPECT_EQ(ReadBytes(Path("COPY.MIL")), sample);

    // A failed save leaves the old file and no temporary file behind.
    TheMillPost().InitZ = 5;
    fs::create_directory(Path("DIR.MIL"));
    EXPECT_FALSE(WriteMillPostFile(Path("DIR.MIL")));
    EXPECT_FALSE(WriteMillPostFile((home.Root() / "NOWHERE" / "X.MIL").string()));
    // With mode 0500 no new entry can be made in the folder, so the write must fail and COPY.MIL
    // must keep its bytes.
    ASSERT_EQ(::chmod(folder.c_str(), 0500), 0);
    // A root user ignores the mode bits, so this check runs only when the folder really refuses
    // writes.
    if (::access(folder.c_str(), W_OK) != 0) { // not when the tests run as root
        EXPECT_FALSE(WriteMillPostFile(Path("COPY.MIL")));
        EXPECT_EQ(ReadBytes(Path("COPY.MIL")), sample);
    }
    ::chmod(folder.c_str(), 0700);
    int entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(folder)) ++entries;
    // Three entries remain: P.MIL, COPY.MIL and DIR.MIL. None of the failed writes left a
    // temporary file.
    EXPECT_EQ(entries, 3);
}

} // namespace
