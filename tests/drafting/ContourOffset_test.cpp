#include "drafting/ContourOffset.h"
#include "drafting/RecordGeometry.h"
#include "drafting/ContourOffsetCommand.h"
#include "model/Geometry.h"
#include "tests/drafting/ContourTestSupport.h"
#include "tests/drafting/DraftingTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr const char* kElementPrompt = "prompt: 輪郭オフセット要素を選択して下さい\n";
constexpr const char* kDistancePrompt = "prompt: オフセット量を入力して下さい\n";

constexpr const char* kSquare = "view 5 5 5\n"
                                "add line 0 0 10 0\n"
                                "add line 10 0 10 10\n"
                                "add line 10 10 0 10\n"
                                "add line 0 10 0 0\n";

// What the offset added from `first` on: lines as {1, x1, y1, x2, y2}, arcs as {kind, cx, cy, r,
// start, end}.
std::vector<std::vector<double>> Added(const DrawingWindow& w, EntitySlot first)
{
    std::vector<std::vector<double>> found;
    for (EntitySlot s = first; s < w.EntityCount; ++s) {
        std::vector<double> v{static_cast<double>(Kind(w, s))};
        for (double d : Doubles(w, s, Kind(w, s) == KindLine ? 4 : 5)) v.push_back(d);
        found.push_back(v);
    }
    return found;
}

// The square picked on its bottom line from below (traced clockwise) or from above
// (counter-clockwise) and offset by the typed value.
std::string OffsetSquare(ReplayFixture& r, bool clockwise, const std::string& value)
{
    r.Run(std::string(kSquare) + "start 0x070b\npick 0 5 " + (clockwise ? "-1" : "1"));
    return r.Run("type " + value);
}

TEST(ContourOffset, ASquareTracedClockwiseGrowsWithQuarterArcsAboutItsCorners)
{
    ReplayFixture r;
    EXPECT_EQ(r.Run(std::string(kSquare) + "start 0x070b"), kElementPrompt);
    EXPECT_EQ(r.Run("pick 0 5 -1"), kDistancePrompt);
    EXPECT_EQ(r.Run("type 1"), kElementPrompt);
    const auto added = Added(r.W(), 4);
    ASSERT_EQ(added.size(), 8u);
    int lines = 0, arcs = 0;
    for (const auto& e : added) {
        if (e[0] == double{KindLine}) {
            ++lines;
            EXPECT_NEAR(PointDistance(e[1], e[2], e[3], e[4]), 10.0, 1e-9);
            const bool vertical = std::fabs(e[1] - e[3]) < 1e-9;
            const double level = vertical ? e[1] : e[2];
            EXPECT_TRUE(std::fabs(level + 1) < 1e-9 || std::fabs(level - 11) < 1e-9) << level;
        } else {
            ++arcs;
            EXPECT_EQ(e[0], KindArc);
            EXPECT_TRUE((std::fabs(e[1]) < 1e-9 || std::fabs(e[1] - 10) < 1e-9) &&
                        (std::fabs(e[2]) < 1e-9 || std::fabs(e[2] - 10) < 1e-9));
            EXPECT_NEAR(e[3], 1.0, 1e-9);
            EXPECT_NEAR(e[5] - e[4], kHalfPi, 1e-9);
            // The arc bulges away from the square: its middle lies outside.
            const double mid = (e[4] + e[5]) / 2;
            const double mx = e[1] + std::cos(mid), my = e[2] + std::sin(mid);
            EXPECT_TRUE(mx < 0 || mx > 10) << mx;
            EXPECT_TRUE(my < 0 || my > 10) << my;
        }
    }
    EXPECT_EQ(lines, 4);
    EXPECT_EQ(arcs, 4);
    // One undo removes the outline.
    r.Run("undo");
    EXPECT_EQ(LiveCount(r.W()), 4);
}

TEST(ContourOffset, ASquareTracedCounterClockwiseShrinksToFourTrimmedLines)
{
    ReplayFixture r;
    EXPECT_EQ(OffsetSquare(r, false, "1"), kElementPrompt);
    const auto added = Added(r.W(), 4);
    ASSERT_EQ(added.size(), 4u);
    for (const auto& e : added) {
        ASSERT_EQ(e[0], KindLine);
        EXPECT_NEAR(PointDistance(e[1], e[2], e[3], e[4]), 8.0, 1e-9);
        for (int i = 1; i <= 4; ++i) EXPECT_TRUE(std::fabs(e[i] - 1) < 1e-9 || std::fabs(e[i] - 9) < 1e-9) << e[i];
    }
}

TEST(ContourOffset, TheDistanceIsTakenByItsSizeUpToAHundred)
{
    struct Case {
        const char* value;
        bool accepted;
    } cases[] = {{"-3", true}, {"3", true}, {"100", true}, {"100.01", false}, {"-100.01", false}};
    std::vector<std::vector<double>> three;
    for (const Case& c : cases) {
        ReplayFixture r;
        const std::string t = OffsetSquare(r, true, c.value);
        if (!c.accepted) {
            EXPECT_EQ(t, "warning: オフセット量が範囲外です\n") << c.value;
            EXPECT_EQ(r.W().CommandStep, 5);
            EXPECT_EQ(r.W().EntityCount, 4);
            continue;
        }
        EXPECT_EQ(t, kElementPrompt) << c.value;
        EXPECT_EQ(ContourOffsetState().lastDistance, std::fabs(std::stod(c.value)));
        const auto added = Added(r.W(), 4);
        EXPECT_EQ(added.size(), 8u) << c.value;
        if (std::fabs(std::stod(c.value)) == 3.0) {
            if (three.empty())
                three = added;
            else
                EXPECT_EQ(added, three);
        }
    }
}

TEST(ContourOffset, ASelfCrossingContourIsRefused)
{
    ReplayFixture r;
    r.Run("view 5 5 5\nadd line 0 0 10 10\nadd line 10 10 10 0\nadd line 10 0 0 10\nadd line 0 10 0 0\n"
          "start 0x070b\npick 1 11 5");
    EXPECT_EQ(r.Run("type 1"), "warning: 輪郭が交差しています\n" + std::string(kElementPrompt));
    EXPECT_EQ(r.W().EntityCount, 4);
}

TEST(ContourOffset, AnOpenContourIsRefusedAtTheEndOfTheWalk)
{
    ReplayFixture r;
    r.Run("view 5 5 5\nadd line 0 0 10 0\nadd line 10 0 10 10\nstart 0x070b");
    EXPECT_EQ(r.Run("pick 0 5 -1"), "warning: 輪郭が切れています\n" + std::string(kElementPrompt));
}

TEST(ContourOffset, AContourStartingWithAnArcThroughAngleZeroIsOffset)
{
    ReplayFixture r;
    // A stadium whose right arc runs from -90° to 90°, picked from outside.
    r.Run("view 5 0 5\nadd arc 10 0 5 -1.5707963267948966 1.5707963267948966\nadd line 10 5 0 5\n"
          "add arc 0 0 5 1.5707963267948966 4.71238898038469\nadd line 0 -5 10 -5\n"
          "start 0x070b\npick 0 16 0");
    EXPECT_EQ(r.Run("type 1"), kElementPrompt);
    const auto added = Added(r.W(), 4);
    ASSERT_EQ(added.size(), 4u);
    for (const auto& e : added) {
        if (e[0] == double{KindArc}) {
            EXPECT_NEAR(e[3], 6.0, 1e-9);
            EXPECT_NEAR(e[5] - e[4], kPi, 1e-9);
        } else {
            EXPECT_NEAR(std::fabs(e[2]), 6.0, 1e-9);
            EXPECT_NEAR(std::fabs(e[3] - e[1]), 10.0, 1e-9);
        }
    }
}

TEST(ContourOffset, ANotchNarrowerThanTheOffsetLeavesNoLoop)
{
    ReplayFixture r;
    // A 20 x 10 block with a notch 2 wide and 5 deep in its top, offset outwards by 2: the notch's
    // walls pass each other and their loop is cut away; the two corner arcs of the notch meet.
    r.Run("view 10 5 5\nadd line 0 0 0 10\nadd line 0 10 9 10\nadd line 9 10 9 5\nadd line 9 5 11 5\n"
          "add line 11 5 11 10\nadd line 11 10 20 10\nadd line 20 10 20 0\nadd line 20 0 0 0\n"
          "start 0x070b\npick 0 -1 5\ntype 2");
    const auto added = Added(r.W(), 8);
    ASSERT_EQ(added.size(), 11u);
    int arcs = 0;
    for (const auto& e : added) {
        if (e[0] != double{KindArc}) {
            // No line reaches into the notch.
            for (int i = 1; i <= 3; i += 2) EXPECT_FALSE(e[i] > 8 && e[i] < 12 && e[i + 1] < 11.7) << e[i] << ", " << e[i + 1];
            continue;
        }
        ++arcs;
        EXPECT_NEAR(e[3], 2.0, 1e-9);
    }
    EXPECT_EQ(arcs, 6);
    // The notch's arcs about (9, 10) and (11, 10) meet at (10, 10 + √3).
    int lips = 0;
    for (const auto& e : added)
        if (e[0] == double{KindArc} && std::fabs(e[2] - 10) < 1e-9 && std::fabs(std::fabs(e[1] - 10) - 1) < 1e-9) {
            ++lips;
            EXPECT_NEAR(e[5] - e[4], kPi / 6, 1e-9) << e[1];
        }
    EXPECT_EQ(lips, 2);
}

// A notch of two concave arcs (radii 1.93 and 1.85) meeting at a point that juts into it, travelled
// clockwise and offset outwards by 3.5: both arcs vanish, and the corner arcs about the notch's lips
// cross each other within 3.5 of that point. The offset keeps 3.5 from the outline everywhere: the
// point's own corner arc stays between them.
TEST(ContourOffset, ACornerBetweenVanishingArcsKeepsItsArc)
{
    ReplayFixture r;
    const std::vector<ContourRecord> outline = {LineRecord(2.416308, 24.512207, -1.541783, 34.253563),
     ArcRecord(0.679960, 36.087351, 2.880784, -1.541783, 34.253563, 3.165999, 37.542866, true),
     LineRecord(3.165999, 37.542866, 15.025095, 28.037151),
     ArcRecord(14.841187, 26.198901, 1.847427, 15.025095, 28.037151, 13.633571, 24.800813, true),
     ArcRecord(15.240368, 23.725016, 1.933684, 13.633571, 24.800813, 15.485636, 21.806949, true),
     ArcRecord(13.511766, 20.585873, 2.321033, 15.485636, 21.806949, 14.476794, 18.474969, false),
     ArcRecord(14.933769, 6.761724, 11.722155, 14.476794, 18.474969, 6.374399, 14.770851, true),
     LineRecord(6.374399, 14.770851, 2.416308, 24.512207)};
    SetList(outline);
    ASSERT_EQ(OffsetContour(r.W(), 3.5), 1);
    const ContourListRecord& list = ContourList();
    const std::vector<ContourRecord> offset(list.ContourElements.begin(), list.ContourElements.begin() + list.ContourCount);
    EXPECT_GT(RecordsDistance(offset, outline), 3.5 - 1e-6);
}

// Two 20 x 20 squares joined by a neck 4 wide, travelled counter-clockwise (left is inside): an
// inward offset by 1 keeps the whole inside; by 3 the neck closes and the far square is a part cut
// away, counted with the result.
TEST(ContourOffset, PartsCutAwayComeWithTheResult)
{
    ReplayFixture r;
    const std::vector<ContourRecord> dumbbell{
        Line(0, 0, 20, 0),    Line(20, 0, 20, 8),   Line(20, 8, 40, 8),   Line(40, 8, 40, 0),
        Line(40, 0, 60, 0),   Line(60, 0, 60, 20),  Line(60, 20, 40, 20), Line(40, 20, 40, 12),
        Line(40, 12, 20, 12), Line(20, 12, 20, 20), Line(20, 20, 0, 20),  Line(0, 20, 0, 0)};
    for (const auto& [distance, parts] : {std::pair{1.0, 0}, std::pair{3.0, 1}}) {
        SetList(dumbbell);
        ASSERT_EQ(SplitFirstContourElement(), 1);
        int partsCutAway = -1;
        ASSERT_EQ(OffsetContour(r.W(), distance, &partsCutAway), 1) << distance;
        EXPECT_EQ(partsCutAway, parts) << distance;
    }
}

// A part whose inside falls apart at the offset beyond a neck between two concave arcs, with a
// wall between them (a lobe about 0.9 mm2 at 3.5): the lobe is a part cut away, though the chords of
// the three records that bound it enclose nothing.
TEST(ContourOffset, ALobeBeyondANeckBetweenTwoArcsIsAPartCutAway)
{
    ReplayFixture r;
    SetList({Line(12.1095953, -40.5893945, 12.5205984, -27.5642515),
             Arc(ContourArcCcw, 11.739853, -27.5396154, 0.781133996, 6.25164117, 6.96885164),
             Arc(ContourArcCcw, -9.6532657, -36.5494186, 23.9631638, 0.407838216, 0.963494445),
             Arc(ContourArcCw, 4.63143519, -16.3720414, 0.788153576, 2.78007247, 3.82725898),
             Line(3.89422769, -16.0932742, 6.93562844, -8.05020679),
             Arc(ContourArcCcw, 4.97215433, -7.30773985, 2.09916358, 5.92166512, 8.34888006),
             Arc(ContourArcCw, -12.8616002, -9.77256573, 17.3801999, 3.88066526, 6.53390956),
             Arc(ContourArcCcw, -24.9830956, -22.8215934, 1.52460333, 2.06569475, 2.75632074),
             Line(-26.3959399, -22.2486305, -29.0788217, -28.8642317),
             Arc(ContourArcCcw, -25.6550952, -30.2526851, 3.6945508, 2.75632074, 3.68836853),
             Arc(ContourArcCw, -25.6685814, -37.5695135, 6.24423896, 5.2785841, 8.38133826),
             Line(-22.3190167, -42.8393272, -15.2430144, -51.957604),
             Line(-15.2430144, -51.957604, 12.1095953, -40.5893945)});
    ASSERT_EQ(SplitFirstContourElement(), 1);
    int partsCutAway = 0;
    ASSERT_EQ(OffsetContour(r.W(), 3.5, &partsCutAway), 1);
    EXPECT_GE(partsCutAway, 1);
}

// A part whose inside falls apart only on the way: at 2.01 (after the second pass) a lobe of about
// 1 mm2 stands apart, and it has vanished long before 5.5; the offset by 5.5 is one piece, and
// nothing is counted as cut away.
TEST(ContourOffset, ALobeThatVanishesBeforeTheWholeDistanceIsNoPartCutAway)
{
    ReplayFixture r;
    const std::vector<ContourRecord> outline{
        Line(-3.06588244, -13.2706591, 6.0264056, -16.2646633),
        Arc(ContourArcCcw, 11.0366875, -5.34367461, 12.015445, 4.28226137, 6.48320621),
        Arc(ContourArcCw, 26.2099096, 4.68970756, 8.36682449, 3.18448623, 4.29426318),
        Arc(ContourArcCcw, 12.7619334, 7.74567524, 6.12836209, 5.6921719, 7.81467938),
        Line(13.0027298, 13.8693048, 3.99855232, 10.8428487),
        Arc(ContourArcCcw, -0.334715635, 11.9768277, 4.47918738, 6.02723359, 9.00623903),
        Arc(ContourArcCw, -4.87414561, 7.26941535, 6.54314773, 4.70743685, 7.78563266),
        Line(-4.90654797, 0.72634785, -3.06588244, -13.2706591)};
    SetList(outline);
    ASSERT_EQ(SplitFirstContourElement(), 1);
    int partsCutAway = -1;
    ASSERT_EQ(OffsetContour(r.W(), 5.5, &partsCutAway), 1);
    EXPECT_EQ(partsCutAway, 0);
    EXPECT_GT(RecordsDistance(GetList(), outline), 5.5 - 1e-6);
}

// An L-shaped part whose left side bulges out, travelled counter-clockwise and cut at a point of its
// edge into the inner corner, 0.5 or a hair (0.005) before that corner; offset inwards by 1: the
// short piece the cut leaves crosses nothing (its line meets the bulge's offset far away), so the
// corner keeps its arc and the upper arm its offset.
TEST(ContourOffset, AShortPieceAtTheStartKeepsTheOffsetBeyondIt)
{
    ReplayFixture r;
    for (const double before : {0.5, 0.005}) {
        SetList({Line(10 + before, 10, 10, 10), Line(10, 10, 10, 20), Line(10, 20, 0, 20),
                 Arc(ContourArcCcw, 5, 10, std::sqrt(125.0), std::atan2(10.0, -5.0), std::atan2(-10.0, -5.0) + kTwoPi),
                 Line(0, 0, 20, 0), Line(20, 0, 20, 10), Line(20, 10, 10 + before, 10)});
        int partsCutAway = -1;
        ASSERT_EQ(OffsetContour(r.W(), 1, &partsCutAway), 1) << before;
        EXPECT_EQ(partsCutAway, 0) << before;
        const std::vector<ContourRecord> offset = GetList();
        int cornerArcs = 0;
        double top = 0;
        for (const ContourRecord& e : offset) {
            if (e.kind == ContourArcCw) {
                cornerArcs += 1;
                EXPECT_DOUBLES_NEAR((std::vector<double>{e.g1, e.g2, e.g3}), 10, 10, 1);
            }
            top = std::max({top, RecordStart(e).y, RecordEnd(e).y});
        }
        EXPECT_EQ(cornerArcs, 1) << before;
        EXPECT_NEAR(top, 19, 1e-9) << before;
    }
}

TEST(ContourOffset, OffsetContourGoesLeftOfTheTravelAndDoesNothingBelowTheTolerance)
{
    ReplayFixture r;
    // A square travelled clockwise and split at its first line: left of the travel is outside.
    const std::vector<ContourRecord> square{Line(0, 0, 0, 10), Line(0, 10, 10, 10), Line(10, 10, 10, 0),
                                            Line(10, 0, 0, 0)};
    SetList(square);
    ASSERT_EQ(SplitFirstContourElement(), 1);
    const std::vector<ContourRecord> split = GetList();
    ASSERT_EQ(split.size(), 5u);
    EXPECT_DOUBLES_NEAR((std::vector<double>{split[0].g1, split[0].g2, split[4].g3, split[4].g4}), 0, 5, 0, 5);
    EXPECT_EQ(OffsetContour(r.W(), 0.00004), 0);
    EXPECT_EQ(OffsetContour(r.W(), -0.00004), 0);
    EXPECT_EQ(r.TakeWritten(), "");
    const std::vector<ContourRecord> unchanged = GetList();
    ASSERT_EQ(unchanged.size(), split.size());
    for (std::size_t i = 0; i < split.size(); ++i) EXPECT_EQ(unchanged[i].g2, split[i].g2);
    // Five, in passes of 0.01, 2, 2 and 0.99.
    ASSERT_EQ(OffsetContour(r.W(), 5), 1);
    ASSERT_EQ(MergeSplitElement(), 1);
    const std::vector<ContourRecord> grown = GetList();
    ASSERT_EQ(grown.size(), 8u);
    EXPECT_DOUBLES_NEAR((std::vector<double>{grown[0].g1, grown[0].g2, grown[0].g3, grown[0].g4}), -5, 0, -5, 10);
    EXPECT_EQ(grown[1].kind, ContourArcCw);
    EXPECT_DOUBLES_NEAR((std::vector<double>{grown[1].g1, grown[1].g2, grown[1].g3, grown[1].g4, grown[1].g5}), 0, 10, 5,
                        kHalfPi, kPi);
}

// A wavy circle of 1,000 lines travelled clockwise, at seeded centres and turns, offset outwards by
// 3.5 in passes: the corner arcs at its vertices turn through less than half a circle (an arc a
// join trims past its other end is dropped, never left as all but a whole circle), and each
// record starts where the one before it ends.
TEST(ContourOffset, CornerArcsOfAWavyOutlineTurnLessThanHalfACircleAtEveryTurn)
{
    ReplayFixture r;
    std::mt19937 random(82);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int variant = 0; variant < 12; ++variant) {
        const double cx = variant == 0 ? 10 : 200 * unit(random) - 100, cy = variant == 0 ? -4.4 : 200 * unit(random) - 100;
        const double turn = variant == 0 ? 0 : kPi / 2 * unit(random);
        std::vector<WorldPoint> points;
        for (int i = 0; i < 1000; ++i) {
            const double t = -2 * kPi * i / 1000, radius = 100 + 2 * std::sin(8 * t);
            points.push_back({cx + radius * std::cos(t + turn), cy + radius * std::sin(t + turn)});
        }
        std::vector<ContourRecord> outline;
        for (std::size_t i = 0; i < points.size(); ++i) {
            const WorldPoint a = points[i], b = points[(i + 1) % points.size()];
            outline.push_back(Line(a.x, a.y, b.x, b.y));
        }
        SetList(outline);
        ASSERT_EQ(SplitFirstContourElement(), 1);
        ASSERT_EQ(OffsetContour(r.W(), 3.5), 1) << variant;
        const std::vector<ContourRecord> offset = GetList();
        for (std::size_t k = 0; k < offset.size(); ++k) {
            const ContourRecord& e = offset[k];
            if (IsContourArc(e)) {
                EXPECT_GT(e.g5 - e.g4, 0) << "variant " << variant << " record " << k;
                EXPECT_LT(e.g5 - e.g4, kPi) << "variant " << variant << " record " << k;
            }
            if (k == 0) continue;
            const WorldPoint end = RecordEnd(offset[k - 1]), start = RecordStart(e);
            EXPECT_LT(std::hypot(end.x - start.x, end.y - start.y), 0.0002) << "variant " << variant << " record " << k;
        }
    }
    EXPECT_EQ(r.TakeWritten(), "");
}

TEST(ContourOffset, FullListsAreRefused)
{
    ReplayFixture r;
    std::vector<ContourRecord> many;
    for (int i = 0; i < ContourCapacity; ++i) many.push_back(Line(i, 0, i + 1, 0));
    SetList(many);
    EXPECT_EQ(SplitFirstContourElement(), 0);
    EXPECT_EQ(r.TakeWritten(), "warning: 輪郭構成要素超過\n");
    EXPECT_EQ(ContourList().ContourCount, ContourCapacity);
    // The offset's work array fills as well: a zigzag whose every corner needs an arc.
    std::vector<ContourRecord> zigzag;
    for (int i = 0; i < 7000; ++i) zigzag.push_back(Line(i, i % 2, i + 1, (i + 1) % 2));
    SetList(zigzag);
    EXPECT_EQ(OffsetContour(r.W(), 1), 0);
    EXPECT_EQ(r.TakeWritten(), "warning: 輪郭構成要素超過\n");
}

TEST(ContourOffset, MergeSplitElementRejoinsBothKindsOfArc)
{
    struct Case {
        std::uint8_t kind;
        double start, end;
    } cases[] = {{ContourArcCw, -1.0, 1.0}, {ContourArcCcw, -1.0, 1.0}, {ContourArcCw, 0.0, kPi}, {ContourArcCcw, 5.0, 7.0}};
    for (const Case& c : cases) {
        ReplayFixture r;
        SetList({Arc(c.kind, 0, 0, 5, c.start, c.end), Line(0, 0, 1, 1)});
        ASSERT_EQ(SplitFirstContourElement(), 1);
        std::vector<ContourRecord> split = GetList();
        // The second half seen a whole turn higher, as the offset passes may leave it.
        split[2].g4 += kTwoPi;
        split[2].g5 += kTwoPi;
        SetList(split);
        ASSERT_EQ(MergeSplitElement(), 1) << int(c.kind) << " " << c.start;
        const std::vector<ContourRecord> merged = GetList();
        ASSERT_EQ(merged.size(), 2u);
        EXPECT_NEAR(merged[0].g4, c.start, 1e-12);
        EXPECT_NEAR(merged[0].g5, c.end, 1e-12);
        EXPECT_EQ(r.TakeWritten(), "");
    }
    // Halves that no longer meet, or of different kinds: said, except for lines.
    struct Apart {
        std::vector<ContourRecord> list;
        const char* written;
    } apart[] = {
        {{Arc(ContourArcCw, 0, 0, 5, 0, 1), Arc(ContourArcCw, 0, 0, 5, 1.5, 2)}, "warning: 輪郭オフセットに失敗しました\n"},
        {{Arc(ContourArcCcw, 0, 0, 5, 1, 2), Arc(ContourArcCcw, 0, 0, 5, 0, 0.5)}, "warning: 輪郭オフセットに失敗しました\n"},
        {{Line(1, 0, 2, 0), Line(0, 0, 0.5, 0)}, ""},
        {{Line(1, 0, 2, 0), Arc(ContourArcCw, 0, 0, 1, 0, 1)}, "warning: 輪郭オフセットに失敗しました\n"},
    };
    for (const Apart& a : apart) {
        ReplayFixture r;
        SetList(a.list);
        EXPECT_EQ(MergeSplitElement(), 0);
        EXPECT_EQ(r.TakeWritten(), a.written);
    }
}

TEST(ContourOffset, IntersectSegmentsAndLaterCrossings)
{
    ReplayFixture r;
    double x = 0, y = 0;
    EXPECT_EQ(IntersectSegments(0, 0, 10, 10, 0, 10, 10, 0, &x, &y), 1);
    EXPECT_DOUBLES_NEAR((std::vector<double>{x, y}), 5, 5);
    EXPECT_EQ(IntersectSegments(0, 0, 10, 0, 10, 0, 10, 5, &x, &y), 1); // ends count
    EXPECT_EQ(IntersectSegments(0, 0, 10, 0, 0, 1, 10, 1, &x, &y), 0);  // parallel
    EXPECT_EQ(IntersectSegments(0, 0, 10, 0, 11, -1, 11, 1, &x, &y), 0); // apart
    const ContourWork bowTie{Line(0, 0, 10, 10), Line(10, 10, 10, 0), Line(10, 0, 0, 10), Line(0, 10, 0, 0)};
    EXPECT_EQ(FindLaterCrossing(bowTie, 0), 2);
    EXPECT_EQ(FindLaterCrossing(bowTie, 1), 0);
    // A line through an arc crosses it only where the arc runs.
    const ContourWork throughArc{Line(-10, 1, 10, 1), Line(10, 1, 10, 2), Arc(ContourArcCcw, 0, 0, 5, 0, kPi)};
    EXPECT_EQ(FindLaterCrossing(throughArc, 0), 2);
    const ContourWork belowArc{Line(-10, -1, 10, -1), Line(10, -1, 10, 2), Arc(ContourArcCcw, 0, 0, 5, 0, kPi)};
    EXPECT_EQ(FindLaterCrossing(belowArc, 0), 0);
    SetList({Line(0, 0, 10, 10), Line(10, 10, 10, 0), Line(10, 0, 0, 10), Line(0, 10, 0, 0)});
    EXPECT_EQ(ContourIsSimple(), 0);
    SetList({Line(0, 0, 10, 0), Line(10, 0, 10, 10), Line(10, 10, 0, 10), Line(0, 10, 0, 0)});
    EXPECT_EQ(ContourIsSimple(), 1);
}

} // namespace
