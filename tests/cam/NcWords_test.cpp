// NC numbers, the signed radius and the motion words with their modal mark.
#include "cam/NcWords.h"

#include "engine/DrawingWindow.h"
#include "engine/NeighbourServices.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

struct NumberCase {
    double value;
    bool decimalPoint;
    int digits;
    const char* text;
};

// Decimal output keeps at least one decimal; integer output counts 0.001 mm, rounded half away
// from zero at the post's last digit (two digits: at 0.01 mm), so that both forms agree. A value
// that rounds to zero is zero in both forms, never "-0".
const NumberCase kNumbers[] = {
    {12.5, true, 3, "12.5"},       {3, true, 3, "3.0"},           {0.0004, true, 3, "0.0"},
    {-0.0004, true, 3, "0.0"},     {0, true, 3, "0.0"},           {100, true, 3, "100.0"},
    {-0.0, true, 3, "0.0"},        {-0.0, false, 3, "0"},         {-0.0049, true, 2, "0.0"},
    {-0.0049, false, 2, "0"},      {-0.00004, true, 4, "0.0"},    {-0.00004, false, 4, "0"},
    {-0.0005, true, 3, "-0.001"},  {-0.0006, false, 3, "-1"},     {-1e-300, true, 9, "0.0"},
    {-1.25, true, 3, "-1.25"},     {1.23456, true, 2, "1.23"},    {1.23456, true, 4, "1.2346"},
    {1.23456, true, 9, "1.235"},   {12.3456, false, 2, "12350"},  {12.3456, false, 3, "12346"},
    {12.3456, false, 4, "12346"},  {1.2344, false, 2, "1230"},    {7.5, false, 2, "7500"},
    {-0.0004, false, 3, "0"},      {-1.2344, false, 3, "-1234"},  {0, false, 2, "0"},
    {12.3456, false, 9, "12346"},  {-0.005, false, 2, "-10"},     {0.0005, false, 3, "1"},
    {std::numeric_limits<double>::quiet_NaN(), false, 3, "0"},
    {1e300, false, 3, "4611686018427387904"},
};

TEST(NcWords, NumbersInBothFormats)
{
    for (const NumberCase& c : kNumbers)
        EXPECT_EQ(NcNumberText(c.value, c.decimalPoint, c.digits), c.text)
            << c.value << " point " << c.decimalPoint << " digits " << c.digits;
}

class NcWordsTest : public ::testing::Test {
protected:
    DrawingWindow w{100, 29};
    NcWordsTest()
    {
        CamState() = CamJobState{};
        CamState().DecimalPointOutput = 1;
        CamState().NcDigits = 3;
        CamState().MachiningOriginX = 10;
        CamState().MachiningOriginY = -5;
    }
    ~NcWordsTest() override { CamState() = CamJobState{}; }
};

TEST_F(NcWordsTest, WordsAreRelativeToTheOriginAndDropRepeatedGWords)
{
    EXPECT_EQ(FormatNcNumber(w, 2.5), "2.5");
    EXPECT_EQ(NcX(w, 12.5), "2.5");
    EXPECT_EQ(NcY(w, 0), "5.0");
    ModalMark mark = ModalMark::None;
    EXPECT_EQ(LineWord(w, mark, 20, 5), "G01X10.0Y10.0");
    EXPECT_EQ(LineWord(w, mark, 30, 5), "X20.0Y10.0");
    // I and J are incremental: not moved by the origin.
    EXPECT_EQ(ArcWord(w, mark, true, 30, -5, 0, -5), "G02X20.0Y0.0I0.0J-5.0");
    EXPECT_EQ(ArcWord(w, mark, true, 30, -5, 1, 1), "X20.0Y0.0I1.0J1.0");
    EXPECT_EQ(ArcWord(w, mark, false, 30, -5, 1, 1), "G03X20.0Y0.0I1.0J1.0");
    EXPECT_EQ(ArcRadiusWord(w, mark, false, 10, -5, 2, 0, 4), "X0.0Y0.0R-2.0");
    EXPECT_EQ(ArcRadiusWord(w, mark, true, 10, -5, 2, 0, 1), "G02X0.0Y0.0R2.0");
    EXPECT_EQ(mark, ModalMark::Clockwise);
    mark = ModalMark::None; // a fresh emitter call
    EXPECT_EQ(ArcRadiusWord(w, mark, true, 10, -5, 2, 0, 1), "G02X0.0Y0.0R2.0");
}

TEST_F(NcWordsTest, RadiusIsNegativeBeyondHalfACircle)
{
    EXPECT_EQ(SignedArcRadius(w, 3, 0, 4), -3);
    EXPECT_EQ(SignedArcRadius(w, 3, 0, 3.141592653589793), 3);
    EXPECT_EQ(SignedArcRadius(w, 3, 4, 0), -3);
}

} // namespace
