// How the region kernel grows with the size of the outlines: regions built from loose curves,
// union, difference and offset of a wavy outline with 100 round islands, at 1,000 and 10,000
// outline edges, and a contour-parallel pocket of the outline alone at 1,000 and 2,000. bench/region_vs_shapely.py
// runs it beside shapely (GEOS) on the very same polygons, which this program writes out with
// --write-inputs DIR, and prints the ratios.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "kernel/curve/CurveBuild.h"
#include "kernel/curve/KernelList.h"
#include "kernel/curve/Tolerance.h"
#include "kernel/region/LoopEditing.h"
#include "kernel/region/LoopQueries.h"
#include "kernel/region/PathParams.h"
#include "kernel/region/PocketDrivers.h"
#include "kernel/region/PocketRegions.h"
#include "kernel/region/RegionBoolean.h"
#include "kernel/region/RegionOffset.h"
#include "kernel/region/RegionRecords.h"
#include "kernel/region/ToolPath.h"
#include "PocketPathTiming.h"

namespace {

using Polygon = std::vector<Point2D>;

// The outline: n vertices on a circle of radius 100 with 20 waves of amplitude 5, counter-clockwise.
Polygon Outline(int n, const Point2D& shift)
{
    Polygon p;
    for (int i = 0; i < n; ++i) {
        double a = 2 * M_PI * i / n;
        double r = 100 + 5 * std::sin(20 * a);
        p.push_back(Point2D{shift.x + r * std::cos(a), shift.y + r * std::sin(a)});
    }
    return p;
}

// 100 islands: 16-gons of radius 3 on a 10 x 10 grid 12 apart, clockwise.
std::vector<Polygon> Islands(const Point2D& shift)
{
    std::vector<Polygon> islands;
    for (int i = 0; i < 10; ++i)
        for (int j = 0; j < 10; ++j) {
            Point2D c{shift.x - 54 + 12 * i, shift.y - 54 + 12 * j};
            Polygon p;
            for (int k = 0; k < 16; ++k) {
                double a = -2 * M_PI * k / 16;
                p.push_back(Point2D{c.x + 3 * std::cos(a), c.y + 3 * std::sin(a)});
            }
            islands.push_back(p);
        }
    return islands;
}

// Shape A and shape B (A moved by (1.3, 0.65): its outline and islands cross A's).
std::vector<Polygon> Shape(int n, bool second)
{
    Point2D shift = second ? Point2D{1.3, 0.65} : Point2D{0, 0};
    std::vector<Polygon> shape{Outline(n, shift)};
    for (Polygon& island : Islands(shift))
        shape.push_back(island);
    return shape;
}

// The lines of the polygons, in order (shuffled and partly reversed when asked, as a contour
// tracer hands them over).
KernelList* Curves(const std::vector<Polygon>& polygons, bool shuffle)
{
    std::vector<CurveRecord*> curves;
    for (const Polygon& p : polygons)
        for (size_t i = 0; i < p.size(); ++i)
            curves.push_back(NewLineCurve(p[i], p[(i + 1) % p.size()]));
    std::mt19937 random(7);
    if (shuffle)
        std::shuffle(curves.begin(), curves.end(), random);
    KernelList* list = NewList();
    for (CurveRecord* c : curves) {
        if (shuffle && random() % 2 == 0)
            ReverseCurve(c);
        AppendItem(list, c);
    }
    return list;
}

RegionRecord* Region(const std::vector<Polygon>& polygons)
{
    KernelList* curves = Curves(polygons, false);
    KernelList* regions = NewList();
    BuildRegionsFromCurves(curves, nullptr, 0.0, ChainGap(), regions);
    RegionRecord* region = regions->count == 1 ? static_cast<RegionRecord*>(regions->first->item) : nullptr;
    if (region != nullptr)
        RemoveFirstNode(regions);
    FreeListAndItems(regions, FreeRegion);
    FreeListAndItems(curves, FreeCurve);
    return region;
}

void RegionsFromCurves(benchmark::State& state)
{
    KernelList* curves = Curves(Shape(static_cast<int>(state.range(0)), false), true);
    for (auto _ : state) {
        KernelList* regions = NewList();
        int status = BuildRegionsFromCurves(curves, nullptr, 0.0, ChainGap(), regions);
        int count = GetListCount(regions);
        FreeListAndItems(regions, FreeRegion);
        if (status != 1 || count != 1) {
            state.SkipWithError("the curves did not build into one region");
            break;
        }
    }
    state.counters["curves"] = GetListCount(curves);
    FreeListAndItems(curves, FreeCurve);
}
BENCHMARK(RegionsFromCurves)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// A Boolean of A and B; the regions are copied first (a Boolean snaps its arguments).
void Boolean(benchmark::State& state, KernelList* (*operation)(RegionRecord*, RegionRecord*, KernelList*))
{
    int n = static_cast<int>(state.range(0));
    RegionRecord* a = Region(Shape(n, false));
    RegionRecord* b = Region(Shape(n, true));
    int count = 0;
    for (auto _ : state) {
        state.PauseTiming();
        RegionRecord* ca = CopyRegion(a);
        RegionRecord* cb = CopyRegion(b);
        state.ResumeTiming();
        KernelList* out = operation(ca, cb, nullptr);
        count = GetListCount(out);
        FreeListAndItems(out, FreeRegion);
        state.PauseTiming();
        FreeRegion(ca);
        FreeRegion(cb);
        state.ResumeTiming();
    }
    state.counters["regions"] = count;
    FreeRegion(a);
    FreeRegion(b);
}

void Union(benchmark::State& state)
{
    Boolean(state, RegionUnion);
}
BENCHMARK(Union)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void Difference(benchmark::State& state)
{
    Boolean(state, RegionDifference);
}
BENCHMARK(Difference)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// A inwards by 1: the outline shrinks, the islands grow.
void Offset(benchmark::State& state)
{
    RegionRecord* a = Region(Shape(static_cast<int>(state.range(0)), false));
    int count = 0;
    for (auto _ : state) {
        KernelList* out = OffsetRegionList(a, -1.0, nullptr, nullptr);
        count = GetListCount(out);
        FreeListAndItems(out, FreeRegion);
    }
    state.counters["regions"] = count;
    FreeRegion(a);
}
BENCHMARK(Offset)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The contour-parallel pocket of the outline alone, as pocket milling computes it: tool radius 2,
// step-over 1.5.
void ParallelPocket(benchmark::State& state)
{
    double eps = KernelEps;
    double tol = KernelTol;
    double fine = KernelFineTol;
    SetKernelTolerance(1e-6);
    TimePocketPath(state, Curves({Outline(static_cast<int>(state.range(0)), Point2D{0, 0})}, false), 1.5, false, 0.0);
    KernelEps = eps;
    KernelTol = tol;
    KernelFineTol = fine;
}
BENCHMARK(ParallelPocket)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);

// The polygons as curve files of region_probe's format, one line "L x0 y0 x1 y1" per edge and a
// line "#" between polygons.
bool WriteShape(const std::string& path, const std::vector<Polygon>& polygons)
{
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (f == nullptr)
        return false;
    for (const Polygon& p : polygons) {
        std::fprintf(f, "#\n");
        for (size_t i = 0; i < p.size(); ++i) {
            const Point2D& a = p[i];
            const Point2D& b = p[(i + 1) % p.size()];
            std::fprintf(f, "L %.17g %.17g %.17g %.17g\n", a.x, a.y, b.x, b.y);
        }
    }
    return std::fclose(f) == 0;
}

bool WriteInputs(const std::string& dir)
{
    for (int n : {1000, 2000, 10000}) {
        std::string suffix = std::to_string(n) + ".txt";
        if (!WriteShape(dir + "/a" + suffix, Shape(n, false)) || !WriteShape(dir + "/b" + suffix, Shape(n, true)) ||
            !WriteShape(dir + "/outline" + suffix, {Outline(n, Point2D{0, 0})}))
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--write-inputs") == 0) {
        if (WriteInputs(argv[2]))
            return 0;
        std::fprintf(stderr, "region_scale_bench: cannot write to %s\n", argv[2]);
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
