#pragma once
// The records held by a kernel list, as a vector to walk with a range loop.
#include <vector>

#include "kernel/curve/KernelList.h"
#include "kernel/region/RegionRecords.h"

template <class T>
std::vector<T*> ItemsOf(const KernelList* list)
{
    std::vector<T*> out;
    if (list != nullptr)
        for (KernelListNode* n = list->first; n != nullptr; n = n->next)
            out.push_back(static_cast<T*>(n->item));
    return out;
}

inline std::vector<EdgeRecord*> EdgesOf(const LoopRecord* loop)
{
    return loop != nullptr ? ItemsOf<EdgeRecord>(loop->edges) : std::vector<EdgeRecord*>{};
}

inline std::vector<LoopRecord*> LoopsOf(const RegionRecord* region)
{
    return region != nullptr ? ItemsOf<LoopRecord>(region->loops) : std::vector<LoopRecord*>{};
}

inline std::vector<LoopRecord*> LoopsOf(const KernelList* list)
{
    return ItemsOf<LoopRecord>(list);
}
