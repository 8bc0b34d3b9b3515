#pragma once
// The centres of the circles of a given radius R that touch two elements (lines, circles, points):
// the constructions of the tangent-circle command, which the fillet shares. Each routine appends
// its centres to a list in a fixed order (the order is what the user's choice falls back on when
// two candidates lie equally near the click). Tolerances follow the size of the figure (the radii
// and distances involved), and a centre is offered only when its circle touches both elements.
// Plain functions: nothing is shown or stored.
#include "drafting/PlaneElements.h"

#include <array>

inline constexpr int MaxCentres = 8;

// One centre and, while the user chooses, the distance of the click from its circle.
struct CentreRecord {
    double x = 0, y = 0;
    double distance = 0;
};

struct CentreList {
    std::array<CentreRecord, MaxCentres> items{};
    int count = 0;
    // Appends a centre; a ninth one, or one that is not finite, is dropped.
    void Append(double x, double y);
};

// Two lines: the four centres at signed distances (s1, s2) = (-R, -R), (R, R), (-R, R), (R, -R)
// from line 1 and line 2 (positive on the left of each line's direction); none when parallel.
void TangentCircleCentresLineLine(const PlaneLine& line1, const PlaneLine& line2, double R, CentreList& out);

// The points on the parallel at distance R to the left (left) or right of the line that lie rho
// from the centre C: none unless |rho| exceeds h (the distance of C from the parallel) by more than
// the tolerance, else two, B + sqrt(q)·d first on the left parallel and B - sqrt(q)·d first on the right one
// (B the foot of C, d the line's unit direction).
void CentresOnOffsetLine(const PlaneLine& line, bool left, double R, PlanePoint centre, double rho, CentreList& out);

// A line and a circle: the parallels at R left and right with rho = R + r, then again with
// rho = R - r.
void TangentCircleCentresLineCircle(const PlaneLine& line, const PlaneCircle& circle, double R, CentreList& out);

// The points X with |X - C1| = |rho1| and |X - C2| = |rho2|: none when the circles lie apart or
// nested, one (on the line of centres) when they touch within the tolerance, else two, left of
// C1->C2 first.
void CentresAtTwoDistances(PlanePoint c1, PlanePoint c2, double rho1, double rho2, CentreList& out);

// Two circles: the circles touching both from outside, enclosing both, enclosing the first only
// and enclosing the second only; none for concentric circles.
void TangentCircleCentresCircleCircle(const PlaneCircle& circle1, const PlaneCircle& circle2, double R,
                                      CentreList& out);

// A line and a point: the circles through the point touching the line on the point's side; none
// for a point on the line.
void TangentCircleCentresLinePoint(const PlaneLine& line, PlanePoint point, double R, CentreList& out);

// A circle and a point: the circles through the point touching the circle; none for a point on
// the circle. False (and none) when the point lies at the circle's centre.
bool TangentCircleCentresCirclePoint(const PlaneCircle& circle, PlanePoint point, double R, CentreList& out);

// Two points: the two centres R from both (IntersectCircleCircle's order); none unless the
// circles of radius R about them cross in two points.
void TangentCircleCentresPointPoint(PlanePoint point1, PlanePoint point2, double R, CentreList& out);
