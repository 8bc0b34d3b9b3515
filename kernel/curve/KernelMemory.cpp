#include "kernel/curve/KernelMemory.h"

#include <cstdint>
#include <cstdlib>
#include <mutex>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define ZR_POISON(block, size) ASAN_POISON_MEMORY_REGION(block, size)
#define ZR_UNPOISON(block, size) ASAN_UNPOISON_MEMORY_REGION(block, size)
#else
#define ZR_POISON(block, size) ((void)(block), (void)(size))
#define ZR_UNPOISON(block, size) ((void)(block), (void)(size))
#endif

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

// Kept blocks: one free list per shelf, size class (multiples of 16 bytes up to KeptLimit) and
// thread, each free block holding the next one in its first word. The pieces they are cut from are
// chained from LastPiece for the program's life. The free blocks of a thread that ends are left
// in Spare for the others.
constexpr std::size_t KeptStep = 16;
constexpr std::size_t KeptLimit = 512;
constexpr std::size_t KeptClasses = KeptLimit / KeptStep;
constexpr std::size_t KeptLists = 2 * KeptClasses;
constexpr std::size_t PieceBytes = 64 * 1024;

std::mutex SpareMutex;
void* Spare[KeptLists] = {};
void* LastPiece = nullptr;

void* NextOf(void* block)
{
    ZR_UNPOISON(block, sizeof(void*));
    void* next = *static_cast<void**>(block);
    ZR_POISON(block, sizeof(void*));
    return next;
}

void SetNext(void* block, void* next)
{
    ZR_UNPOISON(block, sizeof(void*));
    *static_cast<void**>(block) = next;
    ZR_POISON(block, sizeof(void*));
}

struct FreeBlocks {
    void* first[KeptLists] = {};
    ~FreeBlocks()
    {
        std::lock_guard<std::mutex> hold(SpareMutex);
        for (std::size_t k = 0; k < KeptLists; ++k) {
            if (first[k] == nullptr)
                continue;
            void* last = first[k];
            for (void* next = NextOf(last); next != nullptr; next = NextOf(last))
                last = next;
            SetNext(last, Spare[k]);
            Spare[k] = first[k];
            first[k] = nullptr;
        }
    }
};

thread_local FreeBlocks Free;

std::size_t ListOf(std::size_t size, KeptShelf shelf)
{
    return (shelf == KeptShelf::ListNodes ? KeptClasses : 0) + (size - 1) / KeptStep;
}

std::size_t ClassBytes(std::size_t size)
{
    return ((size - 1) / KeptStep + 1) * KeptStep;
}

void PutFree(std::size_t k, void* block, std::size_t poisoned)
{
    *static_cast<void**>(block) = Free.first[k];
    Free.first[k] = block;
    ZR_POISON(block, poisoned);
}

bool Refill(std::size_t k, std::size_t bytes)
{
    std::lock_guard<std::mutex> hold(SpareMutex);
    if (Spare[k] != nullptr) {
        Free.first[k] = Spare[k];
        Spare[k] = nullptr;
        return true;
    }
    auto* piece = static_cast<char*>(KernelAlloc(PieceBytes));
    if (piece == nullptr)
        return false;
    *reinterpret_cast<void**>(piece) = LastPiece;
    LastPiece = piece;
    std::size_t count = (PieceBytes - KeptStep) / bytes;
    for (std::size_t i = count; i > 0; --i)
        PutFree(k, piece + KeptStep + (i - 1) * bytes, bytes);
    return true;
}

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

void* TakeKeptBlock(std::size_t size, KeptShelf shelf)
{
    if (size == 0 || size > KeptLimit)
        return KernelAlloc(size);
    std::size_t k = ListOf(size, shelf);
    std::size_t bytes = ClassBytes(size);
    if (Free.first[k] == nullptr && !Refill(k, bytes))
        return nullptr;
    void* block = Free.first[k];
    ZR_UNPOISON(block, bytes);
    void* next = *static_cast<void**>(block);
    Free.first[k] = next;
    // Blocks given back long ago have left the cache, and the next take of this size starts by
    // reading that block's first word: ask for it now, while the caller fills this one. (A
    // prefetch never faults, not even on null.)
    __builtin_prefetch(next);
    return block;
}

void GiveKeptBlock(void* block, std::size_t size, KeptShelf shelf, std::size_t poisoned)
{
    if (block == nullptr)
        return;
    if (size == 0 || size > KeptLimit) {
        KernelFree(block);
        return;
    }
    std::size_t bytes = ClassBytes(size);
    PutFree(ListOf(size, shelf), block, poisoned == 0 || poisoned > bytes ? bytes : poisoned);
}
