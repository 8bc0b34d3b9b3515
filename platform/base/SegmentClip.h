#pragma once
// The part of a segment inside an axis-aligned box, as parameters along the segment, and where a
// point lies against the box.

// The part of the segment (x1, y1)-(x2, y2) inside the box left..right by top..bottom
// (Liang-Barsky): false when nothing of it is inside. t0 and t1 (0 ≤ t0 ≤ t1 ≤ 1) are the
// parameters of the part's ends along the segment.
bool ClipSegmentToBox(double x1, double y1, double x2, double y2, double left, double top, double right,
                      double bottom, double& t0, double& t1);

// The segment (x1, y1)-(x2, y2) cut in place to its part inside the box, in its own direction; an
// end inside the box keeps its exact value, a cut end lies on the box's edge exactly. False (the ends untouched) when nothing of it is
// inside or an end is no number.
bool ClipSegmentInBox(double& x1, double& y1, double& x2, double& y2, double left, double top, double right,
                      double bottom);

// Where (x, y) lies against the box left..right by top..bottom: 1 when x < left or 2 when
// x > right, or'd with 4 when y < top or 8 when y > bottom; 0 inside or on an edge (and for a
// coordinate that is no number). Two points whose codes share a bit lie on one outer side of the box.
int BoxOutcode(double x, double y, double left, double top, double right, double bottom);
