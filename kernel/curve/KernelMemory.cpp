#include "kernel/curve/KernelMemory.h"

#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

// An operation of the kernels builds and frees records by the hundred thousand and indexes of a
// few megabytes. The heap keeps what they free (up to 128 MB at its top) and serves blocks below
// 32 MB itself, so that the next operation reuses pages the process already holds instead of
// having every page mapped and faulted in afresh.
bool KeepFreedHeap()
{
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 128 << 20);
#endif
    return true;
}

[[maybe_unused]] const bool HeapKept = KeepFreedHeap();

} // namespace

void* KernelAlloc(std::size_t size)
{
    return std::malloc(size == 0 ? 32 : size);
}

void* KernelRealloc(void* block, std::size_t size)
{
    return std::realloc(block, size == 0 ? 32 : size);
}

void KernelFree(void* block)
{
    std::free(block);
}
