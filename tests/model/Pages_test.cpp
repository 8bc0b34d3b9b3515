/*
 * Checks the page model: what a fresh drawing holds, how InitPage resets one page from the
 * PaperSize setting, the exact byte layout of page records, and round trips of the document and
 * view blocks and their texts. Settings are process-wide, so every test resets them on entry and
 * exit, and a PaperSize written by one case cannot reach the next. RecordingModel replaces the
 * rescale hook with a log, so a test can see how often InitPage triggers a rescale and with which
 * factor.
 */
#include "model/Pages.h"

#include "core/Settings.h"
#include "model/EntityStore.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Records each factor it is given instead of rescaling, so a test can count the calls InitPage
// makes and read the factor passed.
class RecordingModel : public DrawingModel {
public:
    using DrawingModel::DrawingModel;
    std::vector<double> factors;
    void RecomputeScaledSizes(double factor) override { factors.push_back(factor); }
};

class PagesTest : public ::testing::Test {
protected:
    void SetUp() override { ResetSettings(); }
    void TearDown() override { ResetSettings(); }
};

TEST_F(PagesTest, ANewDrawingHasNoPageUntilOneIsInitialised)
{
    RecordingModel m(1000, 299);
    for (int p = 0; p < PageCount; ++p) {
        EXPECT_EQ(m.PageUsed[p], 0);
        EXPECT_EQ(m.PageShown[p], 0);
        EXPECT_EQ(m.Pages[p], BlankPageRecord());
    }
    EXPECT_EQ(BlankPageRecord().paper, 0);
    EXPECT_EQ(BlankPageRecord().frameName, -1);
    EXPECT_EQ(BlankPageRecord().dimScale, 1.0);
    EXPECT_EQ(m.CurrentPage, 0);
    EXPECT_EQ(m.EntityCount, 0);
    EXPECT_EQ(m.StringCount, 0);
    EXPECT_EQ(m.Document, DocumentBlock{});
    EXPECT_EQ(m.Views[4].scale, 1.0);
}

TEST_F(PagesTest, InitPageTakesThePaperFromTheSettingAndMakesThePageCurrent)
{
    struct Case {
        int setting;
        std::uint8_t paper;
        std::uint8_t portrait;
    };
    // Settings 0, 3 and 4 keep that paper in landscape, 5 gives paper 4 in portrait, and 9 gives
    // paper 3 in landscape.
    for (const Case c : {Case{0, 0, 0}, Case{3, 3, 0}, Case{4, 4, 0}, Case{5, 4, 1}, Case{9, 3, 0}}) {
        SCOPED_TRACE(c.setting);
        Settings().PaperSize = c.setting;
        RecordingModel m(1000, 299);
        // Page 7 is dirtied first, so the checks below prove that InitPage overwrites these fields
        // rather than finding them already reset.
        m.Pages[7].scale = 50.0;
        m.Pages[7].pageName = 3;
        m.EntityCount = 0;
        InitPage(m, 7);
        EXPECT_EQ(m.Pages[7].paper, c.paper);
        EXPECT_EQ(m.Pages[7].portrait, c.portrait);
        EXPECT_EQ(m.Pages[7].scale, 1.0);
        EXPECT_EQ(m.Pages[7].dimScale, 1.0);
        EXPECT_EQ(m.Pages[7].originX, 0.0);
        EXPECT_EQ(m.Pages[7].pageName, -1);
        EXPECT_EQ(m.Pages[7].frameName, -1);
        EXPECT_EQ(m.PageUsed[7], 1);
        EXPECT_EQ(m.PageShown[7], 1);
        EXPECT_EQ(m.PageUsed[0], 0);
        EXPECT_EQ(m.CurrentPage, 7);
        // Exactly one rescale, with factor 1.0, for each page initialised.
        EXPECT_EQ(m.factors, std::vector<double>{1.0});
    }
    RecordingModel m(1000, 299);
    // Page numbers 256 and -1 are outside the table: nothing is rescaled and the current page
    // stays 0.
    InitPage(m, 256);
    InitPage(m, -1);
    EXPECT_TRUE(m.factors.empty());
    EXPECT_EQ(m.CurrentPage, 0);
}

TEST_F(PagesTest, InitPageLeavesTheEntitiesAlone)
{
    DrawingModel m(1000, 299);
    AppendSlot(m, MakeHeader(KindLine, 0, 0, 0, false), EntityBody{});
    // InitPage resets the page record only; the line already stored still counts.
    InitPage(m, 0);
    EXPECT_EQ(m.EntityCount, 1);
}

TEST_F(PagesTest, PageRecordBytesAreTheFileLayout)
{
    PageRecord p;
    p.paper = 2;
    p.portrait = 1;
    p.originX = 1.0;
    p.originY = -2.0;
    p.scale = 0.5;
    p.dimScale = 2.0;
    p.frameName = 5;
    p.pageName = -1;
    const auto b = EncodePageRecord(p);
    // 44 bytes: paper at 0, portrait at 1, byte 2 zero, four little-endian doubles at 4, 12, 20
    // and 28, then frameName at 36 and pageName at 40.
    ASSERT_EQ(b.size(), 44u);
    EXPECT_EQ(b[0], 2);
    EXPECT_EQ(b[1], 1);
    EXPECT_EQ(b[2], 0);
    EXPECT_EQ(LoadLittleEndian<double>(b.data() + 4), 1.0);
    EXPECT_EQ(b[11], 0x3F); // 1.0 little-endian: last byte 0x3F
    EXPECT_EQ(LoadLittleEndian<double>(b.data() + 12), -2.0);
    EXPECT_EQ(LoadLittleEndian<double>(b.data() + 20), 0.5);
    EXPECT_EQ(LoadLittleEndian<double>(b.data() + 28), 2.0);
    EXPECT_EQ(b[36], 5);
    // pageName -1 is stored as a 32-bit value, so its first and last bytes are both 0xFF.
    EXPECT_EQ(b[40], 0xFF);
    EXPECT_EQ(b[43], 0xFF);
    EXPECT_EQ(DecodePageRecord(b.data()), p);
}

TEST_F(PagesTest, DocumentAndViewBlocksRoundTripEveryByte)
{
    std::array<std::uint8_t, DocumentBlockBytes> in{};
    // i * 7 + 3 gives neighbouring bytes different values, so a field read from the wrong offset
    // would show up as a mismatch.
    for (std::size_t i = 0; i < in.size(); ++i) in[i] = static_cast<std::uint8_t>(i * 7 + 3);
    StoreLittleEndian(in.data() + 96, 45000.5);
    StoreLittleEndian(in.data() + 104, 45001.25);
    // The offsets checked here give the layout: Title at 0, Author at 64, Created at 96, Updated
    // at 104, Memo at 112 and Reserved at 624.
    const DocumentBlock doc = DecodeDocumentBlock(in.data());
    EXPECT_EQ(doc.Created, 45000.5);
    EXPECT_EQ(doc.Updated, 45001.25);
    EXPECT_EQ(static_cast<std::uint8_t>(doc.Title[0]), in[0]);
    EXPECT_EQ(static_cast<std::uint8_t>(doc.Author[0]), in[64]);
    EXPECT_EQ(static_cast<std::uint8_t>(doc.Memo[0]), in[112]);
    EXPECT_EQ(doc.Reserved[0], in[624]);
    // Encoding gives back every input byte, the reserved tail included.
    EXPECT_EQ(EncodeDocumentBlock(doc), in);

    ViewBlock views{};
    views[0] = {1.5, -2.5, 0.25};
    views[4] = {100.0, 200.0, 8.0};
    const auto vb = EncodeViewBlock(views);
    // Each view is three doubles (24 bytes): view 4 starts at 96, and its scale, the third value,
    // is at 112.
    EXPECT_EQ(LoadLittleEndian<double>(vb.data() + 96), 100.0);
    EXPECT_EQ(LoadLittleEndian<double>(vb.data() + 112), 8.0);
    EXPECT_EQ(DecodeViewBlock(vb.data()), views);
}

TEST_F(PagesTest, DocumentTextsAreCutOnACharacterBoundaryAndPadded)
{
    DocumentBlock doc;
    doc.Title.fill('z');
    // The title holds 63 bytes of text plus a NUL, so 70 letters are cut to 63, and the 'z' fill
    // shows the terminator overwrites what was there.
    SetDocumentText(doc.Title, std::string(70, 'a'));
    EXPECT_EQ(DocumentText(doc.Title), std::string(63, 'a'));
    EXPECT_EQ(doc.Title[63], '\0');
    // 62 bytes then a two-byte character: the character does not fit in 63 bytes.
    SetDocumentText(doc.Title, std::string(62, 'a') + "\x95\x5C");
    EXPECT_EQ(DocumentText(doc.Title), std::string(62, 'a'));
    SetDocumentText(doc.Author, "Yamada");
    EXPECT_EQ(DocumentText(doc.Author), "Yamada");
    EXPECT_EQ(DocumentText(doc.Title).size(), 62u); // the author leaves the title alone
    SetDocumentText(doc.Title, "");
    // An empty text clears all 64 bytes, not just the first one.
    EXPECT_EQ(doc.Title, (std::array<char, 64>{}));
}

} // namespace
