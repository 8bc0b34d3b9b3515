/*
 * Checks the settings store through its in-memory kind and the two text parsers. Values written
 * under a section and key read back through the typed readers. A missing value reads as an empty
 * optional. A text either parses fully as an integer or a real, or it is rejected.
 */
#include "platform/base/SettingsStore.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(SettingsStore, TypedValuesAndMissing)
{
    MemorySettingsStore s;
    EXPECT_FALSE(s.ReadInteger("CONFIG", "Memory"));
    EXPECT_FALSE(s.Contains("CONFIG", "Memory"));
    s.WriteInteger("CONFIG", "Memory", -42);
    s.WriteText("FOLDER", "Dg4Folder", "");
    EXPECT_EQ(s.ReadInteger("CONFIG", "Memory"), -42);
    EXPECT_EQ(s.ReadReal("CONFIG", "Memory"), -42.0); // an integer text is a real too
    EXPECT_EQ(s.ReadText("FOLDER", "Dg4Folder"), std::string()); // empty, not missing
    EXPECT_FALSE(s.ReadInteger("config", "Memory"));              // names are exact
    s.Remove("CONFIG", "Memory");
    EXPECT_FALSE(s.Contains("CONFIG", "Memory"));
}

TEST(SettingsStore, RealsReadBackExactly)
{
    MemorySettingsStore s;
    // Each value needs all its digits to survive the round trip: 0.1 + 0.2 is 0.30000000000000004
    // and nextafter(1.0, 2.0) is 1 + 2^-52, so reading back an equal value means the stored text
    // lost no bits.
    const double values[] = {0.1 + 0.2, 1.0 / 3.0, -2.5, 1e-300, 6.02214076e23, std::nextafter(1.0, 2.0), 0.0};
    for (double v : values) {
        s.WriteReal("DIM", "ArrowWidth", v);
        EXPECT_EQ(s.ReadReal("DIM", "ArrowWidth"), v) << s.ReadText("DIM", "ArrowWidth").value_or("?");
    }
    s.WriteReal("DIM", "ArrowWidth", 2.5);
    EXPECT_EQ(s.ReadText("DIM", "ArrowWidth"), "2.5");
}

TEST(SettingsStore, TextParsing)
{
    // Spaces around a number and a leading plus sign are accepted. A fraction or an exponent makes
    // a text a real only. nan, inf, out-of-range reals and hex are rejected, while an out-of-range
    // integer clamps to the int64 limits.
    struct { const char* text; std::optional<std::int64_t> i; std::optional<double> r; } cases[] = {
        {"12", 12, 12.0},
        {" -7 ", -7, -7.0},
        {"+3", 3, 3.0},
        {"1.5", std::nullopt, 1.5},
        {"1e3", std::nullopt, 1000.0},
        {"abc", std::nullopt, std::nullopt},
        {"12abc", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
        {"-", std::nullopt, std::nullopt},
        {"nan", std::nullopt, std::nullopt},
        {"inf", std::nullopt, std::nullopt},
        {"1e999", std::nullopt, std::nullopt},
        {"0x10", std::nullopt, std::nullopt},
        {"99999999999999999999", std::numeric_limits<std::int64_t>::max(), 1e20},
        {"-99999999999999999999", std::numeric_limits<std::int64_t>::min(), -1e20},
        {"-9223372036854775808", std::numeric_limits<std::int64_t>::min(), -9223372036854775808.0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseIntegerText(c.text), c.i) << c.text;
        EXPECT_EQ(ParseRealText(c.text), c.r) << c.text;
    }
}

} // namespace
