#pragma once
// Heap wrappers of the geometry kernels.
#include <cstddef>

// A size of 0 allocates 32 bytes. Null when memory is exhausted.
void* KernelAlloc(std::size_t size);
// Null on failure; the old block is then left to the caller.
void* KernelRealloc(void* block, std::size_t size);
// A null block is ignored.
void KernelFree(void* block);

// Blocks of one small size (records and list nodes, which the kernels make and free by the
// hundred thousand) are cut from larger pieces and kept for reuse, never handed back to the heap:
// taking a block and giving it back costs a step on a list. Blocks are kept on shelves: a block
// given back to one is only ever taken from it again, so the list nodes (their own shelf) stay
// list nodes for the program's life. A size above 512 bytes goes to the heap.
enum class KeptShelf { Records, ListNodes };
// Null when memory is exhausted.
void* TakeKeptBlock(std::size_t size, KeptShelf shelf = KeptShelf::Records);
// Gives back a block of that size. Under the address sanitizer its first `poisoned` bytes (all of
// it when 0) stay poisoned until it is taken again; the rest stays readable.
void GiveKeptBlock(void* block, std::size_t size, KeptShelf shelf = KeptShelf::Records, std::size_t poisoned = 0);
