#include "core/ParallelRanges.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

// The pieces of a range follow one another from 0 to its end, min(parts, count) of them, each
// as long as count / pieces rounded down or up; every index is worked on exactly once, and the
// last piece runs on the calling thread, for ranges smaller and larger than the number of pieces.
TEST(ParallelRanges, ConsecutivePiecesOfAboutEqualSizeAndTheLastOnTheCaller)
{
    struct Case {
        std::int64_t count;
        int parts;
    };
    for (const Case c : {Case{1, 8}, Case{3, 8}, Case{7, 1}, Case{1000, 3}, Case{100'003, 8}, Case{64, 40}}) {
        const std::int64_t pieces = std::min<std::int64_t>(c.parts, c.count);
        std::vector<std::atomic<int>> hits(static_cast<std::size_t>(c.count));
        std::vector<std::pair<std::int64_t, std::int64_t>> ranges(static_cast<std::size_t>(pieces), {-1, -1});
        std::thread::id lastOn;
        ForEachRangeInParallel(c.count, c.parts, [&](int piece, std::int64_t begin, std::int64_t end) {
            ASSERT_LT(piece, pieces);
            ranges[static_cast<std::size_t>(piece)] = {begin, end};
            if (piece == pieces - 1) lastOn = std::this_thread::get_id();
            for (std::int64_t i = begin; i < end; ++i) ++hits[static_cast<std::size_t>(i)];
        });
        SCOPED_TRACE(std::to_string(c.count) + " in " + std::to_string(c.parts));
        EXPECT_EQ(lastOn, std::this_thread::get_id());
        std::int64_t at = 0;
        for (const auto& [begin, end] : ranges) {
            EXPECT_EQ(begin, at);
            EXPECT_GE(end - begin, c.count / pieces);
            EXPECT_LE(end - begin, (c.count + pieces - 1) / pieces);
            at = end;
        }
        EXPECT_EQ(at, c.count);
        for (std::int64_t i = 0; i < c.count; ++i)
            ASSERT_EQ(hits[static_cast<std::size_t>(i)].load(), 1) << i;
    }
    // 10 in 3: the cuts fall at 10·1/3 and 10·2/3 rounded down, so the last piece takes the rest.
    std::vector<std::pair<std::int64_t, std::int64_t>> ten(3);
    ForEachRangeInParallel(10, 3, [&](int piece, std::int64_t begin, std::int64_t end) {
        ten[static_cast<std::size_t>(piece)] = {begin, end};
    });
    EXPECT_EQ(ten, (std::vector<std::pair<std::int64_t, std::int64_t>>{{0, 3}, {3, 6}, {6, 10}}));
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
