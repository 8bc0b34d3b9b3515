// Placed symbols are read from their files each time they are drawn: a page of a thousand placed
// symbols redrawn, beside the yardstick of reading the same file as often into memory and doing
// nothing with it. A page of symbols naming a missing file lists the symbol folder once, beside
// the yardstick of one listing.
#include "MixedDrawing.h"

#include "core/Settings.h"
#include "model/AddEntity.h"
#include "model/EntityStore.h"
#include "model/Pages.h"
#include "tests/support/ScriptedServices.h"
#include "view/DrawEntity.h"
#include "view/DrawingView.h"
#include "view/Redraw.h"
#include "view/SymbolFile.h"
#include "view/Transforms.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

namespace {

constexpr int kSymbols = 1000;
constexpr int kRecords = 60; // 20 each of lines, circles and arcs

struct SymbolPage {
    ScopedServices services;
    std::filesystem::path folder;
    std::unique_ptr<DrawingView> view;
    CountingCanvas canvas;

    SymbolPage()
    {
        ResetSettings();
        std::string templ = (std::filesystem::temp_directory_path() / "zrcad-bench-XXXXXX").string();
        if (!mkdtemp(templ.data())) std::abort();
        folder = templ;
        Settings().SymbolFolder = folder.string();
        std::vector<SymbolRecord> records;
        for (int i = 0; i < kRecords / 3; ++i) {
            const double d = i;
            records.push_back({SymbolLine, 0, 0, {d, 0, d, 10, 0}});
            records.push_back({SymbolCircle, 0, 0, {5, 5, 1 + d / 10, 0, SymbolFullCircle}});
            records.push_back({SymbolArc, 1, 0, {5, 5, 2 + d / 10, 0.5, 2.5}});
        }
        if (!WriteSymbolFile(folder / "BENCH.ZRS", records)) std::abort();
        view = std::make_unique<DrawingView>(kSymbols + 10, 1000);
        view->canvas = &canvas;
        SetClientSize(*view, 1600, 1000);
        InitPage(*view, 0);
        for (int i = 0; i < kSymbols; ++i)
            AddSymbol(*view, "BENCH.ZRS", false, (i % 40) * 20.0 - 400.0, (i / 40) * 20.0 - 250.0, 0.3, 1.0);
        view->ViewScale = 0.5;
    }
    ~SymbolPage()
    {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};

SymbolPage& Page()
{
    static SymbolPage p;
    return p;
}

void BM_RedrawPlacedSymbols(benchmark::State& state)
{
    SymbolPage& p = Page();
    for (auto _ : state)
        for (EntitySlot s = 0; s < p.view->EntityCount; ++s) benchmark::DoNotOptimize(DrawEntity(*p.view, s, Rgb{0, 128, 0}));
    state.SetItemsProcessed(state.iterations() * kSymbols);
}
BENCHMARK(BM_RedrawPlacedSymbols)->Unit(benchmark::kMillisecond);

// The yardstick: the file read whole as often, nothing decoded or drawn.
void BM_ReadSymbolFileRaw(benchmark::State& state)
{
    SymbolPage& p = Page();
    const std::filesystem::path path = p.folder / "BENCH.ZRS";
    for (auto _ : state) {
        for (int i = 0; i < kSymbols; ++i) {
            std::ifstream in(path, std::ios::binary);
            std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            benchmark::DoNotOptimize(bytes.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * kSymbols);
}
BENCHMARK(BM_ReadSymbolFileRaw)->Unit(benchmark::kMillisecond);

// 20,000 placed symbols naming a file that is missing from a symbol folder of 5,000 files, the
// whole page redrawn; the yardstick lists that folder once.
constexpr int kMissingSymbols = 20000;
constexpr int kFolderFiles = 5000;

struct MissingSymbolPage {
    ScopedServices services;
    bench::TempFolder temp;
    const std::filesystem::path& folder = temp.Path();
    std::unique_ptr<DrawingView> view;
    CountingCanvas canvas{1600, 1000};

    MissingSymbolPage()
    {
        ResetSettings();
        for (int i = 0; i < kFolderFiles; ++i) std::ofstream(folder / ("SYMBOL" + std::to_string(i) + ".ZRS"));
        Settings().SymbolFolder = folder.string();
        view = std::make_unique<DrawingView>(kMissingSymbols + 10, kMissingSymbols + 10);
        view->canvas = &canvas;
        SetClientSize(*view, 1600, 1000);
        InitPage(*view, 0);
        for (int i = 0; i < kMissingSymbols; ++i)
            AddSymbol(*view, "missing.zrs", false, (i % 200) * 2.0 - 200.0, (i / 200) * 2.0 - 100.0, 0.0, 1.0);
        view->ViewScale = 0.5;
    }
};

MissingSymbolPage& MissingPage()
{
    static MissingSymbolPage p;
    return p;
}

void BM_RedrawSymbolsOfAMissingFile(benchmark::State& state)
{
    MissingSymbolPage& p = MissingPage();
    for (auto _ : state) RedrawPage(*p.view, false);
    state.SetItemsProcessed(state.iterations() * kMissingSymbols);
}
BENCHMARK(BM_RedrawSymbolsOfAMissingFile)->Unit(benchmark::kMillisecond);

// The yardstick: the symbol folder listed once, each name looked at.
void BM_ListSymbolFolderOnce(benchmark::State& state)
{
    MissingSymbolPage& p = MissingPage();
    for (auto _ : state) {
        std::size_t n = 0;
        for (const auto& entry : std::filesystem::directory_iterator(p.folder)) n += entry.path().filename().native().size();
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_ListSymbolFolderOnce)->Unit(benchmark::kMillisecond);

} // namespace
