#pragma once
// Work over a large range of indices shared out among threads: the range is cut into `parts`
// consecutive pieces of about equal size, run on the program's worker threads while the calling
// thread runs the last, and the call returns when every piece is done. Pieces no worker takes
// (none free, none started) run on the calling thread, so the work is always done, also when the
// call is made from a piece. The pieces must not write to the same memory.
#include "core/WorkerThreads.h"
#include "platform/base/UsableCores.h"

#include <algorithm>
#include <cstdint>

// Threads worth sharing work of this many items of at least `perThread` each out to: one per core
// the process may use, at most `most`, and 1 when the work is too small to share out.
inline int ThreadsFor(std::int64_t items, std::int64_t perThread, int most = 8)
{
    const std::int64_t cores = UsableCores();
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
    struct Range {
        const Work& work;
        std::int64_t count;
        int parts;
    } range{work, count, static_cast<int>(std::clamp<std::int64_t>(parts, 1, count))};
    RunPiecesOnWorkers(range.parts, [](void* context, int i) {
        const Range& r = *static_cast<const Range*>(context);
        r.work(i, PieceStart(r.count, i, r.parts), PieceStart(r.count, i + 1, r.parts));
    }, &range);
}
