// The undo journal with a large group: a command that records 100,000 elements in one group (a
// copy or delete of a big selection), undoing that group and redoing it. The journal lives in
// its two work files as in the program; the engine's hooks erase and draw each element on a
// counting canvas, so the drawers' cost is part of the figure.
#include "MixedDrawing.h"

#include "engine/CommandEngine.h"
#include "engine/DrawingWindow.h"
#include "engine/ViewCommands.h"
#include "app/program/ProgramStart.h"
#include "model/UndoJournal.h"
#include "tests/support/ScriptedServices.h"
#include "platform/base/SettingsStore.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

constexpr std::int32_t kGroup = 100'000;
constexpr std::int32_t kElements = 1'000'000;

struct JournalSetup {
    ScopedServices services;
    bench::TempFolder folder;
    CountingCanvas canvas;
    std::unique_ptr<DrawingWindow> window;

    JournalSetup()
    {
        // The program's own start, with its data root (and so the journal files) in the folder.
        setenv("ZRCAD_HOME", folder.Path().c_str(), 1);
        MemorySettingsStore store;
        if (!InitialiseProgram(store)) std::abort();
        window = std::make_unique<DrawingWindow>(kElements, StringLimitFor(kElements));
        window->canvas = &canvas;
        SetClientSize(*window, 1600, 1000);
        bench::FillMixedDrawing(*window, kElements);
        FitView(*window, 0);
    }
    ~JournalSetup()
    {
        window.reset();
        ResetProgramState();
    }

    // One group of kGroup records of code 10 (elements added), one for each of the last kGroup
    // slots, closed as a command closes it.
    void PushGroup()
    {
        ResetUndo(*window);
        for (EntitySlot s = window->EntityCount - kGroup; s < window->EntityCount; ++s) PushUndo(*window, 10, s);
        NextUndoGroup(*window);
    }
};

JournalSetup& Journal()
{
    static JournalSetup j;
    return j;
}

void BM_UndoPushGroup(benchmark::State& state)
{
    JournalSetup& j = Journal();
    for (auto _ : state) j.PushGroup();
    state.SetItemsProcessed(state.iterations() * kGroup);
}
BENCHMARK(BM_UndoPushGroup)->Unit(benchmark::kMillisecond)->UseRealTime();

// Undo of the group: every record read back, its element deleted and erased, its inverse written
// to the redo journal. The redo that follows (outside the timing) brings the elements back.
void BM_UndoGroup(benchmark::State& state)
{
    JournalSetup& j = Journal();
    j.PushGroup();
    for (auto _ : state) {
        UndoGroup(*j.window);
        state.PauseTiming();
        if (UndoJournal().RedoCount != kGroup) state.SkipWithError("undo did not record the group");
        RedoGroup(*j.window);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kGroup);
}
BENCHMARK(BM_UndoGroup)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RedoGroup(benchmark::State& state)
{
    JournalSetup& j = Journal();
    j.PushGroup();
    for (auto _ : state) {
        state.PauseTiming();
        UndoGroup(*j.window);
        state.ResumeTiming();
        RedoGroup(*j.window);
        if (UndoJournal().UndoCount != kGroup) state.SkipWithError("redo did not record the group");
    }
    state.SetItemsProcessed(state.iterations() * kGroup);
}
BENCHMARK(BM_RedoGroup)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
