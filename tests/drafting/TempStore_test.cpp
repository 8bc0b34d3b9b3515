/*
 * Tests the temporary store, which writes trapped entities to a file as records relative to a base
 * point and reads them back at a placement point, in the same window or in another one. The replay
 * tests drive the store and recall buttons through ReplayFixture scripts. They check the prompts,
 * the bytes in the file at TempStorePath and the model afterwards. The direct tests call
 * EncodeTempStoreRecord and RecallTempStoreRecords on byte buffers. The record sizes checked here
 * are 36 bytes for a line, 20 for a point, 24 for a note plus its text, and 68 for each curve
 * slot.
 */
#include "drafting/TempStore.h"
#include "drafting/TempStoreFile.h"
#include "model/StringTable.h"
#include "platform/base/LittleEndian.h"
#include "tests/drafting/DraftingTestSupport.h"
#include "tests/support/FileBytes.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/resource.h>

namespace {

namespace fs = std::filesystem;

constexpr const char* kStorePrompt = "prompt blue: 一時保管基準座標を入力して下さい\n";
constexpr const char* kRecallPrompt = "prompt blue: 保管要素展開座標を入力して下さい\n";
constexpr const char* kNothingTrapped = "トラップ要素が見つかりません\\n すべて保管しますか";

std::string StoredBytes() { return ReadBytes(TempStorePath()); }

void WriteStore(const std::string& bytes) { WriteBytes(TempStorePath(), bytes); }

std::span<const std::uint8_t> Bytes(const std::string& s)
{
    // Returns a view over the string's own buffer, so the string must outlive every use of the
    // span.
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// A note (kind 32) with the text field -1: 64 bytes in hex.
std::string NoteWithoutText()
{
    // The record is 64 zero bytes, written as 128 hex digits. Hex offset 32 is byte 16, the same
    // body offset that BodyInt32 reads the note's text index from, so that field becomes -1.
    std::string hex(128, '0');
    hex.replace(32, 8, "ffffffff");
    return hex;
}

std::string Trap(int slot, double x, double y)
{
    // Builds a script that starts the trap command and picks the given slot at (x, y).
    // std::to_string prints doubles with six decimals, so 15 becomes "15.000000".
    return "start 0x0702\npick " + std::to_string(slot) + " " + std::to_string(x) + " " + std::to_string(y) + "\n";
}

TEST(TempStore, ALineIsStoredRelativeToTheBaseAndRecalledAtThePlacement)
{
    ReplayFixture r;
    // Only the first line is trapped, so the second line must not reach the store.
    r.Run("view 10 10 2\nadd line 10 10 20 10\nadd line 50 50 60 60\n" + Trap(0, 15, 10));
    EXPECT_EQ(r.Run("press TrapSaveBtn"), kStorePrompt);
    EXPECT_EQ(r.Run("rclick 10 10"), "prompt: トラップ変更要素を選択して下さい\n"); // the command's prompt again
    EXPECT_EQ(r.W().InterruptId, 0);
    const std::string bytes = StoredBytes();
    // One line record is a 4-byte header followed by four 8-byte doubles, which makes 36 bytes.
    ASSERT_EQ(bytes.size(), 36u);
    EXPECT_EQ(LoadLittleEndian<std::uint32_t>(reinterpret_cast<const std::uint8_t*>(bytes.data())),
              r.W().EntityHeaders[0]);
    // The base is (10, 10), so the line (10,10)-(20,10) is stored as (0,0)-(10,0).
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(LoadLittleEndian<double>(reinterpret_cast<const std::uint8_t*>(bytes.data()) + 4 + 8 * i),
                  (std::vector<double>{0, 0, 10, 0})[static_cast<std::size_t>(i)]);
    EXPECT_EQ(SlotsWith(r.W(), StateTrapped), (std::vector<EntitySlot>{0})); // the marks stay

    // Another window: recalled on its current page, untrapped, one undo group.
    r.Session().OpenWindow();
    DrawingWindow& other = r.W();
    r.Run("view 0 0 4\npage 3");
    EXPECT_EQ(r.Run("press TrapLoadBtn"), kRecallPrompt);
    r.Run("rclick 100 50");
    ASSERT_EQ(other.EntityCount, 1);
    // The stored (0,0)-(10,0) is placed at the click (100, 50), which gives (100,50)-(110,50).
    EXPECT_DOUBLES_NEAR(Doubles(other, 0, 4), 100, 50, 110, 50);
    EXPECT_EQ(HeaderPage(other.EntityHeaders[0]), 3);
    EXPECT_EQ(other.EntityStates[0] & ~StateShown, 0u);
    r.Run("undo");
    EXPECT_EQ(LiveCount(other), 0);
    EXPECT_EQ(StoredBytes(), bytes); // the store stays for the next recall
}

TEST(TempStore, TextsFollowTheirRecordWithALengthByte)
{
    const std::string text200(200, 'x');
    struct Case {
        std::string add;
        std::size_t size;
        int lengthByte; // -1: no text
        std::string text;
    } cases[] = {
        {"add note 0 0 0 2.5 ABC", 29, 4, "ABC"},
        {"add raw 32 " + NoteWithoutText(), 24, -1, ""},
        {"add note 0 0 0 2.5 " + text200, 4 + 20 + 1 + 201, 201, text200},
    };
    for (const Case& c : cases) {
        ReplayFixture r;
        // The answer is queued before the button press because nothing is trapped, and the whole
        // page is stored only on a yes.
        r.Run("view 0 0 2\n" + c.add + "\nanswer yes\npress TrapSaveBtn\nrclick 0 0");
        const std::string bytes = StoredBytes();
        ASSERT_EQ(bytes.size(), c.size) << c.add.substr(0, 30);
        if (c.lengthByte >= 0) {
            // The length byte counts the closing 0 byte. "ABC" has length byte 4 and takes 24 + 1
            // + 3 + 1 = 29 bytes. A note whose text field is -1 has no length byte and stays at 24
            // bytes.
            EXPECT_EQ(static_cast<std::uint8_t>(bytes[24]), c.lengthByte);
            EXPECT_EQ(bytes.back(), '\0');
        }
        r.Run("press TrapLoadBtn\nrclick 5 5");
        ASSERT_EQ(r.W().EntityCount, 2);
        EXPECT_EQ(GetString(r.W(), BodyInt32(r.W().EntityBodies[1], 16)), c.text);
        EXPECT_EQ(BodyInt32(r.W().EntityBodies[1], 16) == -1, c.lengthByte < 0);
        // The recall at (5, 5) moves the first body float from 0 to 5.
        EXPECT_EQ(BodyFloat(r.W().EntityBodies[1], 0), 5.0f);
    }
}

TEST(TempStore, AChainIsStoredSlotBySlotAndRecalledAsAChain)
{
    ReplayFixture r;
    std::string curve = "add curve";
    for (int i = 0; i < 12; ++i) curve += " " + std::to_string(i) + " " + std::to_string(i % 3);
    r.Run("view 5 0 2\n" + curve + "\n" + Trap(0, 0, 0) + "press TrapSaveBtn\nrclick 1 1");
    const std::string bytes = StoredBytes();
    // The twelve points need two chained curve slots of 68 bytes each.
    ASSERT_EQ(bytes.size(), 2u * 68u);
    r.Run("press TrapLoadBtn\nrclick 11 1");
    ASSERT_EQ(r.W().EntityCount, 4);
    for (EntitySlot s : {2, 3}) {
        // The recall offset is (11,1) - (1,1), which is +10 in x. Each item of the two new slots
        // must be the original item plus 10, and the headers must be equal.
        EXPECT_EQ(r.W().EntityHeaders[s], r.W().EntityHeaders[s - 2]);
        const int count = SlotItemCount(r.W().EntityHeaders[s]);
        for (int i = 0; i < count; ++i)
            EXPECT_EQ(BodyFloat(r.W().EntityBodies[s], 4 * i), BodyFloat(r.W().EntityBodies[s - 2], 4 * i) + 10.0f);
    }
    EXPECT_EQ(ChainLast(r.W(), 2), 3);
}

TEST(TempStore, WithNothingTrappedOnThePageTheWholePageMayBeStored)
{
    for (const char* answer : {"yes", "no"}) {
        ReplayFixture r;
        WriteStore("keep");
        r.Run("view 0 0 2\npage 1\nadd line 0 0 10 0\n" + Trap(0, 5, 0) + "page 2\nadd point 1 1\nadd line 1 1 2 2\n"
              "add point 5 5");
        // Slot 3 is the point at (5, 5), so the deleted entity must stay out of a whole-page
        // store.
        r.W().EntityStates[3] |= StateDeleted;
        r.Run(std::string("answer ") + answer + "\npress TrapSaveBtn");
        EXPECT_EQ(r.Run("rclick 0 0"), std::string("ask: ") + kNothingTrapped + " -> " + answer +
                                           "\nprompt: トラップ変更要素を選択して下さい\n");
        // With "yes", page 2 keeps its point record (20 bytes) and its line record (36 bytes).
        // With "no", the earlier "keep" file is left unchanged at 4 bytes.
        EXPECT_EQ(StoredBytes().size(), std::string(answer) == "yes" ? 20u + 36u : 4u) << answer;
    }
}

TEST(TempStore, ARecallStopsWhenTheTableIsFullAndEndsTheCutChain)
{
    std::string curve = "add curve";
    for (int i = 0; i < 30; ++i) curve += " " + std::to_string(i) + " " + std::to_string(i % 2);
    ReplayOptions options;
    options.capacity = 20;
    ReplayFixture r(options);
    r.Run("view 15 0 2\nadd line 0 5 10 5\n" + curve + "\nanswer yes\npress TrapSaveBtn\nrclick 0 0");
    // Thirty points need four curve slots after the 36-byte line.
    ASSERT_EQ(StoredBytes().size(), 36u + 4u * 68u);
    std::string filler;
    // The loop pads the window to 17 entities, so only three of the five recalled slots fit under
    // the capacity of 20.
    for (int i = r.W().EntityCount; i < 17; ++i) filler += "add point 1 1\n";
    r.Run(filler);
    const std::int32_t groups = UndoJournal().UndoGroupNo;
    EXPECT_EQ(r.Run("press TrapLoadBtn\nrclick 0 20"),
              std::string(kRecallPrompt) +
                  "warning: 図面要素数が設定より多過ぎるので\\n読み込みを途中で打切ります\nprompt: \n");
    DrawingWindow& w = r.W();
    ASSERT_EQ(w.EntityCount, 20);
    EXPECT_EQ(Kind(w, 17), KindLine);
    EXPECT_EQ(Kind(w, 19), KindCurve);
    // Slot 19 is the last one to fit, so its chain flag is cleared even though the stored chain
    // continues. Slot 18 still links on to slot 19.
    EXPECT_FALSE(ChainContinues(w.EntityHeaders[19]));
    EXPECT_TRUE(ChainContinues(w.EntityHeaders[18]));
    // The recall forms a single undo group even when it stops early, so a single undo brings the
    // count back to 17.
    EXPECT_EQ(UndoJournal().UndoGroupNo, groups + 1);
    r.Run("undo");
    EXPECT_EQ(LiveCount(w), 17);
}

TEST(TempStore, ARecallTakesOnlyCompleteRecords)
{
    // A line, a note with its text and a curve slot, then every truncation of them.
    DrawingModel source(100, 30);
    source.PageUsed[0] = 1;
    EntityBody line, note, curve;
    SetBodyDouble(line, 16, 10);
    SetBodyFloat(note, 12, 2.5f);
    SetBodyInt32(note, 16, AddString(source, "ABC"));
    SetBodyFloat(curve, 4, 3.0f);
    EntityHeader curveHeader = MakeHeader(KindCurve, 0, 0, 0, false);
    SetHeaderCount(curveHeader, 2);
    SetHeaderChain(curveHeader, 1); // its chain goes on beyond the end of the file
    AppendSlot(source, MakeHeader(KindLine, 0, 0, 0, false), line);
    AppendSlot(source, MakeHeader(KindNote, 0, 0, 0, false), note);
    AppendSlot(source, curveHeader, curve);
    std::string whole;
    for (EntitySlot s = 0; s < 3; ++s) EncodeTempStoreRecord(source, s, 0, 0, whole);
    ASSERT_EQ(whole.size(), 36u + 29u + 68u);
    for (std::size_t cut = 0; cut <= whole.size(); ++cut) {
        DrawingModel m(100, 30);
        const TempRecallResult got = RecallTempStoreRecords(m, Bytes(whole.substr(0, cut)), 1, 2);
        // The records end at 36, 65 (36 + 29) and 133 (65 + 68). A cut at 64 keeps only the line,
        // and a cut at 132 keeps line and note.
        const int complete = cut >= 133 ? 3 : cut >= 65 ? 2 : cut >= 36 ? 1 : 0;
        ASSERT_EQ(m.EntityCount, complete) << cut;
        EXPECT_FALSE(got.stoppedAtCapacity);
        if (complete >= 2) {
            EXPECT_EQ(GetString(m, BodyInt32(m.EntityBodies[1], 16)), "ABC");
        }
        if (complete == 3) {
            EXPECT_FALSE(ChainContinues(m.EntityHeaders[2])); // the last slot kept ends the chain
            // The recall offset is (1, 2). The float set to 3 at offset 4 comes back as 4, and the
            // zero at offset 36 comes back as 2.
            EXPECT_EQ(BodyFloat(m.EntityBodies[2], 4), 4.0f);
            EXPECT_EQ(BodyFloat(m.EntityBodies[2], 36), 2.0f);
        }
    }
    // Damaged texts: no 0 byte at the end, a length byte 0; the record before stays.
    for (const std::string& text : {std::string("\x04" "ABCD", 5), std::string("\x00", 1)}) {
        // The damaged text replaces the note's tail after its 24-byte record. Nothing after the
        // line is taken, including the curve slot that follows.
        std::string bytes = whole.substr(0, 36) + whole.substr(36, 24) + text + whole.substr(65);
        DrawingModel m(100, 30);
        RecallTempStoreRecords(m, Bytes(bytes), 0, 0);
        EXPECT_EQ(m.EntityCount, 1);
    }
    // A header of an unused kind adds nothing; the records after it are read. Counts are clamped.
    std::string unknown(4, '\0');
    unknown[0] = 9;
    std::string wide = whole.substr(65);
    // The top header byte is set to 0xFF. The recall clamps the count to 8, and since this is the
    // last slot it also ends the chain.
    wide[3] = static_cast<char>(0xFF); // count 15, chain 3
    DrawingModel m(100, 30);
    RecallTempStoreRecords(m, Bytes(unknown + whole.substr(0, 36) + unknown + wide), 0, 0);
    ASSERT_EQ(m.EntityCount, 2);
    EXPECT_EQ(HeaderCount(m.EntityHeaders[1]), 8);
    EXPECT_FALSE(ChainContinues(m.EntityHeaders[1]));
}

TEST(TempStore, TheFixturesRecallWhole)
{
    struct Case {
        const char* file;
        std::vector<std::uint8_t> kinds;
    } cases[] = {
        {"LINE.ZR4", {KindLine}},
        {"NOTE.ZR4", {KindNote}},
        {"CURVE.ZR4", {KindCurve, KindCurve}},
        {"MIXED.ZR4", {KindLine, KindArc, KindNote, KindCurve, KindCurve, KindBalloon}},
    };
    for (const Case& c : cases) {
        const std::string bytes = ReadBytes(fs::path(ZR_FIXTURES) / "tempstore" / c.file);
        DrawingModel m(100, 30);
        RecallTempStoreRecords(m, Bytes(bytes), 0, 0);
        ASSERT_EQ(m.EntityCount, static_cast<int>(c.kinds.size())) << c.file;
        std::string again;
        for (EntitySlot s = 0; s < m.EntityCount; ++s) {
            EXPECT_EQ(HeaderKind(m.EntityHeaders[s]), c.kinds[static_cast<std::size_t>(s)]) << c.file;
            EncodeTempStoreRecord(m, s, 0, 0, again);
        }
        // The unused kind at the end of MIXED.ZR4 is not stored again.
        EXPECT_EQ(again, std::string(c.file) == "MIXED.ZR4" ? bytes.substr(0, bytes.size() - 4) : bytes) << c.file;
    }
}

TEST(TempStore, AFailedStoreKeepsThePreviousOne)
{
    ReplayFixture r;
    r.Run("view 0 0 2\nadd line 0 0 10 0\n" + Trap(0, 5, 0) + "press TrapSaveBtn\nrclick 0 0");
    const std::string previous = StoredBytes();
    ASSERT_EQ(previous.size(), 36u);
    std::string more;
    // The twenty extra lines make the store larger than the 100-byte limit.
    for (int i = 1; i <= 20; ++i) more += "add line 0 " + std::to_string(i) + " 10 " + std::to_string(i) + "\n";
    r.Run(more);
    // Clearing every trap mark means the "answer yes" below stores the whole page.
    for (EntitySlot s = 0; s < r.W().EntityCount; ++s) r.W().EntityStates[s] &= ~StateTrapped;
    // Writes beyond 100 bytes fail (also for root, who may write into any folder).
    rlimit before{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    // With SIGXFSZ ignored, a write past RLIMIT_FSIZE fails with an error rather than ending the
    // test process. The old handler and limit are restored right after the run.
    const auto handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = before;
    small.rlim_cur = 100;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const std::string out = r.Run("answer yes\npress TrapSaveBtn\nrclick 0 0");
    ::setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, handler);
    EXPECT_NE(out.find("warning: 一時保管失敗\n"), std::string::npos) << out;
    EXPECT_EQ(StoredBytes(), previous);
    EXPECT_EQ(r.W().InterruptId, 0);

    // No WORK folder can be made: the same message; a missing store recalls nothing.
    const fs::path work = TempStorePath().parent_path();
    fs::remove_all(work);
    // A plain file takes the folder's path, so the WORK folder cannot be created, and a store path
    // under it cannot be read either.
    std::ofstream(work) << "a file";
    EXPECT_NE(r.Run("answer yes\npress TrapSaveBtn\nrclick 0 0").find("warning: 一時保管失敗\n"), std::string::npos);
    const int count = r.W().EntityCount;
    EXPECT_EQ(r.Run("press TrapLoadBtn\nrclick 0 0"),
              std::string(kRecallPrompt) + "warning: 保管要素が有りません\nprompt: トラップ変更要素を選択して下さい\n");
    EXPECT_EQ(r.W().EntityCount, count);
}

TEST(TempStore, OneFunctionAtATime)
{
    ReplayFixture r;
    r.Run("view 0 0 2\nstart 0x0100\npress TrapLoadBtn");
    // While the recall waits for its placement, pressing the store button only beeps and leaves
    // the recall interrupt in place.
    EXPECT_EQ(r.Run("press TrapSaveBtn"), "beep\n");
    EXPECT_EQ(r.W().InterruptId, InterruptRecall);
    // An empty store recalls nothing and ends the function; the command gets its prompt back.
    WriteStore("");
    // The empty store ends the recall, and the interrupted command's own start prompt comes back.
    EXPECT_EQ(r.Run("rclick 0 0"), "prompt: 始点を入力して下さい。\n");
    EXPECT_EQ(r.W().EntityCount, 0);
    EXPECT_EQ(r.W().InterruptId, 0);
}

} // namespace
