#pragma once
// Work over a large range of indices shared out among threads: the range is cut into `parts`
// consecutive pieces of about equal size, each run on a thread of its own while the calling thread
// runs the last, and the call returns when every piece is done. A piece whose thread cannot be
// started runs on the calling thread, so the work is always done. The pieces must not write to
// the same memory.
#include <algorithm>
#include <cstdint>
#include <system_error>
#include <thread>
#include <vector>

// Threads worth starting for work of this many items of at least `perThread` each: one per core,
// at most `most`, and 1 when the work is too small to share out.
inline int ThreadsFor(std::int64_t items, std::int64_t perThread, int most = 8)
{
    const std::int64_t cores = std::max(1u, std::thread::hardware_concurrency());
    return static_cast<int>(std::clamp<std::int64_t>(items / std::max<std::int64_t>(perThread, 1), 1,
                                                     std::min<std::int64_t>(cores, most)));
}

// Where piece i of [0, count) cut into `parts` consecutive pieces of about equal size starts (piece
// `parts` starting at count, the end).
inline std::int64_t PieceStart(std::int64_t count, int i, int parts) { return count * i / parts; }

// Calls work(piece, begin, end) for the pieces 0, 1 ... of [0, count), run as said above.
template <class Work>
void ForEachRangeInParallel(std::int64_t count, int parts, const Work& work)
{
    if (count <= 0) return;
    parts = static_cast<int>(std::clamp<std::int64_t>(parts, 1, count));
    auto piece = [count, parts](int i) { return PieceStart(count, i, parts); };
    std::vector<std::thread> threads;
    threads.reserve(static_cast<std::size_t>(parts - 1));
    for (int i = 0; i + 1 < parts; ++i) {
        try {
            threads.emplace_back([&work, i, begin = piece(i), end = piece(i + 1)] { work(i, begin, end); });
        } catch (const std::system_error&) {
            work(i, piece(i), piece(i + 1));
        }
    }
    work(parts - 1, piece(parts - 1), count);
    for (std::thread& t : threads) t.join();
}
