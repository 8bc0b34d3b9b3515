/*
 * Checks how LoadSettings fills the global Settings() block from a settings store, entry by entry
 * through the SettingsSchema table and its member pointers, and how SaveSettings writes it back,
 * both whole and from dialog input. Numeric entries carry a missing value, inclusive bounds and a
 * separate fallback for out-of-range text. Folder texts default to folders under ProgramFolder, so
 * each test sets that folder before loading. Messages are captured by the scripted services and
 * checked, and every test begins and ends with ResetSettings so the global block carries nothing
 * between tests.
 */
#include "core/Settings.h"

#include "tests/support/ScriptedServices.h"
#include "platform/base/SettingsStore.h"
#include "tests/support/TestHome.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <filesystem>
#include <fstream>

namespace {

// Each test gets a reset global block, a temporary home, captured messages and an empty in-memory
// store; TearDown resets again so no other test sees these values.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetSettings();
        // Folder defaults are built from this, as Dg4Folder becoming the root plus DRAW shows
        // below.
        Settings().ProgramFolder = home.Root().string() + "/";
    }
    void TearDown() override { ResetSettings(); }

    // The lookup throws when the entry is absent, so reading it also checks that the save wrote
    // it.
    const std::string& Text(const char* section, const char* key) { return store.values.at({section, key}); }

    TestHome home;
    ScopedServices ui;
    MemorySettingsStore store;
};

TEST_F(SettingsTest, EmptyStoreGivesTheMissingValues)
{
    LoadSettings(store);
    const SettingsBlock& s = Settings();
    EXPECT_EQ(s.Memory, 32000);
    EXPECT_EQ(s.ShowHint, 1);
    EXPECT_EQ(s.DefPenDim, 2);
    EXPECT_EQ(s.DefPenText, 3);
    EXPECT_EQ(s.DimOutLen, 5.0);
    EXPECT_EQ(s.DimOverLen, 3.0);
    EXPECT_EQ(s.TextSlantAngl, 3.0);
    EXPECT_EQ(s.BaudRate, 38400);
    EXPECT_EQ(s.TrueType, 1);
    EXPECT_EQ(s.StrSpace, 0.0);
    EXPECT_EQ(s.PlotterFile, "HPDJ430.PLT");
    EXPECT_EQ(s.Font, "ＭＳ ゴシック");
    EXPECT_EQ(s.Dg4Folder, home.Root().string() + "/DRAW");
    EXPECT_EQ(s.SymbolFolder, home.Root().string() + "/SYMBOL");
    EXPECT_EQ(s.ZeRazeFolder, ""); // no sibling program is configured until the user names its folder
    EXPECT_EQ(s.Command[0], "長穴.PAS");
    EXPECT_EQ(s.Command[4], "輪郭線種変更.PAS");
    EXPECT_EQ(s.Command[5], "");
    ASSERT_EQ(s.QuickTexts.size(), 2u);
    EXPECT_EQ(s.QuickTexts[0], "頻度の高い注記をここに登録しておくと、楽らくです。");
    EXPECT_TRUE(ui.services.messages.empty());

    // Every numeric entry: its missing value is what an empty store gives, and a block left at its
    // start values agrees with the table.
    SettingsBlock fresh;
    for (const auto& spec : SettingsSchema()) {
        // An entry's missing value is held as a double and cast when the member is an integer.
        if (spec.intMember) {
            EXPECT_EQ(s.*spec.intMember, static_cast<int>(spec.missing)) << spec.key;
            EXPECT_EQ(fresh.*spec.intMember, static_cast<int>(spec.missing)) << spec.key;
        }
        if (spec.realMember) {
            EXPECT_EQ(s.*spec.realMember, spec.missing) << spec.key;
            EXPECT_EQ(fresh.*spec.realMember, spec.missing) << spec.key;
        }
    }
}

TEST_F(SettingsTest, RangeRule)
{
    // Out-of-range text takes the entry's fallback, which need not be its missing value: DimOutLen
    // 11 gives 3 while a missing DimOutLen gives 5, and BaudRate 300 gives 9600 against a default
    // of 38400.
    struct Case {
        const char* section;
        const char* key;
        const char* stored;
        double expected;
    } cases[] = {
        {"CONFIG", "Memory", "1000", 1000},          {"CONFIG", "Memory", "100000000", 100000000},
        {"CONFIG", "ShowHint", "2", 0},              {"DIM", "DimOutLen", "11", 3},
        {"DIM", "DimOutLen", "10", 10},              {"DIM", "DimOutLen", "0.1", 0.1},
        {"TEXT", "TextSlantAngl", "0.05", 5},        {"PLOTTER", "BaudRate", "300", 9600},
        {"PRINTER", "TrueType", "5", 0},             {"PLOTTER", "StrSpace", "0.5", 0.5},
        {"PLOTTER", "StrSpace", "0.005", 0},         {"PRINTER", "PrnMoveX", "-1000", -1000},
        {"PRINTER", "PrnMoveY", "1001", 0},          {"CONFIG", "ZoomFac", "1.19", 2.0},
        {"CONFIG", "AutoSave", "99999999999999999999", 256}, // beyond 64 bits: out of range
        {"CONFIG", "AutoSave", "abc", 256},          // not a number: as if missing
        {"CONFIG", "ScrollFac", "150.5", 200},       // a real where an integer belongs
        {"CONFIG", "ShowGrid", "7", 1},              // a check: any non-zero is on
        {"CONFIG", "PaperSize", "-1", 3},
    };
    // Each case loads a reset block from a store holding only its one entry, so no other stored
    // value can hide the result.
    for (const auto& c : cases) {
        ResetSettings();
        Settings().ProgramFolder = home.Root().string() + "/";
        store.values.clear();
        store.values[{c.section, c.key}] = c.stored;
        LoadSettings(store);
        const SettingSpec* spec = FindSetting(c.key);
        ASSERT_NE(spec, nullptr) << c.key;
        // Integer members widen to double so one expected column serves both kinds.
        double got = spec->intMember ? Settings().*spec->intMember : Settings().*spec->realMember;
        EXPECT_EQ(got, c.expected) << c.key << " = " << c.stored;
    }
    EXPECT_TRUE(ui.services.messages.empty()); // only Memory warns
}

// Every stored value by its section and name as users' files hold them: the value when missing,
// both inclusive bounds, and the fallback just outside each bound.
TEST_F(SettingsTest, EveryNumberKeepsItsNameDefaultRangeAndFallback)
{
    struct Row {
        const char* section;
        const char* key;
        double missing, min, max, fallback;
    } rows[] = {
        {"CONFIG", "Memory", 32000, 1000, 100000000, 320000},
        {"CONFIG", "AutoSave", 256, 64, 3200, 256},
        {"CONFIG", "Scale", 0.5, 0.01, 100, 0.5},
        {"CONFIG", "Grid", 10, 0.001, 100, 10},
        {"CONFIG", "ScreenColor", 0, 0, 1, 0},
        {"CONFIG", "ShowHint", 1, 0, 1, 0},
        {"CONFIG", "PalettePos", 0, 0, 1, 0},
        {"CONFIG", "ZoomFac", 2.0, 1.2, 2.0, 2.0},
        {"CONFIG", "ScrollFac", 200, 100, 640, 200},
        {"CONFIG", "PaperSize", 3, 0, 5, 3},
        {"CONFIG", "DefPenLine", 1, 1, 8, 1},
        {"CONFIG", "DefPenDim", 2, 1, 8, 1},
        {"CONFIG", "DefPenText", 3, 1, 8, 1},
        {"DIM", "ArrowWidth", 2.5, 0.1, 10, 2.5},
        {"DIM", "ArrowHeight", 0.5, 0.1, 10, 0.5},
        {"DIM", "DimOutLen", 5.0, 0.1, 10, 3.0},
        {"DIM", "DimOverLen", 3.0, 0.1, 10, 1.0},
        {"DIM", "DimSpace", 1.0, 0.1, 10, 1.0},
        {"DIM", "DimTextShift", 1.0, 0.1, 10, 1.0},
        {"DIM", "DimExp", 2, 0, 3, 2},
        {"TEXT", "TextSize", 3.2, 0.1, 25.4, 3.2},
        {"TEXT", "TextSlantAngl", 3.0, 0.1, 10, 5.0},
        {"TEXT", "TextSlantSwitch", 0, 0, 1, 0},
        {"PLOTTER", "CommPort", 1, 1, 3, 1},
        {"PLOTTER", "BaudRate", 38400, 1200, 256000, 9600},
        {"PLOTTER", "Parity", 0, 0, 2, 0},
        {"PLOTTER", "ByteSize", 8, 7, 8, 8},
        {"PLOTTER", "StopBits", 1, 1, 2, 1},
        {"PLOTTER", "XFlow", 1, 0, 1, 1},
        {"PLOTTER", "FontType", 0, 0, 1, 0},
        {"PLOTTER", "StrFac", 1.0, 0.1, 1.0, 1.0},
        {"PLOTTER", "StrSpace", 0, 0.01, 1.0, 0},
        {"PRINTER", "LineWidth", 1, 0, 3, 1},
        {"PRINTER", "PrnMoveX", 0, -1000, 1000, 0},
        {"PRINTER", "PrnMoveY", 0, -1000, 1000, 0},
        {"PRINTER", "TrueType", 1, 0, 1, 0},
    };
    for (const Row& r : rows) {
        const SettingSpec* spec = FindSetting(r.key);
        ASSERT_NE(spec, nullptr) << r.key;
        const bool integer = spec->intMember != nullptr;
        // Stores the value as text the way a file would hold it, integers through long long and
        // reals through RealToText, then loads it into a reset block; nullopt leaves the entry
        // out.
        auto loaded = [&](std::optional<double> stored) {
            ResetSettings();
            Settings().ProgramFolder = home.Root().string() + "/";
            store.values.clear();
            if (stored)
                store.values[{r.section, r.key}] =
                    integer ? std::to_string(static_cast<long long>(*stored)) : RealToText(*stored);
            LoadSettings(store);
            return integer ? static_cast<double>(Settings().*spec->intMember) : Settings().*spec->realMember;
        };
        // Just outside means one below or above for integers and the neighbouring double for
        // reals, so the bounds are shown inclusive to the last bit. StrSpace shows that defaults
        // need not lie in range: its missing value and fallback 0 are both below its minimum 0.01.
        const double below = integer ? r.min - 1 : std::nextafter(r.min, -HUGE_VAL);
        const double above = integer ? r.max + 1 : std::nextafter(r.max, HUGE_VAL);
        EXPECT_EQ(loaded(std::nullopt), r.missing) << r.key;
        EXPECT_EQ(loaded(r.min), r.min) << r.key;
        EXPECT_EQ(loaded(r.max), r.max) << r.key;
        EXPECT_EQ(loaded(below), r.fallback) << r.key;
        EXPECT_EQ(loaded(above), r.fallback) << r.key;
    }

    // Check boxes: off when missing, stored as the texts 0 and 1.
    for (auto [section, key] : {std::pair{"CONFIG", "ShowGrid"}, {"CONFIG", "MaxMainWindow"},
                                {"CONFIG", "MaxChildWindow"}, {"CONFIG", "TextBoxDisp"}, {"DIM", "DimSetCenter"}}) {
        const SettingSpec* spec = FindSetting(key);
        ASSERT_NE(spec, nullptr) << key;
        ResetSettings();
        store.values.clear();
        LoadSettings(store);
        EXPECT_EQ(Settings().*spec->intMember, 0) << key;
        // The same store is loaded twice, first without the entry and then with it, so the second
        // load overwrites the first.
        store.values[{section, key}] = "1";
        LoadSettings(store);
        EXPECT_EQ(Settings().*spec->intMember, 1) << key;
    }

    // Texts: the value when missing, and a stored value read from its own name.
    const std::string root = home.Root().string() + "/";
    struct TextRow {
        const char* section;
        const char* key;
        std::string missing;
    } texts[] = {
        {"PLOTTER", "PlotterFile", "HPDJ430.PLT"},
        {"PRINTER", "Font", "ＭＳ ゴシック"},
        {"FOLDER", "Dg4Folder", root + "DRAW"},
        {"FOLDER", "DxfFolder", root + "DXF"},
        {"FOLDER", "BmiFolder", root + "BMI"},
        {"FOLDER", "NcFolder", root + "NC"},
        {"FOLDER", "SymbolFolder", root + "SYMBOL"},
        {"FOLDER", "TitleFolder", root + "TITLE"},
        {"FOLDER", "ZeRazeFolder", ""},
        {"FOLDER", "DeDizazFolder", ""},
    };
    // ZeRazeFolder and DeDizazFolder default to empty text, the other folders to ProgramFolder
    // plus a folder name.
    for (const TextRow& t : texts) {
        const SettingSpec* spec = FindSetting(t.key);
        ASSERT_NE(spec, nullptr) << t.key;
        ResetSettings();
        Settings().ProgramFolder = root;
        store.values.clear();
        LoadSettings(store);
        EXPECT_EQ(Settings().*spec->textMember, t.missing) << t.key;
        store.values[{t.section, t.key}] = "stored";
        LoadSettings(store);
        EXPECT_EQ(Settings().*spec->textMember, "stored") << t.key;
    }
    store.values.clear();
    // Command slots 0 to 17 are read from the entries Command0 to Command17 in the COMMAND
    // section.
    for (int n = 0; n < 18; ++n) store.values[{"COMMAND", "Command" + std::to_string(n)}] = std::to_string(n) + ".PAS";
    LoadSettings(store);
    for (int n = 0; n < 18; ++n) EXPECT_EQ(Settings().Command[static_cast<std::size_t>(n)], std::to_string(n) + ".PAS");
}

TEST_F(SettingsTest, MemoryOutOfRangeWarns)
{
    // Memory outside 1000 to 100000000, on either side, takes the fallback 320000 and shows
    // exactly one warning per load, with no icon.
    for (const char* stored : {"999", "100000001", "-5"}) {
        // Cleared each round so only this load's warning is counted.
        ui.services.messages.clear();
        store.values[{"CONFIG", "Memory"}] = stored;
        LoadSettings(store);
        EXPECT_EQ(Settings().Memory, 320000) << stored;
        ASSERT_EQ(ui.services.messages.size(), 1u) << stored;
        EXPECT_EQ(ui.services.messages[0].text, "要素数パラメータが異常です。");
        EXPECT_EQ(ui.services.messages[0].caption, "警告");
        EXPECT_EQ(ui.services.messages[0].buttons, MsgButtons::Ok);
        EXPECT_EQ(ui.services.messages[0].icon, MsgIcon::None);
    }
}

// The count comes first, then QuickText0 onward up to it; an entry missing inside the count
// becomes DUMMY, as QuickText1 does here, and a negative count gives an empty list.
TEST_F(SettingsTest, QuickTexts)
{
    store.values[{"TEXT", "QuickTextCount"}] = "3";
    store.values[{"TEXT", "QuickText0"}] = "Ａ";
    store.values[{"TEXT", "QuickText2"}] = "C";
    LoadSettings(store);
    EXPECT_EQ(Settings().QuickTexts, (std::vector<std::string>{"Ａ", "DUMMY", "C"}));

    store.values[{"TEXT", "QuickTextCount"}] = "-2";
    LoadSettings(store);
    EXPECT_TRUE(Settings().QuickTexts.empty());

    // A damaged count does not make the program read billions of entries.
    store.values[{"TEXT", "QuickTextCount"}] = "2000000000";
    LoadSettings(store);
    // The count is capped at 10000 entries.
    EXPECT_EQ(Settings().QuickTexts.size(), 10000u);
}

// StringLimitFor(n) is n times 0.3 truncated toward zero, with the product taken in extended
// precision. The double 0.3 lies just below three tenths, so 1000 gives 299.99… and thus 299,
// while 1001 gives 300.3 and thus 300; -10 truncates to -2.
TEST_F(SettingsTest, StringLimitMatchesTheExtendedProduct)
{
    struct { std::int32_t n, m; } cases[] = {
        {32000, 9599}, {1000, 299}, {1001, 300}, {10, 2}, {7, 2}, {0, 0}, {320000, 95999},
        {100000000, 29999999}, {-10, -2},
    };
    for (auto c : cases) EXPECT_EQ(StringLimitFor(c.n), c.m) << c.n;
#if LDBL_MANT_DIG == 64
    // Where long double is the 80-bit format, compare with the product itself.
    for (std::int32_t n = 0; n <= 200000; ++n)
        ASSERT_EQ(StringLimitFor(n), static_cast<std::int32_t>(static_cast<long double>(n) * 0.3)) << n;
    // The last 100000 values up to Memory's upper bound are checked too.
    for (std::int32_t n = 100000000 - 100000; n <= 100000000; ++n)
        ASSERT_EQ(StringLimitFor(n), static_cast<std::int32_t>(static_cast<long double>(n) * 0.3)) << n;
#endif
    store.values[{"CONFIG", "Memory"}] = "32000";
    store.values[{"TEXT", "TextSlantAngl"}] = "10";
    LoadSettings(store);
    // Derives the run-time fields from the loaded block: ElementLimit copies Memory, StringLimit
    // comes from StringLimitFor, and SlantFactor matches the tangent of TextSlantAngl in degrees,
    // tan 10° here and tan 3° for the default block.
    DeriveRunTimeSwitches(Settings());
    EXPECT_EQ(Settings().ElementLimit, 32000);
    EXPECT_EQ(Settings().StringLimit, 9599);
    EXPECT_NEAR(Settings().SlantFactor, 0.17632698070846498, 1e-15);
    EXPECT_NEAR(SettingsBlock{}.SlantFactor, 0.052407779283041196, 1e-15);
}

// Saving the whole block and loading it into a reset block gives the same values. Scale at 0.1 +
// 0.2 is compared exactly, so reals must be written with enough digits to read back the same
// double, and an empty quick text between others survives.
TEST_F(SettingsTest, BlockRoundTripsThroughTheStore)
{
    SettingsBlock& s = Settings();
    s.Memory = 50000;
    s.Scale = 0.1 + 0.2; // not a short decimal
    s.ScreenColor = 1;
    s.MaxMainWindow = 1;
    s.Font = "IPAゴシック";
    s.QuickTexts = {"一", "", "三"};
    s.Command[17] = "薔薇.PAS";
    SettingsBlock expected = s;
    ASSERT_TRUE(SaveSettings(store));
    EXPECT_EQ(Text("CONFIG", "MaxMainWindow"), "1");
    // Reset before reloading so the values checked come from the store, not from the block that
    // was saved.
    ResetSettings();
    Settings().ProgramFolder = home.Root().string() + "/";
    LoadSettings(store);
    EXPECT_EQ(Settings().Memory, 50000);
    EXPECT_EQ(Settings().Scale, expected.Scale);
    EXPECT_EQ(Settings().ScreenColor, 1);
    EXPECT_EQ(Settings().MaxMainWindow, 1);
    EXPECT_EQ(Settings().Font, "IPAゴシック");
    EXPECT_EQ(Settings().QuickTexts, expected.QuickTexts);
    EXPECT_EQ(Settings().Command, expected.Command);
}

TEST_F(SettingsTest, RadioMapping)
{
    // RadioItemOfValue maps a value to its item: pens 1 to 8 are items 0 to 7, ByteSize 7 is item
    // 0, and BaudRate runs from 1200 at item 0 to 256000 at item 9, with 38400 at item 5.
    struct { const char* key; int value, item; } cases[] = {
        {"DefPenLine", 1, 0}, {"DefPenText", 8, 7}, {"CommPort", 3, 2}, {"ByteSize", 7, 0}, {"StopBits", 2, 1},
        {"BaudRate", 1200, 0}, {"BaudRate", 256000, 9}, {"BaudRate", 19200, 3}, {"Parity", 2, 2},
    };
    for (auto c : cases) EXPECT_EQ(RadioItemOfValue(*FindSetting(c.key), c.value), c.item) << c.key << c.value;
    EXPECT_EQ(ValueOfRadioItem(*FindSetting("ByteSize"), 0), 7);
    EXPECT_EQ(ValueOfRadioItem(*FindSetting("CommPort"), 1), 2);
    EXPECT_EQ(ValueOfRadioItem(*FindSetting("BaudRate"), 5), 38400);
    // Item -1, nothing chosen, has no value.
    EXPECT_EQ(ValueOfRadioItem(*FindSetting("BaudRate"), -1), std::nullopt);
}

// Input taken from the block holds radio items, edit texts, quick text lines and the command
// slots. Saving asks for confirmation with OK and Cancel, and with no answer queued the save goes
// ahead.
TEST_F(SettingsTest, DialogSaveWritesConvertedFields)
{
    LoadSettings(store);
    SettingsInput in = SettingsInputFromBlock(Settings());
    // Assigns the value to every pair in the list whose key matches.
    auto set = [&](auto& list, const char* key, auto value) {
        for (auto& [k, v] : list)
            if (k == key) v = value;
    };
    set(in.items, "ByteSize", 0);         // "7Bit"
    set(in.items, "Parity", 2);
    set(in.items, "BaudRate", -1);        // no item: not written
    set(in.texts, "Scale", std::string("12.5abc")); // lenient: the leading number
    set(in.texts, "Grid", std::string("abc"));      // lenient: 0, replaced at the next load
    set(in.texts, "PrnMoveX", std::string(" -20 "));
    in.quickTextLines = std::vector<std::string>{"a", ""};
    (*in.commands)[6] = "新.PAS";
    // An old entry beyond the new count of two, to show that saving does not remove it.
    store.values[{"TEXT", "QuickText5"}] = "old";

    EXPECT_EQ(SaveSettings(store, in), SaveResult::Written);
    ASSERT_EQ(ui.services.messages.size(), 1u);
    EXPECT_EQ(ui.services.messages[0].text, "変更内容は次の起動から有効になります");
    EXPECT_EQ(ui.services.messages[0].buttons, MsgButtons::OkCancel);
    EXPECT_EQ(ui.services.messages[0].icon, MsgIcon::Question);
    EXPECT_EQ(ui.services.messages[0].caption, "ＺＲＣＡＤ システム メッセージ");
    EXPECT_EQ(Text("PLOTTER", "ByteSize"), "7");
    EXPECT_FALSE(store.Contains("PLOTTER", "BaudRate"));
    EXPECT_EQ(Text("TEXT", "QuickTextCount"), "2");
    EXPECT_EQ(Text("TEXT", "QuickText5"), "old"); // beyond the count: left alone
    EXPECT_EQ(Settings().Command[6], "新.PAS");     // the button runs the new script at once

    // The lenient conversions only show once the saved texts are loaded back through the range
    // rules.
    LoadSettings(store);
    EXPECT_EQ(Settings().ByteSize, 7);
    EXPECT_EQ(RadioItemOfValue(*FindSetting("ByteSize"), Settings().ByteSize), 0); // "7Bit" again
    EXPECT_EQ(Settings().Parity, 2);
    EXPECT_EQ(Settings().Scale, 12.5);
    EXPECT_EQ(Settings().Grid, 10);   // 0 lies outside 0.001..100
    EXPECT_EQ(Settings().PrnMoveX, -20);
    EXPECT_EQ(Settings().QuickTexts, (std::vector<std::string>{"a", ""}));
}

// Every text field is converted before anything is written, so a declined confirmation or one bad
// field leaves the store untouched.
TEST_F(SettingsTest, DialogSaveWritesNothingOnDeclineOrConversionError)
{
    LoadSettings(store);
    SettingsInput good = SettingsInputFromBlock(Settings());

    // The one queued answer declines the confirmation shown before saving.
    ui.services.answers.push_back(MsgResult::Cancel);
    EXPECT_EQ(SaveSettings(store, good), SaveResult::Declined);
    EXPECT_EQ(store.writes, 0);

    struct { const char* key; const char* text; const char* message; } bad[] = {
        {"Memory", "12a", "'12a' は整数ではありません"},
        {"PrnMoveY", "1.5", "'1.5' は整数ではありません"},
        {"ZoomFac", "fast", "'fast' は浮動小数点数ではありません"},
    };
    for (auto c : bad) {
        SettingsInput in = good;
        for (auto& [k, v] : in.texts)
            if (k == c.key) v = c.text;
        ui.services.messages.clear();
        EXPECT_EQ(SaveSettings(store, in), SaveResult::ConversionError) << c.key;
        EXPECT_EQ(store.writes, 0) << c.key; // not even the sections before the bad field
        // The confirmation comes first, then the conversion error naming the text.
        ASSERT_EQ(ui.services.messages.size(), 2u);
        EXPECT_EQ(ui.services.messages[1].text, c.message);
    }

    // A store whose flush fails turns a confirmed save into WriteError.
    store.flushSucceeds = false;
    EXPECT_EQ(SaveSettings(store, good), SaveResult::WriteError);
}

// A command's picture is a .bmp with the script's base name in the SCRIPT folder under
// ProgramFolder, matched regardless of case, so GEAR.PAS finds gear.BMP; no file or no script
// gives empty text.
TEST_F(SettingsTest, CommandPictures)
{
    std::filesystem::create_directories(home.Root() / "SCRIPT");
    std::ofstream(home.Root() / "SCRIPT" / "長穴.bmp") << "BM";
    std::ofstream(home.Root() / "SCRIPT" / "gear.BMP") << "BM";
    LoadSettings(store);
    Settings().Command[5] = "GEAR.PAS";
    EXPECT_EQ(CommandPicturePath(Settings(), 0), (home.Root() / "SCRIPT" / "長穴.bmp").string());
    EXPECT_EQ(CommandPicturePath(Settings(), 1), "");
    EXPECT_EQ(CommandPicturePath(Settings(), 5), (home.Root() / "SCRIPT" / "gear.BMP").string());
    EXPECT_EQ(CommandPicturePath(Settings(), 6), ""); // no script
}

} // namespace
