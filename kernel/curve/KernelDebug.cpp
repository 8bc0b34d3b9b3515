/*
 * Writes readable dumps of curve records and intersection records to a stdio stream as
 * tab-separated text. Every printer takes a stream, and a null stream falls back to standard
 * output through Out. KernelDebugStream is shared global state: OpenKernelDebugStream points it at
 * a newly opened file, and CloseKernelDebugStream releases it. PrintCurve chooses the line, arc or
 * polyline printout by curve kind, and PrintIntersection reports both parameters, the segment
 * indices, the point and the distance.
 */
#include "kernel/curve/KernelDebug.h"

#include <cmath>

#include "kernel/curve/ArcGeometry.h"
#include "kernel/curve/BulgePolyline.h"
#include "kernel/curve/CurveIntersect.h"
#include "kernel/curve/CurveRecord.h"
#include "kernel/curve/Tolerance.h"

std::FILE* KernelDebugStream = nullptr;

static std::FILE* Out(std::FILE* stream)
{
    return stream != nullptr ? stream : stdout;
}

int OpenKernelDebugStream(const char* path)
{
    // The stream is set to stdout before the open, so after a failed open (return -1) later prints
    // still go to standard output.
    KernelDebugStream = stdout;
    std::FILE* file = std::fopen(path, "w");
    if (file == nullptr)
        return -1;
    KernelDebugStream = file;
    return 0;
}

// Returns -1 only when no stream is set. stdout is never closed and stays in place; a file is
// closed and the global goes back to null.
int CloseKernelDebugStream()
{
    if (KernelDebugStream == nullptr)
        return -1;
    if (KernelDebugStream != stdout) {
        std::fclose(KernelDebugStream);
        KernelDebugStream = nullptr;
    }
    return 0;
}

void PrintDebugDouble(std::FILE* stream, double x)
{
    // Non-negative values get a leading space to match the width of a minus sign, so columns line
    // up: 1.5 prints " 1.500000000000" and -1.5 prints "-1.500000000000".
    if (x >= 0)
        std::fputs(" ", Out(stream));
    std::fprintf(Out(stream), "%.12lf", x);
}

void PrintDebugInt(std::FILE* stream, int n)
{
    if (n >= 0)
        std::fputs(" ", Out(stream));
    std::fprintf(Out(stream), "%d", n);
}

void PrintDebugBool(std::FILE* stream, bool flag)
{
    // " TRUE" and "FALSE" are both five characters wide, so the columns stay aligned.
    std::fputs(flag ? " TRUE" : "FALSE", Out(stream));
}

void PrintDebugText(std::FILE* stream, const char* text)
{
    std::fputs(text, Out(stream));
}

void PrintDebugTab(std::FILE* stream)
{
    std::fputs("\t", Out(stream));
}

void PrintDebugTabs(std::FILE* stream, int n)
{
    for (int i = 0; i < n; ++i)
        PrintDebugTab(stream);
}

void PrintDebugNewline(std::FILE* stream)
{
    std::fputs("\n", Out(stream));
}

void PrintDebugPoint(std::FILE* stream, const Point2D& point)
{
    PrintDebugDouble(stream, point.x);
    PrintDebugTab(stream);
    PrintDebugDouble(stream, point.y);
}

static void Labelled(std::FILE* stream, const char* label, int tabs, double value, bool degrees)
{
    PrintDebugText(stream, label);
    PrintDebugTabs(stream, tabs);
    PrintDebugDouble(stream, value);
    // The second column converts the radian value to degrees, for example 1.5707963 becomes 90.
    if (degrees) {
        PrintDebugTab(stream);
        PrintDebugDouble(stream, value * 180.0 / 3.141592653589793);
    }
    PrintDebugNewline(stream);
}

void PrintArcCurve(std::FILE* stream, const CurveRecord* curve)
{
    // GetArcCurveGeometry takes a non-const record, so the const is cast away for that call only.
    auto* mutableCurve = const_cast<CurveRecord*>(curve);
    Point2D centre{0, 0};
    double radius = 0, start = 0, sweep = 0;
    int direction = 0;
    GetArcCurveGeometry(mutableCurve, &centre, &radius, &start, &sweep, &direction);
    PrintDebugText(stream, "Center");
    PrintDebugTabs(stream, 3);
    PrintDebugPoint(stream, centre);
    PrintDebugNewline(stream);
    Labelled(stream, "Radius", 3, radius, false);
    Labelled(stream, "Start angle", 2, start, true);
    Labelled(stream, "Sweep", 3, sweep, true);
    // Direction 1 adds the sweep to the start angle and any other direction subtracts it; with
    // start 0.5 and sweep 1 this gives 1.5 or -0.5.
    Labelled(stream, "End Angle", 2, direction == 1 ? start + sweep : start - sweep, true);
    PrintDebugText(stream, "Direction");
    PrintDebugTabs(stream, 2);
    PrintDebugInt(stream, direction);
    PrintDebugNewline(stream);
    Point2D p{0, 0};
    CurveStartPoint(curve, &p);
    PrintDebugText(stream, "Start point");
    PrintDebugTabs(stream, 2);
    PrintDebugPoint(stream, p);
    PrintDebugNewline(stream);
    CurveEndPoint(curve, &p);
    PrintDebugText(stream, "End point");
    PrintDebugTabs(stream, 2);
    PrintDebugPoint(stream, p);
    PrintDebugNewline(stream);
}

void PrintCurve(std::FILE* stream, const CurveRecord* curve)
{
    PrintDebugNewline(stream);
    // An arc whose parameters run from 0 to 2, each within KernelTol, is reported as a full
    // circle. Any kind other than line or arc is named a pcurve.
    if (curve->kind == CurveKindLine)
        PrintDebugText(stream, "The curve is a 2d line\n");
    else if (curve->kind == CurveKindArc)
        PrintDebugText(stream, curve->start.t <= KernelTol && curve->end.t >= 2.0 - KernelTol ? "The curve is a 2d circle\n"
                                                                                             : "The curve is a 2d arc\n");
    else
        PrintDebugText(stream, "The curve is a 2d pcurve\n");
    PrintDebugText(stream, "The start parameter of the curve is");
    PrintDebugTab(stream);
    PrintDebugDouble(stream, curve->start.t);
    PrintDebugNewline(stream);
    PrintDebugText(stream, "The  end  parameter of the curve is");
    PrintDebugTab(stream);
    PrintDebugDouble(stream, curve->end.t);
    PrintDebugNewline(stream);
    if (curve->kind == CurveKindLine) {
        Point2D p{0, 0};
        CurveStartPoint(curve, &p);
        PrintDebugText(stream, "First endpoint\t\t");
        PrintDebugPoint(stream, p);
        PrintDebugNewline(stream);
        CurveEndPoint(curve, &p);
        PrintDebugText(stream, "Second endpoint\t\t");
        PrintDebugPoint(stream, p);
    } else if (curve->kind == CurveKindArc) {
        PrintArcCurve(stream, curve);
    } else if (curve->kind == CurveKindPolyline) {
        // Printing a polyline is handed to PrintBulgePolyline, with the record's geometry treated
        // as a BulgePolyline.
        PrintBulgePolyline(static_cast<const BulgePolyline*>(curve->geometry), stream);
    }
    PrintDebugNewline(stream);
}

void PrintIntersection(std::FILE* stream, const IntersectionRecord* r)
{
    PrintDebugNewline(stream);
    // A negative type marks coincident segments; the parameters and the point are still printed.
    if (r->type < 0)
        PrintDebugText(stream, "Coincident segments\n");
    PrintDebugText(stream, "t1 = ");
    PrintDebugDouble(stream, r->param1.t);
    PrintDebugTab(stream);
    PrintDebugText(stream, "j1 = ");
    PrintDebugInt(stream, r->param1.seg);
    PrintDebugTab(stream);
    PrintDebugText(stream, "t2 = ");
    PrintDebugDouble(stream, r->param2.t);
    PrintDebugTab(stream);
    PrintDebugText(stream, "j2 = ");
    PrintDebugInt(stream, r->param2.seg);
    PrintDebugNewline(stream);
    PrintDebugText(stream, "pt\t");
    PrintDebugPoint(stream, r->pt);
    PrintDebugText(stream, "\t, dist = \t");
    PrintDebugDouble(stream, r->dist);
    PrintDebugNewline(stream);
    // For positive types, odd values are reported as transversal and even values as tangential.
    // Type zero gets no note.
    if (r->type > 0)
        PrintDebugText(stream, r->type % 2 == 1 ? "Transversal intersection\n" : "Tangential intersection\n");
}
