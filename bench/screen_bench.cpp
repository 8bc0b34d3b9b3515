// The page redraw of a million mixed elements as the user sees it: drawn by the real drawers on the
// Qt image canvas of a 1600 x 1000 window (the picture the window shows), beside the plain loop of
// a million QPainter::drawLine on the same image in the same iteration. Each iteration times the
// loop and then the redraw; "ratio" is the redraw's time over the loop's, summed over the
// iterations, so that the figure holds on a machine whose speed drifts.
#include "DrawLineYardstick.h"
#include "MixedDrawing.h"

#include "engine/DrawingWindow.h"
#include "engine/ViewCommands.h"
#include "platform/ImageCanvas.h"
#include "tests/support/ScriptedServices.h"
#include "view/Redraw.h"
#include "view/Transforms.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr std::int32_t kElements = 1'000'000;
constexpr int kWidth = 1600, kHeight = 1000;

struct Screen {
    ScopedServices services;
    QImage image{kWidth, kHeight, QImage::Format_RGB32};
    std::unique_ptr<ImageCanvas> canvas;
    std::unique_ptr<DrawingWindow> view;

    Screen()
    {
        ResetSettings();
        image.fill(Qt::white);
        canvas = std::make_unique<ImageCanvas>(&image);
        view = std::make_unique<DrawingWindow>(kElements, StringLimitFor(kElements));
        view->canvas = canvas.get();
        SetClientSize(*view, kWidth, kHeight);
        bench::FillMixedDrawing(*view, kElements);
    }
};

Screen& TheScreen()
{
    static Screen s;
    return s;
}

// The whole page framed, then zoomed in about the window centre by `zoom` (1: fit view; 10: a
// tenth of the drawing's width in the window; 1000: a thousandth).
void RedrawAt(benchmark::State& state, double zoom)
{
    Screen& s = TheScreen();
    DrawingWindow& v = *s.view;
    FitView(v, 0);
    if (zoom != 1.0) SetViewScale(v, v.ViewScale * zoom);
    double loop = 0.0, redraw = 0.0;
    for (auto _ : state) {
        s.canvas->Flush();
        const double l = bench::DrawLineLoopSeconds(s.image, kElements);
        const auto t0 = std::chrono::steady_clock::now();
        RedrawPage(v, false);
        s.canvas->Flush();
        const double r = bench::SecondsSince(t0);
        state.SetIterationTime(r);
        loop += l;
        redraw += r;
    }
    state.SetItemsProcessed(state.iterations() * v.EntityCount);
    state.counters["drawLine_loop_ms"] = loop * 1000.0 / static_cast<double>(state.iterations());
    state.counters["ratio"] = redraw / loop;
}

void BM_PageRedrawFitView(benchmark::State& state) { RedrawAt(state, 1.0); }
BENCHMARK(BM_PageRedrawFitView)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_PageRedrawTenth(benchmark::State& state) { RedrawAt(state, 10.0); }
BENCHMARK(BM_PageRedrawTenth)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_PageRedrawThousandth(benchmark::State& state) { RedrawAt(state, 1000.0); }
BENCHMARK(BM_PageRedrawThousandth)->Unit(benchmark::kMillisecond)->UseManualTime();

} // namespace
