#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <set>
#include <thread>
#include <vector>

#include "kernel/curve/KernelMemory.h"

namespace {

// Each case uses a size class that nothing else in the program takes, so the blocks it sees are its
// own.
struct KeptCase {
    std::size_t size;
    int blocks; // given back: over 512 sorts by slot bits or digits, fewer in one go
    int stride; // every stride-th block taken is given back: over 2 they lie too far apart for the bits
    KeptShelf shelf = KeptShelf::Records;
};

std::uintptr_t At(const void* block)
{
    return reinterpret_cast<std::uintptr_t>(block);
}

std::vector<void*> Take(std::size_t size, int n, KeptShelf shelf = KeptShelf::Records)
{
    std::vector<void*> taken;
    for (int i = 0; i < n; ++i) {
        void* block = TakeKeptBlock(size, shelf);
        EXPECT_NE(block, nullptr);
        taken.push_back(block);
    }
    return taken;
}

void Give(const std::vector<void*>& blocks, std::size_t size, KeptShelf shelf = KeptShelf::Records)
{
    for (void* block : blocks)
        GiveKeptBlock(block, size, shelf);
}

// Blocks still free before the ones given back may come first; the given ones then follow in
// address order, on the list nodes' shelf as on the records'.
TEST(KeptBlocks, BlocksGivenBackInAnyOrderAreTakenAgainInAddressOrder)
{
    for (KeptCase c : {KeptCase{496, 131, 1}, KeptCase{480, 700, 1}, KeptCase{464, 3000, 1}, KeptCase{416, 600, 8},
                       KeptCase{496, 131, 1, KeptShelf::ListNodes}, KeptCase{464, 3000, 1, KeptShelf::ListNodes}}) {
        SCOPED_TRACE(c.size);
        SCOPED_TRACE(c.shelf == KeptShelf::ListNodes ? "list nodes" : "records");
        std::vector<void*> taken = Take(c.size, c.blocks * c.stride, c.shelf);
        std::vector<void*> first;
        std::vector<void*> kept;
        for (std::size_t i = 0; i < taken.size(); ++i)
            (i % c.stride == 0 ? first : kept).push_back(taken[i]);
        std::shuffle(first.begin(), first.end(), std::mt19937(c.blocks));
        Give(first, c.size, c.shelf);
        std::set<void*> wanted(first.begin(), first.end());
        std::vector<void*> again;
        std::vector<void*> other;
        while (again.size() < first.size() && other.size() < 1000) {
            void* block = TakeKeptBlock(c.size, c.shelf);
            ASSERT_NE(block, nullptr);
            (wanted.count(block) != 0 ? again : other).push_back(block);
            ASSERT_TRUE(again.empty() || wanted.count(block) != 0) << "a block not given back came between given ones";
        }
        EXPECT_EQ(again.size(), first.size());
        EXPECT_TRUE(std::is_sorted(again.begin(), again.end(), [](void* a, void* b) { return At(a) < At(b); }));
        Give(again, c.size, c.shelf);
        Give(other, c.size, c.shelf);
        Give(kept, c.size, c.shelf);
    }
}

TEST(KeptBlocks, NoBlockIsHandedOutTwiceAndEveryByteIsUsable)
{
    for (KeptShelf shelf : {KeptShelf::Records, KeptShelf::ListNodes}) {
        constexpr std::size_t Size = 448;
        std::mt19937 random(11);
        std::vector<void*> live;
        std::set<void*> seen;
        for (int step = 0; step < 20000; ++step) {
            if (live.empty() || random() % 3 != 0) {
                auto* block = static_cast<unsigned char*>(TakeKeptBlock(Size, shelf));
                ASSERT_NE(block, nullptr);
                ASSERT_TRUE(seen.insert(block).second) << "a live block was handed out again";
                std::fill(block, block + Size, static_cast<unsigned char>(step));
                live.push_back(block);
            } else {
                std::size_t i = random() % live.size();
                GiveKeptBlock(live[i], Size, shelf);
                seen.erase(live[i]);
                live[i] = live.back();
                live.pop_back();
            }
        }
        Give(live, Size, shelf);
    }
}

TEST(KeptBlocks, BlocksOfAThreadThatEndsServeTheOthers)
{
    constexpr std::size_t Size = 432;
    constexpr int N = 500;
    std::vector<void*> given;
    std::thread([&] {
        given = Take(Size, N);
        Give(given, Size);
    }).join();
    // The thread's free blocks, its given ones among them, come before any new piece.
    std::vector<void*> taken = Take(Size, 2 * N);
    std::set<void*> all(taken.begin(), taken.end());
    EXPECT_EQ(all.size(), taken.size());
    for (void* block : given)
        EXPECT_EQ(all.count(block), 1u);
    Give(taken, Size);
}

} // namespace
