// Drawing and picking over a drawing of a million elements: the page must stay usable at that size.
#include "MixedDrawing.h"

#include "core/Settings.h"
#include "model/AddEntity.h"
#include "model/EntityStore.h"
#include "model/Pages.h"
#include "tests/support/ScriptedServices.h"
#include "view/Colours.h"
#include "view/DrawEntity.h"
#include "view/DrawingView.h"
#include "view/Picking.h"
#include "view/Transforms.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

constexpr int kElements = 1'000'000;

// A million lines, circles, arcs and points on a 1000 x 1000 grid of 10 mm cells (a 10 m square).
struct BigDrawing {
    ScopedServices services;
    std::unique_ptr<DrawingView> view;
    CountingCanvas canvas;

    BigDrawing()
    {
        ResetSettings();
        view = std::make_unique<DrawingView>(kElements + 10, 1000);
        view->canvas = &canvas;
        SetClientSize(*view, 1600, 1000);
        InitPage(*view, 0);
        for (int i = 0; i < kElements; ++i) {
            const double x = (i % 1000) * 10.0 - 5000.0, y = (i / 1000) * 10.0 - 5000.0;
            switch (i % 4) {
            case 0: AddLine(*view, false, x, y, x + 8, y + 3); break;
            case 1: AddCircle(*view, false, x + 5, y + 5, 3); break;
            case 2: AddArc(*view, false, x + 5, y + 5, 4, 0.3, 2.5); break;
            default: AddPoint(*view, false, x + 5, y + 5); break;
            }
        }
        for (EntitySlot s = 0; s < view->EntityCount; ++s) view->EntityStates[static_cast<std::size_t>(s)] |= StateShown;
    }
};

BigDrawing& Drawing()
{
    static BigDrawing d;
    return d;
}

// The redraw loop of a page: every element drawn by its kind, the shown bit kept.
void DrawEverything(DrawingView& v)
{
    for (EntitySlot s = 0; s < v.EntityCount; ++s) {
        const bool shown = DrawEntity(v, s, RedrawColor(v, s)) != 0;
        EntityState& st = v.EntityStates[static_cast<std::size_t>(s)];
        st = shown ? (st | StateShown) : (st & ~StateShown);
    }
}

// Every element drawn at the scale with the origin at 0, 0, counting the primitives that reach
// the canvas.
void RedrawAtScale(benchmark::State& state, double scale)
{
    BigDrawing& d = Drawing();
    d.view->ViewScale = scale;
    d.view->OriginX = d.view->OriginY = 0;
    for (auto _ : state) DrawEverything(*d.view);
    state.SetItemsProcessed(state.iterations() * kElements);
    state.counters["primitives"] = static_cast<double>(d.canvas.calls) / static_cast<double>(state.iterations());
    d.canvas.calls = 0;
}

// Zoomed in on a corner: almost everything is rejected by its outcodes.
void BM_RedrawZoomedIn(benchmark::State& state)
{
    RedrawAtScale(state, 1.0);
}
BENCHMARK(BM_RedrawZoomedIn)->Unit(benchmark::kMillisecond);

// The whole drawing in the window: every element is drawn.
void BM_RedrawWholeDrawing(benchmark::State& state)
{
    RedrawAtScale(state, 0.025);
}
BENCHMARK(BM_RedrawWholeDrawing)->Unit(benchmark::kMillisecond);

void BM_PickEntity(benchmark::State& state)
{
    BigDrawing& d = Drawing();
    d.view->ViewScale = 1.0;
    d.view->PickMask = PickPoint | PickLine | PickCircle | PickArc;
    d.view->FlashWait = [](int) {};
    for (auto _ : state) {
        d.view->CandidatesOffered = 0;
        benchmark::DoNotOptimize(PickEntity(*d.view, 4.0, 1.5));
    }
    state.SetItemsProcessed(state.iterations() * kElements);
}
BENCHMARK(BM_PickEntity)->Unit(benchmark::kMillisecond);

void BM_PickIntersection(benchmark::State& state)
{
    BigDrawing& d = Drawing();
    d.view->ViewScale = 1.0;
    for (auto _ : state) benchmark::DoNotOptimize(PickIntersection(*d.view, 8.0, 5.0));
    state.SetItemsProcessed(state.iterations() * kElements);
}
BENCHMARK(BM_PickIntersection)->Unit(benchmark::kMillisecond);

} // namespace
