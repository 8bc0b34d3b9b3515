/*
 * Drives the angle-dimension command through a replay fixture. Each test draws lines or an arc
 * with script commands, starts the command by its code, picks entities and places the dimension
 * with a right click. It then checks the printed prompts, the new entity's label text and its
 * stored values. The cases cover the counterclockwise direction from the first picked line to the
 * second, repeated and parallel picks that leave the step unchanged, where extension lines start,
 * output scaling, and a seeded sweep against an angle worked out in long double.
 */
#include "core/Settings.h"
#include "tests/annotation/DimensionTestSupport.h"
#include "view/DrawingView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>

namespace {

TEST(AngleDimensionCommands, CounterClockwiseFromRayOneToRayTwo)
{
    // Each case holds the drawing script, the two picks, the expected label and the expected
    // stored angle in degrees.
    struct Case {
        const char* drawing;
        const char* picks;
        const char* text;
        double value;
    } cases[] = {
        {"add line 0 0 10 0\nadd line 0 0 0 10", "pick 0 5 0\npick 1 0 5", "90ﾟ", 90},
        {"add line 0 0 10 0\nadd line 0 0 0 10", "pick 1 0 5\npick 0 5 0", "270ﾟ", 270},
        // rays at 350° and 10°
        {"add line 0 0 9.84807753012208 -1.7364817766693033\nadd line 0 0 9.84807753012208 1.7364817766693033",
         "pick 0 9 -1.5\npick 1 9 1.5", "20ﾟ", 20},
        // a crossing: each line gives the ray on the side where it was picked
        {"add line -10 0 10 0\nadd line 0 -10 0 10", "pick 0 -5 0\npick 1 0 -5", "90ﾟ", 90},
    };
    // A fresh fixture per case keeps the new dimension at entity 2, after the two lines. Swapping
    // the picks of the first case gives 270 instead of 90: the angle is measured counterclockwise
    // from the ray of the first pick.
    for (const Case& c : cases) {
        ReplayFixture r;
        // In the crossing case, the pick at (-5,0) takes the ray pointing to 180° and the pick at
        // (0,-5) the ray at 270°; counterclockwise from 180 to 270 is 90.
        r.Run(c.drawing);
        r.Run(std::string("start 0x0408\n") + c.picks + "\nrclick 3 3");
        ASSERT_EQ(r.W().EntityCount, 3) << c.picks;
        EXPECT_EQ(SjisToUtf8(Text(r.W(), 2, 40)), c.text) << c.picks;
        EXPECT_NEAR(Double(r.W(), 2, 32), c.value, 1e-9) << c.picks;
        // The two floats differ by the angle in radians: 90° gives pi/2, checked to float
        // precision.
        EXPECT_NEAR(Float(r.W(), 2, 20) - Float(r.W(), 2, 16), c.value * M_PI / 180, 1e-6) << c.picks;
    }
}

TEST(AngleDimensionCommands, StepsRefusalsAndExtensionStarts)
{
    ReplayFixture r;
    r.Run("add line 20 0 40 0\nadd line 0 20 0 40\nadd line 20 5 40 5");
    EXPECT_EQ(r.Run("start 0x0408"), "prompt: 角度寸法直線１を選択して下さい。\n");
    EXPECT_EQ(r.W().PickMask, PickLine);
    // Events other than picks give no output and do not move the command on.
    EXPECT_EQ(r.Run("event 1 1 1\nevent 0"), ""); // ignored
    EXPECT_EQ(r.Run("pick 0 25 0"), "prompt: 角度寸法直線２を選択して下さい。\n");
    EXPECT_EQ(r.Run("pick 0 30 0"), "warning: 違う要素を選択して下さい。\n");
    EXPECT_EQ(r.W().CommandStep, 2);
    EXPECT_EQ(r.Run("pick 2 30 5"), "warning: 直線１と直線２は同じか平行です。\n");
    EXPECT_EQ(r.W().CommandStep, 2);
    EXPECT_EQ(r.Run("pick 1 0 25"), "prompt: 寸法配置位置を指示して下さい。\n");
    // The arc (radius 5) ends short of both lines: the extension lines start at the lines' ends
    // nearer to the picks.
    r.Run("rclick 3 4");
    // The click (3,4) lies 5 from the vertex, inside both lines, which start 20 from it, so the
    // extension lines run to 20 and 20.
    EXPECT_EQ(DimsLine(r, 3), "3 20 at 3 4 centre 0 0 angles 0 1.5707964 ext 20 20 value 90 texts \"90ﾟ\" - -");
    // An arc that meets the lines themselves needs no extension lines.
    r.Run("pick 0 25 0\npick 1 0 25\nrclick 18 24");
    // The click (18,24) lies 30 from the vertex, within 20..40 on both lines.
    EXPECT_EQ(DimsLine(r, 4), "4 20 at 18 24 centre 0 0 angles 0 1.5707964 ext 30 30 value 90 texts \"90ﾟ\" - -");
}

TEST(AngleDimensionCommands, AnglesAreNeverScaledArcLengthsAre)
{
    ReplayFixture r;
    r.Run("set OutputScale 2\nadd line 0 0 10 0\nadd line 0 0 10 10\nadd arc 0 0 10 0 1.5707963267948966");
    r.Run("start 0x0408\npick 0 5 0\npick 1 5 5\nrclick 8 3");
    // OutputScale 2 leaves the 45° label unscaled.
    EXPECT_EQ(SjisToUtf8(Text(r.W(), 3, 40)), "45ﾟ");
    EXPECT_EQ(r.Run("start 0x040f"), "prompt: 円弧を選択して下さい。\n");
    EXPECT_EQ(r.W().PickMask, PickArc);
    r.Run("pick 2 7 7\nrclick 10 10");
    // The quarter arc of radius 10 stores its true length 15.70796…, while the label shows it
    // times the scale 2, rounded to 31.42.
    EXPECT_EQ(DimsLine(r, 4),
              "4 20 at 10 10 centre 0 0 angles 0 1.5707964 ext 10 10 value 15.707963267948966 texts \"弧31.42\" - -");
}

// Seeded pairs of lines from 0.001 mm to 1e4 long, at any angle and close to the axes, up to 1e4
// from the origin: the label is the exact angle between the lines' directions as it rounds.
TEST(AngleDimensionCommands, LabelledAsTheExactAngleRoundsAtEverySize)
{
    // The fixed seed makes every case repeatable.
    std::mt19937_64 random(121);
    std::uniform_real_distribution<double> unit(0, 1);
    // lo * (hi/lo)^u spreads the lengths evenly over the orders of magnitude from 0.001 to 1e4.
    auto logUniform = [&](double lo, double hi) { return lo * std::pow(hi / lo, unit(random)); };
    auto number = [](double v) {
        char buffer[40];
        std::snprintf(buffer, sizeof buffer, "%.17g", v);
        return std::string(buffer);
    };
    int checked = 0;
    for (int chunk = 0; chunk < 8; ++chunk) {
        ReplayFixture r;
        const int decimals = chunk % 4;
        // decimals cycles through 0..3; the last four chunks also set OutputScale 2.5, and the
        // expected label stays the unscaled angle.
        r.Run("set DimensionDecimals " + std::to_string(decimals) + (chunk >= 4 ? "\nset OutputScale 2.5" : ""));
        for (int i = 0; i < 50; ++i) {
            // Every third case puts the vertex on x = 0.
            const double vx = (unit(random) - 0.5) * 2e4 * (i % 3 == 0 ? 0 : 1), vy = (unit(random) - 0.5) * 2e4;
            // Directions: at random, or within 0.05 rad of an axis.
            double theta[2];
            for (double& t : theta) {
                t = unit(random) * 2 * M_PI;
                // In even cases the direction is a multiple of pi/2 plus up to ±0.05 rad.
                if (i % 2 == 0) t = std::floor(unit(random) * 4) * M_PI / 2 + (unit(random) - 0.5) * 0.1;
            }
            if (std::fabs(std::sin(theta[1] - theta[0])) < 1e-3) continue; // (nearly) parallel
            double dx[2], dy[2];
            std::string script;
            for (int k = 0; k < 2; ++k) {
                // Half the time a line starts at the vertex. Otherwise it starts up to its own
                // length beyond it, so only the lines' extensions meet there.
                const double length = logUniform(0.001, 1e4), gap = unit(random) < 0.5 ? 0 : length * unit(random);
                const double ax = vx + gap * std::cos(theta[k]), ay = vy + gap * std::sin(theta[k]);
                const double bx = ax + length * std::cos(theta[k]), by = ay + length * std::sin(theta[k]);
                dx[k] = bx - ax;
                dy[k] = by - ay;
                // Drawn from the far end back towards the vertex half of the time.
                const bool reversed = k == 1 && i % 4 >= 2;
                // The ray is chosen by the side where a line is picked, not by the order of its
                // end points, so a reversed line keeps the expected angle.
                script += "add line " + (reversed ? number(bx) + " " + number(by) + " " + number(ax) + " " + number(ay)
                                                  : number(ax) + " " + number(ay) + " " + number(bx) + " " + number(by)) + "\n";
            }
            const EntitySlot first = r.W().EntityCount;
            r.Run(script);
            const long double exact = [&] {
                long double a = std::atan2(static_cast<long double>(dx[0]) * dy[1] - static_cast<long double>(dy[0]) * dx[1],
                                           static_cast<long double>(dx[0]) * dx[1] + static_cast<long double>(dy[0]) * dy[1]);
                if (a <= 0) a += 2 * static_cast<long double>(M_PI);
                return a * 180 / static_cast<long double>(M_PI);
            }();
            // The picks at the middle of each line, the placement beside the vertex.
            auto mid = [&](int k) {
                const EntityBody& b = r.W().EntityBodies[static_cast<std::size_t>(first + k)];
                // The picks use the end points read back from the drawn entities, so they lie on
                // the lines as stored.
                return number((BodyDouble(b, 0) + BodyDouble(b, 16)) / 2) + " " + number((BodyDouble(b, 8) + BodyDouble(b, 24)) / 2);
            };
            r.Run("start 0x0408\npick " + std::to_string(first) + " " + mid(0) + "\npick " + std::to_string(first + 1) + " " +
                  mid(1) + "\nrclick " + number(vx + 1) + " " + number(vy + 1));
            ASSERT_EQ(r.W().EntityCount, first + 3) << i;
            const long double scaled = exact * std::pow(10.0L, decimals);
            // A value within 1e-6 of a half at the chosen decimals could round either way and is
            // skipped. With 1 decimal, 45.25 scales to 452.5 and is skipped.
            if (std::fabs(scaled - std::floor(scaled) - 0.5L) < 1e-6L) continue; // a half: either way
            char expected[40];
            // The label is expected rounded to the chosen decimals, with trailing zeros and a bare
            // point removed: 45 with 2 decimals prints as 45.00 and becomes 45.
            std::snprintf(expected, sizeof expected, "%.*f", decimals, static_cast<double>(std::round(scaled) / std::pow(10.0L, decimals)));
            std::string text = expected;
            if (text.find('.') != std::string::npos) {
                text.erase(text.find_last_not_of('0') + 1);
                if (text.back() == '.') text.pop_back();
            }
            EXPECT_EQ(SjisToUtf8(Text(r.W(), first + 2, 40)), text + "ﾟ")
                << "exact " << static_cast<double>(exact) << " case " << chunk << "/" << i;
            // The stored angle must match the exact one to within 360e-9 degrees.
            EXPECT_NEAR(Double(r.W(), first + 2, 32), static_cast<double>(exact), 1e-9 * 360) << chunk << "/" << i;
            ++checked;
        }
    }
    // At least 300 of the 400 cases must survive the skips for parallel and half-way angles.
    EXPECT_GT(checked, 300);
}

} // namespace
