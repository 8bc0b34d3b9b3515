// Runs kernel_probe as a user would and checks its output, exit status and usage errors.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/ToolRun.h"

namespace {

using Result = ToolResult;

// The tool's path comes from KERNEL_PROBE; without that macro an empty result is returned, and the
// fixture skips every test.
Result Probe(const std::vector<std::string>& args)
{
#ifdef KERNEL_PROBE
    return RunTool(KERNEL_PROBE, args);
#else
    (void)args;
    return Result{};
#endif
}

// true and false are read as 1 and 0; any other non-number makes std::stod throw, which is why the
// offset test removes the leading "A " before parsing.
std::vector<std::vector<double>> Numbers(const std::string& text)
{
    std::vector<std::vector<double>> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::vector<double> values;
        std::string w;
        while (words >> w)
            values.push_back(w == "true" ? 1.0 : w == "false" ? 0.0 : std::stod(w));
        lines.push_back(values);
    }
    return lines;
}

// Compares output lines with expected ones as a set (the order of intersections is free).
void ExpectLines(const Result& r, std::vector<std::vector<double>> expected, double tolerance)
{
    EXPECT_EQ(r.status, 0) << r.err;
    auto got = Numbers(r.out);
    // The line counts must agree first, so an expected empty list means the tool must print
    // nothing.
    ASSERT_EQ(got.size(), expected.size()) << r.out;
    for (const auto& line : got) {
        bool matched = false;
        // Each expected line can be used once, so a repeated output line needs its own expected
        // entry; lines of different lengths never match.
        for (auto it = expected.begin(); it != expected.end() && !matched; ++it) {
            if (it->size() != line.size())
                continue;
            bool same = true;
            for (size_t i = 0; i < line.size(); ++i)
                same = same && std::fabs(line[i] - (*it)[i]) <= tolerance;
            if (same) {
                expected.erase(it);
                matched = true;
            }
        }
        EXPECT_TRUE(matched) << "unexpected line in:\n" << r.out;
    }
}

class KernelProbe : public ::testing::Test {
protected:
    void SetUp() override
    {
#ifndef KERNEL_PROBE
        // Skipping in SetUp keeps the test body from running against an empty result.
        GTEST_SKIP() << "kernel_probe is not built";
#endif
    }
};

TEST_F(KernelProbe, EvalAndProject)
{
    // The quarter arc from (1,0) to (0,1) at parameter 0.5 gives its midpoint (√0.5, √0.5).
    ExpectLines(Probe({"eval", "A 1 0 0.41421356237309503 0 1", "0.5"}), {{std::sqrt(0.5), std::sqrt(0.5)}}, 1e-15);
    // A circle's parameter covers one turn over [0,2]: 0 is (2,0), 0.5 is (0,2), 1 is (-2,0) and
    // 1.5 is (0,-2).
    ExpectLines(Probe({"eval", "C 0 0 2", "1.5"}), {{0, -2}}, 1e-15);
    ExpectLines(Probe({"eval", "L 0 0 2 2", "-1"}), {{-2, -2}}, 0); // a line's extension
    ExpectLines(Probe({"eval", "A 1 0 1 -1 0", "1.5"}), {{0, -1}}, 1e-15); // the complementary arc
    ExpectLines(Probe({"eval", "C 0 0 1", "7"}), {{1, 0}}, 1e-15);          // clamped to 2
    // Project prints a parameter and a flag; in every case here the flag is 1 exactly when the
    // parameter lies within the curve's span.
    ExpectLines(Probe({"project", "A 1 0 0.41421356237309503 0 1", "5", "-1"}), {{-0.146023944051764, 0}}, 1e-12);
    ExpectLines(Probe({"project", "A 1 0 0.41421356237309503 0 1", "2", "2"}), {{0.5, 1}}, 1e-15);
    ExpectLines(Probe({"project", "A 1 0 0.41421356237309503 0 1", "0", "0"}), {{0.5, 1}}, 0); // the centre
    // The point (3,0) lies on the seam. With span [0.5,2] it maps to 2, and in the next case, with
    // span [0,1], a point just below the axis maps to 0.
    ExpectLines(Probe({"project", "C 0 0 1 0.5 2", "3", "0"}), {{2, 1}}, 0);     // seam on [0.5, 2]
    ExpectLines(Probe({"project", "C 0 0 1 0 1", "3", "-1e-300"}), {{0, 1}}, 0); // seam on [0, 1]
    ExpectLines(Probe({"project", "C 0 0 1 0 1", "0", "-3"}), {{1.5, 0}}, 1e-15);
    ExpectLines(Probe({"project", "L 0 0 2 0", "3", "1"}), {{1.5, 0}}, 1e-15);
}

TEST_F(KernelProbe, IntersectExamplesOfTheInterface)
{
    // Each intersection line is x, y, then the parameter on the first curve and on the second.
    ExpectLines(Probe({"intersect", "L 0 -2 4 2", "C 0 0 2 0.5 2"}), {{2, 0, 0.5, 2}, {0, -2, 0, 1.5}}, 1e-12);
    // Overlapping collinear lines print both ends of their common part.
    ExpectLines(Probe({"intersect", "L 0 0 2 0", "L 1 0 3 0"}), {{1, 0, 0.5, 0}, {2, 0, 1, 0.5}}, 1e-15);
    ExpectLines(Probe({"intersect", "C 0 0 1", "C 2 0 1"}), {{1, 0, 0, 1}}, 1e-12);
    ExpectLines(Probe({"intersect", "L 0 5 1 5", "C 0 0 1"}), {}, 0);
}

TEST_F(KernelProbe, IntersectContactsAndCoincidence)
{
    // Tangency computed through rounding still prints one line.
    double d = std::sqrt(2.0);
    // The looser tolerance allows for the tangency being found through rounding.
    ExpectLines(Probe({"intersect", "C 0 0 1", "C 1.4142135623730951 1.4142135623730951 1"}), {{d / 2, d / 2, 1 - d / 2, 2 - d / 2}},
                1e-7);
    // An arc lying on a circle: the ends of the common part, not the circle's seam.
    ExpectLines(Probe({"intersect", "A 0 -1 1 0 1", "C 0 0 1"}), {{0, -1, 0, 1.5}, {0, 1, 1, 0.5}}, 1e-12);
    // Arcs of one circle meeting end to start: a single point.
    ExpectLines(Probe({"intersect", "A 1 0 0.41421356237309503 0 1", "A 0 1 0.41421356237309503 -1 0"}), {{0, 1, 1, 0}}, 1e-12);
    // A circle with itself prints its seam once.
    ExpectLines(Probe({"intersect", "C 1 1 2", "C 1 1 2"}), {{3, 1, 0, 0}}, 1e-12);
    // Far from the origin both crossings are found.
    auto far = Numbers(Probe({"intersect", "C 0 0 400", "C 400.5 0.3 1"}).out);
    // Only the number of crossings is checked here.
    EXPECT_EQ(far.size(), 2u);
}

TEST_F(KernelProbe, OffsetAndArea)
{
    auto offset = Probe({"offset", "A 2 0 0.41421356237309503 0 2", "1"});
    EXPECT_EQ(offset.out.substr(0, 2), "A ");
    // The output is rebuilt without the curve letter, keeping the status, so ExpectLines can parse
    // the numbers.
    ExpectLines(Result{offset.status, offset.out.substr(2), ""}, {{3, 0, 0.414213562373095, 0, 3}}, 1e-14);
    EXPECT_EQ(Probe({"offset", "A 2 0 0.41421356237309503 0 2", "-2"}).out, "false\n");
    // A +x line offset by 1 moves to y = -1; the negative offsets that would shrink a radius to 0
    // print false.
    EXPECT_EQ(Probe({"offset", "L 0 0 10 0", "1"}).out, "L 0 -1 10 -1\n");
    EXPECT_EQ(Probe({"offset", "C 1 1 2 0.5 2", "-0.5"}).out, "C 1 1 1.5 0.5 2\n");
    EXPECT_EQ(Probe({"offset", "C 1 1 2", "-2"}).out, "false\n");
    ExpectLines(Probe({"area", "L 0 0 1 0", "L 1 0 1 1", "L 1 1 0 1", "L 0 1 0 0"}), {{1}}, 1e-15);
    ExpectLines(Probe({"area", "C 0 0 1"}), {{M_PI}}, 1e-14);
    // Area is signed: the counter-clockwise square and circle are positive and the clockwise half
    // disc is negative.
    ExpectLines(Probe({"area", "A 1 0 -1 -1 0", "L -1 0 1 0"}), {{-M_PI / 2}}, 1e-14); // clockwise half disc
}

TEST_F(KernelProbe, Fillet)
{
    // Output is the centre, then the tangent point with its parameter on each curve: (9,0) at 0.9
    // on the first line and (10,1) at 0.1 on the second.
    ExpectLines(Probe({"fillet", "L 0 0 10 0", "L 10 0 10 10", "1"}), {{9, 1}, {9, 0, 0.9}, {10, 1, 0.1}}, 1e-12);
    // Parallel lines have no fillet and print false.
    EXPECT_EQ(Probe({"fillet", "L 0 0 10 0", "L 0 1 10 1", "1"}).out, "false\n");
    // A sharp corner: the tangent point on the first line lies on its extension.
    auto sharp = Numbers(Probe({"fillet", "L 0 0 10 0", "L 10 0 0 1", "1"}).out);
    ASSERT_EQ(sharp.size(), 3u);
    EXPECT_LT(sharp[1][2], 0);
    // The centre sits one radius above the first line.
    EXPECT_NEAR(sharp[0][1], 1, 1e-12);
    // A circle and a line leaving its seam: the fillet touches the circle from outside, and the
    // printed parameters are those eval maps to the tangent points.
    Result r = Probe({"fillet", "C 0 0 5", "L 5 0 10 0", "1"});
    auto lines = Numbers(r.out);
    ASSERT_EQ(lines.size(), 3u) << r.out;
    // The centre is 5 + 1 = 6 from the origin, so the fillet touches the circle from outside.
    EXPECT_NEAR(std::hypot(lines[0][0], lines[0][1]), 6, 1e-9);
    char t[32];
    // %.17g prints enough digits for the parameter to read back as the same double.
    std::snprintf(t, sizeof t, "%.17g", lines[1][2]);
    auto onCircle = Numbers(Probe({"eval", "C 0 0 5", t}).out);
    EXPECT_NEAR(onCircle[0][0], lines[1][0], 1e-12);
    EXPECT_NEAR(onCircle[0][1], lines[1][1], 1e-12);
}

TEST_F(KernelProbe, Tangent3)
{
    // For the 3-4-5 triangle, the lines are a status of 0, the centre (1,1), the radius 1, and the
    // tangent parameters 0.25, 0.6 and 2/3 on the three lines.
    ExpectLines(Probe({"tangent3", "L 0 0 4 0", "L 4 0 0 3", "L 0 3 0 0", "--start", "0.8", "1.2", "0.8", "0.3", "0.5", "0.4"}),
                {{0}, {1, 1}, {1}, {0.25, 0.6, 2.0 / 3.0}}, 1e-6);
    Result r = Probe({"tangent3", "L 0 0 4 0", "L 4 0 0 3", "L 0 3 0 0", "--tol", "1e-9"}); // default start
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(Numbers(r.out).size(), 4u);
    r = Probe({"tangent3", "L 0 0 1 0", "L 0 1 1 1", "L 0 3 1 3"});
    EXPECT_EQ(r.status, 0);
    // With three parallel lines the status line is -2, yet the exit status stays 0.
    EXPECT_EQ(r.out.substr(0, 3), "-2\n");
}

TEST_F(KernelProbe, UsageErrorsExitTwoWithOneLineAndNoOutput)
{
    // Among the cases are missing or extra arguments, an unknown command or curve letter,
    // non-finite, hexadecimal, overflowing or trailing-text numbers, equal end points, a
    // non-positive radius, bad spans and bad options.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"frobnicate"},
        {"eval", "L 0 0 1 1"},
        {"eval", "L 0 0 1", "0.5"},
        {"eval", "Q 0 0 1 1", "0.5"},
        {"eval", "L 0 0 1 1", "nan"},
        {"eval", "L 0 0 1 1", "inf"},
        {"eval", "L 0 0 1 1", "0.5x"},
        {"eval", "L 0 0 1 1", "0x10"},
        {"eval", "L 0 0 0X1p-2 1", "0.5"},
        {"eval", "L 0 0 1e400 1", "0.5"},
        {"eval", "L 1 1 1 1", "0.5"},
        {"eval", "A 1 1 0.5 1 1", "0.5"},
        {"eval", "C 0 0 0", "0.5"},
        {"eval", "C 0 0 -1", "0.5"},
        {"eval", "C 0 0 1 1 1", "0.5"},
        {"eval", "C 0 0 1 0 2.5", "0.5"},
        {"eval", "C 0 0 1 -0.1 1", "0.5"},
        {"eval", "C 0 0 1 0.5", "0.5"},
        {"intersect", "L 0 0 1 1"},
        {"project", "L 0 0 1 1", "1"},
        {"tangent3", "L 0 0 1 0", "L 0 1 1 1", "L 0 3 1 3", "--start", "1", "2", "3", "4", "5"},
        {"tangent3", "L 0 0 1 0", "L 0 1 1 1", "L 0 3 1 3", "--tol", "0"},
        {"tangent3", "L 0 0 1 0", "L 0 1 1 1", "L 0 3 1 3", "--tol", "-1"},
        {"tangent3", "L 0 0 1 0", "L 0 1 1 1", "L 0 3 1 3", "--bogus"},
        {"offset", "L 0 0 1 1"},
        {"fillet", "L 0 0 1 0", "L 1 0 1 1"},
        {"fillet", "L 0 0 1 0", "L 1 0 1 1", "0"},
        {"fillet", "L 0 0 1 0", "L 1 0 1 1", "-1"},
        {"fillet", "L 0 0 1 0", "L 1 0 1 1", "1", "2"},
        {"area"},
        {"area", "L 0 0 1 1", "C 0 0"},
    };
    for (const auto& args : cases) {
        std::string shown;
        for (const auto& a : args)
            shown += "[" + a + "] ";
        Result r = Probe(args);
        EXPECT_EQ(r.status, 2) << shown;
        EXPECT_EQ(r.out, "") << shown;
        ASSERT_FALSE(r.err.empty()) << shown;
        // The only newline must be the last character, so the message is exactly one line.
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << shown << r.err;
    }
    // The exact wording names the curve letter, the count it expects and the count it got.
    EXPECT_EQ(Probe({"eval", "L 0 0 1", "0.5"}).err, "kernel_probe: curve L takes 4 numbers, got 3\n");
}

} // namespace
