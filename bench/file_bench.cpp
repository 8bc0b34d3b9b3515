// Opening and saving a drawing of a million elements of mixed kinds: writing the *.DG4 file,
// encoding it in memory, reading it into a new window, the database pack's round trip through
// memory, framing the page (FitView, run after every read) and redrawing the page's elements with
// their dimension and note texts.
#include "MixedDrawing.h"

#include "app/engine/DrawingWindow.h"
#include "app/engine/ViewCommands.h"
#include "model/DrawingFile.h"
#include "platform/base/ScriptedServices.h"
#include "view/DrawingView.h"
#include "view/Redraw.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

namespace {

constexpr std::int32_t kElements = 1'000'000;

struct BigFile {
    ScopedServices services;
    bench::TempFolder folder;
    bench::CountingCanvas canvas;
    std::unique_ptr<DrawingWindow> view;
    std::string path;
    std::uintmax_t bytes = 0;

    BigFile()
    {
        ResetSettings();
        view = std::make_unique<DrawingWindow>(kElements, StringLimitFor(kElements));
        view->canvas = &canvas;
        SetClientSize(*view, 1600, 1000);
        bench::FillMixedDrawing(*view, kElements);
        path = (folder.Path() / "BIG.DG4").string();
        if (!WriteDrawing(*view, path)) std::abort();
        bytes = std::filesystem::file_size(path);
    }
};

BigFile& File()
{
    static BigFile f;
    return f;
}

void Report(benchmark::State& state, const BigFile& f)
{
    state.SetItemsProcessed(state.iterations() * f.view->EntityCount);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(f.bytes));
    state.counters["elements"] = f.view->EntityCount;
    state.counters["texts"] = f.view->StringCount;
    state.counters["file_MB"] = static_cast<double>(f.bytes) / 1e6;
}

// Save: the checked write to a temporary file, flushed to disk and renamed over the target.
void BM_WriteDrawing(benchmark::State& state)
{
    BigFile& f = File();
    const std::string target = (f.folder.Path() / "SAVED.DG4").string();
    for (auto _ : state) {
        if (!WriteDrawing(*f.view, target)) state.SkipWithError("write failed");
    }
    Report(state, f);
}
BENCHMARK(BM_WriteDrawing)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same bytes built in memory (the pack's first half), without the disk.
void BM_EncodeDrawing(benchmark::State& state)
{
    BigFile& f = File();
    for (auto _ : state) benchmark::DoNotOptimize(EncodeDrawing(*f.view));
    Report(state, f);
}
BENCHMARK(BM_EncodeDrawing)->Unit(benchmark::kMillisecond);

// Open: the file read into a new window of the same capacity (the window is made and destroyed
// inside the timing, as File Open does).
void BM_ReadDrawing(benchmark::State& state)
{
    BigFile& f = File();
    for (auto _ : state) {
        DrawingModel m(kElements, StringLimitFor(kElements));
        if (ReadDrawing(m, f.path, false) != 1 || m.EntityCount != f.view->EntityCount)
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(m.EntityCount);
    }
    Report(state, f);
}
BENCHMARK(BM_ReadDrawing)->Unit(benchmark::kMillisecond)->UseRealTime();

// The database pack's work: the drawing encoded without its deleted slots and read back into a
// scratch drawing (PackDrawing, in the Qt application library, does exactly this and then moves the
// arrays over). A tenth of the elements is deleted first.
void BM_PackRoundTrip(benchmark::State& state)
{
    BigFile& f = File();
    DrawingModel& m = *f.view;
    for (EntitySlot s = 0; s < m.EntityCount; s += 10) {
        const std::uint8_t kind = HeaderKind(m.EntityHeaders[static_cast<std::size_t>(s)]);
        if (kind != KindCurve && kind != KindHatch) SetDeleted(m, s, true);
    }
    for (auto _ : state) {
        const std::string bytes = EncodeDrawing(m);
        DrawingModel packed(m.ElementLimit, m.StringLimit);
        ReadDrawingFromMemory(packed,
                              std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                                            bytes.size()),
                              std::string(), false);
        benchmark::DoNotOptimize(packed.EntityCount);
    }
    for (EntitySlot s = 0; s < m.EntityCount; s += 10) SetDeleted(m, s, false);
    Report(state, f);
}
BENCHMARK(BM_PackRoundTrip)->Unit(benchmark::kMillisecond)->UseRealTime();

// Framing the current page with every element of it, as after reading.
void BM_FitView(benchmark::State& state)
{
    BigFile& f = File();
    for (auto _ : state) {
        FitView(*f.view, 0);
        benchmark::DoNotOptimize(f.view->ViewScale);
    }
    state.SetItemsProcessed(state.iterations() * f.view->EntityCount);
}
BENCHMARK(BM_FitView)->Unit(benchmark::kMillisecond);

// The elements of the page redrawn with the whole drawing in the window (every dimension and note
// text goes through the stroke font), then zoomed in on one corner (almost everything rejected).
void RedrawEntitiesAt(benchmark::State& state, bool whole)
{
    BigFile& f = File();
    DrawingWindow& v = *f.view;
    if (whole) {
        FitView(v, 0);
    } else {
        v.ViewScale = 1.0;
        v.OriginX = v.OriginY = 0;
    }
    f.canvas.calls = 0;
    for (auto _ : state) RedrawEntities(v);
    state.SetItemsProcessed(state.iterations() * v.EntityCount);
    state.counters["primitives"] = static_cast<double>(f.canvas.calls) / static_cast<double>(state.iterations());
}

void BM_RedrawMixedWhole(benchmark::State& state) { RedrawEntitiesAt(state, true); }
BENCHMARK(BM_RedrawMixedWhole)->Unit(benchmark::kMillisecond);

void BM_RedrawMixedZoomedIn(benchmark::State& state) { RedrawEntitiesAt(state, false); }
BENCHMARK(BM_RedrawMixedZoomedIn)->Unit(benchmark::kMillisecond);

} // namespace
