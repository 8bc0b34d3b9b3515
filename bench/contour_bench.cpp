// The contour offset and the hatch sweep on large outlines. The offset of a closed outline of
// 4000 lines (a star with shallow notches, so that every pass builds corner arcs at the points
// and cuts loops at the notches) beside its yardstick: one pass of the segment crossing test over
// every pair of records, the least a loop search over the outline does. The hatch sweep of a
// 1000-sided polygon at a 0.5 pitch beside its yardstick: every hatch line met with every side.
#include "engine/DrawingWindow.h"
#include "app/program/ProgramStart.h"
#include "core/Settings.h"
#include "drafting/ContourList.h"
#include "drafting/ContourOffset.h"
#include "drafting/HatchCommands.h"
#include "model/AddEntity.h"
#include "model/EntityStore.h"
#include "model/Geometry.h"
#include "tests/support/ScriptedServices.h"
#include "platform/base/SettingsStore.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr int kOutline = 4000;
constexpr int kPolygon = 1000;

struct ContourSetup {
    ScopedServices services;
    std::unique_ptr<DrawingWindow> window;
    std::vector<ContourRecord> star;

    ContourSetup()
    {
        MemorySettingsStore store;
        if (!InitialiseProgram(store)) std::abort();
        window = std::make_unique<DrawingWindow>(10000, StringLimitFor(10000));
        // The star, travelled clockwise (left of the travel is outside), starting mid-side.
        std::vector<double> x, y;
        for (int i = 0; i < kOutline; ++i) {
            const double a = -kTwoPi * i / kOutline, r = i % 2 ? 990.0 : 1000.0;
            x.push_back(r * std::cos(a));
            y.push_back(r * std::sin(a));
        }
        for (int i = 0; i < kOutline; ++i) {
            const int j = (i + 1) % kOutline;
            star.push_back({ContourLine, 0, -1, x[i], y[i], x[j], y[j], 0.0});
        }
        // The polygon to hatch, marked.
        for (int i = 0; i < kPolygon; ++i) {
            const double a1 = kTwoPi * i / kPolygon, a2 = kTwoPi * (i + 1) / kPolygon;
            const EntitySlot s = AddLine(*window, false, 100 * std::cos(a1), 100 * std::sin(a1), 100 * std::cos(a2),
                                         100 * std::sin(a2));
            window->EntityStates[static_cast<std::size_t>(s)] |= StateWork;
        }
    }
    ~ContourSetup()
    {
        window.reset();
        ResetProgramState();
    }
    void LoadStar()
    {
        ContourListRecord& list = ContourList();
        list.ContourCount = kOutline;
        for (int i = 0; i < kOutline; ++i) list.ContourElements[static_cast<std::size_t>(i)] = star[static_cast<std::size_t>(i)];
    }
};

ContourSetup& Setup()
{
    static ContourSetup s;
    return s;
}

void BM_OffsetStarOutline(benchmark::State& state)
{
    ContourSetup& s = Setup();
    int records = 0;
    for (auto _ : state) {
        state.PauseTiming();
        s.LoadStar();
        state.ResumeTiming();
        if (!OffsetContour(*s.window, 5.0)) state.SkipWithError("offset failed");
        records = ContourList().ContourCount;
    }
    state.counters["records"] = records;
}
BENCHMARK(BM_OffsetStarOutline)->Unit(benchmark::kMillisecond)->UseRealTime();

// Yardstick: every pair of the outline's records through the segment crossing test once.
void BM_YardstickPairwiseCrossings(benchmark::State& state)
{
    ContourSetup& s = Setup();
    for (auto _ : state) {
        int hits = 0;
        for (int i = 0; i < kOutline; ++i) {
            const ContourRecord& a = s.star[static_cast<std::size_t>(i)];
            for (int j = kOutline - 1; j >= i + 2; --j) {
                const ContourRecord& b = s.star[static_cast<std::size_t>(j)];
                double px = 0, py = 0;
                hits += IntersectSegments(a.g1, a.g2, a.g3, a.g4, b.g1, b.g2, b.g3, b.g4, &px, &py);
            }
        }
        benchmark::DoNotOptimize(hits);
    }
}
BENCHMARK(BM_YardstickPairwiseCrossings)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_HatchPolygon(benchmark::State& state)
{
    ContourSetup& s = Setup();
    std::vector<HatchSegment> segments;
    for (auto _ : state) {
        if (SweepHatchLines(*s.window, 30.0, 0.5, segments) != HatchSweep::Done) state.SkipWithError("sweep failed");
    }
    state.counters["segments"] = static_cast<double>(segments.size());
}
BENCHMARK(BM_HatchPolygon)->Unit(benchmark::kMillisecond)->UseRealTime();

// Yardstick: the same 400 hatch lines met with every side of the polygon.
void BM_YardstickHatchLinesTimesSides(benchmark::State& state)
{
    ContourSetup& s = Setup();
    const DrawingWindow& w = *s.window;
    for (auto _ : state) {
        int hits = 0;
        for (int k = 0; k < 400; ++k) {
            const double c = -100.0 + 0.5 * k;
            for (EntitySlot e = 0; e < w.EntityCount; ++e) {
                const EntityBody& b = w.EntityBodies[static_cast<std::size_t>(e)];
                double px = 0, py = 0;
                if (IntersectLineLine(BodyDouble(b, 0), BodyDouble(b, 8), BodyDouble(b, 16), BodyDouble(b, 24), -1e5, c, 1e5, c,
                                      &px, &py))
                    hits += FootOnSegment(BodyDouble(b, 0), BodyDouble(b, 8), BodyDouble(b, 16), BodyDouble(b, 24), px, py) ? 1 : 0;
            }
        }
        benchmark::DoNotOptimize(hits);
    }
}
BENCHMARK(BM_YardstickHatchLinesTimesSides)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
