#pragma once
// The program's own few worker threads, kept alive for work shared out in pieces (see
// ParallelRanges.h): started on first use, one fewer than the cores the process may use, and
// joined when the program ends. Starting and joining threads for every share-out costs more than
// drawing a page's worth of small pieces.

// Runs run(context, 0) ... run(context, count - 1), each once, and returns when all are done. The
// calling thread runs the last piece itself, then takes the pieces no worker has taken yet, so the
// work is always done: with no worker free or none that could be started, and when called from a
// piece already running on a worker (it never waits for a piece that nobody has begun). While
// workers still run its pieces, it helps with the pieces of other share-outs rather than sit idle.
// A piece that throws ends the program.
void RunPiecesOnWorkers(int count, void (*run)(void* context, int piece), void* context) noexcept;
