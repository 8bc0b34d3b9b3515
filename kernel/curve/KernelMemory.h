#pragma once
// Heap wrappers of the geometry kernels.
#include <cstddef>

// A size of 0 allocates 32 bytes. Null when memory is exhausted.
void* KernelAlloc(std::size_t size);
// Null on failure; the old block is then left to the caller.
void* KernelRealloc(void* block, std::size_t size);
// A null block is ignored.
void KernelFree(void* block);
