#pragma once
// Plain two-dimensional geometry over reals: rounding, angle units, distances, unit vectors,
// feet of perpendiculars, the normal form of a line, pseudo-angles and the intersections of
// lines and circles. No state, no allocation, no messages: a function that finds nothing returns
// 0 and leaves its out-parameters untouched.
//
// A pseudo-angle p in [0, 4] stands for a direction: its integer part is the quadrant, its
// fraction tan(rho/2) of the angle rho left within the quadrant; 4 is a full turn. Pseudo-angles
// grow with the angle, so arc range tests compare them in place of angles.

inline constexpr double kDegreesToRadians = 0.017453292519943295;
inline constexpr double kRadiansToDegrees = 57.29577951308232;
inline constexpr double kHalfPi = 1.5707963267948966;
inline constexpr double kPi = 3.141592653589793;
inline constexpr double kThreeHalfPi = 4.71238898038469;
inline constexpr double kTwoPi = 6.283185307179586;
// A squared distance below it is distance 0.
inline constexpr double kZeroDistanceLimit = 1e-10;
// UnitDirection divides by it when the two points coincide exactly.
inline constexpr double kSubstituteLength = 0.00001;
// Degenerate segments, axis directions, parallel lines, tangency.
inline constexpr double GeometryTolerance = 0.00005;
// An angle of smaller magnitude counts as 0 in AngleToPseudoAngle.
inline constexpr double kZeroAngleLimit = 1e-12;
// Length of the auxiliary perpendicular of PerpendicularFoot.
inline constexpr double kAuxiliaryDistance = 100.0;

// Nearest integer as a real, halves away from zero (values within the 32-bit signed range).
double RoundToInteger(double x);
double DegreesToRadians(double degrees);
double RadiansToDegrees(double radians);

// Distance of two points; 0 when the squared distance is below kZeroDistanceLimit.
double PointDistance(double x1, double y1, double x2, double y2);
// Length of P1->P2 and its unit vector; coincident points give 0.00001 and (0, 0).
double UnitDirection(double x1, double y1, double x2, double y2, double* ux, double* uy);
// P1 or P2, whichever is nearer to R (a tie gives P2).
void NearerPoint(double x1, double y1, double x2, double y2, double rx, double ry, double* x, double* y);

// The foot of P on the segment P1-P2: strictly inside (a degenerate segment counts as inside),
// on the closed segment (a degenerate one does not), before P1 (-1) / beyond P2 (1) / on it (0).
int FootInsideSegment(double x1, double y1, double x2, double y2, double px, double py);
int FootOnSegment(double x1, double y1, double x2, double y2, double px, double py);
int FootSideOfSegment(double x1, double y1, double x2, double y2, double px, double py);
// Shortest distance from P to the segment (0 for a degenerate segment).
double SegmentPointDistance(double x1, double y1, double x2, double y2, double px, double py);

// Normal form a*x + b*y + c = 0 of the line P1P2, (a, b) the unit normal to the left of P1->P2.
// Coincident points give a = b = c = 0.
void LineThroughPoints(double x1, double y1, double x2, double y2, double* a, double* b, double* c);
// Signed distance of P from the line P1P2, positive on its left.
double LinePointSignedDistance(double x1, double y1, double x2, double y2, double px, double py);
// The point of the line nearest the origin and the line's unit direction.
void LineBaseAndDirection(double a, double b, double c, double* bx, double* by, double* ux, double* uy);
// 1 and the foot of the perpendicular from P on the line P1P2; 0 when none.
int PerpendicularFoot(double x1, double y1, double x2, double y2, double px, double py, double* fx, double* fy);

// The crossing of the lines a1*x + b1*y + c1 = 0 and a2*x + b2*y + c2 = 0: 1 and the point; 0
// (nothing written) when |a1*b2 - a2*b1| < GeometryTolerance.
int CrossNormalForms(double a1, double b1, double c1, double a2, double b2, double c2, double* x, double* y);

// The foot of P on the line through A in the direction `angle` (radians): the crossing of that
// line (A, A + 100 (cos angle, sin angle)) with the line through P at right angles to it. 1 and
// the foot; 0 when none (never for a finite angle).
int ConstructionFoot(double ax, double ay, double angle, double px, double py, double* fx, double* fy);

// Unbounded lines P1P2 and P3P4: 0 when parallel, else 1 and the crossing.
int IntersectLineLine(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4,
                      double* x, double* y);
// 0, 1 (touching, first pair) or 2 points, the first met first going from P1 towards P2. The line
// touches the circle where it passes it, or crosses it, by at most GeometryTolerance, at every
// radius: 1 and the foot of the centre. Crossing deeper gives the two points, passing farther 0.
int IntersectLineCircle(double x1, double y1, double x2, double y2, double cx, double cy, double r, double* xa,
                        double* ya, double* xb, double* yb);
// 0, 1 or 2 points. Nested circles (one inside the other, touching or not) give 1 and the point
// of circle 1 on the line of centres; two points come left of C1->C2 first. Circles apart, or
// crossing, by at most GeometryTolerance touch (1, the point of circle 1 towards circle 2), at
// every radius; farther apart they meet nowhere, crossing deeper they give the two points.
int IntersectCircleCircle(double x1, double y1, double r1, double x2, double y2, double r2, double* xa, double* ya,
                          double* xb, double* yb);
// As IntersectCircleCircle, but a single point counts only when it lies on both circles within
// GeometryTolerance (a true point of contact): nested circles that do not touch meet nowhere (0).
int IntersectCirclesMeeting(double x1, double y1, double r1, double x2, double y2, double r2, double* xa, double* ya,
                            double* xb, double* yb);

// The circle through P1, P2 and P3: 1 with its centre and radius; 0 (nothing written) when the
// points are collinear, that is when |(P2 - P1) x (P3 - P1)| < GeometryTolerance, coincident
// points included.
int CircleFrom3Points(double x1, double y1, double x2, double y2, double x3, double y3, double* cx, double* cy,
                      double* r);

double AngleToPseudoAngle(double angle);
// Angle in [0, 2pi) of a pseudo-angle (4 gives 0).
double PseudoAngleToAngle(double pseudoAngle);
// Pseudo-angle of the direction P1->P2 (coincident points give 1).
double PseudoAngleOfDirection(double x1, double y1, double x2, double y2);
void PointOnCircleAtPseudoAngle(double cx, double cy, double r, double pseudoAngle, double* x, double* y);
// 1 when the direction C->P lies strictly inside the arc's angular range start..end
// (counter-clockwise); the inclusive form counts the ends inside.
int PseudoAngleInArc(double cx, double cy, double start, double end, double px, double py);
int PseudoAngleInArcInclusive(double cx, double cy, double start, double end, double px, double py);
// Shortest distance from P to the arc.
double ArcPointDistance(double cx, double cy, double r, double start, double end, double px, double py);
// Shifts start and end by whole turns so that start <= end within one turn, whatever turns they
// were given in (an arc from start counter-clockwise to end keeps its ends and its sweep; equal
// directions give start = end). Angles that are not finite are left as they are.
void NormalizeArcAngles(double* start, double* end);
// The arc from start counter-clockwise to end as one turn holds it, the form the plot and the
// print take every arc in: the start brought into [0, 2π) by whole turns and the end following
// it by the sweep in [0, 2π]. An end before the start is reached by turning on from the start
// (whole turns added to the sweep); more than a turn is one turn. Angles that are no numbers
// are left as they are.
void ArcInOneTurn(double* start, double* end);
// The smallest box holding the arc of centre C and radius r from start counter-clockwise to end
// (start <= end, at most a turn apart): its end points, widened by the circle's extreme at each
// axis direction the sweep passes.
void ArcBox(double cx, double cy, double r, double start, double end, double* xmin, double* ymin, double* xmax,
            double* ymax);
// The angle of the direction `angle` counted from `start`: in [start, start + 2π).
double AngleFromStart(double angle, double start);
// What every stored arc holds: finite angles, start < end <= 2π and end - start <= 2π.
bool ArcAnglesValid(double start, double end);
// The angles of the arc from start counter-clockwise to end, as an arc is stored (the arc keeps
// its ends and sweep): true and the angles written; false (nothing written) when the arc has no
// sweep or the angles are not finite.
bool StoredArcAngles(double* start, double* end);
