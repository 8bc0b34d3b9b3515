// The program's windows on Qt's offscreen platform with a drawing of 1,000,000 mixed elements:
// opening the drawing until its window has painted it, and the window's redraw and paint, each
// beside the plain drawLine loop on an image of the window's size and a raw read() of the file in
// the same run.
#include "DrawLineYardstick.h"
#include "MixedDrawing.h"
#include "PaintWatch.h"
#include "RawRead.h"

#include "app/ChildForm.h"
#include "app/ZrCadForm.h"
#include "model/DrawingFile.h"
#include "tests/support/QtTestApp.h"
#include "tests/support/WorkstationRun.h"

#include <QApplication>
#include <QEvent>
#include <QImage>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <fstream>
#include <memory>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::int32_t kElements = 1'000'000;

// The data root, the settings (room for the drawing) and the drawing file, made once.
struct Setup {
    bench::TempFolder folder;
    std::string drawing;

    Setup()
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        App();
        setenv("ZRCAD_HOME", folder.Path().c_str(), 1);
        const std::string config = (folder.Path() / "zrcad.ini").string();
        setenv("ZRCAD_CONFIG", config.c_str(), 1);
        std::ofstream(config) << "[CONFIG]\nMemory=" << kElements << "\n";
        drawing = (folder.Path() / "mixed.DG4").string();
        DrawingModel m(kElements, StringLimitFor(kElements));
        bench::FillMixedDrawing(m, kElements);
        if (!WriteDrawing(m, drawing)) std::abort();
    }
};

Setup& TheSetup()
{
    static Setup s;
    return s;
}

using bench::PaintWatch;
using bench::UntilPainted;

void BM_OpenToFirstPaint(benchmark::State& state)
{
    Setup& s = TheSetup();
    double loop = 0.0, raw = 0.0, open = 0.0;
    QSize client;
    for (auto _ : state) {
        auto form = StartWorkstation();
        form->resize(1700, 1200);
        form->show();
        QApplication::processEvents();
        QImage image(1600, 1000, QImage::Format_RGB32);
        image.fill(Qt::white);
        loop += bench::DrawLineLoopSeconds(image, kElements);
        raw += bench::RawReadSeconds(s.drawing);

        PaintWatch watch;
        const auto t0 = std::chrono::steady_clock::now();
        form->OpenDrawingFile(QString::fromStdString(s.drawing));
        TChildForm* child = form->ActiveChild();
        if (!child || child->Window().EntityCount < kElements - bench::MixedCellSlots) {
            state.SkipWithError("the drawing did not open whole");
            break;
        }
        child->installEventFilter(&watch);
        child->update();
        UntilPainted(watch);
        const double t = bench::SecondsSince(t0);
        state.SetIterationTime(t);
        open += t;
        client = child->size();
        child->removeEventFilter(&watch);
        EndWorkstation(form);
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["drawLine_loop_ms"] = loop * 1000.0 / n;
    state.counters["raw_read_ms"] = raw * 1000.0 / n;
    state.counters["ratio_to_loop"] = open / loop;
    state.counters["client_w"] = client.width();
    state.counters["client_h"] = client.height();
}
BENCHMARK(BM_OpenToFirstPaint)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// The window's own redraw of the whole page (its canvas, its backing image) and the paint that
// shows it.
void BM_WindowRedrawAndPaint(benchmark::State& state)
{
    Setup& s = TheSetup();
    auto form = StartWorkstation();
    form->resize(1700, 1200);
    form->show();
    QApplication::processEvents();
    form->OpenDrawingFile(QString::fromStdString(s.drawing));
    TChildForm* child = form->ActiveChild();
    if (!child) {
        state.SkipWithError("the drawing did not open");
        EndWorkstation(form);
        return;
    }
    QApplication::processEvents();
    double loop = 0.0, redraw = 0.0;
    for (auto _ : state) {
        QImage image(child->width(), child->height(), QImage::Format_RGB32);
        image.fill(Qt::white);
        loop += bench::DrawLineLoopSeconds(image, kElements);
        const auto t0 = std::chrono::steady_clock::now();
        child->RedrawPage(false);
        child->repaint();
        const double t = bench::SecondsSince(t0);
        state.SetIterationTime(t);
        redraw += t;
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["drawLine_loop_ms"] = loop * 1000.0 / n;
    state.counters["ratio"] = redraw / loop;
    state.counters["client_w"] = child->width();
    state.counters["client_h"] = child->height();
    EndWorkstation(form);
}
BENCHMARK(BM_WindowRedrawAndPaint)->Unit(benchmark::kMillisecond)->UseManualTime();

} // namespace
