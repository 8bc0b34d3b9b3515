#pragma once
// The body of a line curve: P(t) = (1 - t)·P0 + t·P1, D = P1 - P0.
#include <cstdint>

#include "kernel/curve/ObjectPool.h"
#include "kernel/curve/Vector2D.h"

struct AffineTransform2D;
struct BoundingBox;

struct LineGeometry {
    Point2D P0;
    Point2D P1;
};

// Intersection types shared by the line and arc kernels.
enum : int32_t {
    IntersectTransversal = 1,
    IntersectTangential = 2,
    IntersectRunEnd = -2,    // an end of a common run of coincident curves
    IntersectTouchPoint = -1 // a single point where coincident curves meet
};

extern ObjectPool LinePool;
LineGeometry* AllocLineGeometry();
void FreeLineGeometry(LineGeometry* body);
void SetLinePoolSize(int32_t n);

LineGeometry* NewLineGeometry(const Point2D& p0, const Point2D& p1);
void SetLineGeometry(const Point2D& p0, const Point2D& p1, LineGeometry* body);
LineGeometry* CopyLineGeometry(const LineGeometry& body);
void EvaluateLine(const LineGeometry& body, double t, int n, Point2D* out);
void LinePointAndDerivative(const LineGeometry& body, double t, Point2D* point, Point2D* derivative);
// Unbounded foot parameter (0 for a line whose points coincide).
double ProjectPointOnLineGeometry(const LineGeometry& body, const Point2D& p, Point2D* foot);
bool ProjectPointOnLineWithin(const LineGeometry& body, double s, double e, const Point2D& p, double maxDistance, double* t,
                              double* distance);
// Both points moved by d to the right of travel.
void OffsetLineGeometry(const LineGeometry& source, double d, LineGeometry* destination);
double LineSpanLength(const LineGeometry& body, double s, double e);
void ReverseLineGeometry(const LineGeometry& source, LineGeometry* destination);
bool LineSpanEnds(const LineGeometry& body, double s, double e, Point2D* p, Point2D* q, double* bulge);
void LineSpanBox(const LineGeometry& body, double s, double e, BoundingBox* box);
void TranslateLine(const LineGeometry& source, const Point2D& v, LineGeometry* destination);
void ScaleLine(const LineGeometry& source, const Point2D& v, double k, LineGeometry* destination);
void RotateLine(const LineGeometry& source, const Point2D& centre, double cosA, double sinA, LineGeometry* destination);
void MirrorLine(const LineGeometry& source, const Point2D& point, const Point2D& unitNormal, LineGeometry* destination);
void TransformLine(const LineGeometry& source, const AffineTransform2D& t, LineGeometry* destination);

// 1 crossing (parameters unbounded), 0 parallel, -1 collinear.
int IntersectLineGeometries(const LineGeometry& a, const LineGeometry& b, double* tA, double* tB, Point2D* point, int32_t* type,
                            uint8_t* flag);
int IntersectLineGeometriesInSpans(const LineGeometry& a, double sA, double eA, const LineGeometry& b, double sB, double eB,
                                   double* tA, double* tB, Point2D* point, int32_t* type);
// Common run of two collinear spans: 0, 1 or 2 records in ascending tA.
int OverlapLineLine(const LineGeometry& a, double sa, double sb, const LineGeometry& b, double sc, double sd, double tA[],
                    double tB[], Point2D points[], int32_t types[]);
int SortIntersectionArrays(double tA[], double tB[], Point2D points[], int32_t types[], int count);
