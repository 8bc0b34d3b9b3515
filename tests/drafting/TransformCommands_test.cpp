/*
 * Drives the rotate, mirror and scale commands through replay scripts: add elements, trap them,
 * start a command, then feed typed values, right clicks and picks. Elements are trapped with the
 * toggle-trap pick or by setting StateTrapped directly. Results are read back from entity bodies
 * at byte offsets as doubles or single floats. The cases cover refused input, copy-mode series
 * with their trap and undo behaviour, and angle normalisation. They also cover mirror geometry for
 * each kind, the element-count limit, and the kinds that none of these commands change.
 */
#include "drafting/TransformCommands.h"
#include "model/Geometry.h"
#include "model/StringTable.h"
#include "tests/drafting/DraftingTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// Each expected output is a whole line: the fixture prefixes its kind and ends it with a newline.
constexpr const char* kCentrePrompt = "prompt: 回転中心座標を入力して下さい。\n";
constexpr const char* kAnglePrompt = "prompt: 回転角度を入力して下さい。\n";
constexpr const char* kAxisPrompt = "prompt: 反転基準直線を選択して下さい。\n";
constexpr const char* kBasePrompt = "prompt: スケーリング基準点を入力して下さい。\n";
constexpr const char* kFactorPrompt = "prompt: 倍率を入力して下さい。\n";
constexpr const char* kNothingTrappedWarning = "warning: トラップ要素がありません。\n";

// Traps the element that starts at slot (toggle trap).
std::string TrapForTransform(int slot, double x, double y)
{
    // std::to_string prints six decimals, so a computed pick point such as 5·cos(6.1) reaches the
    // script rounded to 1e-6.
    return "start 0x0702\npick " + std::to_string(slot) + " " + std::to_string(x) + " " + std::to_string(y) + "\n";
}

std::vector<double> Floats(const DrawingWindow& w, EntitySlot slot, std::initializer_list<int> offsets)
{
    std::vector<double> v;
    // .at throws on a slot outside the bodies instead of reading past them. Each offset is a byte
    // position read as a single float.
    for (int at : offsets) v.push_back(BodyFloat(w.EntityBodies.at(static_cast<std::size_t>(slot)), at));
    return v;
}

TEST(TransformCommands, RotationAnglesOfAFullTurnAreRefused)
{
    struct Case {
        const char* angle;
        bool accepted;
    } cases[] = {{"360", false}, {"-360", false}, {"359.9", true}, {"-359.9", true}, {"0", true}};
    for (int copyMode : {0, 1}) {
        for (const Case& c : cases) {
            ReplayFixture r;
            r.Run("view 0 0 2\nset CopyMode " + std::to_string(copyMode) + "\nadd line 1 0 10 0\n" + TrapForTransform(0, 5, 0) +
                  "start 0x0707\nrclick 0 0");
            const std::string out = r.Run(std::string("type ") + c.angle);
            if (!c.accepted) {
                EXPECT_EQ(out, "warning: 回転角度が異常です。\n") << c.angle;
                // A refused angle keeps step 2, so the command waits for another angle and the
                // line is unchanged.
                EXPECT_EQ(r.W().CommandStep, 2);
                continue;
            }
            if (copyMode) {
                EXPECT_EQ(out, "prompt: 移動回数を入力して下さい。\n");
                EXPECT_EQ(r.Run("type 1"), kCentrePrompt);
            } else {
                EXPECT_EQ(out, kCentrePrompt) << c.angle;
            }
            const double a = DegreesToRadians(std::atof(c.angle));
            // In copy mode the original stays in slot 0 and the turned copy goes to slot 1.
            const EntitySlot result = copyMode ? 1 : 0;
            ASSERT_EQ(r.W().EntityCount, 1 + copyMode);
            // The line turned by a about (0,0) is (cos a, sin a)–(10 cos a, 10 sin a). For 359.9°
            // that is about (1, −0.0017)–(10, −0.0175).
            EXPECT_DOUBLES_NEAR(Doubles(r.W(), result, 4), std::cos(a), std::sin(a), 10 * std::cos(a), 10 * std::sin(a));
        }
    }
}

TEST(TransformCommands, AnArcTurnsItsAnglesAndStaysWithinATurn)
{
    ReplayFixture r;
    // An arc of radius 5 spanning 6.0–6.2 rad is trapped by a pick at its middle angle 6.1 and
    // turned by 90°.
    r.Run("view 0 0 2\nadd arc 0 0 5 6.0 6.2\n" + TrapForTransform(0, 5 * std::cos(6.1), 5 * std::sin(6.1)) +
          "start 0x0707\nrclick 0 0\ntype 90");
    const std::vector<double> arc = Doubles(r.W(), 0, 5);
    EXPECT_NEAR(arc[0], 0, 1e-12);
    // 6.0 + π/2 = 7.5708 passes 2π, so it is reduced to 1.2876, and the end 6.2 + π/2 to 1.4876.
    EXPECT_NEAR(arc[3], 7.5707963267948966 - kTwoPi, 1e-12);
    EXPECT_NEAR(arc[4], 7.7707963267948966 - kTwoPi, 1e-12);
    EXPECT_NEAR(arc[3], 1.2876, 1e-4);
}

TEST(TransformCommands, ARotationSeriesTurnsEachCopyFurtherAndTrapsOnlyTheLast)
{
    ReplayFixture r;
    r.Run("view 0 0 2\nset CopyMode 1\nadd line 1 0 10 0\nadd arc 0 0 5 0 1\n" + TrapForTransform(0, 5, 0) +
          TrapForTransform(1, 5 * std::cos(0.5), 5 * std::sin(0.5)) + "start 0x0707\nrclick 0 0\ntype 120");
    EXPECT_EQ(r.Run("type 3"), kCentrePrompt);
    // 2 originals plus 3 copies of each make 8. Copy k of the line is in slot 2k and of the arc in
    // slot 2k+1.
    ASSERT_EQ(r.W().EntityCount, 8);
    for (int k = 1; k <= 3; ++k) {
        const double a = k * DegreesToRadians(120);
        EXPECT_DOUBLES_NEAR(Doubles(r.W(), 2 * k, 4), std::cos(a), std::sin(a), 10 * std::cos(a), 10 * std::sin(a));
        const std::vector<double> arc = Doubles(r.W(), 2 * k + 1, 5);
        // Copy k starts k·120° further on modulo a turn, keeps its span of 1 rad and stays within
        // ±2π.
        EXPECT_NEAR(std::remainder(arc[3] - a, kTwoPi), 0, 1e-9) << k;
        EXPECT_NEAR(arc[4] - arc[3], 1, 1e-9) << k;
        EXPECT_GE(arc[3], -kTwoPi);
        EXPECT_LE(arc[4], kTwoPi);
    }
    EXPECT_EQ(SlotsWith(r.W(), StateTrapped), (std::vector<EntitySlot>{6, 7}));
    r.Run("undo");
    // One undo removes all six copies.
    EXPECT_EQ(LiveCount(r.W()), 2);
}

TEST(TransformCommands, MirrorImagesOfPoints)
{
    struct Case {
        const char* axis;
        double x, y, ex, ey;
    } cases[] = {
        {"10 0 10 5", 12, 5, 8, 5},
        {"0 0 1 1", 3, 1, 1, 3},
        {"0 2 10 2", 3, 5, 3, -1},
        {"10.00004 0 10 5", 12, 5, 8.00008, 5}, // steeper than the tolerance: vertical through x1
    };
    // In the last case the axis counts as vertical at x1 = 10.00004, so 2·10.00004 − 12 = 8.00008.
    for (const Case& c : cases) {
        ReplayFixture r;
        r.Run("view 0 0 4\nadd point " + std::to_string(c.x) + " " + std::to_string(c.y) + "\nadd line " + c.axis +
              "\n" + TrapForTransform(0, c.x, c.y) + "start 0x0708");
        // Picking the axis line, slot 1, mirrors the trapped point and asks for another axis.
        EXPECT_EQ(r.Run("pick 1 0 0"), kAxisPrompt);
        EXPECT_DOUBLES_NEAR(Doubles(r.W(), 0, 2), c.ex, c.ey);
    }
}

TEST(TransformCommands, MirrorStepTakesOnlyAPickedLine)
{
    ReplayFixture r;
    r.Run("view 0 0 2\nadd point 1 1\nadd line 0 0 0 5\n" + TrapForTransform(0, 1, 1) + "start 0x0708");
    // In the axis step a right click beeps and mirrors nothing.
    EXPECT_EQ(r.Run("rclick 3 3"), "beep\n");
    EXPECT_EQ(r.Run("pick 1 0 1"), kAxisPrompt);
    EXPECT_DOUBLES_NEAR(Doubles(r.W(), 0, 2), -1, 1);
}

TEST(TransformCommands, MirroredArcsEllipsesAndSymbols)
{
    // The arc 0..π/2 of the unit circle about the y axis.
    {
        ReplayFixture r;
        r.Run("view 0 0 4\nadd arc 0 0 1 0 1.5707963267948966\nadd line 0 -5 0 5\n" + TrapForTransform(0, 0.7, 0.7) +
              "start 0x0708\npick 1 0 1");
        // Across x = 0 an angle θ becomes π − θ, and the endpoints swap, so 0..π/2 becomes π/2..π.
        EXPECT_DOUBLES_NEAR(Doubles(r.W(), 0, 5), 0, 0, 1, kHalfPi, kPi);
    }
    // The elliptic arc a 10, b 5, rotation 0, 0..π/2 about the y axis: π/2..π, from (0, 5) to
    // (-10, 0); a whole ellipse keeps 0..2π.
    {
        ReplayFixture r;
        r.Run("view 0 0 4\nadd ellipse 0 0 0 10 5 0 1.5707963267948966\nadd ellipse 20 0 0.5 10 5 0 "
              "6.283185307179586\nadd line 0 -5 0 5\n" +
              TrapForTransform(0, 7.07, 3.53) + TrapForTransform(1, 30 * std::cos(0.5), 0) + "start 0x0708\npick 2 0 1");
        const std::vector<double> e = Doubles(r.W(), 0, 7);
        EXPECT_NEAR(e[2], 0, 1e-12);
        EXPECT_NEAR(e[5], kHalfPi, 1e-12);
        EXPECT_NEAR(e[6], kPi, 1e-12);
        EXPECT_NEAR(10 * std::cos(e[5]), 0, 1e-9);
        EXPECT_NEAR(5 * std::sin(e[5]), 5, 1e-9);
        EXPECT_NEAR(10 * std::cos(e[6]), -10, 1e-9);
        const std::vector<double> whole = Doubles(r.W(), 1, 7);
        // The whole ellipse's centre (20,0) goes to (−20,0), and its angles stay 0..2π rather than
        // being swapped.
        EXPECT_NEAR(whole[0], -20, 1e-12);
        EXPECT_NEAR(whole[2], kTwoPi - 0.5, 1e-12); // the mirrored axis direction turned by 180°
        EXPECT_EQ(whole[5], 0.0);
        EXPECT_EQ(whole[6], kTwoPi);
    }
    // A symbol at angle 0: a vertical axis keeps 0, a horizontal one gives π.
    EntityBody symbol;
    // Offsets 0 and 8 hold the position (3,4), offset 16 is left as the angle 0, and offset 24
    // holds 2, which the reflections leave as it is.
    SetBodyDouble(symbol, 0, 3);
    SetBodyDouble(symbol, 8, 4);
    SetBodyDouble(symbol, 24, 2);
    const EntityHeader h = MakeHeader(KindSymbol, 0, 0, 0, false);
    EntityBody vertical = symbol, horizontal = symbol;
    // The results match an axis x = 1 for the first reflection (3 → −1) and y = 1 for the second
    // (4 → −2).
    Reflection(1, 0, 1, 7).Apply(h, vertical, 1);
    Reflection(0, 1, 7, 1).Apply(h, horizontal, 1);
    EXPECT_DOUBLES_NEAR((std::vector<double>{BodyDouble(vertical, 0), BodyDouble(vertical, 8),
                                             BodyDouble(vertical, 16), BodyDouble(vertical, 24)}),
                        -1, 4, 0, 2);
    EXPECT_DOUBLES_NEAR((std::vector<double>{BodyDouble(horizontal, 0), BodyDouble(horizontal, 8),
                                             BodyDouble(horizontal, 16), BodyDouble(horizontal, 24)}),
                        3, -2, kPi, 2);
}

TEST(TransformCommands, AMirroredChainCopyIsTrappedOnItsFirstSlotOnly)
{
    std::string curve = "add curve";
    // A curve of 17 points with y alternating 1, 2. It fills slots 0–2, which puts the axis line
    // in slot 3.
    for (int i = 0; i < 17; ++i) curve += " " + std::to_string(i + 1) + " " + std::to_string(i % 2 + 1);
    struct Case {
        int filler;
        bool accepted;
    } cases[] = {{93, false}, {92, true}}; // the copy would reach the limit / stay one below it
    for (const Case& c : cases) {
        ReplayOptions options;
        options.capacity = 100;
        ReplayFixture r(options);
        std::string script = "view 10 0 2\nset CopyMode 1\n" + curve + "\nadd line 0 -5 0 5\n";
        for (int i = 0; i < c.filler; ++i) script += "add point 50 40\n";
        r.Run(script + TrapForTransform(0, 1, 1) + "start 0x0708");
        const int before = r.W().EntityCount;
        EXPECT_EQ(r.Run("pick 3 0 0"),
                  std::string(c.accepted ? "" : "warning: 総要素量を超過します。\n") + kAxisPrompt);
        if (!c.accepted) {
            EXPECT_EQ(r.W().EntityCount, before);
            // The refused copy adds nothing and leaves the trap on the original.
            EXPECT_EQ(SlotsWith(r.W(), StateTrapped), (std::vector<EntitySlot>{0}));
            continue;
        }
        ASSERT_EQ(r.W().EntityCount, before + 3);
        EXPECT_EQ(SlotsWith(r.W(), StateTrapped), (std::vector<EntitySlot>{before}));
        for (EntitySlot s = 0; s < 3; ++s) {
            EXPECT_EQ(r.W().EntityHeaders[before + s], r.W().EntityHeaders[s]);
            // Headers are copied unchanged, and the first x of each slot is negated by the axis x
            // = 0.
            EXPECT_EQ(BodyFloat(r.W().EntityBodies[before + s], 0), -BodyFloat(r.W().EntityBodies[s], 0));
        }
        r.Run("undo");
        EXPECT_EQ(LiveCount(r.W()), before);
    }
}

TEST(TransformCommands, ScalingFactorsAreTakenByMagnitudeWithin001To100)
{
    struct Case {
        const char* factor;
        double taken; // 0: refused
    } cases[] = {{"-2", 2}, {"1", 0}, {"-1", 0}, {"0.01", 0.01}, {"100", 100}, {"0.0099", 0}, {"100.01", 0}};
    for (const Case& c : cases) {
        ReplayFixture r;
        // A circle at (3,0) with radius 2 is trapped. The right click at (1,0) sets the base
        // point.
        r.Run("view 0 0 2\nadd circle 3 0 2\n" + TrapForTransform(0, 5, 0) + "start 0x0709");
        EXPECT_EQ(r.Run("rclick 1 0"), kFactorPrompt);
        const std::string out = r.Run(std::string("type ") + c.factor);
        if (c.taken == 0) {
            EXPECT_EQ(out, "warning: 倍率が異常です。\n") << c.factor;
            EXPECT_EQ(r.W().CommandStep, 2);
            EXPECT_DOUBLES_NEAR(Doubles(r.W(), 0, 3), 3, 0, 2);
            continue;
        }
        EXPECT_EQ(out, kBasePrompt) << c.factor;
        // The centre goes to 1 + 2·(3 − 1)·k/2 = 1 + 2k and the radius to 2k. For −2 that is
        // centre (5,0) with radius 4, still spanning 0..2π.
        EXPECT_DOUBLES_NEAR(Doubles(r.W(), 0, 5), 1 + 2 * c.taken, 0, 2 * c.taken, 0, kTwoPi);
    }
}

TEST(TransformCommands, ScalingChangesSizesByKind)
{
    ReplayFixture r;
    r.Run("view 0 0 2\nadd note 3 1 0.5 2.5 ABC\nadd ellipse 2 2 0.3 4 2 0 1\nadd symbol X 1 1 0.25 1.5\n"
          "add curve 1 1 3 1 3 3\n");
    DrawingWindow& w = r.W();
    // Every element is trapped through its state bits rather than by picking.
    for (EntitySlot s = 0; s < w.EntityCount; ++s) w.EntityStates[s] |= StateTrapped;
    r.Run("start 0x0709\nrclick 1 1\ntype 2");
    // The note: twice as far from the base point, twice as high, its angle and text as they were.
    EXPECT_DOUBLES_NEAR(Floats(w, 0, {0, 4, 8, 12}), 5, 1, static_cast<double>(0.5f), 5);
    EXPECT_EQ(GetString(w, BodyInt32(w.EntityBodies[0], 16)), "ABC");
    // The ellipse centre (2,2) goes to (3,3) and its axes 4 and 2 to 8 and 4. Its rotation and
    // angles are unchanged.
    EXPECT_DOUBLES_NEAR(Doubles(w, 1, 7), 3, 3, 0.3, 8, 4, 0, 1);
    // The symbol sits on the base point, so it stays at (1,1). Its 0.25 is kept and 1.5 becomes 3.
    EXPECT_DOUBLES_NEAR(Doubles(w, 2, 4), 1, 1, 0.25, 3);
    // Curve x values are read from offset 0 and y values from offset 32: (1,1), (3,1), (3,3)
    // become (1,1), (5,1), (5,5).
    EXPECT_DOUBLES_NEAR(Floats(w, 3, {0, 4, 8, 32, 36, 40}), 1.0, 5, 5, 1, 1, 5);
}

TEST(TransformCommands, DimensionsAndAnnotationsAreNeverTurnedMirroredOrScaled)
{
    const std::string zeros(128, '0');
    // Elements of kinds 16, 33, 34 and 37, each with an all-'0' body, added raw.
    const std::string annotations = "add raw 16 " + zeros + "\nadd raw 33 " + zeros + "\nadd raw 34 " + zeros +
                                    "\nadd raw 37 " + zeros + "\n";
    struct Case {
        std::string input;
        bool notesScaled;
    } cases[] = {
        {"start 0x0707\nrclick 0 0\ntype 30", false},
        {"start 0x0708\npick AXIS 0 1", false},
        {"start 0x0709\nrclick 0 0\ntype 2", true},
    };
    for (const Case& c : cases) {
        for (bool withNote : {false, true}) {
            ReplayFixture r;
            r.Run("view 0 0 2\n" + (withNote ? std::string("add note 3 1 0 2.5 N\n") : annotations) +
                  "add line 0 -5 0 5\n");
            DrawingWindow& w = r.W();
            const EntitySlot axis = w.EntityCount - 1;
            for (EntitySlot s = 0; s < axis; ++s) w.EntityStates[s] |= StateTrapped;
            std::string input = c.input;
            // "AXIS" in the mirror script is replaced by the axis line's slot.
            if (const auto at = input.find("AXIS"); at != std::string::npos) input.replace(at, 4, std::to_string(axis));
            const std::vector<EntityBody> before(w.EntityBodies.begin(), w.EntityBodies.begin() + axis);
            const bool changes = withNote && c.notesScaled;
            const std::string out = r.Run(input);
            // The warning appears exactly when no trapped element changes, which is every case
            // except scaling a note.
            EXPECT_EQ(out.find(kNothingTrappedWarning) != std::string::npos, !changes) << input << out;
            // Bodies stay byte-for-byte equal unless a note is scaled.
            for (EntitySlot s = 0; s < axis; ++s) EXPECT_EQ(w.EntityBodies[s] == before[s], !changes) << input;
        }
    }
}

} // namespace
