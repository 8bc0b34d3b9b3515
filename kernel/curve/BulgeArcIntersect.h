#pragma once
// Intersections of bulge arcs with each other and with lines. Results go into caller arrays of
// at least two entries; parameters run over each arc's own 0..1.
#include <cstdint>

#include "kernel/curve/BulgeArc.h"

struct LineGeometry;

// 0 to 2 records, or -1 when the arcs lie on one circle.
int IntersectBulgeArcs(const BulgeArc& a, const BulgeArc& b, double ta[2], double tb[2], Point2D points[2], int32_t types[2]);
// The line is unbounded. A straight arc lying on the line gives the overlap of the two segments.
int IntersectBulgeArcWithLine(const BulgeArc& arc, const LineGeometry& line, double tArc[2], double tLine[2], Point2D points[2],
                              int32_t types[2]);
// Common run of two arcs known to lie on one circle: at most two records in ascending ta.
int OverlapBulgeArcs(const BulgeArc& a, const BulgeArc& b, double ta[2], double tb[2], Point2D points[2], int32_t types[2]);
// Whether the candidate at index count differs from the records before it (parameters 0 and 2
// of a full circle count as one).
bool IsNewOverlapPoint(const double ta[], const double tb[], int32_t type, int count);
