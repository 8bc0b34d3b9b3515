/*
 * Runs the measuring commands through a replay fixture that takes scripted view, add, start, pick
 * and key lines and returns the transcript of prompts, warnings, beeps and report lines. Each test
 * builds a drawing, starts a command by its code and picks elements. It then compares the report
 * that ReportOf extracts, or the command step and slots left in the window. The number formatters,
 * line type names, page text and circular segment area are also called directly. Each case gets a
 * fresh fixture, so no step or slot carries over between cases.
 */
#include "engine/EngineScreen.h"
#include "drafting/MeasureCommands.h"
#include "model/Geometry.h"
#include "platform/base/Sjis.h"
#include "tests/drafting/DraftingTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// A closed 10 by 10 square of four lines meeting end to end, so either side of an edge can be
// picked.
constexpr const char* kMeasuredSquare = "view 5 5 5\n"
                                "add line 0 0 10 0\n"
                                "add line 10 0 10 10\n"
                                "add line 10 10 0 10\n"
                                "add line 0 10 0 0\n";

// The report lines of a transcript, joined by "|".
std::string ReportOf(const std::string& transcript)
{
    // Copies the rest of the line after each 8-character "report: " marker, so "report: A\nreport:
    // B\n" gives "A|B". A last report with no newline runs to the end, and the loop stops because
    // at becomes npos. An empty result means there was no report.
    std::string report;
    std::size_t at = 0;
    while ((at = transcript.find("report: ", at)) != std::string::npos) {
        const std::size_t end = transcript.find('\n', at);
        if (!report.empty()) report += "|";
        report += transcript.substr(at + 8, end - at - 8);
        at = end;
    }
    return report;
}

TEST(MeasureCommands, ReportNumbersAndNames)
{
    struct Case {
        double value;
        const char* plain;
        const char* thousands;
    } cases[] = {
        {1234.5, "1234.5", "1,234.50000"},     {10, "10", "10.00000"},
        {1.414213562, "1.41421", "1.41421"}, {-10, "-10", "-10.00000"},
        {-1234567.125, "-1234567.125", "-1,234,567.12500"}, {999.999999, "1000", "1,000.00000"},
        {0, "0", "0.00000"},                   {123456, "123456", "123,456.00000"},
    };
    // The thousands form always has five decimals and comma groups, while the plain form drops
    // trailing zeros. 999.999999 carries to 1000 in both forms.
    for (const Case& c : cases) {
        EXPECT_EQ(FormatReportNumber(c.value), c.plain) << c.value;
        EXPECT_EQ(FormatReportThousands(c.value), c.thousands) << c.value;
    }
    const char* names[] = {"実線", "破線", "点線", "一点鎖線", "二点鎖線", "太線", "作図線"};
    // Types 0 to 6 have names, and 7 and -1 both fall back to the name of type 0.
    for (int t = 0; t < 7; ++t) EXPECT_EQ(LineTypeName(t), names[t]);
    EXPECT_EQ(LineTypeName(7), "実線");
    EXPECT_EQ(LineTypeName(-1), "実線");
    EXPECT_EQ(PageNumberText(255), "255");
    // Both values match r²(θ − sin θ)/2 with the angle first: θ = π and r = 2 give 2π, and θ = π/2
    // and r = 1 give (π/2 − 1)/2.
    EXPECT_NEAR(CircularSegmentArea(kPi, 2.0), 2 * kPi, 1e-12);
    EXPECT_NEAR(CircularSegmentArea(kHalfPi, 1.0), (kHalfPi - 1) / 2, 1e-12);
}

TEST(MeasureCommands, AnalysisReportsEachKindAndBeepsForOthers)
{
    struct Case {
        const char* element;
        const char* pick; // x y
        const char* report;
    } cases[] = {
        {"point 1.5 -2", "1.5 -2", "解析要素：点|Ｘ： 1.5|Ｙ： -2|ページ： 0"},
        {"line 0 0 -1 -1", "-0.5 -0.5",
         "解析要素：直線|Ｘ１： 0|Ｙ１： 0|Ｘ２： -1|Ｙ２： -1|角度： 225°|長さ： 1.41421|ペン番号： 0|線種： 実線|ページ： 0"},
        {"line 0 0 10 0", "5 0", "解析要素：直線|Ｘ１： 0|Ｙ１： 0|Ｘ２： 10|Ｙ２： 0|角度： 0°|長さ： 10|ペン番号： 0|線種： 実線|ページ： 0"},
        {"circle 1 2 3", "4 2", "解析要素：円|中心Ｘ： 1|中心Ｙ： 2|半径： 3|直径： 6|ペン番号： 0|線種： 実線|ページ： 0"},
        {"arc 0 0 10 -0.17453292519943295 0.17453292519943295", "10 0",
         "解析要素：円弧|中心Ｘ： 0|中心Ｙ： 0|半径： 10|直径： 20|開始角度： -10°|終了角度： 10°|弧長： 3.49066|ペン番号： 0|線種： 実線|ページ： 0"},
        {"ellipse 1 2 0.5235987755982988 3 2 0 3.141592653589793", "4 2",
         "解析要素：楕円|中心Ｘ： 1|中心Ｙ： 2|配置角度： 30°|長径： 6|短径： 4|開始角度： 0°|終了角度： 180°|ペン番号： 0|線種： 実線|ページ： 0"},
        {"note 1 2 0 3.5 AB", "1 2", "解析要素：注記|配置Ｘ： 1|配置Ｙ： 2|配置角度： 0°|文字サイズ： 3.5|スラント： Off|文字： AB|ページ： 0"},
    };
    // The line to (-1,-1) gives 225° and √2 ≈ 1.41421. The arc spans ±0.1745 rad, shown as ±10°,
    // so radius 10 gives an arc length of 3.49066. The ellipse's 3 and 2 are shown doubled as 6
    // and 4.
    for (const Case& c : cases) {
        ReplayFixture r;
        EXPECT_EQ(r.Run(std::string("view 0 0 5\nadd ") + c.element + "\nstart 0x0800"), "prompt: 解析要素選択して下さい。\n");
        const std::string t = r.Run(std::string("pick 0 ") + c.pick);
        EXPECT_EQ(ReportOf(t), c.report) << c.element;
        // The report is kept for the main window's 追憶窓.
        std::string last = SjisToUtf8(LastReport());
        // LastReport joins lines with CRLF in Shift-JIS, so after conversion each CRLF becomes "|"
        // to match the transcript form.
        for (std::size_t at; (at = last.find("\r\n")) != std::string::npos;) last.replace(at, 2, "|");
        EXPECT_EQ(last, c.report);
        EXPECT_EQ(r.W().CommandStep, 1) << c.element; // restarted
    }
    // A leader note has no report: a beep, and the step stays.
    ReplayFixture r;
    r.Run("view 0 0 5\nadd raw 33 " + std::string(128, '0') + "\nstart 0x0800");
    EXPECT_EQ(r.Run("pick 0 0 0"), "beep\n");
    EXPECT_EQ(r.W().CommandStep, 1);
}

TEST(MeasureCommands, TheSymbolReportCountsTheSameNameOnTheCurrentPageWhateverTheCase)
{
    ReplayFixture r;
    r.Run("view 0 0 5\nadd symbol Bolt 1 2 0 2\nadd symbol BOLT 5 5 0 1\nadd symbol bolt 7 7 0 1\nadd symbol NUT 9 9 0 1\n"
          "start 0x0800");
    // Bolt, BOLT and bolt count together as 3, NUT is left out, and the name is shown as written
    // on the picked symbol.
    EXPECT_EQ(ReportOf(r.Run("pick 0 1 2")),
              "解析要素：シンボル|名前： Bolt|配置Ｘ： 1|配置Ｙ： 2|倍率： 2|配置角度： 0°|配置数： 3|ページ： 0");
}

TEST(MeasureCommands, DistancesBetweenPointsLinesAndCircles)
{
    struct Case {
        const char* elements; // two "add" lines
        const char* picks;    // two picks
        const char* result;   // the report, or the transcript of the second pick when it is no report
    } cases[] = {
        {"add point 15 0\nadd circle 0 0 10", "pick 0 15 0\npick 1 10 0", "距離測定結果||距離：5.00000|中心間：15.00000"},
        {"add circle 0 0 10\nadd point 15 0", "pick 0 10 0\npick 1 15 0", "距離測定結果||距離：5.00000|中心間：15.00000"},
        {"add point 0 0\nadd circle 0 0 10", "pick 0 0 0\npick 1 10 0", "距離測定結果||距離：10.00000|中心間：0.00000"},
        {"add point 10 0\nadd circle 0 0 10", "pick 0 10 0\npick 1 -10 0", "warning: 二つの要素は接しています。"},
        {"add point 3 4\nadd point 0 0", "pick 0 3 4\npick 1 0 0", "距離測定結果||距離：5.00000"},
        {"add point 3 4\nadd line -10 0 10 0", "pick 0 3 4\npick 1 0 0", "距離測定結果||距離：4.00000"},
        {"add line 0 0 10 0\nadd line 0 3 10 3", "pick 0 5 0\npick 1 5 3", "距離測定結果||距離：3.00000"},
        {"add line -10 0 10 0\nadd line 0 -10 0 10", "pick 0 5 0\npick 1 0 5", "２つの直線は交差しています。||角度 = 90.00000ﾟ"},
        {"add line -10 0 10 0\nadd line 0 -10 0 10", "pick 0 5 0\npick 1 0 -5", "２つの直線は交差しています。||角度 = 270.00000ﾟ"},
        {"add circle 0 0 3\nadd circle 0 0 5", "pick 0 3 0\npick 1 5 0", "距離測定結果||距離：2.00000|中心間：0.00000"},
        {"add circle 0 0 3\nadd circle 20 0 5", "pick 0 3 0\npick 1 15 0", "距離測定結果||距離：12.00000|中心間：20.00000"},
        {"add circle 0 0 3\nadd circle 20 0 5", "pick 0 -3 0\npick 1 25 0", "距離測定結果||距離：28.00000|中心間：20.00000"},
        {"add circle 0 0 3\nadd arc 0 0 3 0 1", "pick 0 3 0\npick 1 2 2", "warning: 二つの要素は接しています。"},
        {"add circle 0 0 3\nadd arc 0.00001 0 3 0 1", "pick 0 3 0\npick 1 2 2", "warning: 違う要素を選択して下さい。"},
        {"add line -10 10 10 10\nadd circle 0 0 3", "pick 0 0 10\npick 1 0 3", "距離測定結果||距離：7.00000"},
        {"add circle 0 0 3\nadd line -10 10 10 10", "pick 0 0 -3\npick 1 0 10", "距離測定結果||距離：13.00000"},
    };
    // Point (15,0) is 15 − 10 = 5 from the circle of radius 10. Circles 20 apart with radii 3 and
    // 5 give 12 when picked on their near sides and 28 on their far sides, so the pick side
    // chooses the surface measured. Crossing lines report 90° or 270° depending on where the
    // second line is picked.
    for (const Case& c : cases) {
        ReplayFixture r;
        r.Run(std::string("view 0 0 5\n") + c.elements + "\nstart 0x0801");
        const std::string picks = c.picks;
        const std::size_t cut = picks.find('\n');
        EXPECT_EQ(r.Run(picks.substr(0, cut)), "prompt: 距離測定要素２を選択して下さい。\n");
        const std::string t = r.Run(picks.substr(cut + 1));
        const std::string report = ReportOf(t);
        // When the second pick gives no report, its first transcript line, a warning, is compared
        // instead.
        EXPECT_EQ(report.empty() ? t.substr(0, t.find('\n')) : report, c.result) << c.elements << " / " << c.picks;
    }
}

TEST(MeasureCommands, TheSameElementTwiceIsRefusedAndTheStepStays)
{
    ReplayFixture r;
    r.Run("view 0 0 5\nadd line 0 0 10 0\nstart 0x0801\npick 0 5 0");
    // A second pick on the same line, even at another point, warns and keeps step 2.
    EXPECT_EQ(r.Run("pick 0 6 0"), "warning: 違う要素を選択して下さい。\n");
    EXPECT_EQ(r.W().CommandStep, 2);
}

TEST(MeasureCommands, PerimeterWithThousandsAndOpenContours)
{
    {
        ReplayFixture r;
        // A 600 by 17.25 rectangle: 2 × (600 + 17.25) = 1234.5, shown in the thousands form.
        r.Run("add line 0 0 600 0\nadd line 600 0 600 17.25\nadd line 600 17.25 0 17.25\n"
              "add line 0 17.25 0 0\nfit\nstart 0x0802");
        EXPECT_EQ(ReportOf(r.Run("pick 0 300 -1")), "周長計算結果||周長：1,234.50000");
    }
    {   // An open chain of a line and a half circle is measured as well.
        ReplayFixture r;
        r.Run("view 0 0 5\nadd line -10 0 -5 0\nadd arc 0 0 5 0 3.141592653589793\nstart 0x0802");
        // A line of 5 plus a half circle of radius 5 (5π ≈ 15.70796) gives 20.70796, though the
        // chain is open.
        EXPECT_EQ(ReportOf(r.Run("pick 0 -7 1")), "周長計算結果||周長：20.70796");
    }
}

TEST(MeasureCommands, AreaWhicheverSideAndOfArcs)
{
    struct Case {
        std::string drawing;
        const char* pick;
        const char* area;
    } cases[] = {
        {kMeasuredSquare, "pick 0 5 1", "面積：100.00000"},
        {kMeasuredSquare, "pick 0 5 -1", "面積：100.00000"},
        {"view 0 0 5\nadd arc 0 0 3 0 3.141592653589793\nadd arc 0 0 3 3.141592653589793 6.283185307179586\n", "pick 0 0 4",
         "面積：28.27433"},
        {"view 0 0 5\nadd arc 0 0 3 0 3.141592653589793\nadd arc 0 0 3 3.141592653589793 6.283185307179586\n", "pick 0 0 1",
         "面積：28.27433"},
        // 1200 tall, picked inside near the bottom; a diamond picked straight below its top vertex.
        {"add line 0 0 10 0\nadd line 10 0 10 1200\nadd line 10 1200 0 1200\nadd line 0 1200 0 0\nfit\n",
         "pick 0 5 1", "面積：12,000.00000"},
        {"view 0 0 5\nadd line 0 -10 10 0\nadd line 10 0 0 10\nadd line 0 10 -10 0\nadd line -10 0 0 -10\n", "pick 1 5 4",
         "面積：200.00000"},
    };
    // The square gives 100 from either side. Two half arcs of radius 3 make 9π ≈ 28.27433, picked
    // inside or outside. The 10 by 1200 rectangle gives 12,000, and the diamond with diagonals of
    // 20 gives 20 × 20 / 2 = 200.
    for (const Case& c : cases) {
        ReplayFixture r;
        r.Run(c.drawing + "start 0x0803");
        const std::string report = ReportOf(r.Run(c.pick));
        EXPECT_EQ(report, std::string("面積計算結果||") + c.area) << c.drawing << c.pick;
    }
    ReplayFixture r;
    r.Run("view 0 0 5\nadd line 0 0 10 0\nadd line 10 0 10 10\nstart 0x0803");
    // An unclosed chain warns, gives no report and prompts for a contour again.
    EXPECT_EQ(r.Run("pick 0 5 1"), "warning: 輪郭が切れています。\nprompt: 面積測定輪郭要素を選択して下さい。\n");
}

TEST(MeasureCommands, CentroidAddsAPointThatOneUndoRemoves)
{
    ReplayFixture r;
    r.Run(std::string(kMeasuredSquare) + "start 0x0804");
    // The centroid is also stored as a new point, in slot 4 after the four lines.
    EXPECT_EQ(ReportOf(r.Run("pick 0 5 -1")), "重心計算結果||Ｘ：5.00000|Ｙ：5.00000");
    ASSERT_EQ(r.W().EntityCount, 5);
    EXPECT_EQ(Kind(r.W(), 4), KindPoint);
    // The factor 0.3333333333 shows in the stored point.
    EXPECT_DOUBLES_NEAR(Doubles(r.W(), 4, 2), 4.9999999995, 4.9999999995);
    r.Run("undo");
    EXPECT_EQ(LiveCount(r.W()), 4);
}

TEST(MeasureCommands, CentroidOfTallAndPointedContoursLiesInside)
{
    struct Case {
        std::string drawing;
        const char* pick;
        double x, y;
    } cases[] = {
        {"add line 0 0 10 0\nadd line 10 0 10 1200\nadd line 10 1200 0 1200\nadd line 0 1200 0 0\nfit\n",
         "pick 0 5 1", 5, 600},
        {"view 0 0 5\nadd line 0 -10 10 0\nadd line 10 0 0 10\nadd line 0 10 -10 0\nadd line -10 0 0 -10\n", "pick 1 5 4",
         0, 0},
        // A half disc above the x axis: its centroid 4r/3π above the centre.
        {"view 0 0 5\nadd line -3 0 3 0\nadd arc 0 0 3 0 3.141592653589793\n", "pick 0 0 1", 0, 4.0 / kPi},
    };
    // The point is read from the last slot. For the half disc of radius 3, 4r/3π = 4/π ≈ 1.273.
    for (const Case& c : cases) {
        ReplayFixture r;
        r.Run(c.drawing + "start 0x0804\n" + c.pick);
        const EntitySlot point = r.W().EntityCount - 1;
        ASSERT_EQ(Kind(r.W(), point), KindPoint) << c.drawing;
        const std::vector<double> at = Doubles(r.W(), point, 2);
        EXPECT_NEAR(at[0], c.x, 0.01) << c.drawing;
        EXPECT_NEAR(at[1], c.y, 0.01) << c.drawing;
    }
}

TEST(MeasureCommands, EscDuringTheWalkRestarts)
{
    ReplayFixture r;
    // The lines branch at (10,0), and after the first pick the command waits at step 2. Esc
    // returns it to the first prompt.
    r.Run("view 0 0 5\nadd line 0 0 10 0\nadd line 10 0 20 0\nadd line 10 0 10 10\nstart 0x0802\npick 0 5 1");
    EXPECT_EQ(r.W().CommandStep, 2);
    EXPECT_EQ(r.Run("key Esc"), "prompt: 周長測定輪郭要素を選択して下さい。\n");
}

} // namespace
