// Registering a symbol: what the window takes and how it is written, notes as strokes, the name
// and the overwrite rules, and a write that fails.
#include "tests/annotation/SymbolTestSupport.h"
#include "tests/support/FileSizeLimit.h"

#include "annotation/SymbolRegistration.h"
#include "model/AddEntity.h"
#include "model/UndoJournal.h"
#include "view/StrokeFont.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr double TwoPi = 6.283185307179586;

// Register with origin (ox, oy) and the window (0, 0)-(40, 20).
void RegisterWindow(ReplayFixture& r, double ox = 0, double oy = 0)
{
    r.Run("start 0x0308\nrclick " + std::to_string(ox) + " " + std::to_string(oy) + "\nrclick 0 0\nrclick 40 20");
}

void ExpectRecords(const std::vector<SymbolRecord>& actual, const std::vector<SymbolRecord>& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
        EXPECT_EQ(actual[i].kind, expected[i].kind) << i;
        EXPECT_EQ(actual[i].lineType, expected[i].lineType) << i;
        EXPECT_EQ(actual[i].pen, expected[i].pen) << i;
        for (std::size_t k = 0; k < 5; ++k) EXPECT_NEAR(actual[i].v[k], expected[i].v[k], 1e-9) << i << " value " << k;
    }
}

TEST(SymbolRegistration, WhatTheWindowTakesAndHowItIsWritten)
{
    ReplayFixture r;
    DrawingWindow& w = r.W();
    r.Run("view 20 10 1\n"
          "add circle 30 10 5\n"
          "set CurrentLineType 6\nadd line 10 12 20 12\n"
          "set CurrentLineType 5\nset CurrentPen 2\nadd line 10 14 20 14\n"
          "set CurrentLineType 0\nset CurrentPen 0\n"
          "add line -10 5 50 5\n"   // crosses the window, both ends outside
          "add arc 30 15 2 0 3\n"   // inside
          "add arc 10 -10 5 0.5 1\n" // wholly below the window
          "add circle 60 10 5");     // wholly beside it
    // A circle whose stored angles are not 0 and 2π.
    SetBodyDouble(w.EntityBodies[0], 24, 1.0);
    SetBodyDouble(w.EntityBodies[0], 32, 2.0);

    EXPECT_EQ(r.Run("start 0x0308\nrclick 10 10\nrclick 0 0\nrclick 40 20"),
              "prompt: 登録原点を入力して下さい。\nprompt: 登録範囲１を入力して下さい。\n"
              "prompt: 登録範囲２を入力して下さい。\nprompt: 保存シンボル名を入力して下さい。\n");
    EXPECT_EQ(w.PickMask, 0);
    EXPECT_EQ(w.InputFlags, InputTextValue | InputSaveButton);
    EXPECT_EQ(w.SaveDialog.Filter, "ZRCAD シンボル形式(*.ZRS)|*.ZRS");
    EXPECT_EQ(w.SaveDialog.DefaultExt, "ZRS");
    EXPECT_EQ(w.SaveDialog.InitialDir, Settings().SymbolFolder);
    for (EntitySlot s : {0, 2, 3, 4}) EXPECT_TRUE(w.EntityStates[static_cast<std::size_t>(s)] & StateWork) << s;
    for (EntitySlot s : {1, 5, 6}) EXPECT_FALSE(w.EntityStates[static_cast<std::size_t>(s)] & StateWork) << s;

    EXPECT_EQ(r.Run("type W"), "prompt: 登録原点を入力して下さい。\n");
    const Bytes bytes = LoadBytes(SymbolFolder() / "W.ZRS");
    ASSERT_EQ(bytes.size(), 12u + 4 * 42);
    EXPECT_EQ(bytes[12], 0x02);
    EXPECT_EQ(bytes[54], 0x51); // the thick line
    EXPECT_EQ(bytes[55], 0x02); // its pen
    ExpectRecords(ReadSymbolFile(SymbolFolder() / "W.ZRS").records,
                  {{SymbolCircle, 0, 0, {20, 0, 5, 0, TwoPi}},
                   {SymbolLine, 5, 2, {0, 4, 10, 4, 0}},
                   {SymbolLine, 0, 0, {-20, -5, 40, -5, 0}},
                   {SymbolArc, 0, 0, {20, 5, 2, 0, 3}}});
    EXPECT_EQ(w.EntityCount, 7); // registering does not change the drawing
    EXPECT_EQ(UndoJournal().UndoGroupNo, 0);
}

TEST(SymbolRegistration, ANoteBecomesTheStrokesOfItsCharacters)
{
    ReplayFixture r;
    DrawingWindow& w = r.W();
    r.Run("view 20 10 1");
    w.Pages[0].dimScale = 2.0;
    EntityBody body;
    SetBodyFloat(body, 0, 12.0f);
    SetBodyFloat(body, 4, 16.0f);
    SetBodyFloat(body, 8, 0.0f);
    SetBodyFloat(body, 12, 3.2f);
    // A, a byte the font has no glyph for, B, and a lead byte that ends the text.
    SetBodyInt32(body, 16, AddString(w, std::string("A\x80" "B\x81")));
    Settings().SlantSwitch = 1;
    Settings().CurrentPen = 7;
    Settings().CurrentLineType = 3;
    ASSERT_EQ(AddNote(w, KindNote, true, body), 0);
    w.EntityStates[0] |= StateShown;

    RegisterWindow(r, 10, 10);
    r.Run("type N");
    // The strokes by hand: cell 6.4 (height 3.2 at dimension scale 2), x sheared by y, B two
    // cells on.
    const double h = 3.2f * 2.0, u = h / 100, k = Settings().SlantFactor;
    std::vector<SymbolRecord> expected;
    for (auto [code, cell] : {std::pair{0x8260u, 0}, std::pair{0x8261u, 2}}) {
        const double left = 2 + cell * h; // the left edge of the character's cell
        double qx = 0, qy = 0;
        ForEachStrokePair(StrokeGlyph(code), [&](const StrokePair& p) {
            const double x = left + u * (p.x + p.y * k), y = 6 + u * p.y;
            if (!p.penUp) expected.push_back({SymbolLine, 0, 7, {qx, qy, x, y, 0}});
            qx = x;
            qy = y;
        });
    }
    ASSERT_GE(expected.size(), 5u);
    ExpectRecords(ReadSymbolFile(SymbolFolder() / "N.ZRS").records, expected);
}

TEST(SymbolRegistration, KindsASymbolNeverTakes)
{
    ReplayFixture r;
    DrawingWindow& w = r.W();
    r.Run("view 20 10 1\nadd point 5 5\nadd symbol X.ZRS 5 5 0 1\nadd ellipse 10 10 0 3 2 0 6.283185307179586\n"
          "add line 1 1 9 9\nadd line 1 2 9 9");
    EntityBody body;
    for (int i = 0; i < 12; ++i) SetBodyFloat(body, 4 * i, 10.0f + i * 0.1f);
    for (std::uint8_t kind : {KindLeaderNote, KindArrow1, KindArrow2, KindArrow3, KindBalloon}) AddNote(w, kind, true, body);
    AddDimension(w, KindLinearDim, true, body);
    SetHeaderPage(w.EntityHeaders[3], 1); // a line of another page
    SetDeleted(w, 4);                     // a deleted line
    for (EntitySlot s = 0; s < w.EntityCount; ++s) w.EntityStates[static_cast<std::size_t>(s)] |= StateShown;

    EXPECT_EQ(r.Run("start 0x0308\nrclick 0 0\nrclick 0 0\nrclick 40 20"),
              "prompt: 登録原点を入力して下さい。\nprompt: 登録範囲１を入力して下さい。\n"
              "prompt: 登録範囲２を入力して下さい。\nwarning: 指定範囲に対象要素がありません。\n");
    EXPECT_EQ(w.CommandStep, 3);
    // Corners closer than 0.0001 are refused.
    EXPECT_EQ(r.Run("rclick 0.00005 0"), "beep\n");
    // Another second corner, once the window holds a line.
    r.Run("add line 2 2 3 3");
    w.EntityStates[static_cast<std::size_t>(w.EntityCount - 1)] |= StateShown;
    EXPECT_EQ(r.Run("rclick 40 20"), "prompt: 保存シンボル名を入力して下さい。\n");
}

TEST(SymbolRegistration, NameLengthAndTheOverwriteQuestion)
{
    ReplayFixture r;
    DrawingWindow& w = r.W();
    r.Run("view 20 10 1\nadd line 10 10 20 10");
    RegisterWindow(r, 10, 10);
    // 124 bytes and ".ZRS" make 128: refused; 123 are written.
    EXPECT_EQ(r.Run("input-text \"\""), "beep\n"); // no name
    EXPECT_EQ(r.Run("type " + std::string(124, 'N')), "warning: シンボルのパスが長すぎます。\n");
    EXPECT_EQ(w.CommandStep, 4);
    r.Run("type " + std::string(123, 'N'));
    EXPECT_TRUE(fs::is_regular_file(SymbolFolder() / (std::string(123, 'N') + ".ZRS")));

    const Bytes old = [] {
        Bytes b = V1Header();
        return b << Record(0x02, 0, {1, 1, 1, 0, TwoPi});
    }();
    PutSymbol("OLD.ZRS", old);
    const std::string question = "ask: " + (SymbolFolder() / "OLD.ZRS").string();
    RegisterWindow(r, 10, 10);
    EXPECT_EQ(r.Run("answer cancel\ntype OLD"), question + " -> cancel\n");
    EXPECT_EQ(w.CommandStep, 4);
    EXPECT_EQ(LoadBytes(SymbolFolder() / "OLD.ZRS"), old);
    // The name in another case is the same file: asked again and replaced, no second file.
    EXPECT_EQ(r.Run("answer ok\ntype old"), question + " -> ok\nprompt: 登録原点を入力して下さい。\n");
    EXPECT_EQ(LoadBytes(SymbolFolder() / "OLD.ZRS").size(), 54u);
    EXPECT_FALSE(fs::exists(SymbolFolder() / "old.ZRS"));

    // A file that cannot be written: the message, step 4, the old file intact.
    PutSymbol("OLD.ZRS", old);
    RegisterWindow(r, 10, 10);
    {
        FileSizeLimit limit(20);
        EXPECT_EQ(r.Run("answer ok\ntype OLD"), question + " -> ok\nwarning: シンボルファイルが作成できません。\n");
    }
    EXPECT_EQ(w.CommandStep, 4);
    EXPECT_EQ(LoadBytes(SymbolFolder() / "OLD.ZRS"), old);

    // A file chosen in the save dialog is written where it was chosen.
    const fs::path chosen = SymbolFolder().parent_path() / "ELSEWHERE" / "CHOSEN.ZRS";
    r.Run("file " + chosen.string());
    EXPECT_EQ(LoadBytes(chosen).size(), 54u);
    EXPECT_EQ(r.Run("rclick 1 1"), "prompt: 登録範囲１を入力して下さい。\n"); // the command began again
}

TEST(SymbolRegistration, TheSymbolFolderIsCreatedWhenAbsent)
{
    ReplayFixture r;
    fs::remove_all(SymbolFolder());
    r.Run("view 20 10 1\nadd line 10 10 20 10");
    RegisterWindow(r, 10, 10);
    r.Run("type NEW");
    EXPECT_EQ(LoadBytes(SymbolFolder() / "NEW.ZRS").size(), 54u);
}

} // namespace
