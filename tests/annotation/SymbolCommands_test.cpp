// Placing and editing symbols: name inputs (typed, picked, chosen), angles and scales with their
// ranges, moving, turning, exploding, quoting from other pages and replacing, each with its undo
// groups and the refusals that leave the drawing unchanged.
#include "tests/annotation/SymbolTestSupport.h"

#include "annotation/SymbolCommands.h"
#include "model/UndoJournal.h"
#include "platform/base/Sjis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

namespace fs = std::filesystem;

// Symbol angles are stored in radians and compared against multiples of this.
constexpr double Pi = 3.141592653589793;

// Command 0x0300 takes a name, then an angle in degrees, then places a symbol at each right click
// until another command starts. The typed abc finds ABC.ZRS and is stored as abc.ZRS. Each
// placement gets angle π/6 and scale 1 and forms its own undo group, and a restart offers 30
// degrees again.
TEST(SymbolCommands, PlaceTakesTheNameAsTypedAndCopiesUntilAnotherCommand)
{
    ReplayFixture r;
    DrawingWindow& w = r.W();
    PutSymbol("ABC.ZRS", OneLine());
    EXPECT_EQ(r.Run("start 0x0300"), "prompt: 配置シンボル名を入力して下さい。\n");
    EXPECT_EQ(w.PickMask, PickSymbol);
    EXPECT_EQ(w.InputFlags, InputTextValue | InputSymbolName);
    // The name step can also browse for files through this filter.
    EXPECT_EQ(w.OpenDialog.Filter, "ZRCAD シンボル形式(*.ZRS)|*.ZRS");
    EXPECT_EQ(r.Run("input-text abc"), "prompt: 配置角度を入力して下さい、直線も引用できます。\n");
    EXPECT_EQ(w.RepeatOn, 1);
    EXPECT_EQ(w.RepeatValue, 0.0);
    EXPECT_EQ(r.Run("type 30"), "prompt: 配置座標を入力して下さい。\n");
    r.Run("rclick 1 2\nrclick 3 4");
    ASSERT_EQ(w.EntityCount, 2);
    for (EntitySlot s : {0, 1}) {
        const PlacedSymbol p = Placed(w, s);
        EXPECT_EQ(p.name, "abc.ZRS");
        EXPECT_NEAR(p.angle, Pi / 6, 1e-12);
        EXPECT_EQ(p.scale, 1.0);
    }
    // The second placement lands at the second click.
    EXPECT_EQ(Placed(w, 1).x, 3.0);
    EXPECT_EQ(UndoJournal().UndoGroupNo, 2);
    // The angle is kept for the next run and offered in degrees.
    r.Run("start 0x0300\ninput-text abc");
    EXPECT_NEAR(w.RepeatValue, 30.0, 1e-9);
}

// Each case sets up SUB/a.zrs, a V2-format V2.ZRS, OUT.ZRS in the folder above the symbols and a
// placed symbol named sub\a.zrs. It then tries one name input at step 1. A chosen file is stored
// as its path under the symbol folder, upper-cased with backslashes, and a picked symbol's name is
// stored as it stands. A file outside the folder, a missing or V2 file, a name of 128 bytes once
// .ZRS is added and a right click are refused and keep step 1.
TEST(SymbolCommands, NameInputs)
{
    struct Case {
        const char* what;
        std::string input;
        std::string transcript;
        std::string name; // stored by the next step's placement; empty when refused
    };
    const std::string folder = SymbolFolder().string();
    const Case cases[] = {
        {"chosen in a sub folder", "file %/SUB/a.zrs", "prompt: 配置角度を入力して下さい、直線も引用できます。\n", "SUB\\A.ZRS"},
        {"chosen outside", "file %/../OUT.ZRS", "warning: 指定シンボルが見つかりません。\n", ""},
        {"missing", "input-text NONE", "warning: 指定シンボルが見つかりません。\n", ""},
        {"a V2 file", "input-text V2", "warning: シンボルのファイル形式が違います。\n", ""},
        {"128 bytes with .ZRS", "input-text " + std::string(124, 'L'), "warning: シンボルのパスが長すぎます。\n", ""},
        {"picked symbol's name", "pick 0 0 0", "prompt: 配置角度を入力して下さい、直線も引用できます。\n", "sub\\a.zrs"},
        {"a right click", "rclick 0 0", "beep\n", ""},
    };
    for (const Case& c : cases) {
        ReplayFixture r;
        DrawingWindow& w = r.W();
        PutSymbol("SUB/a.zrs", OneLine());
        PutSymbol("V2.ZRS", V2Header());
        // OUT.ZRS exists, so its refusal comes from lying outside the symbol folder.
        StoreBytes(SymbolFolder().parent_path() / "OUT.ZRS", OneLine());
        r.Run("add symbol sub\\a.zrs 0 0 0 1\nstart 0x0300");
        std::string input = c.input;
        // A % in a case is replaced by the symbol folder's path.
        if (auto at = input.find('%'); at != std::string::npos) input.replace(at, 1, SymbolFolder().string());
        EXPECT_EQ(r.Run(input), c.transcript) << c.what;
        if (c.name.empty()) {
            EXPECT_EQ(w.CommandStep, 1) << c.what;
            continue;
        }
        // Angle 0 and one click place the symbol at slot 1, after the one added.
        r.Run("type 0\nrclick 5 5");
        ASSERT_EQ(w.EntityCount, 2) << c.what;
        EXPECT_EQ(Placed(w, 1).name, c.name) << c.what;
    }
}

// At the angle step ±360 degrees are accepted and 360.5 is refused. A picked line gives its
// direction, so 0,0 to 0,10 gives π/2, and a right click beeps; refusals keep step 2.
TEST(SymbolCommands, AnglesWithinThreeHundredSixtyDegreesOrOfAPickedLine)
{
    struct Case {
        const char* input;
        const char* transcript;
        double angle; // NaN: refused
    } cases[] = {
        {"type 360", "prompt: 配置座標を入力して下さい。\n", 2 * Pi},
        {"type -360", "prompt: 配置座標を入力して下さい。\n", -2 * Pi},
        {"type 360.5", "warning: 角度設定範囲は ±360.0度です。\n", std::nan("")},
        {"pick 0 0 5", "prompt: 配置座標を入力して下さい。\n", Pi / 2},
        {"rclick 1 1", "beep\n", std::nan("")},
    };
    for (const Case& c : cases) {
        ReplayFixture r;
        DrawingWindow& w = r.W();
        PutSymbol("A.ZRS", OneLine());
        r.Run("add line 0 0 0 10\nstart 0x0300\ninput-text A");
        EXPECT_EQ(r.Run(c.input), c.transcript) << c.input;
        if (std::isnan(c.angle)) {
            EXPECT_EQ(w.CommandStep, 2) << c.input;
            continue;
        }
        r.Run("rclick 20 20");
        EXPECT_NEAR(Placed(w, 1).angle, c.angle, 1e-12) << c.input;
    }

    // The rotate command replaces the angle of each picked symbol.
    ReplayFixture r;
    DrawingWindow& w = r.W();
    r.Run("add symbol A.ZRS 0 0 1 1\nadd symbol A.ZRS 20 0 2 1");
    EXPECT_EQ(r.Run("start 0x0303\ntype 400"), "prompt: 変更配置角度を入力して下さい。\nwarning: 角度設定範囲は ±360.0度です。\n");
    r.Run("type 90\npick 0 0 0\npick 1 20 0");
    EXPECT_NEAR(Placed(w, 0).angle, Pi / 2, 1e-12);
    EXPECT_NEAR(Placed(w, 1).angle, Pi / 2, 1e-12);
    // Each picked symbol is its own undo group, so undo restores only the second symbol's 2
    // radians.
    EXPECT_EQ(UndoJournal().UndoGroupNo, 2);
    r.Run("undo");
    EXPECT_EQ(Placed(w, 1).angle, 2.0);
}

// Command 0x0302 takes a scale from 0.01 to 100 inclusive before any pick, and refuses values
// outside that range, negative ones included. An accepted scale is set on the picked symbol, and
// the command stays at step 2 for more picks.
TEST(SymbolCommands, ScaleRange)
{
    struct Case {
        const char* value;
        bool accepted;
    } cases[] = {{"0.005", false}, {"150", false}, {"0.01", true}, {"100", true}, {"-1", false}};
    for (const Case& c : cases) {
        ReplayFixture r;
        DrawingWindow& w = r.W();
        r.Run("add symbol A.ZRS 0 0 0 1\nstart 0x0302");
        const std::string t = r.Run(std::string("type ") + c.value);
        EXPECT_EQ(t, c.accepted ? "prompt: 倍率変更シンボルを選択して下さい。\n" : "warning: 倍率設定範囲は 0.01～100 倍です。\n")
            << c.value;
        if (!c.accepted) continue;
        EXPECT_EQ(w.PickMask, PickSymbol | PickCurrentPageOnly);
        r.Run("pick 0 0 0");
        EXPECT_EQ(Placed(w, 0).scale, std::stod(c.value));
        EXPECT_EQ(w.CommandStep, 2); // the next pick gets the same scale
        r.Run("undo");
        EXPECT_EQ(Placed(w, 0).scale, 1.0);
    }
}

// Command 0x0304 adds π to a picked symbol's angle, and sums of 2π or more are brought down by 2π.
// So π gives 0, 3π/2 gives π/2, 0 gives π and -π gives 0.
TEST(SymbolCommands, TurnByHalfATurn)
{
    struct Case {
        double angle, turned;
    } cases[] = {{Pi, 0.0}, {3 * Pi / 2, Pi / 2}, {0.0, Pi}, {-Pi, 0.0}};
    for (const Case& c : cases) {
        ReplayFixture r;
        r.Run("add symbol A.ZRS 0 0 " + std::to_string(c.angle) + " 1");
        // std::to_string keeps only six decimals, so the exact angle is written into the body at
        // offset 16.
        SetBodyDouble(r.W().EntityBodies[0], 16, c.angle);
        EXPECT_EQ(r.Run("start 0x0304\npick 0 0 0"), "prompt: 180ﾟ反転シンボルを選択して下さい。\n");
        EXPECT_NEAR(Placed(r.W(), 0).angle, c.turned, 1e-12) << c.angle;
        // A full turn must give exactly 0, not a residue.
        if (c.turned == 0.0) {
            EXPECT_EQ(Placed(r.W(), 0).angle, 0.0);
        }
    }
}

// A pick with command 0x0301 starts a drag of the symbol. Restarting the command mid-drag ends the
// drag without moving the symbol. The next pick and click then move it to 30,40 as one undo group
// and return to step 1.
TEST(SymbolCommands, RepositionDragsTheSymbolAndUndoMidDragBringsItBack)
{
    ReplayFixture r;
    DrawingWindow& w = r.W();
    r.Run("add symbol A.ZRS 0 0 0 1");
    EXPECT_EQ(r.Run("start 0x0301\npick 0 0 0"),
              "prompt: 再配置シンボルを選択して下さい。\nprompt: 移動先座標を入力して下さい。\n");
    EXPECT_EQ(w.EditedEntity, 0);
    EXPECT_NE(w.DragKind, 0);
    r.Run("start 0x0301"); // another command mid-drag: the symbol is drawn again
    EXPECT_EQ(w.EditedEntity, -1);
    r.Run("pick 0 0 0\nrclick 30 40");
    EXPECT_EQ(Placed(w, 0).x, 30.0);
    EXPECT_EQ(Placed(w, 0).y, 40.0);
    EXPECT_EQ(w.EditedEntity, -1);
    EXPECT_EQ(w.CommandStep, 1);
    r.Run("undo");
    EXPECT_EQ(Placed(w, 0).x, 0.0);
}

// The symbol holds an arc record, three records of other kinds, a circle record, a line the adder
// refuses and a 41-byte zero tail. Exploding it at angle 1 and position 100,50 deletes the symbol
// and adds only the arc and the circle, turned by 1 radian and moved by 100,50. Each takes its
// line type and pen from its record rather than the current 4 and 9, which stay set.
TEST(SymbolCommands, ExplodeAddsTheRecordsAsElements)
{
    ReplayFixture r;
    DrawingWindow& w = r.W();
    Bytes b = V1Header();
    b << Record(0x33, 0x02, {0, 0, 10, 5.5, 6.2}) // arc, chain line, pen 2
      << Record(0x00, 0, {1, 2, 3, 4, 5}) << Record(0x04, 0, {1, 2, 3, 4, 5}) << Record(0x0F, 0, {1, 2, 3, 4, 5})
      << Record(0x02, 0x01, {10, 0, 1, 0, 0})      // circle
      << Record(0x01, 0x00, {0, 0, 0.00001, 0, 0}) // a line the adder refuses
      << Bytes(41, 0);
    PutSymbol("ARC.ZRS", b);
    r.Run("set CurrentLineType 4\nset CurrentPen 9\nadd symbol ARC.ZRS 100 50 1 1");
    EXPECT_EQ(r.Run("start 0x0307\npick 0 100 50"),
              "prompt: 分解するシンボルを選択して下さい。\nprompt: 分解するシンボルを選択して下さい。\n");
    EXPECT_TRUE(IsDeleted(w, 0));
    ASSERT_EQ(w.EntityCount, 3);
    EXPECT_EQ(HeaderLineType(w.EntityHeaders[1]), 3);
    EXPECT_EQ(HeaderPen(w.EntityHeaders[1]), 2);
    const std::vector<double> arc = Values(w, 1, 5);
    // The arc's start 5.5 plus the symbol's angle 1 gives 6.5, brought under 2π; its end 6.2 gives
    // 7.2 the same way.
    EXPECT_NEAR(arc[3], 6.5 - 2 * Pi, 1e-12); // 0.2168…
    EXPECT_NEAR(arc[4], 7.2 - 2 * Pi, 1e-12); // 0.9168…
    // The circle's centre 10,0 is turned by 1 radian and moved to 100,50.
    EXPECT_NEAR(Values(w, 2, 2)[0], 100 + 10 * std::cos(1.0), 1e-12);
    EXPECT_EQ(HeaderPen(w.EntityHeaders[2]), 1);
    EXPECT_EQ(Settings().CurrentLineType, 4);
    EXPECT_EQ(Settings().CurrentPen, 9);
    EXPECT_EQ(UndoJournal().UndoGroupNo, 1); // the deletion and the new elements, one undo step
    r.Run("undo");
    // After undo only the symbol is live again.
    EXPECT_EQ(LiveSlots(w), 1);
    EXPECT_FALSE(IsDeleted(w, 0));
}

// Each refusal leaves the symbol in place and undeleted, adds no element or undo group and keeps
// step 2. The cases are a missing file, a V2 file, and a table of seven too small for the symbol
// plus seven lines.
TEST(SymbolCommands, ExplodeRefusals)
{
    struct Case {
        const char* what;
        const char* name;
        std::int64_t capacity;
        const char* transcript;
    } cases[] = {
        {"missing file", "NONE.ZRS", 100, "warning: 指定シンボルがオープンできません。\n"},
        {"V2 file", "V2.ZRS", 100, "warning: シンボルのファイル形式が違います。\n"},
        {"too little room", "SEVEN.ZRS", 7, "beep\nbox: データ量が設定値を超えました\n"},
    };
    for (const Case& c : cases) {
        ReplayOptions options;
        options.capacity = c.capacity;
        ReplayFixture r(options);
        DrawingWindow& w = r.W();
        PutSymbol("V2.ZRS", V2Header());
        Bytes seven = V1Header(); // one symbol and seven lines are one more than the table takes
        for (int i = 0; i < 7; ++i) seven << Record(0x01, 0, {0, 1.0 * i, 10, 1.0 * i, 0});
        PutSymbol("SEVEN.ZRS", seven);
        r.Run(std::string("add symbol ") + c.name + " 0 0 0 1\nstart 0x0307");
        EXPECT_EQ(r.Run("pick 0 0 0"), c.transcript) << c.what;
        EXPECT_EQ(w.EntityCount, 1) << c.what;
        EXPECT_FALSE(IsDeleted(w, 0)) << c.what;
        EXPECT_EQ(UndoJournal().UndoGroupNo, 0) << c.what;
        EXPECT_EQ(w.CommandStep, 2) << c.what;
    }
    // Exactly enough room: the symbol and six lines fill the table of seven.
    ReplayOptions options;
    options.capacity = 7;
    ReplayFixture r(options);
    Bytes six = V1Header();
    for (int i = 0; i < 6; ++i) six << Record(0x01, 0, {0, 1.0 * i, 10, 1.0 * i, 0});
    PutSymbol("SIX.ZRS", six);
    r.Run("add symbol SIX.ZRS 0 0 0 1\nstart 0x0307\npick 0 0 0");
    EXPECT_EQ(r.W().EntityCount, 7);
    // The deleted symbol keeps its slot, so seven slots are used and six are live.
    EXPECT_EQ(LiveSlots(r.W()), 6);
}

// Symbols named REF.ZRS on pages 1, 2 and 3 (shown) and 4 (hidden), one on page 0, which is
// current when it returns.
void FivePages(ReplayFixture& r)
{
    PutSymbol("NEW.ZRS", OneLine());
    PutSymbol("REF.ZRS", OneLine());
    // Page n gets its symbol at x = 10n with angle 0.5 and scale 3, in slots 0 to 3; page 2's name
    // is in lower case.
    for (int page = 1; page <= 4; ++page)
        r.Run("page " + std::to_string(page) + "\nadd symbol " + (page == 2 ? "ref.zrs" : "REF.ZRS") + " " +
              std::to_string(10 * page) + " 5 0.5 3");
    // Page 4 is hidden, and the page-0 symbol at 0,5 takes slot 4.
    r.Run("show 4 off\npage 0\nadd symbol REF.ZRS 0 5 0 1");
}

// Command 0x0305 refuses a symbol of the current page. For one picked on another page, it places
// the named symbol at each symbol of the same name, ignoring letter case, on the other shown
// pages. The copies go on the current page with angle 0 and scale 1, as one undo group.
TEST(SymbolCommands, QuotePlacesAtTheReferencesOfOtherShownPages)
{
    ReplayFixture r;
    DrawingWindow& w = r.W();
    FivePages(r);
    EXPECT_EQ(r.Run("start 0x0305\npick 4 0 5"),
              "prompt: 座標引用するシンボルを選択して下さい。\nwarning: 実行ページ以外の要素を選択して下さい。\n");
    EXPECT_EQ(r.Run("pick 0 10 5"), "prompt: 配置するシンボル名を入力して下さい。\n");
    EXPECT_EQ(r.Run("input-text MISSING"), "warning: 指定シンボルが検索できません。\n");
    EXPECT_EQ(r.Run("input-text NEW"), "prompt: 座標引用するシンボルを選択して下さい。\n");
    ASSERT_EQ(w.EntityCount, 8);
    for (EntitySlot s = 5; s < 8; ++s) {
        const PlacedSymbol p = Placed(w, s);
        EXPECT_EQ(p.name, "NEW.ZRS");
        // Slots 5, 6 and 7 sit at x 10, 20 and 30, where the symbols of pages 1, 2 and 3 are.
        EXPECT_EQ(p.x, 10.0 * (s - 4));
        EXPECT_EQ(p.angle, 0.0);
        EXPECT_EQ(p.scale, 1.0);
        EXPECT_EQ(HeaderPage(w.EntityHeaders[static_cast<std::size_t>(s)]), 0);
    }
    EXPECT_EQ(UndoJournal().UndoGroupNo, 1); // the three places are one undo step

    // A reference whose name stands only on a hidden page.
    r.Run("page 4\nadd symbol LONE.ZRS 50 5 0 1\nshow 4 off\npage 0\nstart 0x0305\npick 8 50 5");
    EXPECT_EQ(r.Run("input-text NEW"), "warning: 引用するシンボルが検索できません。\nprompt: 座標引用するシンボルを選択して下さい。\n");
    EXPECT_EQ(w.EntityCount, 9);
}

TEST(SymbolCommands, QuoteWithAFullStringTableChangesNothing)
{
    ReplayOptions options;
    options.capacity = 21; // six texts: five names fit
    ReplayFixture r(options);
    DrawingWindow& w = r.W();
    FivePages(r);
    ASSERT_EQ(w.StringLimit, 6);
    r.Run("start 0x0305\npick 0 10 5");
    // The quote is refused whole and nothing is added.
    EXPECT_EQ(r.Run("input-text NEW"), "beep\nbox: データ量が設定値を超えました\nprompt: 座標引用するシンボルを選択して下さい。\n");
    EXPECT_EQ(w.EntityCount, 5);
}

// Command 0x0306 renames each symbol of the current page whose name matches the picked one,
// ignoring letter case. Slots 4 and 5 become NEW.ZRS, while OTHER.ZRS and the symbols of pages 1
// to 4 keep their names. Undo restores each old spelling as one group.
TEST(SymbolCommands, ReplaceRenamesTheSymbolsOfTheCurrentPage)
{
    ReplayFixture r;
    DrawingWindow& w = r.W();
    FivePages(r);
    r.Run("add symbol ref.ZRS 20 5 0 1\nadd symbol OTHER.ZRS 30 5 0 1");
    EXPECT_EQ(r.Run("start 0x0306\npick 4 0 5"),
              "prompt: 置換えるシンボルを選択して下さい。\nprompt: 置換後のシンボル名を入力して下さい。\n");
    EXPECT_EQ(r.Run("input-text MISSING"), "warning: 指定シンボルが検索できません。\n");
    EXPECT_EQ(r.Run("input-text NEW"), "prompt: 置換えるシンボルを選択して下さい。\n");
    EXPECT_EQ(Placed(w, 4).name, "NEW.ZRS");
    EXPECT_EQ(Placed(w, 5).name, "NEW.ZRS");
    EXPECT_EQ(Placed(w, 6).name, "OTHER.ZRS");
    // Names are compared in upper case, since page 2's name is lower case.
    for (EntitySlot s = 0; s < 4; ++s) EXPECT_EQ(SjisUpperAscii(Placed(w, s).name), "REF.ZRS");
    EXPECT_EQ(UndoJournal().UndoGroupNo, 1);
    r.Run("undo");
    EXPECT_EQ(Placed(w, 4).name, "REF.ZRS");
    EXPECT_EQ(Placed(w, 5).name, "ref.ZRS");
}

TEST(SymbolCommands, ReplaceWithAFullStringTableChangesNothing)
{
    ReplayOptions options;
    options.capacity = 21;
    ReplayFixture r(options);
    DrawingWindow& w = r.W();
    FivePages(r);
    r.Run("start 0x0306\npick 4 0 5");
    // With the string table full the rename is refused: no name changes and no undo group is made.
    EXPECT_EQ(r.Run("input-text NEW"), "beep\nbox: データ量が設定値を超えました\nprompt: 置換えるシンボルを選択して下さい。\n");
    EXPECT_EQ(Placed(w, 4).name, "REF.ZRS");
    EXPECT_EQ(UndoJournal().UndoGroupNo, 0);
}

// SymbolNameFromPath gives a chosen file's path relative to the symbol folder, after resolving
// dot-dot, with backslashes and upper-cased ASCII letters. A path outside the folder, the folder
// itself or a path in another tree gives no name.
TEST(SymbolCommands, NameFromAChosenPath)
{
    ReplayFixture r;
    PutSymbol("SUB/Ab.zrs", OneLine());
    const fs::path folder = SymbolFolder();
    EXPECT_EQ(SymbolNameFromPath((folder / "SUB" / "Ab.zrs").string()), "SUB\\AB.ZRS");
    EXPECT_EQ(SymbolNameFromPath((folder / "X" / ".." / "B.ZRS").string()), "B.ZRS");
    EXPECT_EQ(SymbolNameFromPath((folder / ".." / "B.ZRS").string()), std::nullopt);
    EXPECT_EQ(SymbolNameFromPath(folder.string()), std::nullopt);
    EXPECT_EQ(SymbolNameFromPath("/elsewhere/SYMBOL/B.ZRS"), std::nullopt);
    // Shift-JIS names: a trail byte that looks like a letter stays as it is (ヂ is 0x83 0x61).
    EXPECT_EQ(SymbolNameFromPath((folder / "ヂa.zrs").string()), std::string("\x83" "aA.ZRS"));
}

} // namespace
