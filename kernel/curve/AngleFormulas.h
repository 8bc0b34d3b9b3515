#pragma once
// Polar angles and the relations between an arc's bulge, sweep and parameter.
// A bulge is the tangent of a quarter of the arc's signed sweep (positive counter-clockwise).

inline constexpr double KernelHalfPi = 1.570796326794897;
inline constexpr double KernelPi = 3.141592653589793;
inline constexpr double KernelThreeHalfPi = 4.7123889803846915;
inline constexpr double KernelTwoPi = 6.283185307179586;

// Angle of the vector (x, y) in [0, 2π), exact on the axes. Note the argument order (y, x).
double PolarAngle(double y, double x);
double SweepFromBulge(double b);
// tan(atan(x) / 2): the bulge of half of an arc with bulge x.
double HalfAngleTangent(double x);
// Bulge of the part of an arc of bulge b between its parameters s and t.
double SubArcBulge(double b, double s, double t);
// Parameter at which an arc of bulge b has turned by θ from its start.
double ParamAtSweepAngle(double theta, double b);
// Angle turned from the start of an arc of bulge b to its parameter t.
double SweepAtParam(double t, double b);
