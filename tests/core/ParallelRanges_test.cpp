#include "core/ParallelRanges.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// Every index of the range is worked on exactly once, in the piece the cut gives it, and the last
// piece runs on the calling thread, for ranges smaller and larger than the number of pieces.
TEST(ParallelRanges, EveryIndexOnceAndTheLastPieceOnTheCaller)
{
    struct Case {
        std::int64_t count;
        int parts;
    };
    for (const Case c : {Case{1, 8}, Case{3, 8}, Case{7, 1}, Case{1000, 3}, Case{100'003, 8}, Case{64, 40}}) {
        std::vector<std::atomic<int>> hits(static_cast<std::size_t>(c.count));
        std::thread::id lastOn;
        ForEachRangeInParallel(c.count, c.parts, [&](int piece, std::int64_t begin, std::int64_t end) {
            const int parts = static_cast<int>(std::min<std::int64_t>(c.parts, c.count));
            EXPECT_EQ(begin, PieceStart(c.count, piece, parts));
            EXPECT_EQ(end, PieceStart(c.count, piece + 1, parts));
            if (piece == parts - 1) lastOn = std::this_thread::get_id();
            for (std::int64_t i = begin; i < end; ++i) ++hits[static_cast<std::size_t>(i)];
        });
        EXPECT_EQ(lastOn, std::this_thread::get_id()) << c.count << " in " << c.parts;
        for (std::int64_t i = 0; i < c.count; ++i)
            ASSERT_EQ(hits[static_cast<std::size_t>(i)].load(), 1) << i << " of " << c.count << " in " << c.parts;
    }
}

// Share-outs made from within pieces, and from several threads of their own at once, all finish:
// more pieces wait than there are workers, so the callers must do the pieces nobody takes.
TEST(ParallelRanges, ShareOutsFromPiecesAndFromManyThreadsFinish)
{
    std::atomic<std::int64_t> sum{0};
    auto nested = [&sum] {
        ForEachRangeInParallel(16, 16, [&sum](int, std::int64_t, std::int64_t) {
            ForEachRangeInParallel(16, 16, [&sum](int, std::int64_t begin, std::int64_t end) {
                ForEachRangeInParallel(end - begin, 4, [&sum](int, std::int64_t b, std::int64_t e) { sum += e - b; });
            });
        });
    };
    std::vector<std::thread> callers;
    for (int i = 0; i < 6; ++i) callers.emplace_back(nested);
    for (int round = 0; round < 20; ++round) nested();
    for (std::thread& t : callers) t.join();
    EXPECT_EQ(sum.load(), 26 * 16 * 16);
}

} // namespace
