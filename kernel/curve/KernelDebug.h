#pragma once
// Diagnostic text output of the kernels. Nothing calls these in normal operation; a null
// stream means standard output.
#include <cstdio>

struct CurveRecord;
struct IntersectionRecord;
struct Point2D;

extern std::FILE* KernelDebugStream;

// 0 with the file open for writing (truncated); -1 (stream left on standard output) on failure.
int OpenKernelDebugStream(const char* path);
// -1 when there is no stream; a file is closed.
int CloseKernelDebugStream();

void PrintDebugDouble(std::FILE* stream, double x);
void PrintDebugInt(std::FILE* stream, int n);
void PrintDebugBool(std::FILE* stream, bool flag);
void PrintDebugText(std::FILE* stream, const char* text);
void PrintDebugTab(std::FILE* stream);
void PrintDebugTabs(std::FILE* stream, int n);
void PrintDebugNewline(std::FILE* stream);
void PrintDebugPoint(std::FILE* stream, const Point2D& point);

void PrintCurve(std::FILE* stream, const CurveRecord* curve);
void PrintArcCurve(std::FILE* stream, const CurveRecord* curve);
void PrintIntersection(std::FILE* stream, const IntersectionRecord* record);
