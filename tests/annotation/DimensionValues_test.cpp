/*
 * Tests the dimension value helpers and the body builders directly, then the dimension commands
 * and their settings through the replay fixture. The formatter and the centring read global
 * settings and the page's dimension scale, so each case sets those right before the call it
 * checks. The closing test builds one dimension of each kind the commands make, saves the drawing,
 * reads it into a fresh window and compares every header, body and string.
 */
#include "annotation/AnnotationCommands.h"
#include "annotation/DimensionCommands.h"
#include "annotation/DimensionEditCommands.h"
#include "annotation/DimensionEntities.h"
#include "annotation/DimensionValues.h"
#include "annotation/LinearDimensionCommands.h"
#include "engine/CommandButtons.h"
#include "engine/NeighbourServices.h"
#include "core/Settings.h"
#include "model/DrawingFile.h"
#include "tests/annotation/DimensionTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>

namespace {

// Rounding goes half away from zero (2.5 gives "3", -2.5 gives "-3") and a value that rounds to
// zero shows no sign; trim drops trailing zeros, and the output scale multiplies the value first
// (3 × 0.5 gives "1.50").
TEST(DimensionValues, FormatByDecimalsScaleAndTrim)
{
    ReplayFixture r; // the settings go back to their start values afterwards
    struct Case {
        int decimals;
        double scale;
        bool trim;
        double value;
        const char* text;
    } cases[] = {
        {0, 1, true, 2.5, "3"},        {0, 1, true, -2.5, "-3"},      {0, 1, true, -0.3, "0"},
        {0, 1, false, 0.49, "0"},      {0, 1, true, 1e20, "100000000000000000000"},
        {2, 1, true, 12.5, "12.5"},    {2, 1, true, 12, "12"},        {2, 1, false, 12, "12.00"},
        {2, 1, false, -0.004, "0.00"}, {2, 1, true, -0.004, "0"},     {2, 1, false, -12.5, "-12.50"},
        {1, 1, false, 0.25, "0.2"},    {3, 1, true, 1.23456, "1.235"}, {4, 1, true, 1.23456, "1.2346"},
        {2, 2, true, 10, "20"},        {2, 0.5, false, 3, "1.50"},
    };
    // FormatDimensionValue takes no settings argument, so each case writes both settings before
    // formatting.
    for (const Case& c : cases) {
        Settings().DimensionDecimals = c.decimals;
        Settings().OutputScale = c.scale;
        EXPECT_EQ(FormatDimensionValue(c.value, c.trim), c.text) << c.value << " with " << c.decimals;
    }
}

// NearerValue(a, b, x) returns whichever of a and b lies closer to x.
TEST(DimensionValues, NearerValueAndAbsInt)
{
    EXPECT_EQ(NearerValue(1, 5, 2), 1);
    EXPECT_EQ(NearerValue(1, 5, 4), 5);
    EXPECT_EQ(NearerValue(1, 5, 3), 1); // a tie gives a
    EXPECT_EQ(AbsInt(-7), 7);
    EXPECT_EQ(AbsInt(7), 7);
    // The absolute value of the smallest int32 is capped at the largest one.
    EXPECT_EQ(AbsInt(std::numeric_limits<std::int32_t>::min()), std::numeric_limits<std::int32_t>::max());
}

// Each character takes a cell of 3.2 times the dimension scale, and the text starts half its width
// before the middle: "40" starts at 20 − 2 × 3.2 / 2.
TEST(DimensionValues, CentredTextReadsLeftToRightOnTheLinesMiddle)
{
    ReplayFixture r;
    DrawingWindow& w = r.W();
    // A horizontal dimension line from x = 40 back to x = 0 at y = 20 (measured right to left).
    EntityBody body = LinearDimensionBody({100, 20}, {40, 0}, {0, 5}, {0, 1}, 40);
    CentreDimensionText(w, body, "40");
    // Offsets 0 and 4 hold the text's start point.
    EXPECT_FLOAT_EQ(BodyFloat(body, 0), 20 - 3.2f);
    EXPECT_FLOAT_EQ(BodyFloat(body, 4), 20);
    // A double-byte character counts once; the page's dimension scale sizes the text.
    w.Pages[0].dimScale = 2;
    body = LinearDimensionBody({100, 20}, {0, 0}, {40, 0}, {0, 1}, 40);
    CentreDimensionText(w, body, "\x83\xD3" "40");
    // Three cells (one double-byte, two digits) at scale 2 give a half width of 3 × 3.2 × 2 / 2 =
    // 9.6.
    EXPECT_FLOAT_EQ(BodyFloat(body, 0), 20 - 9.6f);
    // A vertical line running downwards: the text reads upwards and ends on the middle.
    body = LinearDimensionBody({7, 0}, {0, 30}, {0, 10}, {1, 0}, 20);
    // The scale is set back to 1 so the vertical case has the plain cell size.
    w.Pages[0].dimScale = 1;
    CentreDimensionText(w, body, "20");
    EXPECT_NEAR(BodyFloat(body, 0), 7, 1e-6);
    EXPECT_NEAR(BodyFloat(body, 4), 20 - 3.2, 1e-5);
}

TEST(DimensionValues, BodiesHoldOnlyTheirFields)
{
    const EntityBody linear = LinearDimensionBody({1, 2}, {3, 4}, {5, 6}, {0, 1}, 7.5);
    EXPECT_EQ(BodyDouble(linear, 32), 7.5);
    // Unused text fields hold -1, and the bytes after the linear body's fields stay zero.
    for (int at : {40, 44, 48}) EXPECT_EQ(BodyInt32(linear, at), -1);
    for (int at = 52; at < 64; ++at) EXPECT_EQ(linear.bytes[static_cast<std::size_t>(at)], 0) << at;
    const EntityBody baseline = BaselineDimensionBody({35, 30}, {20, 30}, 25);
    EXPECT_EQ(BodyInt32(baseline, 16), 0);
    EXPECT_EQ(BodyInt32(baseline, 20), 0);
    EXPECT_EQ(BodyFloat(baseline, 24), 25);
    // The baseline body stores its value twice, as a float at 24 and as a double at 28.
    EXPECT_EQ(BodyDouble(baseline, 28), 25);
    const EntityBody leader = LeaderDimensionBody({1, 2}, {3, 4}, {5, 6}, 12.8, -4);
    EXPECT_EQ(BodyFloat(leader, 16), 5);
    EXPECT_EQ(BodyDouble(leader, 28), -4);
    for (int at : {36, 40, 44}) EXPECT_EQ(BodyInt32(leader, at), -1);
}

TEST(DimensionValues, ProviderAnswersTheDimensionCommandsAndTheCentreButton)
{
    ReplayFixture r;
    AnnotationServices* services = Neighbours().annotation;
    ASSERT_NE(services, nullptr);
    EXPECT_EQ(services->FindCommand(0x0400), &HorizontalDimensionCommand);
    EXPECT_EQ(services->FindCommand(0x040F), FindDimensionCommand(0x040F));
    EXPECT_EQ(services->FindCommand(0x040C), &MoveDimensionTextCommand);
    // Codes past the last dimension command find nothing.
    EXPECT_EQ(services->FindCommand(0x0410), nullptr);
    EXPECT_FALSE(services->DimSetCenter());
    // The centre button follows the replay's setting, which starts off.
    r.Run("set DimSetCenterBtn 1");
    EXPECT_TRUE(services->DimSetCenter());
}

TEST(DimensionValues, ReplaySwitchesTakeOnlyTheirRanges)
{
    ReplayFixture r;
    r.Run("set OutputScale 0.01\nset DimensionDecimals 3");
    EXPECT_EQ(Settings().OutputScale, 0.01);
    EXPECT_EQ(Settings().DimensionDecimals, 3);
    // OutputScale must lie from 0.01 to 100, DimensionDecimals at most 3 and DimSetCenterBtn 0 or
    // 1; `dims` takes no argument.
    for (const char* line : {"set OutputScale 0.009", "set OutputScale 100.5", "set DimensionDecimals 4",
                             "set DimSetCenterBtn 2", "dims 1"})
        EXPECT_THROW(r.Run(line), ReplayFailure) << line;
    // The refused lines left no dimension behind.
    EXPECT_EQ(r.Run("dims"), "dims 0\n");
}

// One dimension of every kind the commands make, saved and read back: every body as it was.
TEST(DimensionValues, EveryKindSavesAndReadsBackByteForByte)
{
    ReplayFixture r;
    r.Run("view 0 0 1\nadd line 15 5 45 5\nadd line 5 15 5 35\nadd circle 60 0 10\nadd line 50 20 56 28\n"
          "add arc 0 0 10 0 1.5707963267948966\nadd point 12.5 3\nadd point 20 30\nadd line 80 0 80 40\n"
          "start 0x0400\npick 0 20 5\nrclick 30 -10\n"
          "start 0x0403\npick 3 53 24\nrclick 60 20\n"
          "start 0x0404\npick 2 70 0\nrclick 75 5\n"
          "start 0x0405\npick 10 75 5\n"
          "start 0x0407\npick 2 70 0\nrclick 45 0\n"
          "start 0x0408\npick 0 25 5\npick 1 5 20\nrclick 8 9\n"
          "start 0x0409\nrclick 0 0\npick 5 12.5 3\nrclick 30 20\n"
          "start 0x040a\npick 0 20 5\npick 6 20 30\nrclick 35 40\n"
          "start 0x040a\npick 7 80 10\npick 6 20 30\nrclick 35 40");
    DrawingWindow& w = r.W();
    // Eight drawn elements come first, so the eight dimensions fill slots 8 to 15.
    ASSERT_EQ(w.EntityCount, 16);
    // The file goes in the directory named by ZRCAD_HOME.
    const std::filesystem::path path = std::filesystem::path(std::getenv("ZRCAD_HOME")) / "dims.DG4";
    ASSERT_TRUE(WriteDrawing(w, path.string()));
    // The new window gets the same element and text limits, so every slot and string can be read
    // back.
    DrawingWindow back(w.ElementLimit, w.StringLimit);
    ASSERT_EQ(ReadDrawing(back, path.string(), false), 1);
    ASSERT_EQ(back.EntityCount, w.EntityCount);
    for (EntitySlot s = 8; s < w.EntityCount; ++s) {
        const std::uint8_t kind = HeaderKind(w.EntityHeaders[static_cast<std::size_t>(s)]);
        EXPECT_TRUE(IsDimensionKind(kind)) << s;
        EXPECT_EQ(back.EntityHeaders[static_cast<std::size_t>(s)], w.EntityHeaders[static_cast<std::size_t>(s)]) << s;
        EXPECT_EQ(back.EntityBodies[static_cast<std::size_t>(s)], w.EntityBodies[static_cast<std::size_t>(s)]) << s;
        // Bytes past the kind's stored size must be zero, or the whole-body comparison above could
        // pass on bytes the file never held.
        for (int at = StoredBodySize(kind); at < 64; ++at)
            EXPECT_EQ(w.EntityBodies[static_cast<std::size_t>(s)].bytes[static_cast<std::size_t>(at)], 0) << s;
    }
    // The two 0x040a runs, one measuring from the horizontal line and one from the vertical line,
    // make different legacy kinds.
    EXPECT_EQ(HeaderKind(w.EntityHeaders[14]), KindLegacyDim24);
    EXPECT_EQ(HeaderKind(w.EntityHeaders[15]), KindLegacyDim23);
    EXPECT_TRUE(HeaderSmallRadius(w.EntityHeaders[10]));
    EXPECT_EQ(back.Strings, w.Strings);
}

} // namespace
