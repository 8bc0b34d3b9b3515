// The three-element tangent circle: the user waits on the numeric search (21³ solver calls on the
// user-interface thread) between the third pick and the candidates. Beside it, the yardstick: the
// same number of plain evaluations of the three elements, what no search can do with less.
#include <benchmark/benchmark.h>

#include "drafting/ThreeElementTangentCircle.h"

#include <array>

namespace {

std::array<TangentElement, 3> LineCirclePoint()
{
    std::array<TangentElement, 3> e;
    e[0].shape = TangentElement::Line;
    e[0].line = {-20, 0, 20, 0};
    e[1].shape = TangentElement::Circle;
    e[1].circle = {0, 10, 3};
    e[2].point = {6, 4};
    return e;
}

void BM_TangentCircleSearchLineCirclePoint(benchmark::State& state)
{
    const auto elements = LineCirclePoint();
    TangentCircleList found;
    for (auto _ : state) {
        const TangentCircleOutcome outcome = SearchTangentCircles(elements, &QvCreArc3CrvNw, found);
        benchmark::DoNotOptimize(outcome);
        benchmark::DoNotOptimize(found.count);
    }
    state.SetItemsProcessed(state.iterations() * 21 * 21 * 21);
}
BENCHMARK(BM_TangentCircleSearchLineCirclePoint)->Unit(benchmark::kMillisecond);

// Yardstick: one evaluation of each element per grid start.
void BM_TangentCircleYardstickEvaluations(benchmark::State& state)
{
    const auto elements = LineCirclePoint();
    const SolverCurve c[3] = {SolverCurveOf(elements[0]), SolverCurveOf(elements[1]), SolverCurveOf(elements[2])};
    for (auto _ : state) {
        double sum = 0;
        for (int i = 0; i < 21 * 21 * 21; ++i) {
            const double t = -0.01 + 0.05 * (i % 21);
            for (const SolverCurve& s : c) {
                double p[3];
                SolverCurvePoint(s, t, p);
                sum += p[0] + p[1];
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * 21 * 21 * 21);
}
BENCHMARK(BM_TangentCircleYardstickEvaluations)->Unit(benchmark::kMillisecond);

} // namespace
