#pragma once
// The kernel's curve: a tagged record owning a geometry body, the parameter span of the body it
// stands for and the box of that span.
#include <cstdint>

#include "kernel/curve/BoundingBox.h"
#include "kernel/curve/ObjectPool.h"
#include "kernel/curve/Vector2D.h"

struct KernelList;

enum CurveKind : uint8_t {
    CurveKindLine = 0,
    CurveKindArc = 1,
    CurveKindPolyline = 2,
    CurveKindCorner = 6
};

// A position on a curve body: t, and the index of the segment (or half) it lies in.
struct CurveParam {
    double t;
    int32_t seg;
};

// What evaluating a curve reads (kind, geometry and span) comes first, in the record's first 48
// bytes, so that a walk over a loop's curves that only evaluates or sums them touches one cache
// line of a record more often than two; the box follows.
struct CurveRecord {
    uint8_t kind;       // CurveKind; always the first member
    void* geometry;     // LineGeometry, ArcGeometry, BulgePolyline or CornerGeometry (owned)
    CurveParam start;
    CurveParam end;
    BoundingBox box;    // box of the span
};

extern ObjectPool CurvePool;

// Lifecycle.
void SetCurvePoolSize(int32_t n);
CurveRecord* AllocCurve();
CurveRecord* NewCurve();
void FreeCurveGeometry(CurveRecord* curve);
void FreeCurve(CurveRecord* curve);
bool CopyCurveInto(const CurveRecord* source, CurveRecord* destination);
CurveRecord* CopyCurve(const CurveRecord* curve);

// Parameters and spans.
void SetSegFromParam(CurveParam* param);
void FixParamSegment(const CurveRecord* curve, CurveParam* param);
CurveRecord* SetCurveStartParam(CurveRecord* curve, const CurveParam& param);
CurveRecord* SetCurveEndParam(CurveRecord* curve, const CurveParam& param);
CurveRecord* SetCurveStartParamChecked(CurveRecord* curve, const CurveParam& param);
CurveRecord* SetCurveEndParamChecked(CurveRecord* curve, const CurveParam& param);
CurveRecord* SetCurveSpan(CurveRecord* curve, const CurveParam* from, const CurveParam* to);
CurveRecord* SetCurveStartT(CurveRecord* curve, double t);
CurveRecord* SetCurveEndT(CurveRecord* curve, double t);
CurveRecord* SetCurveSpanT(CurveRecord* curve, double from, double to);
// -1 before the span, 0 inside (ends within KernelTol), 1 after it.
int CompareParamToSpan(const CurveRecord* curve, double t);
bool IsParamInSpan(const CurveRecord* curve, double t);
int CompareCurveParamToSpan(const CurveRecord* curve, const CurveParam& param);
bool IsCurveParamInSpan(const CurveRecord* curve, const CurveParam& param);
void GetCurveMidParam(const CurveRecord* curve, CurveParam* param);
// Reverses the direction of travel. A span beyond the first half of a circle stays on the circle
// (a full circle stays closed).
CurveRecord* ReverseCurve(CurveRecord* curve);
bool IsCurveClosed(const CurveRecord* curve);

// Evaluation: true, or false for a kind without a case.
bool EvaluateCurve(const CurveRecord* curve, const CurveParam& param, int n, Point2D* out);
bool CurvePointAt(const CurveRecord* curve, const CurveParam& param, Point2D* point);
bool CurvePointAndTangentAt(const CurveRecord* curve, const CurveParam& param, Point2D* point, Point2D* tangent);
bool CurveTangentAt(const CurveRecord* curve, const CurveParam& param, Point2D* tangent);
double CurveDirectionAngleAt(const CurveRecord* curve, const CurveParam& param);
bool CurveStartPoint(const CurveRecord* curve, Point2D* point);
bool CurveStartTangent(const CurveRecord* curve, Point2D* tangent);
bool CurveStartPointAndTangent(const CurveRecord* curve, Point2D* point, Point2D* tangent);
double CurveStartAngle(const CurveRecord* curve);
bool CurveEndPoint(const CurveRecord* curve, Point2D* point);
bool CurveEndTangent(const CurveRecord* curve, Point2D* tangent);
bool CurveEndPointAndTangent(const CurveRecord* curve, Point2D* point, Point2D* tangent);
double CurveEndAngle(const CurveRecord* curve);
bool GetCurveMidPoint(const CurveRecord* curve, Point2D* point);
bool GetCurveMidPointAndTangent(const CurveRecord* curve, int direction, Point2D* point, Point2D* tangent);
bool GetCurveCurvature(const CurveRecord* curve, const CurveParam& param, double* curvature);
// P(t) + d·(right-hand unit normal): to the right of travel for d > 0.
bool CurveOffsetPointAt(const CurveRecord* curve, const CurveParam& param, double d, Point2D* point);
bool CurveOffsetDerivativesAt(const CurveRecord* curve, const CurveParam& param, int n, double d, Point2D* out);
bool SampleCurvePoints(const CurveRecord* curve, const CurveParam* from, const double* to, int n, Point2D* points,
                       Point2D* firstTangent, Point2D* lastTangent);
void RefreshCurveBox(CurveRecord* curve);
double CurveLength(const CurveRecord* curve);

// The offset-curve helpers (point and derivatives up to order n from X[0..n+1]).
bool SpeedDerivatives(const Point2D* X, int n, double* speed);
bool UnitNormalDerivatives(const Point2D* X, const double* speed, int n, Point2D* N);
bool OffsetPointDerivatives(const Point2D* X, int n, double d, Point2D* out);

// Arc accessors (kind 1 only; false for other kinds).
bool GetArcCurveGeometry(CurveRecord* curve, Point2D* centre, double* radius, double* startAngle, double* sweep, int* direction);
bool GetArcCurveCentre(const CurveRecord* curve, Point2D* centre);
bool GetArcCurveRadius(const CurveRecord* curve, double* radius);
bool GetArcCurveDirection(const CurveRecord* curve, int* direction);
// Clamps a start.t beyond 2 in the record.
bool GetArcCurveStartAngle(CurveRecord* curve, double* angle);
bool GetArcCurveSweep(const CurveRecord* curve, double* sweep);
double GetArcCurveAngleAtParam(const CurveRecord* curve, double t);
bool GetArcCurveParamAtAngle(const CurveRecord* curve, double theta, CurveParam* param);
bool GetCurveSpanAsBulgeSegment(const CurveRecord* curve, Point2D* p, Point2D* q, double* bulge);

// Curve lists.
using CurveEndPointFn = bool (*)(const CurveRecord* curve, Point2D* point);
KernelList* OrderCurvesIntoChain(KernelList* list, CurveEndPointFn startPoint, CurveEndPointFn endPoint, bool endToStartOnly,
                                 KernelList* destination);
double ChainLargestGap(const KernelList* list, CurveEndPointFn startPoint, CurveEndPointFn endPoint, CurveRecord** before,
                       CurveRecord** after);
// Greedy chaining (curves are never reversed). Unless endToStartOnly is set, a curve may also join
// end to end or start to start. The input's nodes move to the destination (new when null; the
// input itself reorders it in place).
KernelList* OrderCurvesIntoChainEx(KernelList* list, CurveEndPointFn startPoint, CurveEndPointFn endPoint, bool endToStartOnly,
                                   KernelList* destination, double* gap, CurveRecord** before, CurveRecord** after);
bool GetCurveListBox(const KernelList* list, BoundingBox* box);
bool GrowBoxByCurveList(const KernelList* list, BoundingBox* box);
// Appends AxisExtremum records; returns the count (none for lines).
int FindCurveAxisExtrema(const CurveRecord* curve, int axis, KernelList* list);
bool GetCurveAxisExtreme(const CurveRecord* curve, int axis, int sense, double* value);
