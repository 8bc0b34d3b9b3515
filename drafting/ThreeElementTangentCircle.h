#pragma once
// The circle touching three elements (lines, circles or arcs, points; a point is passed through).
// Three lines are solved in closed form: the three escribed circles and the inscribed circle of
// their triangle, or the two circles between two parallel lines. Any other three go to the curve
// kernel's tangent-circle solver, started from a grid of start parameters; the distinct circles it
// finds that touch all three are offered as candidates and the click nearest to one takes it.
#include "drafting/TangentCommands.h"
#include "kernel/curve/TangentSolver.h"

#include <array>

inline constexpr int MaxTangentCircles = 8;

// One circle found and, while the user chooses, the distance of the click from it.
struct TangentCircleRecord {
    double x = 0, y = 0, r = 0;
    double distance = 0;
};

struct TangentCircleList {
    std::array<TangentCircleRecord, MaxTangentCircles> items{};
    int count = 0;
};

// How a construction ended; each failure has its message.
enum class TangentCircleOutcome {
    Found,        // one or more circles in the list
    AllParallel,  // "全ての線が平行です。"
    ParallelGap,  // "平行線の距離が少な過ぎます。"
    None,         // "接円が計算できません。"
    SolverFault,  // "接円計算で失敗しました。": the solver gave back a value that is not a number
};
// The warning of a failed outcome (empty for Found).
const char* TangentCircleMessage(TangentCircleOutcome outcome);

// The signature of the kernel's solver (QvCreArc3CrvNw), which the command hands to the search.
using TangentSolverFunction = int (*)(const SolverCurve&, const SolverCurve&, const SolverCurve&, double* radius,
                                      double centre[3], double* t1, double* t2, double* t3, double tolerance,
                                      int32_t* status);

// The solver's description of an element: a line from its first point (t 0) to its second (t 1);
// a circle or arc as the full circle less 0.005 radians from angle 0; a point as a circle of
// radius 5e-8 about it.
SolverCurve SolverCurveOf(const TangentElement& element);

// Three lines: the circles of the closed form, in the order they are offered. Two corners closer
// than a billionth of the figure's size (the box of the three lines), or two parallels as close,
// count as one.
TangentCircleOutcome ThreeLineTangentCircles(const PlaneLine& line1, const PlaneLine& line2, const PlaneLine& line3,
                                            TangentCircleList& out);

// Any three elements, at least one not a line: the solver from the 21 x 21 x 21 grid of start
// parameters, each trial starting from the radius and centre the previous one left. The search
// works on the figure moved and scaled so that the box holding it (a line by its ends, a circle by
// its whole circle) is 10 wide about the origin: its tolerances, start circle and rule of one
// circle follow the figure's size. Kept are the converged circles that are neither one of the
// elements of circle type nor a circle kept already (centre and radius all within 0.005 in that
// frame), that touch all three elements within a ten-millionth of the figure's size (a circle
// that misses is first taken on by the solver with a tight tolerance), at most eight, in the
// order found.
TangentCircleOutcome SearchTangentCircles(const std::array<TangentElement, 3>& elements, TangentSolverFunction solver,
                                          TangentCircleList& out);

// The working values of the three-element tangent circle: one set for the program.
struct ThreeElementTangentValues {
    std::array<TangentElement, 3> elements;
    TangentCircleList circles; // the circles offered
};
ThreeElementTangentValues& ThreeElementTangentState();

void ThreeElementTangentCircleCommand(DrawingWindow& window, int event); // 0x0202
