#include "kernel/curve/KernelMemory.h"

#include <cstdlib>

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
