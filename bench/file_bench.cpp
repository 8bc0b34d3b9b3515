// Opening and saving a drawing of a million elements of mixed kinds: writing the *.DG4 file,
// encoding it in memory, reading it into a new window, the database pack's round trip through
// memory, framing the page (FitView, run after every read) and redrawing the page's elements with
// their dimension and note texts.
#include "RawRead.h"
#include "MixedDrawing.h"

#include "engine/DrawingWindow.h"
#include "engine/ViewCommands.h"
#include "model/DrawingFile.h"
#include "tests/support/ScriptedServices.h"
#include "view/DrawingView.h"
#include "view/Redraw.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <vector>
#include <memory>

namespace {

constexpr std::int32_t kElements = 1'000'000;

struct BigFile {
    ScopedServices services;
    bench::TempFolder folder;
    CountingCanvas canvas;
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

// The bytes of the store a read filled: the slot arrays and the text table.
double StoreBytes(const DrawingModel& m)
{
    double bytes = static_cast<double>(m.EntityHeaders.capacity() * sizeof(EntityHeader) +
                                       m.EntityBodies.capacity() * sizeof(EntityBody) +
                                       m.EntityStates.capacity() * sizeof(EntityState) +
                                       m.Strings.capacity() * sizeof(std::string));
    for (const std::string& t : m.Strings)
        if (t.capacity() > 15) bytes += static_cast<double>(t.capacity() + 1);
    return bytes;
}

// Open: the file read into a new window of the same capacity (the window is made and destroyed
// inside the timing, as File Open does), beside a raw read() of the same file in the same run.
// The peak memory the read adds (the peak resident size, reset before it, less the resident size
// before it) is set against the store it fills.
void BM_ReadDrawing(benchmark::State& state)
{
    BigFile& f = File();
    double raw = 0.0, read = 0.0, peak = 0.0, store = 0.0;
    for (auto _ : state) {
        raw += bench::RawReadSeconds(f.path);
        std::ofstream("/proc/self/clear_refs") << "5"; // the peak resident size starts again here
        const long before = bench::StatusKilobytes("VmRSS:");
        const auto t0 = std::chrono::steady_clock::now();
        {
            DrawingModel m(kElements, StringLimitFor(kElements));
            if (ReadDrawing(m, f.path, false) != 1 || m.EntityCount != f.view->EntityCount)
                state.SkipWithError("read failed");
            const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            state.SetIterationTime(t);
            read += t;
            peak = std::max(peak, 1024.0 * static_cast<double>(bench::StatusKilobytes("VmHWM:") - before));
            store = StoreBytes(m);
        }
    }
    Report(state, f);
    const auto n = static_cast<double>(state.iterations());
    state.counters["raw_read_ms"] = raw * 1000.0 / n;
    state.counters["ratio_to_raw"] = read / raw;
    state.counters["peak_MB"] = peak / 1e6;
    state.counters["store_MB"] = store / 1e6;
    state.counters["peak_to_store"] = peak / store;
}
BENCHMARK(BM_ReadDrawing)->Unit(benchmark::kMillisecond)->UseManualTime();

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
