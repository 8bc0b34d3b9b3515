#include "core/Settings.h"
#include "tests/annotation/DimensionTestSupport.h"
#include "view/DrawingView.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(AngleDimensionCommands, CounterClockwiseFromRayOneToRayTwo)
{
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
    for (const Case& c : cases) {
        ReplayFixture r;
        r.Run(c.drawing);
        r.Run(std::string("start 0x0408\n") + c.picks + "\nrclick 3 3");
        ASSERT_EQ(r.W().EntityCount, 3) << c.picks;
        EXPECT_EQ(SjisToUtf8(Text(r.W(), 2, 40)), c.text) << c.picks;
        EXPECT_NEAR(Double(r.W(), 2, 32), c.value, 1e-9) << c.picks;
        EXPECT_NEAR(Float(r.W(), 2, 20) - Float(r.W(), 2, 16), c.value * M_PI / 180, 1e-6) << c.picks;
    }
}

TEST(AngleDimensionCommands, StepsRefusalsAndExtensionStarts)
{
    ReplayFixture r;
    r.Run("add line 20 0 40 0\nadd line 0 20 0 40\nadd line 20 5 40 5");
    EXPECT_EQ(r.Run("start 0x0408"), "prompt: 角度寸法直線１を選択して下さい。\n");
    EXPECT_EQ(r.W().PickMask, PickLine);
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
    EXPECT_EQ(DimsLine(r, 3), "3 20 at 3 4 centre 0 0 angles 0 1.5707964 ext 20 20 value 90 texts \"90ﾟ\" - -");
    // An arc that meets the lines themselves needs no extension lines.
    r.Run("pick 0 25 0\npick 1 0 25\nrclick 18 24");
    EXPECT_EQ(DimsLine(r, 4), "4 20 at 18 24 centre 0 0 angles 0 1.5707964 ext 30 30 value 90 texts \"90ﾟ\" - -");
}

TEST(AngleDimensionCommands, AnglesAreNeverScaledArcLengthsAre)
{
    ReplayFixture r;
    r.Run("set OutputScale 2\nadd line 0 0 10 0\nadd line 0 0 10 10\nadd arc 0 0 10 0 1.5707963267948966");
    r.Run("start 0x0408\npick 0 5 0\npick 1 5 5\nrclick 8 3");
    EXPECT_EQ(SjisToUtf8(Text(r.W(), 3, 40)), "45ﾟ");
    EXPECT_EQ(r.Run("start 0x040f"), "prompt: 円弧を選択して下さい。\n");
    EXPECT_EQ(r.W().PickMask, PickArc);
    r.Run("pick 2 7 7\nrclick 10 10");
    EXPECT_EQ(DimsLine(r, 4),
              "4 20 at 10 10 centre 0 0 angles 0 1.5707964 ext 10 10 value 15.707963267948966 texts \"弧31.42\" - -");
}

} // namespace
