// The open dialog's preview of a DXF file holding one text of a hundred million bytes: the time
// and the peak memory it adds, beside a raw read() of the same file in the same run (the import
// and the preview keep 254 bytes of a text and never hold a whole line).
#include "MixedDrawing.h"
#include "RawRead.h"

#include "exchange/CADPanel.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace {

constexpr std::size_t kTextBytes = 100'000'000;

struct HugeTextFile {
    bench::TempFolder folder;
    std::string path = (folder.Path() / "TEXT.DXF").string();

    HugeTextFile()
    {
        std::ofstream out(path, std::ios::binary);
        out << "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n  0\r\nTEXT\r\n  8\r\n0\r\n 10\r\n1\r\n 20\r\n2\r\n 40\r\n2.5\r\n  1\r\n";
        const std::string block(1 << 20, 'x');
        for (std::size_t done = 0; done < kTextBytes; done += block.size()) out << block;
        out << "\r\n  0\r\nENDSEC\r\n  0\r\nEOF\r\n";
    }
};

// Times the preview of `path` over the benchmark's iterations beside a raw read() of the file,
// with the peak memory it adds, and sets the counters both benchmarks show; returns the seconds
// the preview took in all.
double TimePreview(benchmark::State& state, const std::string& path, long records)
{
    double raw = 0.0, preview = 0.0, peak = 0.0;
    for (auto _ : state) {
        raw += bench::RawReadSeconds(path);
        std::ofstream("/proc/self/clear_refs") << "5"; // the peak resident size starts again here
        const long before = bench::StatusKilobytes("VmRSS:");
        const auto t0 = std::chrono::steady_clock::now();
        CADPanel panel;
        if (!panel.ReadDXF(path).empty() || panel.RecordLength() != records) state.SkipWithError("preview failed");
        const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.SetIterationTime(t);
        preview += t;
        peak = std::max(peak, 1024.0 * static_cast<double>(bench::StatusKilobytes("VmHWM:") - before));
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["raw_read_ms"] = raw * 1000.0 / n;
    state.counters["ratio_to_raw"] = preview / raw;
    state.counters["peak_MB"] = peak / 1e6;
    return preview;
}

void BM_PreviewDxfHugeText(benchmark::State& state)
{
    static HugeTextFile file;
    TimePreview(state, file.path, 1);
}
BENCHMARK(BM_PreviewDxfHugeText)->Unit(benchmark::kMillisecond)->UseManualTime();

// A DXF file of n lines, each on layer 0.
struct ManyLinesFile {
    bench::TempFolder folder;
    std::string path;

    explicit ManyLinesFile(long n) : path((folder.Path() / "LINES.DXF").string())
    {
        std::ofstream out(path, std::ios::binary);
        out << "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n";
        for (long i = 0; i < n; ++i) {
            const long x = i % 1000, y = i / 1000;
            out << "  0\r\nLINE\r\n  8\r\n0\r\n 10\r\n" << x << "\r\n 20\r\n" << y << "\r\n 11\r\n" << x + 0.5
                << "\r\n 21\r\n" << y + 0.5 << "\r\n";
        }
        out << "  0\r\nENDSEC\r\n  0\r\nEOF\r\n";
    }
};

// The open dialog's preview of a DXF file of 250,000 to 1,000,000 lines: its time beside a raw
// read() of the file, and the peak memory it adds. Linear growth keeps ratio_to_raw and the
// time per line alike at every size.
void BM_PreviewDxfManyLines(benchmark::State& state)
{
    const long n = state.range(0);
    const ManyLinesFile file(n);
    const double preview = TimePreview(state, file.path, n);
    state.counters["ns_per_line"] = preview * 1e9 / static_cast<double>(state.iterations()) / static_cast<double>(n);
}
BENCHMARK(BM_PreviewDxfManyLines)->Arg(250'000)->Arg(500'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2);

} // namespace
