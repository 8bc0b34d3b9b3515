/*
 * Makes extremum records in kernel memory and appends them to a list. A record that cannot be
 * appended is freed here, so the list alone owns what it holds.
 */
#include "kernel/curve/AxisExtremum.h"

#include "kernel/curve/KernelList.h"
#include "kernel/curve/KernelMemory.h"

bool AppendAxisExtremum(KernelList* list, double t, double value, int32_t sense)
{
    auto* record = static_cast<AxisExtremum*>(KernelAlloc(sizeof(AxisExtremum)));
    if (record == nullptr)
        return false;
    record->t = t;
    record->seg = t > 1.0 ? 1 : 0;
    record->value = value;
    record->sense = sense;
    if (AppendItem(list, record) == nullptr) {
        KernelFree(record);
        return false;
    }
    return true;
}

void FreeAxisExtremum(AxisExtremum* record)
{
    KernelFree(record);
}
