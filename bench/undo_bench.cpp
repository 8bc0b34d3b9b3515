// Trap all, then a parallel move of everything trapped, its undo and its redo, over drawings of
// 100,000 and 1,000,000 mixed elements (curves of three slots, dimensions and notes with texts),
// through the commands' own functions with the journal in its work files as in the program. The
// move writes one undo record of 80 bytes per slot and shows the change by one page redraw; the
// undo and the redo read that group back and write its inverse. Beside them, the yardstick of the
// same bytes: every slot copied into a record, the records appended to a buffer and written with
// fwrite.
//
// Each step also reports its peak memory: the high-water mark of the resident set while it runs
// above the resident set when it began (Linux: /proc/self/clear_refs and VmHWM), in MiB, beside the
// drawing's own memory and the bytes of one copy of the group, and the time of its one page redraw
// (redraw_ms; BM_PageRedraw times that redraw alone), the rest of its time being the journal's and
// the change's.
#include "MixedDrawing.h"

#include "engine/DrawingWindow.h"
#include "engine/EngineScreen.h"
#include "engine/ViewCommands.h"
#include "app/program/ProgramStart.h"
#include "core/Settings.h"
#include "drafting/TransformFrame.h"
#include "drafting/TrapCommands.h"
#include "model/PageOperations.h"
#include "model/UndoJournal.h"
#include "tests/support/ScriptedServices.h"
#include "platform/base/SettingsStore.h"
#include "view/Redraw.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr double kMiB = 1024.0 * 1024.0;

// A field of /proc/self/status in bytes ("VmRSS:", "VmHWM:"); 0 where there is none.
double StatusBytes(const char* field)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(field, 0) == 0) return std::atof(line.c_str() + std::strlen(field)) * 1024.0;
    return 0.0;
}

// The peak of the resident set from here on (the high-water mark is set back to the present).
class PeakMemory {
public:
    PeakMemory() : start_(StatusBytes("VmRSS:")) { std::ofstream("/proc/self/clear_refs") << "5"; }
    double AboveStartMiB() const { return std::max(0.0, StatusBytes("VmHWM:") - start_) / kMiB; }

private:
    double start_;
};

// The screen of the commands: the page redraw draws on the window's canvas, as the program's does,
// and the time it takes is counted.
class PageScreen final : public EngineScreen {
public:
    void RedrawPage(DrawingWindow& window) override
    {
        const auto t0 = std::chrono::steady_clock::now();
        ::RedrawPage(window, true);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    double seconds = 0; // spent redrawing since it was last set to 0
};

struct MoveSetup {
    ScopedServices services;
    bench::TempFolder folder;
    CountingCanvas canvas;
    PageScreen screen;
    std::unique_ptr<DrawingWindow> window;
    std::int32_t elements;
    double drawingMiB = 0;
    int direction = 1;

    explicit MoveSetup(std::int32_t n) : elements(n)
    {
        setenv("ZRCAD_HOME", folder.Path().c_str(), 1);
        MemorySettingsStore store;
        if (!InitialiseProgram(store)) std::abort();
        SetEngineScreen(&screen);
        Settings().CopyMode = 0;
        const double before = StatusBytes("VmRSS:");
        window = std::make_unique<DrawingWindow>(n, StringLimitFor(n));
        window->canvas = &canvas;
        SetClientSize(*window, 1600, 1000);
        bench::FillMixedDrawing(*window, n);
        FitView(*window, 0);
        drawingMiB = (StatusBytes("VmRSS:") - before) / kMiB;
    }
    ~MoveSetup()
    {
        window.reset();
        ResetProgramState();
    }

    // Traps every element (a window around the whole drawing).
    void TrapAll() { TrapElementsInBox(*window, WorldBox{-1e6, 1e6, 1e6, -1e6}); }
    // Moves everything trapped, back and forth by turns so that the drawing stays in the view.
    void Move()
    {
        RunTransformFrame(*window, Translation(5.0 * direction, 5.0 * direction), 1);
        direction = -direction;
    }
    // A fresh journal with everything trapped.
    void Prepare()
    {
        ResetUndo(*window);
        TrapAll();
    }
};

std::unique_ptr<MoveSetup> g_setup;

MoveSetup& Setup(std::int32_t n)
{
    if (!g_setup || g_setup->elements != n) {
        const bool first = !g_setup;
        g_setup.reset();
        g_setup = std::make_unique<MoveSetup>(n);
        // Ended before the program's own state that the start made.
        if (first) std::atexit([] { g_setup.reset(); });
    }
    return *g_setup;
}

// Runs `step` timed after `prepare` untimed, each iteration, and reports the step's peak memory
// and the part of its time that went to redrawing the page (redraw_ms, per iteration).
template <typename Prepare, typename Step>
void Measure(benchmark::State& state, MoveSetup& s, Prepare prepare, Step step)
{
    double peak = 0, redraw = 0;
    for (auto _ : state) {
        state.PauseTiming();
        prepare();
        PeakMemory memory;
        s.screen.seconds = 0;
        state.ResumeTiming();
        step();
        state.PauseTiming();
        peak = std::max(peak, memory.AboveStartMiB());
        redraw += s.screen.seconds;
        state.ResumeTiming();
    }
    state.counters["peak_MiB"] = peak;
    state.counters["redraw_ms"] = 1000.0 * redraw / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["drawing_MiB"] = s.drawingMiB;
    state.counters["group_MiB"] = static_cast<double>(s.window->EntityCount) * UndoRecordSize / kMiB;
    state.SetItemsProcessed(state.iterations() * s.window->EntityCount);
}

void TrapAll(benchmark::State& state, std::int32_t n)
{
    MoveSetup& s = Setup(n);
    Measure(state, s, [&] { ClearTrapMarks(*s.window); }, [&] { s.TrapAll(); });
}

void MoveTrapped(benchmark::State& state, std::int32_t n)
{
    MoveSetup& s = Setup(n);
    Measure(state, s, [&] { s.Prepare(); }, [&] { s.Move(); });
    if (UndoJournal().UndoCount != s.window->EntityCount) state.SkipWithError("the move did not record every slot");
}

void UndoMove(benchmark::State& state, std::int32_t n)
{
    MoveSetup& s = Setup(n);
    Measure(
        state, s,
        [&] {
            s.Prepare();
            s.Move();
        },
        [&] { UndoGroup(*s.window); });
    if (UndoJournal().RedoCount != s.window->EntityCount) state.SkipWithError("the undo did not record every slot");
}

void RedoMove(benchmark::State& state, std::int32_t n)
{
    MoveSetup& s = Setup(n);
    Measure(
        state, s,
        [&] {
            s.Prepare();
            s.Move();
            UndoGroup(*s.window);
        },
        [&] { RedoGroup(*s.window); });
    if (UndoJournal().UndoCount != s.window->EntityCount) state.SkipWithError("the redo did not record every slot");
}

// The one page redraw that each of the move, the undo and the redo ends with, alone.
void PageRedraw(benchmark::State& state, std::int32_t n)
{
    MoveSetup& s = Setup(n);
    Measure(state, s, [] {}, [&] { s.screen.RedrawPage(*s.window); });
}

// Yardstick: every slot's header and body copied into an 80-byte record, the records appended to
// a buffer and written with fwrite: the bytes of the move's journal, with nothing else done.
void Yardstick_CopyAppendWrite(benchmark::State& state, std::int32_t n)
{
    MoveSetup& s = Setup(n);
    const DrawingWindow& w = *s.window;
    const std::string path = (s.folder.Path() / "records.bin").string();
    Measure(
        state, s, [] {},
        [&] {
            std::vector<std::uint8_t> records;
            for (EntitySlot i = 0; i < w.EntityCount; ++i) {
                std::uint8_t r[UndoRecordSize] = {};
                std::memcpy(r + 8, &i, 4);
                std::memcpy(r + 12, &w.EntityHeaders[static_cast<std::size_t>(i)], 4);
                std::memcpy(r + 16, w.EntityBodies[static_cast<std::size_t>(i)].bytes.data(), 64);
                records.insert(records.end(), r, r + UndoRecordSize);
            }
            FILE* f = std::fopen(path.c_str(), "wb");
            if (!f) std::abort();
            std::fwrite(records.data(), 1, records.size(), f);
            std::fclose(f);
        });
}

const bool g_registered = [] {
    for (const std::int32_t n : {100'000, 1'000'000}) {
        const std::string size = "/" + std::to_string(n);
        for (auto* b : {benchmark::RegisterBenchmark(("BM_TrapAll" + size).c_str(), TrapAll, n),
                        benchmark::RegisterBenchmark(("BM_MoveTrapped" + size).c_str(), MoveTrapped, n),
                        benchmark::RegisterBenchmark(("BM_UndoMove" + size).c_str(), UndoMove, n),
                        benchmark::RegisterBenchmark(("BM_RedoMove" + size).c_str(), RedoMove, n),
                        benchmark::RegisterBenchmark(("BM_PageRedraw" + size).c_str(), PageRedraw, n),
                        benchmark::RegisterBenchmark(("BM_Yardstick_CopyAppendWrite" + size).c_str(),
                                                     Yardstick_CopyAppendWrite, n)})
            b->Unit(benchmark::kMillisecond)->UseRealTime();
    }
    return true;
}();

} // namespace
