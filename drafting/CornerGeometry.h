#pragma once
// The geometry of the chamfer and the fillet: the candidate chamfers of a size d between two
// elements (lines, circles; an arc counts as its full circle), the corner point of two elements,
// and the points where a fillet circle touches them. Plain functions: nothing is shown or stored.
#include "drafting/PlaneElements.h"

#include <array>

inline constexpr int MaxChamferSolutions = 8;

// One candidate chamfer: from its end on the first element to its end on the second; the
// reference point and the click's distance are filled while the user chooses.
struct ChamferSolution {
    double x1 = 0, y1 = 0; // on the first element
    double x2 = 0, y2 = 0; // on the second element
    double refX = 0, refY = 0;
    double distance = 0;
};

struct ChamferSolutionList {
    std::array<ChamferSolution, MaxChamferSolutions> items{};
    int count = 0;
    // Appends a chamfer; a ninth one, or one that is not finite, is dropped.
    void Append(double x1, double y1, double x2, double y2);
};

// With X the intersection(s) of the two elements and Kd the circle of radius d about X, the
// chamfers join the points where Kd crosses the first element (A1, A2) to those where it crosses
// the second (B1, B2), in the order the intersection functions return them. Only points that a
// call returned form a chamfer: where Kd merely touches an element (a size below about 0.007) the
// pairs with the missing point are left out.
//
// Two lines: (A1,B1), (A1,B2), (A2,B1), (A2,B2); none for parallel lines.
void ChamferSolutionsLineLine(const PlaneLine& first, const PlaneLine& second, double d, ChamferSolutionList& out);
// A line first, a circle second. Touching (one X): the line is first turned so that the circle's
// centre lies on its right, then (A1,B1), (A2,B2). Crossing: for X1 then X2, the four pairs.
// None when they do not meet.
void ChamferSolutionsLineCircle(const PlaneLine& first, const PlaneCircle& second, double d, ChamferSolutionList& out);
// The same with the circle first: each chamfer's first end on the circle.
void ChamferSolutionsCircleLine(const PlaneCircle& first, const PlaneLine& second, double d, ChamferSolutionList& out);
// Two circles. Touching: (A1,B2), (A2,B1). Crossing: for X1 then X2, the four pairs. None when
// they do not meet (nested circles that do not touch included).
void ChamferSolutionsCircleCircle(const PlaneCircle& first, const PlaneCircle& second, double d,
                                  ChamferSolutionList& out);

// The corner of a line and a circle: their intersection (of two the one nearer the reference
// point); when they do not meet, the foot of the circle's centre on the line.
PlanePoint CornerPointLineCircle(PlanePoint reference, const PlaneCircle& circle, const PlaneLine& line);
// The corner of two circles: their intersection (of two the one nearer the reference point); when
// they do not meet, the middle of the narrowest gap between them, on the line of centres.
PlanePoint CornerPointCircleCircle(PlanePoint reference, const PlaneCircle& first, const PlaneCircle& second);
// centre + radius·unit(target - centre); a negative radius gives the point facing away.
PlanePoint PointTowardOnCircle(PlanePoint centre, double radius, PlanePoint target);

// Where a fillet circle about `centre` touches a line: the foot of the centre.
PlanePoint TouchingPointOnLine(PlanePoint centre, const PlaneLine& line);
// Where a fillet circle of radius R about `centre` touches a circle: the point of that circle on
// the line through both centres whose distance from `centre` is nearer R.
PlanePoint TouchingPointOnCircle(PlanePoint centre, double R, const PlaneCircle& circle);
