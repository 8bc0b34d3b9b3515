// How the region kernel grows with the size of its inputs, on the shapes bench/region_vs_shapely.py
// times shapely (GEOS) on in the same run. This program writes those shapes out with
// --write-inputs DIR; every benchmark is named after its operation, with the number of outline
// edges (or of comb teeth) and whether the 100 islands are there as its arguments:
//   Name/edges/islands    e.g. Union/10000/1, OffsetInSharp/50000/0
// The shapes:
//   shape A  a wavy outline (radius 100, 20 waves of 5) of N lines, counter-clockwise, with or
//            without 100 round islands (16-gons of radius 3 on a 10 x 10 grid 12 apart);
//   shape B  shape A moved by (1.3, 0.65), the second operand of the Booleans;
//   combs    two combs of K teeth crossing each other (the difference has K * K + 1 regions);
//   circle   a circle of radius 100 given as N lines;
//   arcs     shape A's outline drawn as N arcs joined all but tangentially (for shapely each arc
//            in 8 lines);
//   plate    a square plate with N round holes of 4 arcs (for shapely each arc in 8 lines).
// To add an operation: a function here registered with BENCHMARK and its arguments, and a row of
// the same name in bench/region_vs_shapely.py that says what shapely does beside it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "kernel/curve/CurveBuild.h"
#include "kernel/curve/KernelList.h"
#include "kernel/curve/Tolerance.h"
#include "kernel/region/OffsetOptions.h"
#include "kernel/region/PocketRegions.h"
#include "kernel/region/RegionBoolean.h"
#include "kernel/region/RegionOffset.h"
#include "kernel/region/RegionRecords.h"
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

// Shape A, or shape B (A moved by (1.3, 0.65): its outline and islands cross A's).
std::vector<Polygon> Shape(int n, bool islands, bool second)
{
    Point2D shift = second ? Point2D{1.3, 0.65} : Point2D{0, 0};
    std::vector<Polygon> shape{Outline(n, shift)};
    if (islands)
        for (Polygon& island : Islands(shift))
            shape.push_back(island);
    return shape;
}

// Comb A: a spine 2 wide on the left with k teeth 1 high running right; comb B: a spine below A
// with k teeth 1 wide running up across all of A's teeth. A - B keeps the spine with the first
// stub of every tooth, and k pieces of every tooth beside it: k * k + 1 regions.
Polygon Comb(int k, bool second)
{
    Polygon p;
    if (!second) {
        double right = 2.0 * k + 4.0;
        p = {Point2D{0, 0}, Point2D{2, 0}};
        for (int i = 0; i < k; ++i) {
            double y = 2.0 * i + 0.5;
            p.insert(p.end(), {Point2D{2, y}, Point2D{right, y}, Point2D{right, y + 1}, Point2D{2, y + 1}});
        }
        p.insert(p.end(), {Point2D{2, 2.0 * k}, Point2D{0, 2.0 * k}});
        return p;
    }
    double top = 2.0 * k + 1.0;
    p = {Point2D{3, -3}, Point2D{2.0 * k + 2.0, -3}};
    for (int j = k - 1; j >= 0; --j) {
        double left = 3.0 + 2.0 * j;
        if (j != k - 1)
            p.push_back(Point2D{left + 1, -1});
        p.insert(p.end(), {Point2D{left + 1, top}, Point2D{left, top}});
        if (j != 0)
            p.push_back(Point2D{left, -1});
    }
    return p;
}

// A circle of radius 100 as n vertices, counter-clockwise.
Polygon Circle(int n)
{
    Polygon p;
    for (int i = 0; i < n; ++i) {
        double a = 2 * M_PI * i / n;
        p.push_back(Point2D{100 * std::cos(a), 100 * std::sin(a)});
    }
    return p;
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

// The one region the curves (freed) build; null when they build another number.
RegionRecord* RegionOfCurves(KernelList* curves)
{
    KernelList* regions = NewList();
    BuildRegionsFromCurves(curves, nullptr, 0.0, ChainGap(), regions);
    RegionRecord* region = regions->count == 1 ? static_cast<RegionRecord*>(regions->first->item) : nullptr;
    if (region != nullptr)
        RemoveFirstNode(regions);
    FreeListAndItems(regions, FreeRegion);
    FreeListAndItems(curves, FreeCurve);
    return region;
}

RegionRecord* Region(const std::vector<Polygon>& polygons)
{
    return RegionOfCurves(Curves(polygons, false));
}

int Edges(const benchmark::State& state)
{
    return static_cast<int>(state.range(0));
}

bool WithIslands(const benchmark::State& state)
{
    return state.range(1) != 0;
}

// Every size with and without the islands.
void EveryShape(benchmark::internal::Benchmark* b)
{
    for (int n : {1000, 10000, 50000})
        for (int islands : {0, 1})
            b->Args({n, islands});
    b->Unit(benchmark::kMillisecond);
}

void RegionsFromCurves(benchmark::State& state)
{
    KernelList* curves = Curves(Shape(Edges(state), WithIslands(state), false), true);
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
BENCHMARK(RegionsFromCurves)->Apply(EveryShape);

// A Boolean of two regions; they are copied first (a Boolean snaps its arguments).
void TimeBoolean(benchmark::State& state, RegionRecord* a, RegionRecord* b,
                 KernelList* (*operation)(RegionRecord*, RegionRecord*, KernelList*))
{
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

// Shape A with shape B.
void Boolean(benchmark::State& state, KernelList* (*operation)(RegionRecord*, RegionRecord*, KernelList*))
{
    TimeBoolean(state, Region(Shape(Edges(state), WithIslands(state), false)), Region(Shape(Edges(state), WithIslands(state), true)),
                operation);
}

void Union(benchmark::State& state)
{
    Boolean(state, RegionUnion);
}
BENCHMARK(Union)->Apply(EveryShape);

void Difference(benchmark::State& state)
{
    Boolean(state, RegionDifference);
}
BENCHMARK(Difference)->Apply(EveryShape);

// Comb A minus comb B, by the number of teeth (the second argument is unused).
void CombDifference(benchmark::State& state)
{
    int k = Edges(state);
    TimeBoolean(state, Region({Comb(k, false)}), Region({Comb(k, true)}), RegionDifference);
}
BENCHMARK(CombDifference)->Args({70, 0})->Unit(benchmark::kMillisecond);

// The offset of a region by d, corners round (style 0) or sharp (style 1).
void TimeOffset(benchmark::State& state, RegionRecord* region, double d, int style)
{
    OffsetOptions* options = style != 0 ? NewOffsetOptionsWithStyle(nullptr, static_cast<uint8_t>(style)) : nullptr;
    int count = 0;
    for (auto _ : state) {
        KernelList* out = OffsetRegionList(region, d, options, nullptr);
        count = GetListCount(out);
        FreeListAndItems(out, FreeRegion);
    }
    state.counters["regions"] = count;
    FreeOffsetOptions(options);
    FreeRegion(region);
}

// Shape A inwards (the outline shrinks, the islands grow) or outwards by 1.
void ShapeOffset(benchmark::State& state, double d, int style)
{
    TimeOffset(state, Region(Shape(Edges(state), WithIslands(state), false)), d, style);
}

void OffsetInRound(benchmark::State& state)
{
    ShapeOffset(state, -1.0, 0);
}
BENCHMARK(OffsetInRound)->Apply(EveryShape);

void OffsetInSharp(benchmark::State& state)
{
    ShapeOffset(state, -1.0, 1);
}
BENCHMARK(OffsetInSharp)->Apply(EveryShape);

void OffsetOutRound(benchmark::State& state)
{
    ShapeOffset(state, 1.0, 0);
}
BENCHMARK(OffsetOutRound)->Apply(EveryShape);

void OffsetOutSharp(benchmark::State& state)
{
    ShapeOffset(state, 1.0, 1);
}
BENCHMARK(OffsetOutSharp)->Apply(EveryShape);

// The dense circle outwards by 1 (the second argument is unused).
void CircleOutRound(benchmark::State& state)
{
    TimeOffset(state, Region({Circle(Edges(state))}), 1.0, 0);
}
BENCHMARK(CircleOutRound)->Args({50000, 0})->Unit(benchmark::kMillisecond);

void CircleOutSharp(benchmark::State& state)
{
    TimeOffset(state, Region({Circle(Edges(state))}), 1.0, 1);
}
BENCHMARK(CircleOutSharp)->Args({50000, 0})->Unit(benchmark::kMillisecond);

// Shape A's outline drawn as n arcs through its n vertices, each sweeping the mean of the turns
// of the chords at its ends, so that they meet all but tangentially; the bulge of the arc from
// point i to point i + 1.
struct ArcOutline {
    Polygon points;
    std::vector<double> bulges;
};

ArcOutline WavyArcs(int n)
{
    ArcOutline o;
    o.points = Outline(n, Point2D{0, 0});
    auto direction = [&](int i) {
        const Point2D& u = o.points[static_cast<size_t>((i + n) % n)];
        const Point2D& v = o.points[static_cast<size_t>((i + 1) % n)];
        return std::atan2(v.y - u.y, v.x - u.x);
    };
    for (int i = 0; i < n; ++i) {
        double before = std::remainder(direction(i) - direction(i - 1), 2 * M_PI);
        double after = std::remainder(direction(i + 1) - direction(i), 2 * M_PI);
        o.bulges.push_back(std::tan(0.125 * (before + after)));
    }
    return o;
}

// A circle of radius 3 about c as four arcs.
ArcOutline RoundHole(const Point2D& c)
{
    ArcOutline o;
    for (int k = 0; k < 4; ++k)
        o.points.push_back(Point2D{c.x + 3 * std::cos(k * M_PI / 2), c.y + 3 * std::sin(k * M_PI / 2)});
    o.bulges.assign(4, std::tan(M_PI / 8));
    return o;
}

// A square plate with h round holes (radius 3, 11 apart on a square grid): its outline, then the holes.
std::vector<ArcOutline> Plate(int h)
{
    int side = static_cast<int>(std::ceil(std::sqrt(h)));
    double w = side * 11.0 + 10.0;
    ArcOutline outline;
    outline.points = {Point2D{0, 0}, Point2D{w, 0}, Point2D{w, w}, Point2D{0, w}};
    outline.bulges.assign(4, 0.0);
    std::vector<ArcOutline> plate{outline};
    for (int k = 0; k < h; ++k)
        plate.push_back(RoundHole(Point2D{10.0 + 11.0 * (k / side), 10.0 + 11.0 * (k % side)}));
    return plate;
}

RegionRecord* ArcRegion(const std::vector<ArcOutline>& loops)
{
    KernelList* curves = NewList();
    for (const ArcOutline& o : loops)
        for (size_t i = 0; i < o.points.size(); ++i) {
            const Point2D& p = o.points[i];
            const Point2D& q = o.points[(i + 1) % o.points.size()];
            AppendItem(curves, o.bulges[i] == 0.0 ? NewLineCurve(p, q) : NewArcCurveFromBulge(p, q, o.bulges[i]));
        }
    return RegionOfCurves(curves);
}

// The arcs as lines, each arc in `per` lines (what shapely is given).
Polygon Densified(const ArcOutline& o, int per)
{
    Polygon p;
    for (size_t i = 0; i < o.points.size(); ++i) {
        const Point2D& a = o.points[i];
        const Point2D& b = o.points[(i + 1) % o.points.size()];
        double bulge = o.bulges[i];
        if (bulge == 0.0) {
            p.push_back(a);
            continue;
        }
        // The arc's centre and sweep from its chord and bulge.
        double sweep = 4 * std::atan(bulge);
        double dx = b.x - a.x;
        double dy = b.y - a.y;
        double k = (1 - bulge * bulge) / (4 * bulge);
        Point2D c{(a.x + b.x) / 2 - k * dy, (a.y + b.y) / 2 + k * dx};
        double r = std::hypot(a.x - c.x, a.y - c.y);
        double start = std::atan2(a.y - c.y, a.x - c.x);
        for (int j = 0; j < per; ++j)
            p.push_back(Point2D{c.x + r * std::cos(start + sweep * j / per), c.y + r * std::sin(start + sweep * j / per)});
    }
    return p;
}

// The outline of N arcs offset by +1, round.
void ArcOutlineOutRound(benchmark::State& state)
{
    TimeOffset(state, ArcRegion({WavyArcs(Edges(state))}), 1.0, 0);
}
BENCHMARK(ArcOutlineOutRound)->Args({1000, 0})->Args({10000, 0})->Args({100000, 0})->Unit(benchmark::kMillisecond);

// The plate of N holes offset by +1 and by -1, round.
void PlateOutRound(benchmark::State& state)
{
    TimeOffset(state, ArcRegion(Plate(Edges(state))), 1.0, 0);
}
BENCHMARK(PlateOutRound)->Args({500, 1})->Args({2000, 1})->Args({8000, 1})->Unit(benchmark::kMillisecond);

void PlateInRound(benchmark::State& state)
{
    TimeOffset(state, ArcRegion(Plate(Edges(state))), -1.0, 0);
}
BENCHMARK(PlateInRound)->Args({500, 1})->Args({2000, 1})->Args({8000, 1})->Unit(benchmark::kMillisecond);

// The contour-parallel pocket of shape A as pocket milling computes it: tool radius 2, step-over
// 1.5, at the tolerance pocket milling sets.
void ParallelPocket(benchmark::State& state)
{
    double eps = KernelEps;
    double tol = KernelTol;
    double fine = KernelFineTol;
    SetKernelTolerance(1e-6);
    TimePocketPath(state, Curves(Shape(Edges(state), WithIslands(state), false), false), 1.5, false, 0.0);
    KernelEps = eps;
    KernelTol = tol;
    KernelFineTol = fine;
}
BENCHMARK(ParallelPocket)->Args({2000, 1})->Args({10000, 1})->Unit(benchmark::kMillisecond);

// The polygons as a curve file of region_probe's format, one line "L x0 y0 x1 y1" per edge and a
// line "#" before every polygon.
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

// shape-N-I-a.txt and shape-N-I-b.txt (I 1 with the islands, 0 without), comb-K-a.txt and
// comb-K-b.txt, circle-N.txt.
bool WriteInputs(const std::string& dir)
{
    for (int n : {1000, 2000, 10000, 50000})
        for (int islands : {0, 1}) {
            std::string stem = dir + "/shape-" + std::to_string(n) + "-" + std::to_string(islands);
            if (!WriteShape(stem + "-a.txt", Shape(n, islands != 0, false)) || !WriteShape(stem + "-b.txt", Shape(n, islands != 0, true)))
                return false;
        }
    for (int k : {70}) {
        std::string stem = dir + "/comb-" + std::to_string(k);
        if (!WriteShape(stem + "-a.txt", {Comb(k, false)}) || !WriteShape(stem + "-b.txt", {Comb(k, true)}))
            return false;
    }
    for (int n : {50000})
        if (!WriteShape(dir + "/circle-" + std::to_string(n) + ".txt", {Circle(n)}))
            return false;
    // The arcs in 8 lines each.
    for (int n : {1000, 10000, 100000})
        if (!WriteShape(dir + "/arcs-" + std::to_string(n) + ".txt", {Densified(WavyArcs(n), 8)}))
            return false;
    for (int h : {500, 2000, 8000}) {
        std::vector<Polygon> plate;
        for (const ArcOutline& o : Plate(h))
            plate.push_back(Densified(o, 8));
        if (!WriteShape(dir + "/plate-" + std::to_string(h) + ".txt", plate))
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
