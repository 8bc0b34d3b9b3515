#include "model/StringTable.h"

#include "core/Settings.h"
#include "tests/support/ScriptedServices.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The table takes M - 1 texts and beeps at the next; M comes from N as the settings derive it.
TEST(StringTableTest, CapacityIsOneBelowTheStringLimit)
{
    struct Case {
        std::int32_t n;
        std::int32_t m;
    };
    for (const Case c : {Case{1000, 299}, Case{1001, 300}, Case{32000, 9599}, Case{100000000, 29999999}}) {
        SCOPED_TRACE(c.n);
        ScopedServices s;
        ASSERT_EQ(StringLimitFor(c.n), c.m);
        DrawingModel model(c.n, c.m);
        if (c.m < 100000) {
            for (std::int32_t i = 0; i < c.m - 1; ++i) ASSERT_EQ(AddString(model, "t"), i);
        } else {
            model.StringCount = c.m - 1; // too many to fill in a test; the limit test reads only the count
        }
        EXPECT_EQ(s.services.beeps, 0);
        EXPECT_EQ(AddString(model, "one more"), -1);
        EXPECT_EQ(s.services.beeps, 1);
        EXPECT_EQ(model.StringCount, c.m - 1);
        // The full table is tested before the empty text: that beeps too.
        EXPECT_EQ(AddString(model, ""), -1);
        EXPECT_EQ(s.services.beeps, 2);
        EXPECT_TRUE(s.services.messages.empty());
    }
}

TEST(StringTableTest, EmptyTextIsRefusedSilentlyAndLookupsOutsideGiveEmpty)
{
    ScopedServices s;
    DrawingModel model(1000, 299);
    EXPECT_EQ(AddString(model, ""), -1);
    EXPECT_EQ(AddString(model, std::string_view("\0abc", 4)), -1); // a C string: empty
    EXPECT_EQ(s.services.beeps, 0);
    EXPECT_EQ(model.StringCount, 0);
    EXPECT_EQ(AddString(model, "R10"), 0);
    EXPECT_EQ(AddString(model, "φ20"), 1);
    EXPECT_EQ(GetString(model, 0), "R10");
    EXPECT_EQ(GetString(model, 1), "φ20");
    EXPECT_EQ(GetString(model, -1), "");
    EXPECT_EQ(GetString(model, 2), "");
    EXPECT_EQ(GetString(model, 1 << 30), "");
}

// "表" (0x95 0x5C) has a backslash as its trail byte; 0x81 0x81 is a lead byte followed by a
// trail byte that is itself a lead byte value, so the cut must walk from the start.
TEST(StringTableTest, LongTextsAreCutTo254BytesOnACharacterBoundary)
{
    const std::string kanji = "\x95\x5C";
    const std::string tricky = "\x81\x81";
    struct Case {
        const char* name;
        std::string text;
        std::size_t kept;
        std::size_t keptAfterX; // of "x" + text, as a replacement
    };
    const Case cases[] = {
        {"254 single bytes", std::string(254, 'a'), 254, 254},
        {"255 single bytes", std::string(255, 'a'), 254, 254},
        {"half-width kana are single bytes", std::string(300, '\xB1'), 254, 254},
        {"two-byte character ends at 254", std::string(252, 'a') + kanji + "b", 254, 253},
        {"two-byte character straddles 254", std::string(253, 'a') + kanji, 253, 254},
        {"127 two-byte characters and one more byte", [&] {
             std::string t;
             for (int i = 0; i < 127; ++i) t += kanji;
             return t + "a";
         }(), 254, 253},
        {"127 characters whose trail bytes look like lead bytes", [&] {
             std::string t;
             for (int i = 0; i < 127; ++i) t += tricky;
             return t + "a";
         }(), 254, 253},
        {"odd start before lead-like trail bytes", [&] {
             std::string t = "a";
             for (int i = 0; i < 127; ++i) t += tricky;
             return t;
         }(), 253, 254},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrawingModel model(1000, 299);
        const std::int32_t i = AddString(model, c.text);
        ASSERT_EQ(i, 0);
        EXPECT_EQ(GetString(model, i), c.text.substr(0, c.kept));
        // Replacing in place cuts the same way: one byte more in front moves the cut.
        ASSERT_TRUE(ReplaceString(model, i, "x" + c.text));
        EXPECT_EQ(GetString(model, i), ("x" + c.text).substr(0, c.keptAfterX));
    }
}

TEST(StringTableTest, ReplaceChangesOneEntryInPlace)
{
    DrawingModel model(1000, 299);
    AddString(model, "10");
    AddString(model, "+0.1");
    AddString(model, "-0.1");
    EXPECT_TRUE(ReplaceString(model, 1, "+0.05"));
    EXPECT_EQ(model.StringCount, 3);
    EXPECT_EQ(GetString(model, 0), "10");
    EXPECT_EQ(GetString(model, 1), "+0.05");
    EXPECT_EQ(GetString(model, 2), "-0.1");
    EXPECT_FALSE(ReplaceString(model, 3, "x"));
    EXPECT_FALSE(ReplaceString(model, -1, "x"));
    EXPECT_EQ(model.StringCount, 3);
}

} // namespace
