// The taper-angle calculator.
#include "wirecut/TaperAngle.h"

#include <gtest/gtest.h>

namespace {

// The expected angles match atan2(|second − third|, first) in degrees: atan2(0.1, 10) gives
// 0.57293870°, and a first value of −10 with the other two equal gives 180°. The captions show
// eight decimals, then degrees, minutes and tenths of seconds.
TEST(TaperAngle, AngleAndCaptions)
{
    struct {
        const char *t, *o, *c, *degrees, *dms;
    } const cases[] = {
        {"10", "0.2", "0.1", "0.57293870°", "0°34′22.6″"},
        {"10", "0.2", "0", "1.14576284°", "1°8′44.7″"},   // a clearance of 0 is a value too
        {"10", "0", "0.2", "1.14576284°", "1°8′44.7″"},
        {"10", "0.5", "0.5", "0.00000000°", "0°0′0.0″"},
        {"-10", "0.5", "0.5", "180.00000000°", "180°0′0.0″"},
        {" 10 ", "0.2", "0.1", "0.57293870°", "0°34′22.6″"},
        {"32000", "-32000", "32000", "63.43494882°", "63°26′5.8″"},
    };
    for (const auto& c : cases) {
        const auto angle = TaperAngle(c.t, c.o, c.c);
        ASSERT_TRUE(angle.has_value()) << c.t << " " << c.o << " " << c.c;
        const TaperCaptionTexts texts = TaperCaptions(*angle);
        EXPECT_EQ(texts.degrees, c.degrees) << c.t << " " << c.o << " " << c.c;
        EXPECT_EQ(texts.degreesMinutes, c.dms) << c.t << " " << c.o << " " << c.c;
    }
}

// Refused inputs are a first value of 0 or 50000, text that is not wholly a number (abc, an empty
// string, 2mm), 32000.5 and nan; 32000 and −32000 are accepted.
TEST(TaperAngle, NoAngleWithoutThreeUsableNumbers)
{
    const char* refused[][3] = {{"0", "1", "2"},     {"50000", "1", "2"}, {"10", "abc", "1"}, {"10", "1", ""},
                                {"10", "1", "2mm"},  {"10", "32000.5", "1"}, {"nan", "1", "1"}};
    for (const auto& r : refused) EXPECT_FALSE(TaperAngle(r[0], r[1], r[2]).has_value()) << r[0] << r[1] << r[2];
}

TEST(TaperAngle, SecondsThatRoundToSixtyCarry)
{
    // 1° 59′ 59.97″ shows as 2° 0′ 0.0″, not as 1° 59′ 60.0″.
    const double angle = 1 + 59.0 / 60 + 59.97 / 3600;
    EXPECT_EQ(TaperCaptions(angle).degreesMinutes, "2°0′0.0″");
    EXPECT_EQ(TaperCaptions(angle).degrees, "1.99999167°");
    // 30′59.96″ rounds to 60.0″ and carries to 31′, while 59.94″ stays 59.9″.
    EXPECT_EQ(TaperCaptions(0.5 + 59.96 / 3600).degreesMinutes, "0°31′0.0″");
    EXPECT_EQ(TaperCaptions(0.5 + 59.94 / 3600).degreesMinutes, "0°30′59.9″");
}

} // namespace
