// Script engine benchmarks: a script's statements all pass the per-statement hook, the path a
// macro's every line takes; beside it the yardstick, the same arithmetic in a plain loop that
// calls the same hook.
#include <benchmark/benchmark.h>

#include "script/ScriptBridge.h"
#include "script/engine/ScriptEngine.h"

#include <cstdint>
#include <functional>

namespace {

constexpr int kStatements = 10000000;

void BM_ScriptStatementsThroughHook(benchmark::State& state)
{
    ScriptEngine engine;
    std::int64_t seen = 0;
    engine.OnRunLine = [&seen](std::size_t) {
        ++seen;
        return 0;
    };
    if (!engine.SetText("var i, n: Integer; begin n := 0; for i := 1 to 10000000 do n := n + i mod 7 end.")) {
        state.SkipWithError("the script did not compile");
        return;
    }
    for (auto _ : state) {
        if (!engine.RunScript()) state.SkipWithError("the script failed");
    }
    benchmark::DoNotOptimize(seen);
    state.SetItemsProcessed(state.iterations() * kStatements);
}
BENCHMARK(BM_ScriptStatementsThroughHook)->Unit(benchmark::kMillisecond);

// The same statements run as the workstation runs a macro: through the bridge's RunScript, each
// statement passing ScriptLineCallback (the host's event processing and the stop test).
class QuietHost final : public ScriptHost {
public:
    DrawingWindow* ActiveWindow() override { return nullptr; }
    void ProcessEvents(bool) override {}
};

void BM_BridgeStatementsThroughLineCallback(benchmark::State& state)
{
    QuietHost host;
    SetScriptHost(&host);
    for (auto _ : state) {
        if (!RunScript("var i, n: Integer; begin n := 0; for i := 1 to 10000000 do n := n + i mod 7 end.") ||
            TheScriptRun().ErrorCode != 0)
            state.SkipWithError("the script failed");
    }
    SetScriptHost(nullptr);
    state.SetItemsProcessed(state.iterations() * kStatements);
}
BENCHMARK(BM_BridgeStatementsThroughLineCallback)->Unit(benchmark::kMillisecond);

// The yardstick: the loop's arithmetic and one hook call per statement, without the engine.
void BM_PlainLoopThroughHook(benchmark::State& state)
{
    std::int64_t seen = 0;
    std::function<int(std::size_t)> hook = [&seen](std::size_t) {
        ++seen;
        return 0;
    };
    for (auto _ : state) {
        std::int32_t n = 0;
        for (std::int32_t i = 1; i <= kStatements; ++i) {
            if (hook(static_cast<std::size_t>(i)) != 0) break;
            n = n + i % 7;
            benchmark::DoNotOptimize(n);
        }
    }
    benchmark::DoNotOptimize(seen);
    state.SetItemsProcessed(state.iterations() * kStatements);
}
BENCHMARK(BM_PlainLoopThroughHook)->Unit(benchmark::kMillisecond);

// Calls of the script's own functions: frames, parameters and results.
void BM_ScriptRecursiveCalls(benchmark::State& state)
{
    ScriptEngine engine;
    if (!engine.SetText("function Fib(n: Integer): Integer; begin if n < 2 then Result := n else Result := Fib(n - 1) + Fib(n - 2) end;"
                        " var r: Integer; begin r := Fib(25) end.")) {
        state.SkipWithError("the script did not compile");
        return;
    }
    for (auto _ : state) engine.RunScript();
    state.SetItemsProcessed(state.iterations() * 242785); // calls of Fib(25)
}
BENCHMARK(BM_ScriptRecursiveCalls)->Unit(benchmark::kMillisecond);

// Building a text a character at a time, as macros that write reports do.
void BM_ScriptStringBuilding(benchmark::State& state)
{
    ScriptEngine engine;
    if (!engine.SetText("var i: Integer; s: string; begin for i := 1 to 100000 do s := s + Chr(65 + i mod 26) end.")) {
        state.SkipWithError("the script did not compile");
        return;
    }
    for (auto _ : state) engine.RunScript();
    state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_ScriptStringBuilding)->Unit(benchmark::kMillisecond);

} // namespace
