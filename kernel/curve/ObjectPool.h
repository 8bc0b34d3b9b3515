#pragma once
// Fixed-size block pools of the geometry kernels. Every pool counts its live blocks; the count
// covers successful takes only, so a pool whose users returned everything reads 0.
#include <cstddef>
#include <cstdint>

using PoolDestroyFn = void (*)(void* block);

struct ObjectPool {
    std::size_t blockSize;
    PoolDestroyFn destroy;   // runs on every returned block; may be null
    int32_t capacity;        // freed blocks the pool may keep for reuse (0 throughout the system)
    int32_t live;            // blocks handed out and not yet returned
    void** cache;            // parked blocks; exists only while blocks are live and capacity > 0
    int32_t cacheSize;       // capacity at the time the cache was made
};

// A block from the cache or the allocator; null on exhaustion (then not counted).
void* PoolAlloc(ObjectPool* pool);
// Runs the destroy callback and returns the block; a null block is ignored.
void PoolFree(ObjectPool* pool, void* block);
// Takes effect when the cache is next created.
void SetPoolCapacity(ObjectPool* pool, int32_t capacity);
int32_t PoolLiveCount(const ObjectPool* pool);
