// Placing the title frame of the current page and saving a page as a title-frame file.
#include "core/Settings.h"
#include "drafting/TitleFrameCommands.h"
#include "model/AddEntity.h"
#include "model/StringTable.h"
#include "model/TitleFrameFile.h"
#include "platform/ImageCanvas.h"
#include "tests/support/ScriptedServices.h"
#include "tests/drafting/DraftingTestSupport.h"
#include "view/Colours.h"
#include "view/Transforms.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// The page the save tests encode: two lines, a circle and a note. The tests expect 154 bytes for a
// page holding exactly these.
constexpr const char* kFourElements = "add line 0 0 100 0\nadd line 0 0 0 50\nadd circle 50 25 10\nadd note 10 10 0 3.5 A";

// Reads the whole file in binary, so saved bytes compare exactly. A file that cannot be opened
// gives an empty string, because the unopened buffer yields no characters.
std::string SlurpTitleFile(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Reads the setting on every call, so the later change to Settings().TitleFolder redirects every
// path built after it.
fs::path TitleFolder() { return fs::path(Settings().TitleFolder); }

TEST(TitleFrameCommands, SaveWritesTheCurrentPageUnderATypedNameAndKeepsItsStep)
{
    ReplayFixture r;
    r.Run(kFourElements);
    EXPECT_EQ(r.Run("start 0x060f"), "prompt: 保存図枠名を入力して下さい。\n");
    EXPECT_EQ(r.W().SaveDialog.InitialDir, Settings().TitleFolder);
    EXPECT_EQ(r.W().SaveDialog.Filter, "ZRCAD Ver4 図枠形式(*.WK4)|*.WK4");
    EXPECT_EQ(r.W().SaveDialog.DefaultExt, "WK4");
    // A bare typed name is saved in the title folder with the WK4 extension added, and the command
    // prints nothing.
    EXPECT_EQ(r.Run("type A3YOKO"), "");
    const std::string saved = SlurpTitleFile(TitleFolder() / "A3YOKO.WK4");
    EXPECT_EQ(saved.size(), 154u);
    EXPECT_EQ(saved, EncodeTitleFrame(r.W(), 0));
    // The step stays at 1, so the command keeps waiting for another name rather than ending.
    EXPECT_EQ(r.W().CommandStep, 1);

    // The same page at once under another name, chosen in the save dialog; a click beeps.
    const fs::path chosen = TitleFolder() / "other" / "ZUWAKU.WK4";
    // The test makes the subfolder before the dialog hands back a path inside it.
    fs::create_directories(chosen.parent_path());
    EXPECT_EQ(r.Run("file " + chosen.string()), "");
    EXPECT_EQ(SlurpTitleFile(chosen), saved);
    // In this step a right click only beeps and writes no file.
    EXPECT_EQ(r.Run("rclick 1 1"), "beep\n");
    EXPECT_EQ(r.W().CommandStep, 1);
    EXPECT_EQ(r.W().Modified, 0) << "saving a frame does not touch the drawing";
}

TEST(TitleFrameCommands, SavingOverAFileAsksWithItsPathFirst)
{
    ReplayFixture r;
    r.Run(kFourElements);
    const fs::path path = TitleFolder() / "A4.WK4";
    fs::create_directories(path.parent_path());
    // Known contents, so the test can tell whether the answer to the overwrite question let the
    // write through.
    std::ofstream(path, std::ios::binary) << "the frame before";
    r.Run("start 0x060f");

    ScriptedServices user;
    SetServices(&user);
    // One answer is consumed per question: Cancel for the first save, Ok for the second.
    user.answers = {MsgResult::Cancel, MsgResult::Ok};
    r.Run("type A4");
    EXPECT_EQ(SlurpTitleFile(path), "the frame before");
    r.Run("type A4");
    // The fixture's services are reinstalled before any ASSERT. Returning early otherwise would
    // leave the destroyed local `user` installed.
    SetServices(&r.Session().User());
    EXPECT_EQ(SlurpTitleFile(path).size(), 154u);
    ASSERT_EQ(user.messages.size(), 2u);
    for (const ScriptedServices::Message& m : user.messages) {
        EXPECT_EQ(m.text, path.string());
        EXPECT_EQ(m.caption, "図枠更新しますか！");
        EXPECT_EQ(m.buttons, MsgButtons::OkCancel);
        EXPECT_EQ(m.icon, MsgIcon::Question);
    }
    EXPECT_EQ(r.W().CommandStep, 1);
}

TEST(TitleFrameCommands, AFailedSaveSaysSoAndLeavesTheFileAsItWas)
{
    ReplayFixture r;
    // Enough lines that the encoded frame outgrows the 64 KiB size limit set below.
    for (int i = 0; i < 3000; ++i) r.Run("add line 0 " + std::to_string(i) + " 100 " + std::to_string(i));
    const fs::path path = TitleFolder() / "BIG.WK4";
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << "the frame before";
    // The queued "ok" answers the overwrite question, which shows up as "ask: … -> ok" in the
    // output.
    r.Run("start 0x060f\nanswer ok");

    // A full disk: the file size limit stops the write half-way.
    struct rlimit old {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // With SIGXFSZ ignored, passing the size limit makes the write fail with an error instead of
    // ending the test process.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limited = old;
    limited.rlim_cur = 64 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    const std::string said = r.Run("type BIG");
    // The limit and handler are restored before any check, so a failing EXPECT cannot leave the
    // process limited.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(said, "ask: " + path.string() + " -> ok\nwarning: 保存失敗\n");
    EXPECT_EQ(SlurpTitleFile(path), "the frame before");
    // The title folder holds only BIG.WK4 after the failed write.
    EXPECT_EQ(std::distance(fs::directory_iterator(path.parent_path()), fs::directory_iterator{}), 1)
        << "no temporary file is left behind";

    // A title folder that cannot be made (a file stands in its place).
    std::ofstream(TitleFolder().parent_path() / "NOFOLDER") << "x";
    // The setting now points at a regular file, so the title folder cannot exist there.
    Settings().TitleFolder = (TitleFolder().parent_path() / "NOFOLDER").string();
    EXPECT_EQ(r.Run("type A3"), "warning: 保存失敗\n");
    EXPECT_EQ(r.W().CommandStep, 1);
}

TEST(TitleFrameCommands, MovingTheFrameSetsThePageOriginAndRedrawsItInPurple)
{
    ReplayFixture r;
    const fs::path frame = TitleFolder() / "F.WK4";
    fs::create_directories(frame.parent_path());
    {
        // A frame of one solid line along the bottom edge.
        DrawingModel source(100, 30);
        // A 100×30 model whose page 0 holds one line along y = 0, written out as the frame file
        // F.WK4.
        AddLine(source, false, 0, 0, 100, 0);
        ASSERT_TRUE(WriteTitleFrameFile(source, 0, frame));
    }
    DrawingWindow& w = r.W();
    // Page 0 names its frame through a string-table entry.
    w.Pages[0].frameName = AddString(w, "F.WK4");
    r.Run("view 0 0 1\nredraw");
    auto* canvas = dynamic_cast<ImageCanvas*>(w.canvas);
    ASSERT_NE(canvas, nullptr);
    // Maps a world point through the current view to the canvas pixel under it.
    auto pixel = [&](double x, double y) {
        const ScreenPoint p = WorldToScreen(w, x, y);
        return canvas->Pixel(ToPixel(p.x), ToPixel(p.y));
    };
    EXPECT_EQ(pixel(50, 0), Colour::Purple);

    EXPECT_EQ(r.Run("start 0x060e"), "prompt: 図枠配置基準座標を入力して下さい。\n");
    // A right click at (20, 10) becomes the page origin, and the same prompt returns for another
    // placement.
    EXPECT_EQ(r.Run("rclick 20 10"), "prompt: 図枠配置基準座標を入力して下さい。\n");
    EXPECT_EQ(w.Pages[0].originX, 20.0);
    EXPECT_EQ(w.Pages[0].originY, 10.0);
    EXPECT_EQ(w.Modified, 1);
    // The frame line at (50, 0) is redrawn offset by the origin (20, 10), at (70, 10).
    EXPECT_EQ(pixel(70, 10), Colour::Purple);
    EXPECT_EQ(pixel(50, 0), BackgroundColour()) << "the frame at its old place is erased";

    // A picked point snaps; typed coordinates are taken as they are.
    r.Run("add point -5 -5\npick 0 -4 -4");
    EXPECT_EQ(w.Pages[0].originX, -5.0);
    // Typed "1,2" is taken unchanged, giving origin (1, 2).
    r.Run("type 1,2");
    EXPECT_EQ(w.Pages[0].originY, 2.0);
}

} // namespace
