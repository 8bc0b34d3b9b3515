#pragma once
// Curves for the three-curve tangent solver, shared by its tests and its benchmark: a line from
// (x0, y0) to (x1, y1), and a circle swept from angle 0 to just short of a full turn.
#include "kernel/curve/TangentSolver.h"

inline SolverCurve Line(double x0, double y0, double x1, double y1)
{
    SolverCurve c{};
    c.kind = 2;
    c.P[0] = x0;
    c.P[1] = y0;
    c.U[0] = x1 - x0;
    c.U[1] = y1 - y0;
    return c;
}

inline SolverCurve Circle(double cx, double cy, double r)
{
    SolverCurve c{};
    c.kind = 1;
    c.P[0] = cx;
    c.P[1] = cy;
    c.U[0] = 1;
    c.V[1] = 1;
    c.r = r;
    c.a0 = 0;
    c.a1 = 6.278185307179586;
    return c;
}
