#pragma once
// The ways an operation tries, in order, between its approach point A and the start S of the path
// it runs: the lead arcs that meet the path tangent at S, then the straight way. The standard arc
// grows with |AS| and, from a point far out, may reach round into the outline beside S where a
// smaller arc or the straight way keeps clear; each operation takes the first of these its own
// rules let it run, and refuses the approach point only where none fits.
#include <vector>

struct LeadShape {
    double radius = 0; // the arc's radius; 0 for the straight way from A to S
    double sweep = 0;  // the angle the arc turns through (radians)
    bool Straight() const { return radius <= 0; }
};

// The 30-degree arc of radius 0.75 |AS| (`apart`), then arcs of 1.05 to 4 tool radii r turning 30
// to 150 degrees (at each sweep the radii nearest the standard first), each larger than `least`;
// then, with `straight`, the straight way.
std::vector<LeadShape> LeadShapes(double apart, double r, double least, bool straight);
