// The entity store at a million elements: appending through the add functions and the raw slot
// append, walking every chain, and filling the string table.
#include "core/Settings.h"
#include "model/AddEntity.h"
#include "model/EntityStore.h"
#include "model/StringTable.h"

#include <benchmark/benchmark.h>

namespace {

constexpr std::int32_t kMillion = 1000000;

void BM_AddPointMillion(benchmark::State& state)
{
    for (auto _ : state) {
        DrawingModel m(kMillion, StringLimitFor(kMillion));
        for (std::int32_t i = 0; i < kMillion; ++i) AddPoint(m, false, i, -i);
        benchmark::DoNotOptimize(m.EntityCount);
    }
    state.SetItemsProcessed(state.iterations() * kMillion);
}
BENCHMARK(BM_AddPointMillion)->Unit(benchmark::kMillisecond);

void BM_AppendSlotMillion(benchmark::State& state)
{
    EntityBody body;
    SetBodyDouble(body, 0, 1.0);
    const EntityHeader h = MakeHeader(KindLine, 0, 0, 0, false);
    for (auto _ : state) {
        DrawingModel m(kMillion, 0);
        for (std::int32_t i = 0; i < kMillion; ++i) AppendSlot(m, h, body);
        benchmark::DoNotOptimize(m.EntityCount);
    }
    state.SetItemsProcessed(state.iterations() * kMillion);
}
BENCHMARK(BM_AppendSlotMillion)->Unit(benchmark::kMillisecond);

// A million slots in curve chains of 25 slots (200 points each); every chain is walked from its
// first slot, skipping deleted ones, as the redraw and the writers do.
void BM_WalkChainsMillion(benchmark::State& state)
{
    DrawingModel m(kMillion, 0);
    EntityBody body;
    for (std::int32_t i = 0; i < kMillion; ++i) {
        EntityHeader h = MakeHeader(KindCurve, 0, 0, 0, false);
        SetHeaderCount(h, 8);
        SetHeaderChain(h, (i % 25) != 24 ? 1 : 0);
        AppendSlot(m, h, body);
    }
    for (std::int32_t i = 0; i < kMillion; i += 50) SetChainDeleted(m, i);
    for (auto _ : state) {
        std::int64_t points = 0;
        for (EntitySlot s = 0; s < m.EntityCount;) {
            const EntitySlot last = ChainLast(m, s);
            if (!IsDeleted(m, s)) {
                for (EntitySlot k = s; k <= last; ++k) points += SlotItemCount(m.EntityHeaders[k]);
            }
            s = last + 1;
        }
        benchmark::DoNotOptimize(points);
    }
    state.SetItemsProcessed(state.iterations() * kMillion);
}
BENCHMARK(BM_WalkChainsMillion)->Unit(benchmark::kMillisecond);

void BM_AddStringFull(benchmark::State& state)
{
    const std::int32_t limit = StringLimitFor(kMillion);
    for (auto _ : state) {
        DrawingModel m(kMillion, limit);
        while (AddString(m, "φ20 H7") >= 0) {
        }
        benchmark::DoNotOptimize(m.StringCount);
    }
    state.SetItemsProcessed(state.iterations() * (limit - 1));
}
BENCHMARK(BM_AddStringFull)->Unit(benchmark::kMillisecond);

} // namespace
