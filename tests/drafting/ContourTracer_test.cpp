#include "drafting/ContourList.h"
#include "drafting/ContourTracer.h"
#include "model/AddEntity.h"
#include "tests/drafting/DraftingTestSupport.h"
#include "tests/support/LargeArcOutline.h"
#include "view/Colours.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr const char* kRectangle = "view 20 10 2\n"
                                   "add line 0 0 40 0\n"
                                   "add line 40 0 40 20\n"
                                   "add line 40 20 0 20\n"
                                   "add line 0 20 0 0\n";

// A line that ends at the junction (10, 0), where a line straight on (slot 1) and one going up
// (slot 2) continue; the way up turns back down to the far end of the straight one.
constexpr const char* kJunction = "view 10 5 4\n"
                                  "add line 0 0 10 0\n"
                                  "add line 10 0 20 0\n"
                                  "add line 10 0 10 10\n"
                                  "add line 10 10 20 10\n"
                                  "add line 20 10 20 0\n";

constexpr const char* kBranchPrompt = "prompt: 進行要素を選択して下さい <中止=ESC>\n";
constexpr const char* kPickPrompt = "prompt: 輪郭トラップ開始要素を選択して下さい\n";

TEST(ContourTracer, ThePickPointLiesLeftOfTheTravelOrRightDuringARightHandCut)
{
    struct Case {
        const char* setup;
        const char* pick;
        const char* contour;
    } cases[] = {
        {"", "pick 0 20 1",
         "contour 4 2 0\n1 0 -1 0 0 40 0 0\n1 1 -1 40 0 40 20 0\n1 2 -1 40 20 0 20 0\n1 3 -1 0 20 0 0 0\n"},
        {"", "pick 0 20 -1",
         "contour 4 2 0\n1 0 -1 40 0 0 0 0\n1 3 -1 0 0 0 20 0\n1 2 -1 0 20 40 20 0\n1 1 -1 40 20 40 0 0\n"},
        {"", "pick 0 20 0", // on the line counts as its left
         "contour 4 2 0\n1 0 -1 0 0 40 0 0\n1 1 -1 40 0 40 20 0\n1 2 -1 40 20 0 20 0\n1 3 -1 0 20 0 0 0\n"},
        {"set CamMode 1\nset CamCutToLeft 0\n", "pick 0 20 1",
         "contour 4 2 0\n1 0 -1 40 0 0 0 0\n1 3 -1 0 0 0 20 0\n1 2 -1 0 20 40 20 0\n1 1 -1 40 20 40 0 0\n"},
        {"set CamMode 0\nset CamCutToLeft 0\n", "pick 0 20 1", // no job: the switch is not read
         "contour 4 2 0\n1 0 -1 0 0 40 0 0\n1 1 -1 40 0 40 20 0\n1 2 -1 40 20 0 20 0\n1 3 -1 0 20 0 0 0\n"},
    };
    for (const Case& c : cases) {
        ReplayFixture r;
        r.Run(std::string(kRectangle) + c.setup + "start 0x0701");
        EXPECT_EQ(r.Run(c.pick), kPickPrompt) << c.pick; // the walk ended at once and the command restarted
        EXPECT_EQ(r.Run("contour"), c.contour) << c.setup << c.pick;
        EXPECT_TRUE(SlotsWith(r.W(), StateContourA | StateContourB).empty());
    }
}

TEST(ContourTracer, AnArcTravelsClockwiseWhenPickedFromOutside)
{
    struct Case {
        const char* setup;
        const char* pick;
        const char* contour;
    } cases[] = {
        {"", "pick 0 0 20", "contour 1 1 0\n2 0 -1 0 0 10 0 1.5 \n"},
        {"", "pick 0 1 1", "contour 1 1 0\n3 0 -1 0 0 10 0 1.5 \n"},
        {"set CamMode 2\nset CamCutToLeft 0\n", "pick 0 0 20", "contour 1 1 0\n3 0 -1 0 0 10 0 1.5 \n"},
    };
    for (const Case& c : cases) {
        ReplayFixture r;
        r.Run(std::string("view 0 0 2\nadd arc 0 0 10 0 1.5\n") + c.setup + "start 0x0701\n" + c.pick);
        std::string expected = c.contour;
        expected.erase(expected.find(" \n"), 1);
        EXPECT_EQ(r.Run("contour"), expected) << c.setup << c.pick;
    }
    ReplayFixture r;
    r.Run("view 0 0 2\nadd arc 0 0 10 0 1.5\nstart 0x0701");
    EXPECT_EQ(r.Run("pick 0 10 0"), "warning: アプローチ点が円弧の円周上にあるので、変更して下さい。\n");
    EXPECT_EQ(r.W().CommandStep, 1); // the pick is asked again
    EXPECT_EQ(ContourWalk().ContourWalkActive, 0);
}

TEST(ContourTracer, ABranchOffersItsElementsInYellowAndFollowsTheClickedOne)
{
    ReplayFixture r;
    r.Run(std::string(kJunction) + "start 0x0701");
    EXPECT_EQ(r.Run("pick 0 5 1"), kBranchPrompt);
    EXPECT_EQ(ContourWalk().ContourWalkActive, 3);
    EXPECT_EQ(SlotsWith(r.W(), StateContourB), (std::vector<EntitySlot>{1, 2}));
    EXPECT_EQ(SlotsWith(r.W(), StateContourA), (std::vector<EntitySlot>{0}));
    EXPECT_EQ(PixelAt(r.W(), 15, 0), Colour::Yellow);
    EXPECT_EQ(PixelAt(r.W(), 10, 5), Colour::Yellow);
    EXPECT_EQ(PixelAt(r.W(), 5, 0), Colour::Red);

    // The click lies nearer the way up; the straight line is never offered again, so the walk
    // ends open where the way up comes back down onto its far end.
    EXPECT_EQ(r.Run("click 11 6"), kPickPrompt);
    EXPECT_EQ(r.Run("contour"), "contour 4 1 0\n1 0 -1 0 0 10 0 0\n1 2 -1 10 0 10 10 0\n1 3 -1 10 10 20 10 0\n"
                                "1 4 -1 20 10 20 0 0\n");
    EXPECT_TRUE(SlotsWith(r.W(), StateContourA | StateContourB).empty());
    EXPECT_EQ(PixelAt(r.W(), 15, 0), Colour::Black); // the one not taken is shown as it was
    EXPECT_EQ(SlotsWith(r.W(), StateTrapped), (std::vector<EntitySlot>{0, 2, 3, 4}));
}

TEST(ContourTracer, OnlyTheFirstEightElementsAtAPointAreOffered)
{
    ReplayFixture r;
    std::string script = "view 10 0 4\nadd line 0 0 10 0\n";
    for (int i = 0; i < 9; ++i) {
        const double a = -1.2 + 0.3 * i;
        script += "add line 10 0 " + std::to_string(10 + 8 * std::cos(a)) + " " + std::to_string(8 * std::sin(a)) + "\n";
    }
    r.Run(script + "start 0x0701");
    EXPECT_EQ(r.Run("pick 0 5 1"), kBranchPrompt);
    EXPECT_EQ(SlotsWith(r.W(), StateContourB), (std::vector<EntitySlot>{1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST(ContourTracer, AWalkEndsOpenAtAGapTheAppendCannotBridge)
{
    struct Case {
        const char* elements;
        const char* contour;
    } cases[] = {
        {"add line 0 0 10 0\nadd line 10.0003 0 20 0", "contour 1 1 0\n1 0 -1 0 0 10 0 0\n"},
        {"add line 0 0 10 0\nadd line 10.00005 0 20 0", "contour 2 1 0\n1 0 -1 0 0 10 0 0\n1 1 -1 10.00005 0 20 0 0\n"},
        {"add line 0 0 10 0", "contour 1 1 0\n1 0 -1 0 0 10 0 0\n"},
        // Ends meet only within a Manhattan distance below 0.0005: 0.0003 + 0.0003 is too far.
        {"add line 0 0 10 0\nadd line 10.0003 0.0003 20 0", "contour 1 1 0\n1 0 -1 0 0 10 0 0\n"},
    };
    for (const Case& c : cases) {
        ReplayFixture r;
        r.Run(std::string("view 10 0 4\n") + c.elements + "\nstart 0x0701\npick 0 5 1");
        EXPECT_EQ(r.Run("contour"), c.contour) << c.elements;
    }
}

TEST(ContourTracer, EscAtABranchEndsTheWalkWithoutAResult)
{
    ReplayFixture r;
    r.Run(std::string(kRectangle) + "start 0x0701\npick 0 20 1\nstart 0x0703\nkey y\n"); // a closed walk: result 2
    ASSERT_EQ(ContourWalk().ContourWalkResult, 2);
    r.Run(std::string("add line 0 -30 10 -30\nadd line 10 -30 20 -30\nadd line 10 -30 10 -20\nstart 0x0701\n") +
          "pick 4 5 -29");
    ASSERT_EQ(ContourWalk().ContourWalkActive, 3);
    EXPECT_EQ(r.Run("key Esc"), kPickPrompt); // event 10: the command starts again
    EXPECT_EQ(ContourWalk().ContourWalkActive, 0);
    EXPECT_EQ(ContourWalk().ContourWalkResult, 2);
    EXPECT_TRUE(SlotsWith(r.W(), StateContourA | StateContourB).empty());
    EXPECT_TRUE(SlotsWith(r.W(), StateTrapped).empty()); // released before, and nothing trapped by the walk

    // Choosing another command at a branch ends the walk as well.
    r.Run("pick 4 5 -29");
    ASSERT_EQ(ContourWalk().ContourWalkActive, 3);
    r.Run("start 0x0100");
    EXPECT_EQ(ContourWalk().ContourWalkActive, 0);
    EXPECT_TRUE(SlotsWith(r.W(), StateContourA | StateContourB).empty());
    EXPECT_EQ(r.Run("click 5 -10"), "beep\n"); // a click picks again (nothing there)
}

TEST(ContourTracer, LinesTakeTheLeaderNoteTouchingThemButNeverTheFirstRecord)
{
    ReplayFixture r;
    r.Run("view 10 5 4\nadd line 0 0 10 0\nadd line 10 0 10 10\nadd line 10 10 20 10\n");
    DrawingWindow& w = r.W();
    auto leader = [&](float lx, float ly) {
        EntityBody b;
        for (auto [at, v] : {std::pair{0, lx + 3.0f}, {4, ly + 3.0f}, {8, lx}, {12, ly}}) SetBodyFloat(b, at, v);
        SetBodyInt32(b, 16, -1);
        return AddNote(w, KindLeaderNote, true, b);
    };
    leader(5.0f, 0.0f);      // slot 3: on the start element
    leader(10.02f, 5.0f);    // slot 4: 0.02 from the second line: too far
    leader(10.005f, 6.0f);   // slot 5: 0.005 from it
    leader(15.0f, 10.004f);  // slot 6: on the third line
    ASSERT_EQ(StartContour(w, 0, 5, 1, 1), 1);
    BeginContourWalk(w);
    RunPostedContourStep(w);
    const ContourListRecord& list = ContourList();
    ASSERT_EQ(list.ContourCount, 3);
    EXPECT_EQ(list.ContourElements[0].note, -1);
    EXPECT_EQ(list.ContourElements[1].note, 5);
    EXPECT_EQ(list.ContourElements[2].note, 6);

    ASSERT_EQ(StartContour(w, 0, 5, 1, 0), 1); // the switch off: no notes
    BeginContourWalk(w);
    RunPostedContourStep(w);
    EXPECT_EQ(list.ContourElements[1].note, -1);
}

TEST(ContourTracer, ElementsOffTheScreenAreNotFollowed)
{
    ReplayFixture r;
    // The right side of the rectangle (x = 40) lies beyond the window's right edge.
    r.Run(std::string(kRectangle) + "view -40 10 2\nstart 0x0701\npick 0 20 1");
    EXPECT_EQ(r.Run("contour"), "contour 1 1 0\n1 0 -1 0 0 40 0 0\n");
}

TEST(ContourTracer, RefusesCirclesOtherKindsAndTooManyCandidates)
{
    ReplayFixture r;
    r.Run("view 0 0 2\nadd circle 0 0 5\nadd point 1 1\n");
    DrawingWindow& w = r.W();
    EXPECT_EQ(StartContour(w, 0, 0, 0, 0), -1);
    EXPECT_EQ(StartContour(w, 1, 0, 0, 0), 0);
    EXPECT_EQ(r.Run("start 0x0701\npick 0 9 0"), std::string(kPickPrompt) + "beep\n");

    ReplayFixture many;
    DrawingWindow& m = many.W();
    many.Run("view 0 0 0.25");
    for (int i = 0; i < 20000; ++i) AddLine(m, true, -300 + 0.03 * i, 0, -300 + 0.03 * i, 10);
    EXPECT_EQ(StartContour(m, 0, 0, 0, 0), 1); // 19999 others
    ClearContourMarks(m);
    AddLine(m, true, 0, 20, 5, 20);
    EXPECT_EQ(many.Run("start 0x0701\npick 0 -301 5"),
              std::string(kPickPrompt) + "warning: 輪郭 対象要素 が 多すぎます。\n");
    EXPECT_TRUE(SlotsWith(m, StateContourA).empty()); // a refused trace marks nothing
    EXPECT_EQ(many.W().CommandStep, 1);
}

TEST(ContourTracer, AChainOf9999RecordsEndsTheWalkAsFailed)
{
    ReplayFixture r;
    DrawingWindow& w = r.W();
    r.Run("view 50 0 2");
    for (int i = 0; i < 10000; ++i) AddLine(w, true, 0.01 * i, 0.01 * (i % 2), 0.01 * (i + 1), 0.01 * ((i + 1) % 2));
    EXPECT_EQ(r.Run("start 0x0701\npick 0 0 1"), std::string(kPickPrompt) +
                                                         "warning: 輪郭構成要素が多すぎます。\n"
                                                         "warning: 輪郭が異常です\n" +
                                                         kPickPrompt);
    EXPECT_EQ(ContourList().ContourCount, 9999);
    EXPECT_EQ(ContourWalk().ContourWalkResult, 0);
    EXPECT_TRUE(SlotsWith(w, StateTrapped).empty());
}

// ---- Ends a hair apart where arcs are drawn with their angles to 6 decimals ----

// The joints of the traced list, the closing one with `closed`: the distance from each record's
// travel end to the next record's travel start.
std::vector<double> JointGaps(bool closed)
{
    const ContourListRecord& list = ContourList();
    std::vector<double> gaps;
    const int n = list.ContourCount;
    for (int i = 0; i + 1 < n || (closed && i < n); ++i) {
        const WorldPoint e = RecordEnd(list.ContourElements[static_cast<std::size_t>(i)]);
        const WorldPoint s = RecordStart(list.ContourElements[static_cast<std::size_t>((i + 1) % n)]);
        gaps.push_back(std::hypot(e.x - s.x, e.y - s.y));
    }
    return gaps;
}

TEST(ContourTracer, AnArcsEndSlidesAlongItsCircleByItsRadiusTimesTheAnglesRoundingOnly)
{
    // An arc about (0, -R) of radius R ends at (0, 0) running left (travelled counter-clockwise,
    // picked inside); the line goes on to the left from a point a hair off that end. The arc's end
    // may slide along its circle by R x 1e-6 towards the line, and then meet it within 0.0001.
    struct Case {
        double radius;
        double x, y; // the line's first point
        int records;
    } cases[] = {
        {200, -0.00025, 0, 2},   // along the circle: slides 0.0002, then 0.00005 apart
        {200, -0.00035, 0, 1},   // farther than the slide and the reach
        {200, 0.00025, 0, 2},    // the other way: the arc's end slides back
        {200, 0, 0.00005, 2},    // off the circle within the reach, as any two ends
        {200, 0, 0.00015, 1},    // off the circle: sliding does not bring it nearer
        {5, -0.00015, 0, 1},     // a small arc slides 0.000005 only
        {2000, -0.00205, 0, 2},  // a large one 0.002
        {2000, -0.0031, 0, 1},
    };
    for (const Case& c : cases) {
        char script[400];
        std::snprintf(script, sizeof script,
                      "view 0 0 1\nadd arc 0 %.17g %.17g 1.5 1.5707963267948966\nadd line %.17g %.17g -10 %.17g\n"
                      "start 0x0701\npick 0 0 %.17g",
                      -c.radius, c.radius, c.x, c.y, c.y, -c.radius / 2);
        ReplayFixture r;
        r.Run(script);
        const std::string label = std::to_string(c.radius) + " " + std::to_string(c.x) + " " + std::to_string(c.y);
        const ContourListRecord& list = ContourList();
        ASSERT_EQ(list.ContourCount, c.records) << label;
        EXPECT_EQ(ContourWalk().ContourWalkResult, 1) << label;
        if (c.records < 2 || std::fabs(c.x) + std::fabs(c.y) < 0.0001) continue; // met as drawn
        // Where the arc's end slid, the joint is one point of both records: the line starts where
        // the arc now ends, the arc still runs counter-clockwise round its own circle, and the
        // line's far end stays.
        const ContourRecord& arc = list.ContourElements[0];
        const ContourRecord& line = list.ContourElements[1];
        const WorldPoint end = RecordEnd(arc);
        EXPECT_EQ(end.x, line.g1) << label;
        EXPECT_EQ(end.y, line.g2) << label;
        EXPECT_EQ(arc.kind, ContourArcCcw);
        EXPECT_EQ(arc.g4, 1.5);
        EXPECT_NEAR(arc.g5, 1.5707963267948966, 1.0000001e-6) << label;
        EXPECT_EQ(line.g3, -10.0);
        EXPECT_EQ(line.g4, c.y);
    }
}

// An outline in travel order, counter-clockwise: lines, and arcs about a centre of a radius from
// a start angle through a signed sweep.
struct OutlineElement {
    bool arc = false;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0; // a line's ends
    double cx = 0, cy = 0, r = 0, a = 0, s = 0;
};

OutlineElement LineElement(double x1, double y1, double x2, double y2) { return {false, x1, y1, x2, y2}; }
OutlineElement ArcElement(double cx, double cy, double r, double a, double s)
{
    return {true, 0, 0, 0, 0, cx, cy, r, a, s};
}
std::pair<double, double> ElementStart(const OutlineElement& e)
{
    return e.arc ? std::pair{e.cx + e.r * std::cos(e.a), e.cy + e.r * std::sin(e.a)} : std::pair{e.x1, e.y1};
}

// The area inside a counter-clockwise outline: the polygon of its joints, with the segment of each
// arc added where it bulges out and taken away where it bulges in.
double OutlineArea(const std::vector<OutlineElement>& outline)
{
    double twice = 0, segments = 0;
    for (std::size_t i = 0; i < outline.size(); ++i) {
        const auto [x1, y1] = ElementStart(outline[i]);
        const auto [x2, y2] = ElementStart(outline[(i + 1) % outline.size()]);
        twice += x1 * y2 - x2 * y1;
        const OutlineElement& e = outline[i];
        if (e.arc) segments += std::copysign((std::fabs(e.s) - std::sin(std::fabs(e.s))) * e.r * e.r / 2, e.s);
    }
    return twice / 2 + segments;
}

double OutlineLength(const std::vector<OutlineElement>& outline)
{
    double length = 0;
    for (const OutlineElement& e : outline)
        length += e.arc ? e.r * std::fabs(e.s) : std::hypot(e.x2 - e.x1, e.y2 - e.y1);
    return length;
}

double Uniform(std::mt19937& random, double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random); }
double LogUniform(std::mt19937& random, double lo, double hi) { return std::exp(Uniform(random, std::log(lo), std::log(hi))); }

// A polygon of 3 to 8 corners round the origin whose sides are mostly arcs of large radius,
// bulging out or in, meeting at corners.
std::vector<OutlineElement> BulgedPolygon(std::mt19937& random)
{
    const int n = std::uniform_int_distribution<int>(3, 8)(random);
    std::vector<std::pair<double, double>> corners;
    for (int k = 0; k < n; ++k) {
        const double t = 2 * kPi * (k + Uniform(random, -0.2, 0.2)) / n, d = Uniform(random, 40, 60);
        corners.push_back({d * std::cos(t), d * std::sin(t)});
    }
    std::vector<OutlineElement> outline;
    for (int k = 0; k < n; ++k) {
        const auto [x1, y1] = corners[static_cast<std::size_t>(k)];
        const auto [x2, y2] = corners[static_cast<std::size_t>((k + 1) % n)];
        const double chord = std::hypot(x2 - x1, y2 - y1);
        if (Uniform(random, 0, 1) < 0.2) {
            outline.push_back(LineElement(x1, y1, x2, y2));
            continue;
        }
        const double r = LogUniform(random, std::max(150.0, 2 * chord), 3000);
        const double h = std::sqrt(r * r - chord * chord / 4), side = Uniform(random, 0, 1) < 0.5 ? 1.0 : -1.0;
        // Out: the centre lies left of the side (inside), travelled counter-clockwise; in: right.
        const double cx = (x1 + x2) / 2 - side * h * (y2 - y1) / chord, cy = (y1 + y2) / 2 + side * h * (x2 - x1) / chord;
        outline.push_back(ArcElement(cx, cy, r, std::atan2(y1 - cy, x1 - cx), side * 2 * std::asin(chord / (2 * r))));
    }
    return outline;
}

// An oval of four arcs meeting tangentially: two of radius r about (+-a, 0), two of a large radius
// R about (0, -+b). Or kinked: the large arcs drawn through the same ends with a radius up to 5%
// larger or smaller, so that the joints turn by a hair and the circles there all but touch.
std::vector<OutlineElement> FourArcOval(std::mt19937& random)
{
    const double r = Uniform(random, 5, 60), big = LogUniform(random, 150, 3000);
    const double a = Uniform(random, 5, std::min(200.0, big - r - 1)), b = std::sqrt((big - r) * (big - r) - a * a);
    const double f = std::atan2(b, a);
    if (Uniform(random, 0, 1) < 0.5)
        return {ArcElement(a, 0, r, -f, 2 * f), ArcElement(0, -b, big, f, kPi - 2 * f),
                ArcElement(-a, 0, r, kPi - f, 2 * f), ArcElement(0, b, big, kPi + f, kPi - 2 * f)};
    // The joint (x, y) = (big cos f, big sin f - b), and the large arcs' new centres (0, -+c).
    const double kinked = big * (1 + Uniform(random, 0.002, 0.05) * (Uniform(random, 0, 1) < 0.5 ? 1 : -1));
    const double x = big * std::cos(f), y = big * std::sin(f) - b, c = std::sqrt(kinked * kinked - x * x) - y;
    const double g = std::atan2(y + c, x);
    return {ArcElement(a, 0, r, -f, 2 * f), ArcElement(0, -c, kinked, g, kPi - 2 * g),
            ArcElement(-a, 0, r, kPi - f, 2 * f), ArcElement(0, c, kinked, kPi + g, kPi - 2 * g)};
}

// A circle of radius 100 to 400 drawn as 6 to 16 arcs through points on it, each of its own
// radius, bulging out: neighbours meet at joints that turn by a little, their circles crossing at
// a small angle there.
std::vector<OutlineElement> LumpyCircle(std::mt19937& random)
{
    const int n = std::uniform_int_distribution<int>(6, 16)(random);
    const double rho = Uniform(random, 100, 400);
    std::vector<OutlineElement> outline;
    for (int k = 0; k < n; ++k) {
        const double t1 = 2 * kPi * k / n, t2 = 2 * kPi * (k + 1) / n;
        const double x1 = rho * std::cos(t1), y1 = rho * std::sin(t1), x2 = rho * std::cos(t2), y2 = rho * std::sin(t2);
        const double chord = std::hypot(x2 - x1, y2 - y1), r = rho * LogUniform(random, 0.6, 20);
        const double h = std::sqrt(r * r - chord * chord / 4);
        const double cx = (x1 + x2) / 2 - h * (y2 - y1) / chord, cy = (y1 + y2) / 2 + h * (x2 - x1) / chord;
        outline.push_back(ArcElement(cx, cy, r, std::atan2(y1 - cy, x1 - cx), 2 * std::asin(chord / (2 * r))));
    }
    return outline;
}

// A slot of two lines and two half circles of a large radius, meeting tangentially.
std::vector<OutlineElement> LongSlot(std::mt19937& random)
{
    const double r = LogUniform(random, 100, 1500), l = Uniform(random, 20, 400);
    return {LineElement(-l / 2, -r, l / 2, -r), ArcElement(l / 2, 0, r, -kPi / 2, kPi),
            LineElement(l / 2, r, -l / 2, r), ArcElement(-l / 2, 0, r, kPi / 2, kPi)};
}

// The outline turned through `turn` about the origin and moved by (dx, dy).
std::vector<OutlineElement> Moved(std::vector<OutlineElement> outline, double turn, double dx, double dy)
{
    const double c = std::cos(turn), s = std::sin(turn);
    const auto at = [&](double& x, double& y) {
        const double tx = c * x - s * y + dx;
        y = s * x + c * y + dy;
        x = tx;
    };
    for (OutlineElement& e : outline) {
        at(e.x1, e.y1);
        at(e.x2, e.y2);
        at(e.cx, e.cy);
        e.a += turn;
    }
    return outline;
}

std::string SixDecimals(double v)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.6f", v);
    return text;
}

// The drawing lines of the outline with every number to 6 decimals, each with its element, in
// random order, lines drawn either way round and arcs with their angles a turn up or down now and
// then.
std::vector<std::pair<std::size_t, std::string>> DrawnToSixDecimals(const std::vector<OutlineElement>& outline,
                                                                    std::mt19937& random)
{
    std::vector<std::pair<std::size_t, std::string>> lines;
    for (std::size_t i = 0; i < outline.size(); ++i) {
        const OutlineElement& e = outline[i];
        if (!e.arc) {
            const bool back = Uniform(random, 0, 1) < 0.5;
            lines.push_back({i, "add line " + SixDecimals(back ? e.x2 : e.x1) + " " + SixDecimals(back ? e.y2 : e.y1) +
                                    " " + SixDecimals(back ? e.x1 : e.x2) + " " + SixDecimals(back ? e.y1 : e.y2)});
            continue;
        }
        const double lo = std::min(e.a, e.a + e.s), hi = std::max(e.a, e.a + e.s);
        const double shift = 2 * kPi * (std::floor(-lo / (2 * kPi)) + std::uniform_int_distribution<int>(-1, 1)(random));
        lines.push_back({i, "add arc " + SixDecimals(e.cx) + " " + SixDecimals(e.cy) + " " + SixDecimals(e.r) + " " +
                                SixDecimals(lo + shift) + " " + SixDecimals(hi + shift)});
    }
    std::shuffle(lines.begin(), lines.end(), random);
    return lines;
}

// The area the measuring command reports, or NaN.
double ReportedArea(const std::string& transcript)
{
    const std::string key = "面積：";
    const std::size_t at = transcript.find(key);
    if (at == std::string::npos) return std::nan("");
    std::string number = transcript.substr(at + key.size(), transcript.find('\n', at) - at - key.size());
    number.erase(std::remove(number.begin(), number.end(), ','), number.end());
    return std::stod(number);
}

TEST(ContourTracer, OutlinesOfLargeArcsDrawnWithAnglesToSixDecimalsCloseWhereverTheyLie)
{
    {
        ReplayFixture r;
        r.Run(std::string(kLargeArcOutlineToSixDecimals) + "fit\nstart 0x0803");
        const std::string t = r.Run("pick 1 20.068928 -23.205455");
        EXPECT_EQ(ContourWalk().ContourWalkResult, 2) << t;
        EXPECT_EQ(ContourList().ContourCount, 7);
        EXPECT_FALSE(std::isnan(ReportedArea(t))) << t;
    }

    std::mt19937 random(2026121518);
    for (int round = 0; round < 320; ++round) {
        const int family = round % 4;
        std::vector<OutlineElement> local = family == 0   ? BulgedPolygon(random)
                                            : family == 1 ? FourArcOval(random)
                                            : family == 2 ? LongSlot(random)
                                                          : LumpyCircle(random);
        const double far = Uniform(random, 0, 1) < 0.5 ? 20000 : 100;
        const std::vector<OutlineElement> outline =
            Moved(local, Uniform(random, -kPi, kPi), Uniform(random, -far, far), Uniform(random, -far, far));
        const auto drawn = DrawnToSixDecimals(outline, random);
        std::string script;
        for (const auto& [element, line] : drawn) script += line + "\n";
        // The first element drawn (slot 0) is picked beside its middle, inside or out.
        const OutlineElement& e = outline[drawn.front().first];
        const double beside = Uniform(random, 0, 1) < 0.5 ? 0.5 : -0.5;
        double px = 0, py = 0;
        if (e.arc) {
            const double t = e.a + e.s / 2, d = e.r + beside;
            px = e.cx + d * std::cos(t);
            py = e.cy + d * std::sin(t);
        } else {
            const double l = std::hypot(e.x2 - e.x1, e.y2 - e.y1);
            px = (e.x1 + e.x2) / 2 - beside * (e.y2 - e.y1) / l;
            py = (e.y1 + e.y2) / 2 + beside * (e.x2 - e.x1) / l;
        }
        ReplayFixture r;
        r.Run(script + "fit\nstart 0x0803");
        const std::string t = r.Run("pick 0 " + SixDecimals(px) + " " + SixDecimals(py));
        const std::string label = "round " + std::to_string(round) + "\n" + script;
        ASSERT_EQ(ContourWalk().ContourWalkResult, 2) << label << t;
        ASSERT_EQ(ContourList().ContourCount, static_cast<int>(outline.size())) << label;
        for (const double gap : JointGaps(true)) EXPECT_LT(gap, 0.0001) << label;
        // Every point of the outline lies within its arcs' radius times the angles' rounding (and
        // the coordinates' rounding) of where it was meant: so does the area, over the length.
        const double largest = std::max_element(local.begin(), local.end(), [](auto& p, auto& q) { return p.r < q.r; })->r;
        EXPECT_NEAR(ReportedArea(t), OutlineArea(local), OutlineLength(local) * (largest * 1e-6 + 0.0001)) << label;
    }
}

} // namespace
