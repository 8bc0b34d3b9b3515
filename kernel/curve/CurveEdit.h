#pragma once
// Copies restricted to a new span, transforms and offsets of curve records.
#include "kernel/curve/CurveRecord.h"

struct AffineTransform2D;

// Copies (null when the copy fails).
CurveRecord* CopyCurveFromParam(const CurveRecord* curve, const CurveParam& param);
CurveRecord* CopyCurveToParam(const CurveRecord* curve, const CurveParam& param);
// Null when the two parameters (defaults start.t and end.t) differ by at most KernelEps.
CurveRecord* CopyCurveSpan(const CurveRecord* curve, const CurveParam* from, const CurveParam* to);
CurveRecord* CopyCurveFromT(const CurveRecord* curve, double t);
CurveRecord* CopyCurveToT(const CurveRecord* curve, double t);
// The copy is returned even when from > to (its span then unchanged).
CurveRecord* CopyCurveSpanT(const CurveRecord* curve, double from, double to);

// Transforms in place (lines, arcs; a corner stays unchanged); the box is recomputed.
CurveRecord* TranslateCurve(CurveRecord* curve, const Point2D& v);
CurveRecord* RotateCurve(CurveRecord* curve, const Point2D& centre, double cosA, double sinA);
CurveRecord* RotateCurveByAngle(CurveRecord* curve, const Point2D& centre, double angle);
CurveRecord* ScaleCurve(CurveRecord* curve, const Point2D& centre, double k);
CurveRecord* MirrorCurve(CurveRecord* curve, const Point2D& point, const Point2D& unitNormal);
// Null when an arc refuses the transform (not a similarity).
CurveRecord* TransformCurve(CurveRecord* curve, const AffineTransform2D& t);

// Offsets by a signed distance, positive to the right of travel. False or null when the result
// degenerates (a collapsed arc, a zero-distance corner).
bool OffsetCurveInto(const CurveRecord* curve, double d, CurveRecord* destination);
CurveRecord* OffsetCurve(const CurveRecord* curve, double d);
int OffsetCurveToList(const CurveRecord* curve, double d, KernelList* list);

// The signed area swept by the segment from the origin (0, 0 when null) to a point running over
// the span: ½∫ cross(P - O, P'). Summed over a closed loop it is the loop's area, positive
// counter-clockwise.
double CurveSignedArea(const CurveRecord* curve, const Point2D* origin);
