// Region kernel benchmarks. Pocket milling hands the kernel up to 1,998 outline and island
// curves in the order the contour tracer found them; building their regions is the first step
// the user waits on. The yardstick beside it copies the same curves (the entry's own first step).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "kernel/curve/CurveBuild.h"
#include "kernel/curve/KernelList.h"
#include "kernel/region/LoopEditing.h"
#include "kernel/region/LoopQueries.h"
#include "kernel/region/PathParams.h"
#include "kernel/region/PocketDrivers.h"
#include "kernel/region/PocketRegions.h"
#include "kernel/region/ToolPath.h"
#include "kernel/curve/Tolerance.h"
#include "kernel/region/RegionOffset.h"
#include "kernel/region/RegionRecords.h"
#include "PocketPathTiming.h"

namespace {

// A wavy outline of lines and arcs with three round islands and a square one: about 2,000
// curves, shuffled and partly reversed.
KernelList* PocketCurves(int outlineVertices)
{
    std::vector<CurveRecord*> curves;
    std::vector<Point2D> pts;
    for (int i = 0; i < outlineVertices; ++i) {
        double a = 2 * M_PI * i / outlineVertices;
        double r = 100 + 5 * std::sin(20 * a);
        pts.push_back(Point2D{r * std::cos(a), r * std::sin(a)});
    }
    for (int i = 0; i < outlineVertices; ++i) {
        const Point2D& p = pts[i];
        const Point2D& q = pts[(i + 1) % outlineVertices];
        curves.push_back(i % 2 == 0 ? NewLineCurve(p, q) : NewArcCurveFromBulge(p, q, 0.05));
    }
    for (Point2D c : {Point2D{-40, 0}, Point2D{40, 0}, Point2D{0, 40}})
        curves.push_back(NewCircleCurve(c, 8));
    Point2D sq[4] = {{-10, -50}, {10, -50}, {10, -30}, {-10, -30}};
    for (int i = 0; i < 4; ++i)
        curves.push_back(NewLineCurve(sq[i], sq[(i + 1) % 4]));
    std::mt19937 random(7);
    std::shuffle(curves.begin(), curves.end(), random);
    KernelList* list = NewList();
    for (CurveRecord* c : curves) {
        if (random() % 2 == 0)
            ReverseCurve(c);
        AppendItem(list, c);
    }
    return list;
}

void BM_RegionsFrom2000Curves(benchmark::State& state)
{
    KernelList* curves = PocketCurves(1990);
    for (auto _ : state) {
        KernelList* regions = NewList();
        int status = BuildRegionsFromCurves(curves, nullptr, 0.0, 0.0001, regions);
        int count = GetListCount(regions);
        FreeListAndItems(regions, FreeRegion);
        if (status != 1 || count != 1) {
            state.SkipWithError("the pocket did not build into one region");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * GetListCount(curves));
    FreeListAndItems(curves, FreeCurve);
}
BENCHMARK(BM_RegionsFrom2000Curves)->Unit(benchmark::kMillisecond);

void BM_CopyOf2000Curves(benchmark::State& state)
{
    KernelList* curves = PocketCurves(1990);
    for (auto _ : state) {
        KernelList* copies = CopyCurveList(curves);
        benchmark::DoNotOptimize(copies);
        FreeListAndItems(copies, FreeCurve);
    }
    state.SetItemsProcessed(state.iterations() * GetListCount(curves));
    FreeListAndItems(curves, FreeCurve);
}
BENCHMARK(BM_CopyOf2000Curves)->Unit(benchmark::kMillisecond);

// The offsets pocket milling makes of such a pocket: inwards by the tool radius and the
// allowance, and outwards.
void OffsetPocket(benchmark::State& state, double d)
{
    KernelList* curves = PocketCurves(1990);
    KernelList* regions = NewList();
    BuildRegionsFromCurves(curves, nullptr, 0.0, 0.0001, regions);
    auto* region = static_cast<RegionRecord*>(regions->first->item);
    for (auto _ : state) {
        KernelList* out = OffsetRegionList(region, d, nullptr, nullptr);
        int count = GetListCount(out);
        FreeListAndItems(out, FreeRegion);
        if (count != 1) {
            state.SkipWithError("the offset is not one region");
            break;
        }
    }
    FreeListAndItems(regions, FreeRegion);
    FreeListAndItems(curves, FreeCurve);
}

void BM_OffsetPocketInwards(benchmark::State& state)
{
    OffsetPocket(state, -2.0);
}
BENCHMARK(BM_OffsetPocketInwards)->Unit(benchmark::kMillisecond);

void BM_OffsetPocketOutwards(benchmark::State& state)
{
    OffsetPocket(state, 1.0);
}
BENCHMARK(BM_OffsetPocketOutwards)->Unit(benchmark::kMillisecond);

// The paths pocket milling computes for such a pocket with a tool of radius 2 at the step-over
// of half the radius: contour-parallel (every level is a full region offset) and zigzag (one
// decomposition, strokes at the pass angle).
void PocketPath(benchmark::State& state, bool zigzag, double angle)
{
    SetKernelTolerance(1e-6);
    TimePocketPath(state, PocketCurves(1990), 1.0, zigzag, angle);
}

void BM_ParallelPocketPath(benchmark::State& state)
{
    PocketPath(state, false, 0.0);
}
BENCHMARK(BM_ParallelPocketPath)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ZigzagPocketPath(benchmark::State& state)
{
    PocketPath(state, true, 0.0);
}
BENCHMARK(BM_ZigzagPocketPath)->Unit(benchmark::kMillisecond);

void BM_ZigzagPocketPathTurned(benchmark::State& state)
{
    PocketPath(state, true, 0.6);
}
BENCHMARK(BM_ZigzagPocketPathTurned)->Unit(benchmark::kMillisecond);

} // namespace
