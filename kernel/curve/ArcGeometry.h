#pragma once
// The body of an arc curve: a bulge arc and a zero-radius flag. A full circle is a half circle
// whose curve span runs to t = 2; t in (1, 2] lies on the complementary half. A flagged body
// stands for a sharp corner point (its centre) and keeps a substitute radius.
#include <cstdint>

#include "kernel/curve/BulgeArc.h"
#include "kernel/curve/ObjectPool.h"

struct AffineTransform2D;
struct BoundingBox;
struct CornerGeometry;
struct KernelList;
struct LineGeometry;

struct ArcGeometry {
    BulgeArc arc;
    uint8_t zeroRadius;
};

extern ObjectPool ArcPool;
ArcGeometry* AllocArcGeometry();
void FreeArcGeometry(ArcGeometry* body);
void SetArcPoolSize(int32_t n);

// Body, evaluation and queries.
ArcGeometry* CopyArcGeometry(const ArcGeometry& body);
// t clamped to [0, 2]; beyond 1 on the complement. A flagged body gives its centre.
bool EvaluateArc(const ArcGeometry& body, double t, int n, Point2D* out);
bool ArcPointAndDerivative(const ArcGeometry& body, double t, Point2D* point, Point2D* derivative);
Point2D* GetArcCentre(const ArcGeometry& body, Point2D* point);
double GetArcRadius(const ArcGeometry& body);
double GetArcSweep(const ArcGeometry& body, double s, double e);
double GetArcAngleAtParam(const ArcGeometry& body, double t);
double GetArcParamAtAngle(const ArcGeometry& body, double theta);
int GetArcDirection(const ArcGeometry& body);
double GetArcBulge(const ArcGeometry& body);
bool GetArcCurvature(const ArcGeometry& body, double* value);
bool IsZeroRadiusArc(const ArcGeometry& body);
bool ArcSpanEnds(const ArcGeometry& body, double s, double e, Point2D* p, Point2D* q, double* bulge);
double ArcSpanLength(const ArcGeometry& body, double s, double e);
void ArcSpanBox(const ArcGeometry& body, double s, double e, BoundingBox* box);
void ReverseArcGeometry(const ArcGeometry& source, ArcGeometry* destination);
ArcGeometry* ComplementArcGeometry(const ArcGeometry& source, ArcGeometry* destination);
void NegateArcBulge(ArcGeometry* body);
// Appends an AxisExtremum per extreme of the coordinate within the span; returns the count.
int FindArcAxisExtrema(const ArcGeometry& body, double s, double e, int axis, KernelList* list);
bool ProjectPointOnArcSpan(const ArcGeometry& body, double s, double e, const Point2D& p, double* t, Point2D* foot);
bool ProjectPointOnArcWithin(const ArcGeometry& body, double s, double e, const Point2D& p, double maxDistance, double* t,
                             double* distance);
bool CircleCentreFromTangent(const Point2D& p, const Point2D& tangent, const Point2D& q, Point2D* centre);

// Construction.
double SetArcFromCentre(const Point2D& centre, double radius, double startAngle, double sweep, int direction, ArcGeometry* body);
ArcGeometry* NewArcFromCentre(const Point2D& centre, double radius, double startAngle, double sweep, int direction, double* endParam);
void SetArcFromBulge(const Point2D& p0, const Point2D& p1, double b, ArcGeometry* body);
void SetCircleGeometry(const Point2D& centre, double radius, ArcGeometry* body);
ArcGeometry* NewCircleGeometry(const Point2D& centre, double radius);
void SetCircleThroughPoint(const Point2D& centre, const Point2D& p, ArcGeometry* body);
ArcGeometry* NewCircleThroughPoint(const Point2D& centre, const Point2D& p);
ArcGeometry* NewArcThroughPoints(const Point2D& p0, const Point2D& m, const Point2D& p1);
ArcGeometry* NewArcFromCentrePoints(const Point2D& p0, const Point2D& p1, const Point2D& centre, int direction);
ArcGeometry* NewCornerArcGeometry(const Point2D& corner, double radius, const Point2D& t0, const Point2D& t1);
ArcGeometry* NewFlaggedOffsetArc(const Point2D& p, const Point2D& q, const Point2D& tp, const Point2D& tq, double distance);
ArcGeometry* NewArcFromStartTangent(const Point2D& p0, const Point2D& t0, const Point2D& p1);
ArcGeometry* NewArcToEndTangent(const Point2D& p0, const Point2D& p1, const Point2D& t1);
ArcGeometry* NewArcFromTangents(const Point2D& p0, const Point2D& t0, const Point2D& p1, const Point2D& t1);
// 1, or 0 for a flagged source offset inwards. A collapsed arc comes back flagged.
int OffsetArcGeometry(const ArcGeometry& source, double d, ArcGeometry* destination);
bool OffsetCornerGeometry(const CornerGeometry& corner, double d, ArcGeometry* destination);

// Transforms (the flag is copied).
void TranslateArc(const ArcGeometry& source, const Point2D& v, ArcGeometry* destination);
void ScaleArc(const ArcGeometry& source, const Point2D& v, double k, ArcGeometry* destination);
void RotateArc(const ArcGeometry& source, const Point2D& centre, double cosA, double sinA, ArcGeometry* destination);
void MirrorArc(const ArcGeometry& source, const Point2D& point, const Point2D& unitNormal, ArcGeometry* destination);
bool TransformArc(const ArcGeometry& source, const AffineTransform2D& t, ArcGeometry* destination);

// The mean of two parameters (0..2) of one point on a full circle, taken across the seam when
// they lie either side of it (then the one near 0).
double CircleParamMean(double p0, double p1);

// Intersections over whole circles (parameters 0..2). Arrays of two entries; flags may be null.
// A flag is 1 when the curves are tangent within KernelEps although two points were found.
int IntersectLineArc(const LineGeometry& line, const ArcGeometry& arc, double tLine[2], double tArc[2], Point2D points[2],
                     int32_t types[2], uint8_t flags[2]);
int IntersectLineArcInSpans(const LineGeometry& line, double ls, double le, const ArcGeometry& arc, double as, double ae,
                            double tLine[2], double tArc[2], Point2D points[2], int32_t types[2]);
// -1 when the arcs lie on one circle, 0 when concentric with different radii.
int IntersectArcArc(const ArcGeometry& a, const ArcGeometry& b, double tA[2], double tB[2], Point2D points[2], int32_t types[2],
                    uint8_t flags[2]);
int IntersectArcArcInSpans(const ArcGeometry& a, double as, double ae, const ArcGeometry& b, double bs, double be, double tA[4],
                           double tB[4], Point2D points[4], int32_t types[4]);
// Common run of two co-circular arc spans: up to four records in ascending tA.
int OverlapArcArc(const ArcGeometry& a, double sa, double sb, const ArcGeometry& b, double sc, double sd, double tA[4],
                  double tB[4], Point2D points[4], int32_t types[4]);
