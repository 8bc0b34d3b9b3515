#pragma once
// A local extreme of one coordinate along a curve.
#include <cstdint>

struct KernelList;

struct AxisExtremum {
    double t;
    int32_t seg;  // 1 when t > 1, else 0
    double value; // the coordinate there
    int32_t sense; // +1 maximum, -1 minimum
};

// Appends a new record (kernel allocator) to the list; false when it cannot be made.
bool AppendAxisExtremum(KernelList* list, double t, double value, int32_t sense);
void FreeAxisExtremum(AxisExtremum* record);
