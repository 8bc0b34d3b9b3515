#pragma once
// Intersections of curve records, collected as records in a list without duplicates, and the
// projection of a point onto a curve.
#include <cstdint>

#include "kernel/curve/CurveRecord.h"

struct KernelList;

// Types: odd positive transversal, even positive tangential; -2 an end of a common run of
// coincident curves, -1 a single contact point of coincident spans.
struct IntersectionRecord {
    Point2D pt;
    double dist;        // a quality distance; the operations here store 0
    CurveParam param1;  // on the first curve
    CurveParam param2;  // on the second curve
    int32_t type;
    uint8_t flag;       // 1 when the curves are tangent within KernelEps although two points were found
};

IntersectionRecord* NewIntersection();
void FreeIntersection(IntersectionRecord* record);
// 1 when a new record was appended, 0 when a record at the same parameters exists (a coincident
// record replaces a crossing there).
int AddIntersection(KernelList* list, const CurveParam& p1, const CurveParam& p2, const Point2D& point, double distance,
                    int32_t type, uint8_t flag);
// Intersections within both spans; the number of records added.
int IntersectCurves(const CurveRecord* a, const CurveRecord* b, KernelList* list);
// Whole bodies, no span filter; -1 when two lines are collinear or two arcs co-circular.
int IntersectCurvesRaw(const CurveRecord* a, const CurveRecord* b, KernelList* list);
int IntersectCurveWithItself(const CurveRecord* curve, KernelList* list);
int OverlapLineCurves(const CurveRecord* a, const CurveRecord* b, KernelList* list);
int OverlapArcCurves(const CurveRecord* a, const CurveRecord* b, KernelList* list);
void SwapIntersectionParams(KernelList* list, int n);
// which: 1 the first parameter, 2 the second.
int RemoveSeamIntersections(const CurveParam& end, int which, KernelList* list, int n);
// Line and arc curves only; arrays of two entries. -25 for the same curve twice, -4 for another kind.
int IntersectCurvesToArrays(const CurveRecord* a, const CurveRecord* b, double tA[2], double tB[2], Point2D points[2],
                            int32_t types[2], uint8_t flags[2]);
int IntersectCurvePairArrays(const CurveRecord* a, const CurveRecord* b, double tA[2], double tB[2], Point2D points[2],
                             int32_t types[2], uint8_t flags[2]);

bool ProjectPointOnCurve(const CurveRecord* curve, const Point2D& p, CurveParam* param, Point2D* foot);
bool ProjectPointOnCurveUnbounded(const CurveRecord* curve, const Point2D& p, CurveParam* param, Point2D* foot);
bool ProjectPointOnCurveWithin(const CurveRecord* curve, const Point2D& p, double maxDistance, CurveParam* param, double* distance);

Point2D* NewPointRecord(double x, double y);
void FreePointRecord(Point2D* point);
