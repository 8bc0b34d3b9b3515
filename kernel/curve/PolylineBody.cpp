#include "kernel/curve/PolylineBody.h"

// Bulge-polyline bodies are not built yet: curve records of that kind are never made, and the
// operations answer "not handled".

void FreePolylineBody(void*) {}

void* CopyPolylineBody(const void*)
{
    return nullptr;
}

bool EvaluatePolylineBody(const void*, double, int, Point2D*)
{
    return false;
}

bool PolylineBodyCurvature(const void*, double, double*)
{
    return false;
}

void PolylineBodySpanBox(const void*, double, double, BoundingBox*) {}

double PolylineBodySpanLength(const void*, double, double)
{
    return 0.0;
}
