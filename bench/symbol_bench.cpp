// Placed symbols are read from their files each time they are drawn: a page of a thousand placed
// symbols redrawn, beside the yardstick of reading the same file as often into memory and doing
// nothing with it.
#include "MixedDrawing.h"

#include "core/Settings.h"
#include "model/AddEntity.h"
#include "model/EntityStore.h"
#include "model/Pages.h"
#include "platform/base/ScriptedServices.h"
#include "view/DrawEntity.h"
#include "view/DrawingView.h"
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

} // namespace
