#pragma once
// Intersections of line and arc spans of curve records, filtered to the spans; full circles
// (spans 0..2) take part. Results are compacted to the front of the caller's arrays.
#include <cstdint>

#include "kernel/curve/Vector2D.h"

struct ArcGeometry;
struct LineGeometry;

int IntersectLineArcSpans(const LineGeometry& line, double s, double e, const ArcGeometry& arc, double c, double d, double tLine[2],
                          double tArc[2], Point2D points[2], int32_t types[2]);
// Arrays of four entries: two arcs on one circle give their common run (unless noOverlap is set,
// then 0).
int IntersectArcSpans(const ArcGeometry& a, double a0, double a1, const ArcGeometry& b, double b0, double b1, bool noOverlap,
                      double ta[4], double tb[4], Point2D points[4], int32_t types[4]);
int OverlapArcSpans(const ArcGeometry& a, double a0, double a1, const ArcGeometry& b, double b0, double b1, double ta[4],
                    double tb[4], Point2D points[4], int32_t types[4]);
bool IsNewArcSpanOverlapPoint(const double ta[], const double tb[], int32_t type, int count);
