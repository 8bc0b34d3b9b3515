// The page manager's operations on a drawing: select/create, delete, copy, move, the details and
// the page report.
#include "model/PageOperations.h"

#include "core/Settings.h"
#include "model/EntityStore.h"
#include "model/Pages.h"
#include "model/StringTable.h"
#include "model/UndoJournal.h"
#include "tests/support/ScriptedServices.h"
#include "tests/support/TestHome.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {
// The 12.5 at offset 0 marks the body so copies can be checked byte for byte; only kinds with text
// fields get a string, stored as an index in the first such field, so AddString also runs for an
// empty text.
EntityBody BodyWithText(DrawingModel& m, std::uint8_t kind, std::string_view text)
{
    EntityBody body;
    SetBodyDouble(body, 0, 12.5);
    auto offsets = StringFieldOffsets(kind);
    if (!offsets.empty()) SetBodyInt32(body, offsets[0], AddString(m, text));
    return body;
}

EntitySlot Add(DrawingModel& m, std::uint8_t kind, int page, std::string_view text = {})
{
    // The body, together with its string, is built before the append, so a text is added even when
    // AppendSlot refuses the slot and returns -1. The 2 and 3 are the line type and pen.
    return AppendSlot(m, MakeHeader(kind, static_cast<std::uint8_t>(page), 2, 3, false), BodyWithText(m, kind, text));
}

// Live slots of a page in ascending slot order; the copy test pairs source and destination by
// position, which relies on the copy appending elements in their source order.
std::vector<EntitySlot> SlotsOn(const DrawingModel& m, int page)
{
    std::vector<EntitySlot> out;
    for (EntitySlot s = 0; s < m.EntityCount; ++s)
        if (HeaderPage(m.EntityHeaders[s]) == page && !(m.EntityStates[s] & StateDeleted)) out.push_back(s);
    return out;
}

// TestHome supplies a scratch root for the undo journal, and ScopedServices installs scripted
// services that record messages and beeps and hand out queued answers. The model allows 1000
// elements and 299 string entries.
struct PageOperationsTest : ::testing::Test {
    TestHome home;
    ScopedServices scoped;
    ScriptedServices& s = scoped.services;
    DrawingModel m{1000, 299};

    PageOperationsTest()
    {
        ResetSettings();
        OpenUndoJournal(home.Root() / "WORK");
        InitPage(m, 0);
    }
    ~PageOperationsTest() override { CloseUndoJournal(); }

    // Leaves one complete group in the undo journal.
    void RecordUndo()
    {
        // PushUndo needs an element to record, so an empty model gets a point first; the tests
        // then expect each page operation to empty the journal.
        if (m.EntityCount == 0) Add(m, KindPoint, 0);
        PushUndo(m, UndoAdded, 0);
        NextUndoGroup(m);
        ASSERT_GT(UndoJournal().UndoCount, 0);
    }
    void UsePage(int page, const char* title = nullptr)
    {
        InitPage(m, page);
        // The title is added as a new string and its index stored in the page record.
        if (title) m.Pages[page].pageName = AddString(m, title);
    }
};
} // namespace

TEST_F(PageOperationsTest, CopyToPage3KeepsEveryElementWithNewTexts)
{
    Add(m, KindLine, 0);
    Add(m, KindNote, 0, "NOTE-A");
    Add(m, KindSymbol, 0, "BOLT.ZRS");
    // A deleted element on the source page, and below a note on page 1, neither of which may
    // appear in the copy.
    const EntitySlot gone = Add(m, KindLine, 0);
    SetDeleted(m, gone);
    Add(m, KindNote, 1, "OTHER PAGE");
    m.Pages[0].pageName = AddString(m, "MAIN");
    m.Pages[0].frameName = AddString(m, "A3.WK4");
    m.Pages[0].scale = 0.5;
    m.CurrentPage = 0;
    // Slot 1 is the note; the copy must clear its trapped flag, as checked at the end.
    m.EntityStates[1] |= StateTrapped;
    RecordUndo();

    ASSERT_EQ(CopyCurrentPage(m, "3"), PageOpResult::Done);
    const auto src = SlotsOn(m, 0), dst = SlotsOn(m, 3);
    ASSERT_EQ(dst.size(), 3u); // the deleted line is not copied
    for (size_t i = 0; i < src.size(); ++i) {
        EntityHeader h = m.EntityHeaders[src[i]];
        // Apart from the page, each copied header must equal its source header.
        SetHeaderPage(h, 3);
        EXPECT_EQ(m.EntityHeaders[dst[i]], h);
        const std::uint8_t kind = HeaderKind(h);
        EXPECT_EQ(BodyDouble(m.EntityBodies[dst[i]], 0), 12.5);
        // Every text field of a copy points to a new string entry holding the same text, so each
        // copy owns its strings.
        for (int offset : StringFieldOffsets(kind)) {
            const auto a = BodyInt32(m.EntityBodies[src[i]], offset), b = BodyInt32(m.EntityBodies[dst[i]], offset);
            EXPECT_NE(a, b);
            EXPECT_EQ(GetString(m, a), GetString(m, b));
        }
    }
    // Editing the copy's note leaves the source's text alone.
    ReplaceString(m, BodyInt32(m.EntityBodies[dst[1]], StringFieldOffsets(KindNote)[0]), "EDITED");
    EXPECT_EQ(GetString(m, BodyInt32(m.EntityBodies[src[1]], StringFieldOffsets(KindNote)[0])), "NOTE-A");
    EXPECT_NE(m.Pages[3].pageName, m.Pages[0].pageName);
    EXPECT_EQ(GetString(m, m.Pages[3].pageName), "MAIN");
    EXPECT_EQ(GetString(m, m.Pages[3].frameName), "A3.WK4");
    EXPECT_EQ(m.Pages[3].scale, 0.5);
    EXPECT_EQ(m.CurrentPage, 3);
    // The destination becomes the current page and the only page shown.
    EXPECT_TRUE(m.PageUsed[3] && m.PageShown[3] && !m.PageShown[0]);
    EXPECT_EQ(m.EntityStates[1] & StateTrapped, 0u);
    EXPECT_EQ(UndoJournal().UndoCount, 0);
}

TEST_F(PageOperationsTest, CopyAndMoveRefuseBadDestinationsAndFullTables)
{
    UsePage(3);
    m.CurrentPage = 3;
    // Page 0, an out-of-range 256, the current page 3, empty input, letters and an overflowing
    // number are all rejected; the copy and the move each add a message, and the first is the
    // invalid-destination text.
    for (const char* text : {"0", "256", "3", "", "abc", "99999999999"}) {
        s.messages.clear();
        EXPECT_EQ(CopyCurrentPage(m, text), PageOpResult::Refused) << text;
        EXPECT_EQ(MovePage(m, text), PageOpResult::Refused) << text;
        ASSERT_EQ(s.messages.size(), 2u);
        EXPECT_EQ(s.messages[0].text, kDestinationInvalid);
    }
    // Leading blanks are skipped and trailing text after the digits is ignored.
    EXPECT_EQ(ParseDestination(" 12abc"), 12);

    // Copying two elements into a table that would then be exactly full is refused.
    DrawingModel small(4, 299);
    InitPage(small, 0);
    Add(small, KindLine, 0);
    Add(small, KindLine, 0);
    s.messages.clear();
    EXPECT_EQ(CopyCurrentPage(small, "1"), PageOpResult::Refused);
    ASSERT_EQ(s.messages.size(), 1u);
    EXPECT_EQ(s.messages[0].text, kElementsExceeded);
    small.ElementLimit = 5;
    EXPECT_EQ(CopyCurrentPage(small, "1"), PageOpResult::Done);

    // A string table that cannot take the texts refuses the copy instead of losing them.
    DrawingModel texts(100, 4); // holds at most 3 texts
    InitPage(texts, 0);
    Add(texts, KindNote, 0, "A");
    Add(texts, KindNote, 0, "B");
    s.messages.clear();
    EXPECT_EQ(CopyCurrentPage(texts, "1"), PageOpResult::Refused);
    ASSERT_EQ(s.messages.size(), 1u);
    EXPECT_EQ(s.messages[0].text, kStringsExceeded);
    EXPECT_EQ(texts.EntityCount, 2);
    EXPECT_FALSE(texts.PageUsed[1]);

    // Page 0 is refused as a move source with its own message.
    m.CurrentPage = 0;
    s.messages.clear();
    EXPECT_EQ(MovePage(m, "5"), PageOpResult::Refused);
    EXPECT_EQ(s.messages.at(0).text, kPageZeroNotMovable);
}

TEST_F(PageOperationsTest, MoveKeepsTextEntriesAndLeavesDeletedElements)
{
    UsePage(2, "TWO");
    const EntitySlot note = Add(m, KindNote, 2, "N");
    const EntitySlot gone = Add(m, KindLine, 2);
    SetDeleted(m, gone);
    const auto textIndex = BodyInt32(m.EntityBodies[note], StringFieldOffsets(KindNote)[0]);
    RecordUndo();
    // A move rewrites the page of each live element in place: the text index stays the same, the
    // deleted line stays on page 2, and page 2's title goes with the move.
    ASSERT_EQ(MovePage(m, "7"), PageOpResult::Done);
    EXPECT_EQ(HeaderPage(m.EntityHeaders[note]), 7);
    EXPECT_EQ(HeaderPage(m.EntityHeaders[gone]), 2);
    EXPECT_EQ(BodyInt32(m.EntityBodies[note], StringFieldOffsets(KindNote)[0]), textIndex);
    EXPECT_EQ(GetString(m, m.Pages[7].pageName), "TWO");
    EXPECT_FALSE(m.PageUsed[2]);
    EXPECT_EQ(m.CurrentPage, 7);
    EXPECT_EQ(UndoJournal().UndoCount, 0);
}

TEST_F(PageOperationsTest, DeleteMakesTheNextLowerUsedPageCurrent)
{
    struct Case {
        std::vector<int> pages;
        int current, expected;
    } cases[] = {{{0, 3, 5}, 5, 3}, {{0, 1}, 1, 0}, {{0, 2, 4, 9}, 4, 2}};
    for (const Case& c : cases) {
        // Resets the model between cases so that pages from earlier cases do not count.
        NewDrawingDefaults(m);
        for (int p : c.pages) UsePage(p);
        const EntitySlot slot = Add(m, KindLine, c.current);
        const EntitySlot other = Add(m, KindLine, c.expected);
        m.CurrentPage = c.current;
        RecordUndo();
        s.messages.clear();
        ASSERT_EQ(DeleteCurrentPage(m), PageOpResult::Done);
        // The confirmation text names the page being deleted; with no queued answer the deletion
        // goes ahead.
        EXPECT_EQ(s.messages.at(0).text, "ページ ［ " + std::to_string(c.current) + " ］ 本当に削除しますか。");
        EXPECT_EQ(m.CurrentPage, c.expected);
        EXPECT_TRUE(IsDeleted(m, slot));
        EXPECT_FALSE(IsDeleted(m, other));
        EXPECT_FALSE(m.PageUsed[c.current]);
        EXPECT_TRUE(m.PageShown[c.expected]);
        EXPECT_EQ(UndoJournal().UndoCount, 0);
    }
    // Page 0 cannot go; a cancelled question changes nothing.
    m.CurrentPage = 0;
    s.messages.clear();
    EXPECT_EQ(DeleteCurrentPage(m), PageOpResult::Refused);
    EXPECT_EQ(s.messages.at(0).text, kMainPageNotDeletable);
    EXPECT_EQ(s.messages.at(0).caption, "System Message");
    UsePage(6); // current
    // A queued Cancel makes the confirmation fail, so the page stays used.
    s.answers = {MsgResult::Cancel};
    EXPECT_EQ(DeleteCurrentPage(m), PageOpResult::Cancelled);
    EXPECT_TRUE(m.PageUsed[6]);
}

TEST_F(PageOperationsTest, SelectAndCreate)
{
    UsePage(4);
    m.CurrentPage = 0;
    m.PageShown[4] = 1;
    // Selecting the page that is already current is refused with one beep.
    EXPECT_EQ(SelectPage(m, 0, false), PageOpResult::Refused); // the current page
    EXPECT_EQ(s.beeps, 1);

    RecordUndo();
    // With true the previous page stays shown; selecting with false later shows only the chosen
    // page.
    EXPECT_EQ(SelectPage(m, 4, true), PageOpResult::Done);
    EXPECT_TRUE(m.PageShown[0] && m.PageShown[4]); // kept shown
    EXPECT_EQ(UndoJournal().UndoCount, 0);
    EXPECT_EQ(SelectPage(m, 0, false), PageOpResult::Done);
    EXPECT_TRUE(m.PageShown[0] && !m.PageShown[4]);

    s.answers = {MsgResult::Cancel};
    // An unused page needs confirmation before it is created; after the cancel, the next call has
    // no queued answer and creates page 12.
    EXPECT_EQ(SelectPage(m, 12, false), PageOpResult::Cancelled);
    EXPECT_FALSE(m.PageUsed[12]);
    EXPECT_EQ(s.messages.back().text, "新規ページ ［ 12 ］ 作成しますか。");
    EXPECT_EQ(SelectPage(m, 12, false), PageOpResult::Done);
    EXPECT_TRUE(m.PageUsed[12] && m.CurrentPage == 12);
    EXPECT_EQ(SelectPage(m, 256, false), PageOpResult::Refused);

    // Toggling is refused for the current page and for an unused page.
    EXPECT_EQ(TogglePageShown(m, 12), PageOpResult::Refused); // current
    EXPECT_EQ(TogglePageShown(m, 13), PageOpResult::Refused); // unused
    EXPECT_EQ(TogglePageShown(m, 4), PageOpResult::Done);
    EXPECT_TRUE(m.PageShown[4]);
    ShowCurrentPageOnly(m);
    EXPECT_FALSE(m.PageShown[4]);
}

TEST_F(PageOperationsTest, DetailsAreCheckedBeforeAnythingIsStored)
{
    const PageRecord before = m.Pages[0];
    struct Case {
        const char *scale, *dim, *x, *y, *message;
    } bad[] = {
        {"0", "1", "0", "0", "入力された図面倍率の値が範囲外です。"},
        {"1", "10001", "0", "0", "入力された寸法倍率の値が範囲外です。"},
        {"1", "1", "-100001", "0", "図枠Ｘ座標値が範囲外です。"},
        {"1", "1", "0", "1e6", "図枠Ｙ座標値が範囲外です。"},
    };
    // Each bad case breaks one field and gets that field's message; the page record must be
    // unchanged, so all fields are checked before anything is written.
    for (const Case& c : bad) {
        s.messages.clear();
        EXPECT_EQ(WritePageDetails(m, {4, 1, c.scale, c.dim, c.x, c.y, "F", "T"}), PageOpResult::Refused);
        EXPECT_EQ(s.messages.at(0).text, c.message);
        EXPECT_EQ(m.Pages[0], before);
    }
    // The limits themselves are accepted: scale 0.00001, dimension scale 10000 and frame
    // coordinates of ±100000, with trailing text after a number ignored.
    ASSERT_EQ(WritePageDetails(m, {4, 1, "0.00001", "10000", "-100000", "100000x", "A4.WK4", "TITLE"}),
              PageOpResult::Done);
    const std::int32_t titleIndex = m.Pages[0].pageName;
    ASSERT_EQ(WritePageDetails(m, {4, 1, "2", "0.5", "1", "2", "A4.WK4", "NEW"}), PageOpResult::Done);
    // Rewriting the title replaces the existing string entry, so the page keeps the same index.
    EXPECT_EQ(m.Pages[0].pageName, titleIndex); // replaced in place
    const PageDetails d = CurrentPageDetails(m);
    // Scales are formatted with five decimals and frame coordinates with one.
    EXPECT_EQ(d.scale, "2.00000");
    EXPECT_EQ(d.dimScale, "0.50000");
    EXPECT_EQ(d.frameX, "1.0");
    EXPECT_EQ(d.pageTitle, "NEW");
    EXPECT_EQ(d.paper, 4);
    EXPECT_EQ(d.portrait, 1);

    // The dimension scale is the reciprocal of the drawing scale with three decimals: 0.5 gives
    // 2.000; 0 is refused with a message.
    EXPECT_EQ(DimensionScaleFor("0.5"), "2.000");
    s.messages.clear();
    EXPECT_FALSE(DimensionScaleFor("0"));
    EXPECT_EQ(s.messages.at(0).text, "入力されている図面倍率の値が範囲外です。");
}

TEST_F(PageOperationsTest, ReportOfAMultiPageDrawingMatchesTheFixture)
{
    SetDocumentText(m.Document.Title, "\x90\xBB\x90\x7D"); // 製図 in Shift-JIS
    SetDocumentText(m.Document.Author, "YAMADA");
    m.Document.Created = 45292.0; // 2024/01/01
    m.Document.Updated = 0.0;     // not set
    m.Pages[0].pageName = AddString(m, "MAIN");
    m.Pages[0].frameName = AddString(m, "A3.WK4");
    for (int p = 1; p <= 11; ++p) UsePage(p);
    m.Pages[2].paper = 4;
    m.Pages[2].portrait = 1; // A4R
    m.Pages[2].scale = 0.25;
    m.Pages[2].dimScale = 4.0;
    m.Pages[2].pageName = AddString(m, "\x95\x94\x95\x69"); // 部品
    UsePage(200, "LAST");
    std::string text;
    for (const std::string& line : PageReport(m, "/DATA/DRAW/PART.DG4")) text += line + "\n";
    // Read in binary so that the report's line endings are compared byte for byte with the
    // fixture.
    std::ifstream in(std::string(ZR_FIXTURES) + "/pages/report.txt", std::ios::binary);
    const std::string expected{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(text, expected);

    // Day 2.0 gives 1900/01/01, and values of 1.0 or below give an empty date, which is how the
    // unset Updated value above appears in the report.
    EXPECT_EQ(ReportDate(2.0), "1900/01/01");
    EXPECT_EQ(ReportDate(1.0), "");
    EXPECT_EQ(ReportDate(-5.0), "");
}
