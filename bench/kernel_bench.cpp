// Curve kernel benchmarks. The tangent-circle command calls the three-curve solver once per
// start of its grid (thousands of calls per command), so one call must stay cheap and allocate
// nothing; the pools and lists are on every path of the region kernel.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "kernel/curve/ArcGeometry.h"
#include "kernel/curve/BulgePolyline.h"
#include "kernel/curve/CurveBuild.h"
#include "kernel/curve/CurveIntersect.h"
#include "kernel/curve/CurveOperations.h"
#include "kernel/curve/KernelList.h"
#include "kernel/curve/ScanHit.h"
#include "kernel/curve/TangentSolver.h"
#include "tests/kernel/curve/SolverCurves.h"

namespace {

// One grid of the tangent-circle command: 21³ starts on a line and two circles.
void BM_TangentSolverGrid(benchmark::State& state)
{
    const SolverCurve a = Line(-10, 0, 10, 0);
    const SolverCurve b = Circle(-3, 5, 2);
    const SolverCurve c = Circle(4, 6, 1.5);
    for (auto _ : state) {
        double radius = 10;
        double centre[3] = {0, 0, 0};
        int solved = 0;
        for (int i = 0; i < 21; ++i)
            for (int j = 0; j < 21; ++j)
                for (int k = 0; k < 21; ++k) {
                    double t1 = -0.01 + 0.05 * i;
                    double t2 = -0.01 + 0.05 * j;
                    double t3 = -0.01 + 0.05 * k;
                    int32_t status = 0;
                    QvCreArc3CrvNw(a, b, c, &radius, centre, &t1, &t2, &t3, 1e-5, &status);
                    solved += status == 0;
                    if (!(radius > 0 && radius < 1e6)) {
                        radius = 10;
                        centre[0] = centre[1] = 0;
                    }
                }
        benchmark::DoNotOptimize(solved);
    }
    state.SetItemsProcessed(state.iterations() * 21 * 21 * 21);
}
BENCHMARK(BM_TangentSolverGrid)->Unit(benchmark::kMillisecond);

void BM_CurveTakeAndReturn(benchmark::State& state)
{
    for (auto _ : state) {
        CurveRecord* c = NewCircleCurve({1, 2}, 3);
        benchmark::DoNotOptimize(c);
        FreeCurve(c);
    }
}
BENCHMARK(BM_CurveTakeAndReturn);

void BM_IntersectCircleWithArc(benchmark::State& state)
{
    CurveRecord* circle = NewCircleCurve({0, 0}, 10);
    CurveRecord* arc = NewArcCurveFromBulge({-12, 1}, {12, 2}, 0.4);
    KernelList* list = NewList();
    for (auto _ : state) {
        IntersectCurves(circle, arc, list);
        FreeListAndItems(list, FreeIntersection);
        list = NewList();
    }
    FreeList(list);
    FreeCurve(arc);
    FreeCurve(circle);
}
BENCHMARK(BM_IntersectCircleWithArc);

bool Less(void* a, void* b)
{
    return *static_cast<int*>(a) < *static_cast<int*>(b);
}

// The list sort (a merge sort of the items) on short lists.
void BM_SortShortList(benchmark::State& state)
{
    std::vector<int> values(static_cast<size_t>(state.range(0)));
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = static_cast<int>((i * 7919) % values.size());
    for (auto _ : state) {
        KernelList* list = NewList();
        for (int& v : values)
            AppendItem(list, &v);
        SortList(list, Less);
        FreeList(list);
    }
}
BENCHMARK(BM_SortShortList)->Arg(16)->Arg(64);

// A zigzag pass scans every boundary curve with a family of lines: a circle of radius 50 by
// lines 0.5 apart (about 200 lines hit, two hits each).
void BM_ScanCircleWithLines(benchmark::State& state)
{
    CurveRecord* circle = NewCircleCurve({100, 100}, 50);
    std::vector<KernelList*> buckets(400);
    for (KernelList*& b : buckets)
        b = NewList();
    for (auto _ : state) {
        int hits = IntersectCurveWithScanLines(circle, {0, 0}, 1, 0, 0.5, circle, buckets.data(), 400);
        benchmark::DoNotOptimize(hits);
        for (KernelList* b : buckets) {
            for (KernelListNode* n = GetFirstNode(b); n != nullptr; n = n->next)
                FreeScanHit(static_cast<ScanHitRecord*>(n->item));
            ClearList(b);
        }
    }
    for (KernelList* b : buckets)
        FreeList(b);
    FreeCurve(circle);
}
BENCHMARK(BM_ScanCircleWithLines);

// The offset of a closed polyline of 200 segments (lines and arcs alternating).
void BM_OffsetClosedPolyline(benchmark::State& state)
{
    std::vector<Point2D> points;
    for (int i = 0; i < 200; ++i) {
        double a = 2 * 3.141592653589793 * i / 200;
        double r = i % 2 == 0 ? 50 : 48;
        points.push_back({r * std::cos(a), r * std::sin(a)});
    }
    points.push_back(points.front());
    BulgePolyline* body = NewBulgePolylineFromPoints(points.data(), static_cast<int32_t>(points.size()));
    for (int i = 0; i + 1 < body->count; i += 2)
        body->vertices[3 * i + 2] = 0.1;
    for (auto _ : state) {
        KernelList* pieces = OffsetBulgePolyline(body, -0.5);
        benchmark::DoNotOptimize(pieces);
        FreeListAndItems(pieces, FreeBulgePolyline);
    }
    FreeBulgePolyline(body);
}
BENCHMARK(BM_OffsetClosedPolyline);

} // namespace
