#pragma once
// What curve records need of a bulge-polyline body, by untyped body pointer.
struct BoundingBox;
struct Point2D;

void FreePolylineBody(void* body);
void* CopyPolylineBody(const void* body);
bool EvaluatePolylineBody(const void* body, double t, int n, Point2D* out);
bool PolylineBodyCurvature(const void* body, double t, double* curvature);
void PolylineBodySpanBox(const void* body, double s, double e, BoundingBox* box);
double PolylineBodySpanLength(const void* body, double s, double e);
