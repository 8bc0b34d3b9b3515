#include "kernel/curve/KernelMemory.h"

#include <algorithm>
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

// Kept blocks: for every shelf, size class (multiples of 16 bytes up to KeptLimit) and thread, two
// arrays of free blocks. Records are taken from `ready`, which is in address order, and given back
// to `given`. When `ready` runs out, `given` is sorted by address and becomes `ready`; only when
// both are empty is a new piece cut. So the records an operation takes one after another lie one
// after another in memory, however the records freed before it were scattered, and a walk along
// what it built reads memory in order. List nodes are handed out the same way, except for the few
// given back last (see NodesTakenLastFirst): a long list built after a large free then has its nodes
// in address order too, so a walk along it does not wait on each link in turn. A block is never
// written while it is free, except on the intrusive lists below.
//
// Blocks given back when `given` cannot grow go on `spill`, a list through each block's first
// word; the free blocks of a thread that ends are left on such a list in Spare for the others.
// The pieces blocks are cut from are chained from LastPiece for the program's life.
constexpr std::size_t KeptStep = 16;
constexpr std::size_t KeptLimit = 512;
constexpr std::size_t KeptClasses = KeptLimit / KeptStep;
constexpr std::size_t KeptLists = 2 * KeptClasses;
constexpr std::size_t PieceBytes = 64 * 1024;
// List nodes given back are taken again last first while no more than this many wait: a node moved
// from one list to another is freed and taken again at once, and the one just freed is still in the
// cache. More given back than that (a list freed whole) wait until `ready` runs out and are then
// handed out in address order like the records.
constexpr std::size_t NodesTakenLastFirst = 64;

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

// A growable array of blocks.
struct BlockArray {
    void** blocks = nullptr;
    std::size_t count = 0;
    std::size_t capacity = 0;

    bool Reserve(std::size_t wanted)
    {
        if (wanted <= capacity)
            return true;
        std::size_t grown = capacity < 1024 ? 1024 : capacity;
        while (grown < wanted)
            grown *= 2;
        auto* more = static_cast<void**>(KernelRealloc(blocks, grown * sizeof(void*)));
        if (more == nullptr)
            return false;
        blocks = more;
        capacity = grown;
        return true;
    }
};

void Swap(BlockArray& a, BlockArray& b)
{
    BlockArray t = a;
    a = b;
    b = t;
}

uintptr_t Address(const void* block)
{
    return reinterpret_cast<uintptr_t>(block);
}

// A bitmap with a bit for every 16-byte slot of a stretch of memory, all zero between sorts.
struct SlotBits {
    uint64_t* words = nullptr;
    std::size_t capacity = 0;

    // Room for `wanted` words, all zero. False when memory is exhausted.
    bool Reserve(std::size_t wanted)
    {
        if (wanted <= capacity)
            return true;
        auto* more = static_cast<uint64_t*>(KernelRealloc(words, wanted * sizeof(uint64_t)));
        if (more == nullptr)
            return false;
        std::fill(more + capacity, more + wanted, uint64_t{0});
        words = more;
        capacity = wanted;
        return true;
    }
};

// Sorts the blocks, which lie between `low` and `high` (both included), by address, through
// scratch room for as many. The sorted blocks end in `blocks` or in `scratch`: the one returned.
void** SortByAddress(void** blocks, std::size_t count, void** scratch, SlotBits& bits, uintptr_t low, uintptr_t high)
{
    if (count < 512) {
        std::sort(blocks, blocks + count, [](const void* a, const void* b) { return Address(a) < Address(b); });
        return blocks;
    }
    // Blocks are 16-byte aligned, so the lowest four bits of their addresses are all zero. Where
    // they lie close together (on average within 1 KB of each other, as the records of one walk
    // do), each sets its slot's bit and the bits are read out in order, clearing them again: one
    // pass over the blocks and one over the bits.
    std::size_t wordCount = ((high - low) >> 10) + 1;
    if (wordCount <= count && bits.Reserve(wordCount)) {
        uint64_t* words = bits.words;
        for (std::size_t i = 0; i < count; ++i) {
            uintptr_t offset = Address(blocks[i]) - low;
            words[offset >> 10] |= uint64_t{1} << ((offset >> 4) & 63);
        }
        std::size_t sorted = 0;
        for (std::size_t w = 0; w < wordCount; ++w) {
            uint64_t word = words[w];
            if (word == 0)
                continue;
            words[w] = 0;
            do {
                blocks[sorted++] = reinterpret_cast<void*>(low + ((w * 64 + static_cast<uintptr_t>(__builtin_ctzll(word))) << 4));
                word &= word - 1;
            } while (word != 0);
        }
        return blocks;
    }
    // Spread thin: least significant digit first, in as few passes of at most 12 bits as cover the
    // bits in which the addresses differ.
    int bitCount = 0;
    while (((high - low) >> (4 + bitCount)) != 0)
        ++bitCount;
    constexpr int MostDigitBits = 12;
    int passes = (bitCount + MostDigitBits - 1) / MostDigitBits;
    if (passes == 0)
        return blocks;
    int digitBits = (bitCount + passes - 1) / passes;
    std::size_t digits = std::size_t{1} << digitBits;
    std::size_t start[std::size_t{1} << MostDigitBits];
    for (int shift = 4; shift < 4 + bitCount; shift += digitBits) {
        std::fill(start, start + digits, std::size_t{0});
        for (std::size_t i = 0; i < count; ++i)
            ++start[((Address(blocks[i]) - low) >> shift) & (digits - 1)];
        std::size_t sum = 0;
        for (std::size_t d = 0; d < digits; ++d) {
            std::size_t n = start[d];
            start[d] = sum;
            sum += n;
        }
        for (std::size_t i = 0; i < count; ++i)
            scratch[start[((Address(blocks[i]) - low) >> shift) & (digits - 1)]++] = blocks[i];
        std::swap(blocks, scratch);
    }
    return blocks;
}

struct KeptList {
    BlockArray ready;     // blocks[taken .. count) are free, in address order
    std::size_t taken = 0;
    BlockArray given;     // in the order given back
    uintptr_t lowest = UINTPTR_MAX; // bounds of the given blocks' addresses
    uintptr_t highest = 0;
    void* spill = nullptr;

    void Give(void* block)
    {
        uintptr_t at = Address(block);
        lowest = std::min(lowest, at);
        highest = std::max(highest, at);
        given.blocks[given.count++] = block;
    }

    // Makes the given blocks the ready ones, in address order. False when there were none.
    bool SortGiven(SlotBits& bits)
    {
        if (given.count == 0)
            return false;
        ready.count = 0;
        taken = 0;
        uintptr_t low = lowest;
        uintptr_t high = highest;
        lowest = UINTPTR_MAX;
        highest = 0;
        if (!ready.Reserve(given.count)) {
            // No scratch room: sort in place.
            std::sort(given.blocks, given.blocks + given.count, [](const void* a, const void* b) { return Address(a) < Address(b); });
        } else if (SortByAddress(given.blocks, given.count, ready.blocks, bits, low, high) == ready.blocks) {
            ready.count = given.count;
            given.count = 0;
            return true;
        }
        Swap(ready, given);
        given.count = 0;
        return true;
    }
};

// A thread's free blocks. Constant-initialised and trivially destroyed, so that reaching them
// costs no check of whether they are made yet: what has to happen when the thread ends is done by
// FreeBlocksKeeper.
struct FreeBlocks {
    KeptList lists[KeptLists];
    SlotBits bits;
};

thread_local FreeBlocks Free;

// Leaves the free blocks of a thread that ends to the others and frees its arrays.
struct FreeBlocksKeeper {
    bool armed = false;
    ~FreeBlocksKeeper()
    {
        std::lock_guard<std::mutex> hold(SpareMutex);
        for (std::size_t k = 0; k < KeptLists; ++k) {
            KeptList& list = Free.lists[k];
            for (std::size_t i = list.taken; i < list.ready.count; ++i) {
                SetNext(list.ready.blocks[i], Spare[k]);
                Spare[k] = list.ready.blocks[i];
            }
            for (std::size_t i = 0; i < list.given.count; ++i) {
                SetNext(list.given.blocks[i], Spare[k]);
                Spare[k] = list.given.blocks[i];
            }
            while (list.spill != nullptr) {
                void* block = list.spill;
                list.spill = NextOf(block);
                SetNext(block, Spare[k]);
                Spare[k] = block;
            }
            KernelFree(list.ready.blocks);
            KernelFree(list.given.blocks);
            list = KeptList();
        }
        KernelFree(Free.bits.words);
        Free.bits = SlotBits();
    }
};

thread_local FreeBlocksKeeper Keeper;

// Makes sure the keeper of this thread's blocks is made, so that it runs when the thread ends.
// Blocks reach a thread's lists only through a new piece or another thread's blocks (Refill) or
// through an array of given blocks that has to grow from nothing first (GiveGrowing): both call
// this.
void ArmKeeper()
{
    Keeper.armed = true;
}

std::size_t ListOf(std::size_t size, KeptShelf shelf)
{
    return (shelf == KeptShelf::ListNodes ? KeptClasses : 0) + (size - 1) / KeptStep;
}

std::size_t ClassBytes(std::size_t size)
{
    return ((size - 1) / KeptStep + 1) * KeptStep;
}

// Refills a list with nothing free: the blocks other threads left, else a new piece. False when
// memory is exhausted.
bool Refill(KeptList& list, std::size_t k, std::size_t bytes)
{
    ArmKeeper();
    std::lock_guard<std::mutex> hold(SpareMutex);
    if (Spare[k] != nullptr) {
        list.spill = Spare[k];
        Spare[k] = nullptr;
        return true;
    }
    std::size_t count = (PieceBytes - KeptStep) / bytes;
    if (!list.ready.Reserve(count))
        return false;
    auto* piece = static_cast<char*>(KernelAlloc(PieceBytes));
    if (piece == nullptr)
        return false;
    *reinterpret_cast<void**>(piece) = LastPiece;
    LastPiece = piece;
    list.taken = 0;
    list.ready.count = count;
    for (std::size_t i = 0; i < count; ++i) {
        list.ready.blocks[i] = piece + KeptStep + i * bytes;
        ZR_POISON(list.ready.blocks[i], bytes);
    }
    return true;
}

// The next ready block. The caller fills it and most likely takes the next one soon after: that
// one is asked for now.
void* TakeReady(KeptList& list)
{
    void* block = list.ready.blocks[list.taken++];
    if (list.taken < list.ready.count)
        __builtin_prefetch(list.ready.blocks[list.taken], 1);
    return block;
}

// Takes a block of list k when its ready ones have run out: the given ones sorted, else a spilled
// one, else the blocks other threads left or a new piece. Out of line, so that the taking of a
// ready block saves no registers for it.
[[gnu::noinline]] void* TakeAfterReady(KeptList& list, std::size_t k, std::size_t bytes)
{
    if (!list.SortGiven(Free.bits) && list.spill == nullptr && !Refill(list, k, bytes))
        return nullptr;
    void* block;
    if (list.taken < list.ready.count) {
        block = TakeReady(list);
    } else {
        block = list.spill;
        list.spill = NextOf(block);
    }
    ZR_UNPOISON(block, bytes);
    return block;
}

// Gives a block back to a list whose array of given blocks is full: the array grows, or the block
// is spilled when it cannot.
[[gnu::noinline]] void GiveGrowing(KeptList& list, void* block)
{
    ArmKeeper();
    if (list.given.Reserve(list.given.count + 1)) {
        list.Give(block);
        return;
    }
    SetNext(block, list.spill);
    list.spill = block;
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
    KeptList& list = Free.lists[k];
    std::size_t bytes = ClassBytes(size);
    if (shelf == KeptShelf::ListNodes && list.given.count > 0 && list.given.count <= NodesTakenLastFirst) {
        void* block = list.given.blocks[--list.given.count];
        ZR_UNPOISON(block, bytes);
        return block;
    }
    if (list.taken == list.ready.count)
        return TakeAfterReady(list, k, bytes);
    void* block = TakeReady(list);
    ZR_UNPOISON(block, bytes);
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
    ZR_POISON(block, poisoned == 0 || poisoned > bytes ? bytes : poisoned);
    KeptList& list = Free.lists[ListOf(size, shelf)];
    if (list.given.count < list.given.capacity)
        list.Give(block);
    else
        GiveGrowing(list, block);
}
