#pragma once
// The lines of the tangent-line command: the tangents from a point to a circle and the common
// tangents of two circles, appended in a fixed order to the command's own list. Plain functions.
#include "drafting/PlaneElements.h"

#include <array>

inline constexpr int MaxTangentLines = 4;

// One tangent (from (x1, y1) to (x2, y2)) and, while the user chooses, the click's distance from it.
struct TangentLineRecord {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    double distance = 0;
};

struct TangentLineList {
    std::array<TangentLineRecord, MaxTangentLines> items{};
    int count = 0;
    // Appends a line; a fifth one, or one that is not finite, is dropped.
    void Append(double x1, double y1, double x2, double y2);
};

// The tangents from P to the circle: none for P at the centre or inside; for P on the circle
// (within 0.00005 on d² - r²) the tangent at P, about 100 to either side; else the two lines from
// P to the touching points, the one to the left of P->C first.
void TangentsPointCircle(double px, double py, double cx, double cy, double r, TangentLineList& out);

// The common tangent of the circles selected by the signs of the radii rho1 and rho2 (equal signs:
// an outer tangent, opposite signs: a crossing one), from its touching point on circle 1 to the
// one on circle 2; none for concentric circles or when d² - (rho1 - rho2)² <= 0.00005 (touching
// circles have no crossing tangent, nested circles none at all).
void CommonTangent(double cx1, double cy1, double rho1, double cx2, double cy2, double rho2, TangentLineList& out);
