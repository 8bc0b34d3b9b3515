// The fit buttons of the dimension text editor pressed through the replay, judged against the
// deviations of ISO 286-2 typed from its tables.
#include "annotation/DimensionEditor.h"
#include "annotation/DimensionEntities.h"
#include "annotation/DimensionValues.h"
#include "core/Numbers.h"
#include "tests/annotation/DimensionTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <regex>
#include <string>
#include <vector>

namespace {

// ISO 286-2 (micrometres): the upper limit of each size band (over the limit before, up to and
// including this one), the standard tolerances IT6, IT7 and IT8, and the lower deviations of the
// shafts m and p.
struct IsoBand {
    double upTo;
    int it6, it7, it8, m, p;
};
constexpr std::array<IsoBand, 13> kIso{{
    {3, 6, 10, 14, 2, 6},       {6, 8, 12, 18, 4, 12},       {10, 9, 15, 22, 6, 15},      {18, 11, 18, 27, 7, 18},
    {30, 13, 21, 33, 8, 22},    {50, 16, 25, 39, 9, 26},     {80, 19, 30, 46, 11, 32},    {120, 22, 35, 54, 13, 37},
    {180, 25, 40, 63, 15, 43},  {250, 29, 46, 72, 17, 50},   {315, 32, 52, 81, 20, 56},   {400, 36, 57, 89, 21, 62},
    {500, 40, 63, 97, 23, 68},
}};

// A button, the code it appends, and its upper and lower deviations in a band.
struct Button {
    const char* name;
    const char* code;
    int (*upper)(const IsoBand&);
    int (*lower)(const IsoBand&);
};
const std::array<Button, 8> kButtons{{
    {"H6", "H6", [](const IsoBand& b) { return b.it6; }, [](const IsoBand&) { return 0; }},
    {"H7", "H7", [](const IsoBand& b) { return b.it7; }, [](const IsoBand&) { return 0; }},
    {"H8", "H8", [](const IsoBand& b) { return b.it8; }, [](const IsoBand&) { return 0; }},
    {"SmallH6", "h6", [](const IsoBand&) { return 0; }, [](const IsoBand& b) { return -b.it6; }},
    {"SmallH7", "h7", [](const IsoBand&) { return 0; }, [](const IsoBand& b) { return -b.it7; }},
    {"SmallH8", "h8", [](const IsoBand&) { return 0; }, [](const IsoBand& b) { return -b.it8; }},
    {"Smallm6Btn", "m6", [](const IsoBand& b) { return b.m + b.it6; }, [](const IsoBand& b) { return b.m; }},
    {"Smallp6Btn", "p6", [](const IsoBand& b) { return b.p + b.it6; }, [](const IsoBand& b) { return b.p; }},
}};

// The band of a nominal size; nullptr where ISO 286-2 (up to 500) has none.
const IsoBand* BandOf(double size)
{
    if (!(size > 0)) return nullptr;
    for (const IsoBand& b : kIso)
        if (size <= b.upTo) return &b;
    return nullptr;
}

// A tolerance text as micrometres: a sign, then millimetres ("+0.021" 21, "-0" 0, "+0.01" 10).
int Micrometres(const std::string& text)
{
    EXPECT_TRUE(!text.empty() && (text[0] == '+' || text[0] == '-')) << text;
    return static_cast<int>(std::lround(std::stod(text) * 1000));
}

// The dimension kinds that take fits, each made with a stored value and its value text.
enum class Shape { Linear, Diameter, ArcLength, Leader, Baseline };
constexpr std::array<Shape, 5> kShapes{Shape::Linear, Shape::Diameter, Shape::ArcLength, Shape::Leader, Shape::Baseline};

EntitySlot AddSized(DrawingWindow& w, Shape shape, double value)
{
    const std::string shown = FormatDimensionValue(value, true);
    switch (shape) {
    case Shape::Linear:
        return AddDimensionEntity(w, KindLinearDim, LinearDimensionBody({0, -10}, {0, 0}, {1, 0}, {0, 1}, value), {shown});
    case Shape::Diameter:
        return AddDimensionEntity(w, KindDiameterDim, RadiusDimensionBody({5, 0}, {0, 0}, 1, 0, value),
                                  {kDiameterPrefix + shown});
    case Shape::ArcLength: // radius 2 × value over a sweep of 0.5 rad
        return AddDimensionEntity(w, KindAngleDim,
                                  AngleDimensionBody({1, 1}, {0, 0}, 0.25, 0.75, 2 * value, 2 * value, value),
                                  {kArcLengthPrefix + shown});
    case Shape::Leader:
        return AddDimensionEntity(w, KindLegacyDim22, LeaderDimensionBody({3, 3}, {0, 0}, {2, 2}, 4, value), {shown});
    case Shape::Baseline: break;
    }
    return AddDimensionEntity(w, KindLegacyDim23, BaselineDimensionBody({0, 0}, {1, 1}, value), {shown});
}

// Where a shape's body holds its value text.
int ValueTextOffset(Shape shape)
{
    switch (shape) {
    case Shape::Linear:
    case Shape::ArcLength: return 40;
    case Shape::Diameter: return 32;
    default: return 36;
    }
}

// What one press left in the editor: the warning shown (empty for none) and the three texts.
struct Pressed {
    std::string warning, dimText, hiLimit, loLimit;
};

// Presses every fit button once on each slot (the editor shown anew for each press and
// cancelled); the results by slot, then button.
std::vector<std::array<Pressed, 8>> PressAll(ReplayFixture& r, const std::vector<EntitySlot>& slots)
{
    std::string script = "start 0x040e\n";
    for (EntitySlot slot : slots)
        for (const Button& b : kButtons)
            script += std::string("dimedit press ") + b.name + "\ndimedit cancel\npick " + std::to_string(slot) + " 0 0\n";
    const std::string out = r.Run(script);
    static const std::regex shownLine("^editor: .*$");
    static const std::regex cancelLine("^editor cancel: DimText \"(.*)\" DimExt - HiLimit \"(.*)\" LoLimit \"(.*)\" RealData .*$");
    std::vector<std::array<Pressed, 8>> results(slots.size());
    std::size_t n = 0;
    Pressed p;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        std::smatch m;
        if (line.rfind("warning: ", 0) == 0) {
            p.warning = line.substr(9);
        } else if (std::regex_match(line, m, cancelLine)) {
            if (n >= slots.size() * 8) break;
            p.dimText = m[1];
            p.hiLimit = m[2];
            p.loLimit = m[3];
            results[n / 8][n % 8] = p;
            p = {};
            ++n;
        }
    }
    EXPECT_EQ(n, slots.size() * 8) << out.substr(0, 2000);
    return results;
}

// One dimension under test: its stored value, the size its text shows (written out, not read
// back), and its value text.
struct Sized {
    Shape shape;
    double stored;
    double shown;
};

// Presses every button on every dimension and checks each against ISO 286-2 by the shown size,
// or the refusal where ISO gives no band.
void ExpectIsoFits(ReplayFixture& r, const std::vector<Sized>& sizes)
{
    std::vector<EntitySlot> slots;
    std::vector<std::string> texts;
    for (const Sized& s : sizes) {
        slots.push_back(AddSized(r.W(), s.shape, s.stored));
        texts.push_back(SjisToUtf8(Text(r.W(), slots.back(), ValueTextOffset(s.shape))));
    }
    const auto results = PressAll(r, slots);
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        const IsoBand* band = BandOf(sizes[i].shown);
        for (std::size_t k = 0; k < kButtons.size(); ++k) {
            const Pressed& p = results[i][k];
            const std::string where = "stored " + FormatFixed(sizes[i].stored, 5) + " (" +
                                      std::to_string(sizes[i].stored) + ") shown " + texts[i] + " " + kButtons[k].name +
                                      " shape " + std::to_string(static_cast<int>(sizes[i].shape));
            if (!band) {
                EXPECT_EQ(p.warning, kNoFitForSizeMessage) << where;
                EXPECT_EQ(p.dimText, texts[i]) << where;
                EXPECT_EQ(p.hiLimit + p.loLimit, "") << where;
                continue;
            }
            EXPECT_EQ(p.warning, "") << where;
            EXPECT_EQ(p.dimText, texts[i] + kButtons[k].code) << where;
            EXPECT_EQ(Micrometres(p.hiLimit), kButtons[k].upper(*band)) << where << " " << p.hiLimit;
            EXPECT_EQ(Micrometres(p.loLimit), kButtons[k].lower(*band)) << where << " " << p.loLimit;
        }
    }
}

// value moved by n units in the last place (n may be negative).
double Ulps(double value, int n)
{
    for (; n > 0; --n) value = std::nextafter(value, std::numeric_limits<double>::infinity());
    for (; n < 0; ++n) value = std::nextafter(value, -std::numeric_limits<double>::infinity());
    return value;
}

TEST(FitTolerances, EveryButtonAtEveryBandEdgeBySizeShownUnderOutputScales)
{
    struct Setting {
        double scale;
        int decimals;
    } settings[] = {{1, 2}, {1, 0}, {2, 1}, {0.5, 3}, {10, 2}, {0.01, 3}};
    std::size_t shape = 0;
    for (const Setting& set : settings) {
        ReplayFixture r;
        r.Run("set OutputScale " + FormatFixed(set.scale, 2) + "\nset DimensionDecimals " + std::to_string(set.decimals));
        const double step = std::pow(10.0, -set.decimals);
        std::vector<Sized> sizes;
        auto add = [&](double shown, double drawn) {
            sizes.push_back({kShapes[shape++ % kShapes.size()], drawn / set.scale, shown});
        };
        for (const IsoBand& b : kIso) {
            for (int n = -3; n <= 3; ++n) sizes.push_back({kShapes[shape++ % kShapes.size()], Ulps(b.upTo / set.scale, n), b.upTo});
            add(b.upTo, b.upTo + 0.4 * step);        // shows the edge
            add(b.upTo, b.upTo - 0.4 * step);
            add(b.upTo + step, b.upTo + 0.6 * step); // shows the next size up: the next band
            add(b.upTo - step, b.upTo - 0.6 * step);
        }
        // Past the table, zero, below zero.
        for (double shown : {600.0, 1e5, 0.0, -4.0, -500.0}) add(shown, shown);
        add(0, 0.4 * step);
        add(0, -0.4 * step);
        add(step, 0.6 * step);
        ExpectIsoFits(r, sizes);
    }
}

TEST(FitTolerances, TheSizeAsTheDrawingShowsIt)
{
    // Points 20.7 and 50.7 apart: the stored measure is 30.000000000000004, the text "30".
    ReplayFixture r;
    r.Run("start 0x0400\nevent 3 20.7 0\nevent 3 50.7 0\nrclick 35 -10");
    ASSERT_GT(Double(r.W(), 0, 32), 30.0);
    EXPECT_NE(r.Run("dimedit press H7\ndimedit cancel\nstart 0x040e\npick 0 35 0")
                  .find("editor cancel: DimText \"30H7\" DimExt - HiLimit \"+0.021\" LoLimit \"-0\""),
              std::string::npos);
    // Under output scale 2 a 12.5 mm line reads "25".
    r.Run("set OutputScale 2\nstart 0x0400\nevent 3 0 20\nevent 3 12.5 20\nrclick 6 30");
    EXPECT_NE(r.Run("dimedit press H7\ndimedit cancel\nstart 0x040e\npick 1 6 20")
                  .find("editor cancel: DimText \"25H7\" DimExt - HiLimit \"+0.021\" LoLimit \"-0\""),
              std::string::npos);
}

TEST(FitTolerances, RefusedOnAnglesAndValuesThatShowNoNumber)
{
    ReplayFixture r;
    r.Run("add line 0 0 10 0\nadd line 0 0 0 10\nstart 0x0408\npick 0 5 0\npick 1 0 5\nrclick 3 3");
    ASSERT_EQ(SjisToUtf8(Text(r.W(), 2, 40)), "90ﾟ");
    // An angle of 57.29578° whose extension lines start at its radius of the same figure: an arc
    // of that radius over one radian would be as long, but the value is the sweep in degrees.
    const double radian = 180 / M_PI;
    AddDimensionEntity(r.W(), KindAngleDim, AngleDimensionBody({9, 9}, {0, 0}, 0, 1, radian, radian, radian), {"57.3ﾟ"});
    const double nan = std::numeric_limits<double>::quiet_NaN();
    AddDimensionEntity(r.W(), KindLinearDim, LinearDimensionBody({0, -10}, {0, 0}, {1, 0}, {0, 1}, nan), {"x"});
    AddDimensionEntity(r.W(), KindDiameterDim,
                       RadiusDimensionBody({5, 0}, {0, 0}, 1, 0, std::numeric_limits<double>::infinity()), {"y"});
    const auto results = PressAll(r, {2, 3, 4, 5});
    for (std::size_t k = 0; k < kButtons.size(); ++k) {
        for (std::size_t i = 0; i < 2; ++i) {
            EXPECT_EQ(results[i][k].warning, kNoFitOnAngleMessage) << kButtons[k].name;
            EXPECT_EQ(results[i][k].hiLimit + results[i][k].loLimit, "") << kButtons[k].name;
        }
        EXPECT_EQ(results[0][k].dimText, "90ﾟ");
        for (std::size_t i = 2; i < 4; ++i) EXPECT_EQ(results[i][k].warning, kNoFitForSizeMessage) << kButtons[k].name;
    }
    // A fit already there stays when a refused button is pressed.
    const std::string out = r.Run("dimedit text HiLimit +0.1\ndimedit press H7\ndimedit cancel\nstart 0x040e\npick 2 3 3");
    EXPECT_NE(out.find("editor cancel: DimText \"90ﾟ\" DimExt - HiLimit \"+0.1\""), std::string::npos) << out;
}

} // namespace
