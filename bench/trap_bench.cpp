// The selection and copy commands over a drawing of a million elements: a window trap that
// catches half the drawing, and a copy run of 100,000 trapped elements (curves of three slots
// included) with its undo records. Beside each, a plain loop over the same slots as the
// yardstick (what no implementation can avoid), and the page redraw of the drawing: both commands
// draw every element they catch or make.
#include "MixedDrawing.h"

#include "engine/DrawingWindow.h"
#include "engine/ViewCommands.h"
#include "app/program/ProgramStart.h"
#include "core/Settings.h"
#include "drafting/TrapCommands.h"
#include "drafting/TransformFrame.h"
#include "model/PageOperations.h"
#include "model/UndoJournal.h"
#include "tests/support/ScriptedServices.h"
#include "platform/base/SettingsStore.h"
#include "view/Redraw.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

constexpr std::int32_t kElements = 1'000'000;
constexpr std::int32_t kCopied = 100'000; // about: every tenth element is trapped for the copy run

struct TrapSetup {
    ScopedServices services;
    bench::TempFolder folder;
    CountingCanvas canvas;
    std::unique_ptr<DrawingWindow> window;
    WorldBox half{};

    TrapSetup()
    {
        setenv("ZRCAD_HOME", folder.Path().c_str(), 1);
        MemorySettingsStore store;
        if (!InitialiseProgram(store)) std::abort();
        // Room for the copies of the copy run.
        window = std::make_unique<DrawingWindow>(2 * kElements, StringLimitFor(2 * kElements));
        window->canvas = &canvas;
        SetClientSize(*window, 1600, 1000);
        bench::FillMixedDrawing(*window, kElements);
        FitView(*window, 0);
        // Everything was on the screen at the last redraw.
        for (EntitySlot s = 0; s < window->EntityCount; ++s) window->EntityStates[static_cast<std::size_t>(s)] |= StateShown;
        half = {0.0, 500.0, 5000.0, -1.0}; // the left half of the 10 m x 0.5 m drawing
    }
    ~TrapSetup()
    {
        window.reset();
        ResetProgramState();
    }
};

TrapSetup& Setup()
{
    static TrapSetup s;
    return s;
}

void BM_WindowTrapHalfOfAMillion(benchmark::State& state)
{
    TrapSetup& s = Setup();
    int trapped = 0;
    for (auto _ : state) {
        trapped = TrapElementsInBox(*s.window, s.half);
        state.PauseTiming();
        ClearTrapMarks(*s.window);
        state.ResumeTiming();
    }
    state.counters["trapped"] = trapped;
    state.SetItemsProcessed(state.iterations() * s.window->EntityCount);
}
BENCHMARK(BM_WindowTrapHalfOfAMillion)->Unit(benchmark::kMillisecond)->UseRealTime();

// Yardstick: one pass over the million state words, as the trap's clearing of the work marks.
void BM_Yardstick_StateWordPass(benchmark::State& state)
{
    TrapSetup& s = Setup();
    for (auto _ : state) {
        for (EntitySlot i = 0; i < s.window->EntityCount; ++i) s.window->EntityStates[static_cast<std::size_t>(i)] &= ~StateWork;
        benchmark::DoNotOptimize(s.window->EntityStates.data());
    }
    state.SetItemsProcessed(state.iterations() * s.window->EntityCount);
}
BENCHMARK(BM_Yardstick_StateWordPass)->Unit(benchmark::kMillisecond)->UseRealTime();

// Yardstick of the drawing part: the trap draws what it catches in red, so its cost is bounded by
// the page redraw of the same drawing.
void BM_Yardstick_PageRedraw(benchmark::State& state)
{
    TrapSetup& s = Setup();
    for (auto _ : state) RedrawPage(*s.window, true);
    state.SetItemsProcessed(state.iterations() * s.window->EntityCount);
}
BENCHMARK(BM_Yardstick_PageRedraw)->Unit(benchmark::kMillisecond)->UseRealTime();

// A copy run (CopyMode 1, one series) of every tenth element: the frame clears the work marks,
// releases and marks the sources, appends the moved copies with their texts and writes one undo
// record for each new slot. The drawing and the journal are put back between runs.
void BM_CopyRunOfTrappedElements(benchmark::State& state)
{
    TrapSetup& s = Setup();
    DrawingWindow& w = *s.window;
    Settings().CopyMode = 1;
    const std::int32_t count = w.EntityCount, strings = w.StringCount;
    std::int64_t copied = 0;
    for (auto _ : state) {
        state.PauseTiming();
        w.EntityCount = count;
        w.StringCount = strings;
        ResetUndo(w);
        ClearTrapMarks(w);
        for (EntitySlot i = 0; i < count; i += 10) w.EntityStates[static_cast<std::size_t>(ChainFirst(w, i))] |= StateTrapped;
        state.ResumeTiming();
        RunTransformFrame(w, Translation(0.0, 600.0), 1);
        copied = w.EntityCount - count;
    }
    state.counters["slots_copied"] = static_cast<double>(copied);
    state.SetItemsProcessed(state.iterations() * copied);
    w.EntityCount = count;
    w.StringCount = strings;
}
BENCHMARK(BM_CopyRunOfTrappedElements)->Unit(benchmark::kMillisecond)->UseRealTime();

// Yardstick: a plain loop appending as many slots (header, body, state) and writing one 80-byte
// record each to a file, the least a copy run with undo can do.
void BM_Yardstick_AppendSlotsAndRecords(benchmark::State& state)
{
    TrapSetup& s = Setup();
    DrawingWindow& w = *s.window;
    const std::int32_t count = w.EntityCount;
    const std::string path = (s.folder.Path() / "records.bin").string();
    std::vector<std::uint8_t> record(80);
    if (!ReserveSlots(w, static_cast<std::int64_t>(count) + kCopied)) std::abort();
    for (auto _ : state) {
        FILE* f = std::fopen(path.c_str(), "wb");
        for (std::int32_t i = 0; i < kCopied; ++i) {
            const std::size_t from = static_cast<std::size_t>(i * 10), to = static_cast<std::size_t>(count + i);
            w.EntityHeaders[to] = w.EntityHeaders[from];
            w.EntityBodies[to] = w.EntityBodies[from];
            w.EntityStates[to] = 0;
            std::fwrite(record.data(), 1, record.size(), f);
        }
        std::fclose(f);
        benchmark::DoNotOptimize(w.EntityBodies.data());
    }
    state.SetItemsProcessed(state.iterations() * kCopied);
}
BENCHMARK(BM_Yardstick_AppendSlotsAndRecords)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
