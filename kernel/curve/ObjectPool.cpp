/*
 * Hands out and takes back fixed-size blocks and keeps a count of the live ones. When capacity is
 * 0 and no cache exists, blocks go straight to and from the kept-block store. Otherwise a slot
 * array of parked blocks is made when a block is taken from a pool with none live. Freed blocks
 * are parked there while others stay live, and the whole cache goes back once the last live block
 * returns.
 */
#include "kernel/curve/ObjectPool.h"

#include "kernel/curve/KernelMemory.h"

// Runs the destroy callback on each parked block and hands it to the kept blocks, then frees the
// slot array. Afterwards the pool reads as having no cache, with cacheSize 0.
static void ReleaseCache(ObjectPool* pool)
{
    if (pool->cache == nullptr)
        return;
    for (int32_t i = 0; i < pool->cacheSize; ++i) {
        void* parked = pool->cache[i];
        if (parked == nullptr)
            continue;
        if (pool->destroy != nullptr)
            pool->destroy(parked);
        GiveKeptBlock(parked, pool->blockSize);
    }
    KernelFree(pool->cache);
    pool->cache = nullptr;
    pool->cacheSize = 0;
}

void* PoolAlloc(ObjectPool* pool)
{
    if (pool->capacity == 0 && pool->cache == nullptr) {
        // A pool that keeps nothing of its own (every pool of the system): straight from the
        // kept blocks.
        void* block = TakeKeptBlock(pool->blockSize);
        if (block != nullptr)
            ++pool->live;
        return block;
    }
    bool madeCache = false;
    // The cache is rebuilt only while no block is live, so a capacity set by SetPoolCapacity
    // applies from here on. Example: capacity 4 and live 0 give a 4-slot cache of nulls, nothing
    // is parked, and the block comes from TakeKeptBlock.
    if (pool->live == 0) {
        ReleaseCache(pool);
        if (pool->capacity > 0) {
            auto** cache = static_cast<void**>(KernelAlloc(sizeof(void*) * pool->capacity));
            if (cache != nullptr) {
                for (int32_t i = 0; i < pool->capacity; ++i)
                    cache[i] = nullptr;
                pool->cache = cache;
                pool->cacheSize = pool->capacity;
                madeCache = true;
            }
        }
    }
    void* block = nullptr;
    for (int32_t i = 0; i < pool->cacheSize && pool->cache != nullptr; ++i) {
        if (pool->cache[i] != nullptr) {
            block = pool->cache[i];
            // Clearing the slot keeps the same parked block from being handed out twice.
            pool->cache[i] = nullptr;
            break;
        }
    }
    if (block == nullptr)
        block = TakeKeptBlock(pool->blockSize);
    if (block == nullptr) {
        // A failed take is not counted; a cache made for it alone goes again.
        if (madeCache)
            ReleaseCache(pool);
        return nullptr;
    }
    ++pool->live;
    return block;
}

void PoolFree(ObjectPool* pool, void* block)
{
    if (block == nullptr)
        return;
    if (pool->destroy != nullptr)
        pool->destroy(block);
    // The count drops before the checks below, so the return that brings live to 0 is the one that
    // releases the cache.
    --pool->live;
    if (pool->cache == nullptr) {
        // Clamped so that returning more blocks than were taken never leaves a negative count.
        if (pool->live < 0)
            pool->live = 0;
        GiveKeptBlock(block, pool->blockSize);
        return;
    }
    // While other blocks stay live, the block is parked in the first empty slot. With every slot
    // full it goes to the kept blocks instead.
    if (pool->live > 0) {
        for (int32_t i = 0; i < pool->cacheSize && pool->cache != nullptr; ++i) {
            if (pool->cache[i] == nullptr) {
                pool->cache[i] = block;
                return;
            }
        }
        GiveKeptBlock(block, pool->blockSize);
        return;
    }
    if (pool->live < 0)
        pool->live = 0;
    ReleaseCache(pool);
    GiveKeptBlock(block, pool->blockSize);
}

void SetPoolCapacity(ObjectPool* pool, int32_t capacity)
{
    // A negative capacity is stored as 0, which selects the direct path in PoolAlloc once no cache
    // is left.
    pool->capacity = capacity < 0 ? 0 : capacity;
}

int32_t PoolLiveCount(const ObjectPool* pool)
{
    return pool->live;
}
