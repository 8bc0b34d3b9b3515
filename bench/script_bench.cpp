// Script engine benchmarks: a script's statements all pass the per-statement hook, the path a
// macro's every line takes; beside it the yardstick, the same arithmetic in a plain loop that
// calls the same hook.
#include <benchmark/benchmark.h>

#include "script/ScriptBridge.h"
#include "script/engine/ScriptEngine.h"

#include <malloc.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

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

// Runs subject in the timed part of every iteration and yardstick beside it untimed, and sets the
// counters: ratio (subject's time over the yardstick's) and perItem (subject's nanoseconds for each
// of the n items an iteration does).
void TimeBesideYardstick(benchmark::State& state, std::int64_t n, const std::function<void()>& subject,
                         const std::function<void()>& yardstick, const char* ratio, const char* perItem)
{
    using Clock = std::chrono::steady_clock;
    Clock::duration subjectTime{}, yardstickTime{};
    for (auto _ : state) {
        auto start = Clock::now();
        subject();
        subjectTime += Clock::now() - start;
        state.PauseTiming();
        start = Clock::now();
        yardstick();
        yardstickTime += Clock::now() - start;
        state.ResumeTiming();
    }
    state.counters[ratio] = std::chrono::duration<double>(subjectTime).count() /
                            std::chrono::duration<double>(yardstickTime).count();
    state.counters[perItem] =
        std::chrono::duration<double, std::nano>(subjectTime).count() / static_cast<double>(state.iterations() * n);
    state.SetItemsProcessed(state.iterations() * n);
}

// n statements of one kind that grow a string, each run beside the same loop of s := s + a in the
// same iteration: vs_append is the ratio of their times. A chain that appends in place keeps the
// ratio flat as n doubles; prepending moves the whole text every statement, so its ratio doubles
// with n (the cost follows the copy) instead of jumping where the heap is grown and trimmed.
//
// The workstation's heap has given back large blocks before a macro runs (images, drawings), and
// from then on keeps freed memory for the next allocation instead of returning it to the system;
// a block of 4 MB taken and freed first puts this program's heap in that state, so that the
// figures measure the engine and do not depend on which run first crossed the heap's thresholds.
std::string GrowthScript(const char* statement, std::int64_t n)
{
    return "var i: Integer; s, a, b: string; begin a := 'x'; b := 'y'; for i := 1 to " + std::to_string(n) + " do " +
           statement + " end.";
}

void BM_ScriptStringGrowth(benchmark::State& state, const char* statement)
{
    const std::int64_t n = state.range(0);
    ScriptEngine subject, yardstick;
    if (!subject.SetText(GrowthScript(statement, n)) || !yardstick.SetText(GrowthScript("s := s + a", n))) {
        state.SkipWithError("the script did not compile");
        return;
    }
    {
        std::vector<char> block(4u << 20, 1);
        benchmark::DoNotOptimize(block.data());
    }
    TimeBesideYardstick(
        state, n, [&] { subject.RunScript(); }, [&] { yardstick.RunScript(); }, "vs_append", "ns_per_statement");
}
BENCHMARK_CAPTURE(BM_ScriptStringGrowth, append_chain, "s := s + a + b")
    ->Arg(25000)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ScriptStringGrowth, prepend, "s := a + s")
    ->Arg(25000)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond);

// A constant text of n parts, S = 'ab' + 'cd' + … + 'cd', compiled, beside the yardstick measured in
// the same iterations: a plain loop that walks the same program text and appends the quoted parts
// to a string, the least any compiler of it does. vs_loop is the ratio of their times; a text joined
// in place as it is read keeps it flat as n doubles, where joining copies would double it.
std::string ConstantConcatenation(std::int64_t n)
{
    std::string text = "const S = 'ab'";
    for (std::int64_t i = 1; i < n; ++i) text += " + 'cd'";
    return text + "; begin end.";
}

std::size_t JoinQuotedParts(const std::string& text)
{
    std::string joined;
    for (std::size_t at = text.find('\''); at != std::string::npos; at = text.find('\'', at + 1)) {
        const std::size_t close = text.find('\'', at + 1);
        joined.append(text, at + 1, close - at - 1);
        at = close;
    }
    return joined.size();
}

void BM_ScriptConstantConcatenation(benchmark::State& state)
{
    const std::int64_t n = state.range(0);
    const std::string text = ConstantConcatenation(n);
    ScriptEngine engine;
    TimeBesideYardstick(
        state, n,
        [&] {
            if (!engine.SetText(text)) state.SkipWithError("the script did not compile");
        },
        [&] {
            if (JoinQuotedParts(text) != static_cast<std::size_t>(2 * n)) state.SkipWithError("the parts were not joined");
        },
        "vs_loop", "ns_per_part");
}
BENCHMARK(BM_ScriptConstantConcatenation)->Arg(100000)->Arg(200000)->Arg(400000)->Unit(benchmark::kMillisecond);

// Bytes the heap hands out at the moment, mapped blocks included.
std::size_t HeapInUse()
{
    struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

// A script whose only variable is an array of a million Booleans: the run sets it up, measures
// the heap while it lives, and releases it. MB is the heap the run holds beside what it held before.
void BM_ScriptMillionBooleans(benchmark::State& state)
{
    ScriptEngine engine;
    std::size_t during = 0;
    engine.OnUses = [&](const std::string&) {
        engine.AddFunction(
            [&](ScriptCall&) {
                during = HeapInUse();
                return 0;
            },
            "procedure Measure");
        return 0;
    };
    if (!engine.SetText("var a: array[1..1000000] of Boolean; begin a[1000000] := True; Measure end.")) {
        state.SkipWithError("the script did not compile");
        return;
    }
    std::size_t before = HeapInUse();
    for (auto _ : state) engine.RunScript();
    state.counters["MB"] = static_cast<double>(during - before) / 1e6;
}
BENCHMARK(BM_ScriptMillionBooleans)->Unit(benchmark::kMillisecond);

// The yardstick: a million zeroed bytes allocated, one set and released.
void BM_PlainMillionBytes(benchmark::State& state)
{
    for (auto _ : state) {
        std::vector<std::uint8_t> a(1000000);
        a.back() = 1;
        benchmark::DoNotOptimize(a.data());
    }
    state.counters["MB"] = 1.0;
}
BENCHMARK(BM_PlainMillionBytes)->Unit(benchmark::kMillisecond);

} // namespace
