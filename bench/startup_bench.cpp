// The program's start on Qt's offscreen platform (or xcb under Xvfb, when QT_QPA_PLATFORM says so)
// from a working folder of 3,000 files beside a start from an empty one, in the same run. Each
// start is a process of its own, as a real start is (a file dialog remembers the folder of the
// one before it for the whole process), with a fresh settings home: the main window with its tool
// panels, tabs and key actions, then every dialog form, as app/main.cpp makes them, until the main
// window has painted; then the event loop runs on for half a second so that work the start has set
// going in the background (a folder read on another thread) is counted in the processor time and
// memory. Nothing made at start may read the working folder: the two starts take the same.
// The yardstick of what one read of the folder costs: one file dialog made there, in a process of
// its own, until it has listed the folder.
//
// This program has its own main (the benchmark's main library is then not used): run with
// "--start-in FOLDER" or "--dialog-in FOLDER" it is the measured process and prints its figures.
#include "MixedDrawing.h"
#include "PaintWatch.h"

#include "app/CutPanel.h"
#include "app/DialogRegistry.h"
#include "app/MillPanel.h"
#include "app/ScriptCommands.h"
#include "app/ToolPanelAttach.h"
#include "app/ZrCadForm.h"
#include "tests/support/WorkstationRun.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileSystemModel>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <string_view>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

constexpr int kFullFolderFiles = 3000;
// How long the event loop runs on after the first paint.
constexpr double kSettleSeconds = 0.5;

double Since(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// The processor time of the whole process (every thread) in seconds.
double ProcessCpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// The resident memory of the process in bytes.
double ResidentBytes()
{
    long pages = 0, resident = 0;
    if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE));
}

using bench::PaintWatch;
using bench::UntilPainted;

// ---- the measured processes ----

// One start of the workstation in the working folder (the process's own); prints the
// milliseconds to the first paint, the processor milliseconds and the resident megabytes added
// by the end of the settling time, and the number of file dialogs the start made.
int StartProbe(int argc, char** argv)
{
    QApplication app(argc, argv);
    RegisterMainWindowPart(AttachToMainWindow);
    RegisterMainWindowPart(AttachCutPanel);
    RegisterMainWindowPart(AttachMillPanel);
    RegisterMainWindowPart(AttachScriptCommands);
    const double resident = ResidentBytes();
    const double cpu = ProcessCpuSeconds();
    const auto t0 = std::chrono::steady_clock::now();
    auto form = StartWorkstation();
    CreateDialogs(form.get());
    PaintWatch watch;
    form->installEventFilter(&watch);
    form->show();
    UntilPainted(watch);
    const double paint = Since(t0);
    const auto settled = std::chrono::steady_clock::now() + std::chrono::duration<double>(kSettleSeconds);
    while (std::chrono::steady_clock::now() < settled) QApplication::processEvents(QEventLoop::AllEvents, 10);
    std::printf("%f %f %f %d\n", paint * 1000.0, (ProcessCpuSeconds() - cpu) * 1000.0,
                (ResidentBytes() - resident) / 1048576.0, static_cast<int>(form->findChildren<QFileDialog*>().size()));
    form->removeEventFilter(&watch);
    DestroyDialogs();
    EndWorkstation(form);
    return 0;
}

// One file dialog made in the working folder and shown until it has listed the folder; prints the
// milliseconds and the entries listed.
int DialogProbe(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString folder = QDir::currentPath();
    const auto t0 = std::chrono::steady_clock::now();
    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    auto* model = dialog.findChild<QFileSystemModel*>();
    if (!model) return 1;
    bool listed = false;
    QObject::connect(model, &QFileSystemModel::directoryLoaded,
                     [&listed, folder](const QString& loaded) { listed = listed || loaded == folder; });
    PaintWatch watch;
    dialog.installEventFilter(&watch);
    dialog.show();
    UntilPainted(watch, listed);
    std::printf("%f %d\n", Since(t0) * 1000.0, model->rowCount(model->index(folder)));
    return 0;
}

// ---- the benchmark side ----

// The data root and settings, an empty working folder and one of kFullFolderFiles small files,
// made once.
struct Setup {
    bench::TempFolder root;
    bench::TempFolder empty;
    bench::TempFolder full;

    Setup()
    {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
        setenv("ZRCAD_HOME", root.Path().c_str(), 1);
        setenv("ZRCAD_CONFIG", (root.Path() / "zrcad.ini").c_str(), 1);
        for (int i = 0; i < kFullFolderFiles; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "PART%04d.NC", i);
            std::ofstream(full.Path() / name) << "G00X" << i << "Y0\r\nM30\r\n";
        }
    }
};

Setup& TheSetup()
{
    static Setup s;
    return s;
}

// Runs this program as a measured process (mode, in folder) with a fresh settings home; the
// numbers it printed.
std::vector<double> RunProbe(const char* mode, const std::filesystem::path& folder)
{
    bench::TempFolder config;
    setenv("XDG_CONFIG_HOME", config.Path().c_str(), 1);
    const std::filesystem::path out = config.Path() / "figures";
    std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::string modeArg = mode, folderArg = folder.string();
    char* argv[] = {self.data(), modeArg.data(), folderArg.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    std::vector<double> figures;
    if (posix_spawn(&pid, self.c_str(), &actions, nullptr, argv, environ) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        std::ifstream in(out);
        for (double v; in >> v;) figures.push_back(v);
    }
    posix_spawn_file_actions_destroy(&actions);
    unsetenv("XDG_CONFIG_HOME");
    return figures;
}

// Each iteration starts once in the empty folder and once in the full one; the time reported is
// the full folder's start to the first paint, beside the empty folder's.
void BM_StartInAFolderOf3000Files(benchmark::State& state)
{
    Setup& s = TheSetup();
    RunProbe("--start-in", s.empty.Path()); // fills the system's caches: not counted
    std::vector<double> empty(4, 0.0), full(4, 0.0);
    for (auto _ : state) {
        const std::vector<double> e = RunProbe("--start-in", s.empty.Path());
        const std::vector<double> f = RunProbe("--start-in", s.full.Path());
        if (e.size() != 4 || f.size() != 4) {
            state.SkipWithError("a start did not report");
            return;
        }
        for (std::size_t i = 0; i < 3; ++i) {
            empty[i] += e[i];
            full[i] += f[i];
        }
        empty[3] = std::max(empty[3], e[3]);
        full[3] = std::max(full[3], f[3]);
        state.SetIterationTime(f[0] / 1000.0);
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["empty_paint_ms"] = empty[0] / n;
    state.counters["full_paint_ms"] = full[0] / n;
    state.counters["paint_ratio_full_to_empty"] = full[0] / empty[0];
    state.counters["empty_cpu_ms"] = empty[1] / n;
    state.counters["full_cpu_ms"] = full[1] / n;
    state.counters["empty_rss_growth_MB"] = empty[2] / n;
    state.counters["full_rss_growth_MB"] = full[2] / n;
    state.counters["file_dialogs_made"] = std::max(empty[3], full[3]);
}
BENCHMARK(BM_StartInAFolderOf3000Files)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

// The yardstick: one file dialog listing the full folder, beside the same in the empty folder.
void BM_FileDialogListingTheFolder(benchmark::State& state)
{
    Setup& s = TheSetup();
    double empty = 0.0, full = 0.0, rows = 0.0;
    for (auto _ : state) {
        const std::vector<double> e = RunProbe("--dialog-in", s.empty.Path());
        const std::vector<double> f = RunProbe("--dialog-in", s.full.Path());
        if (e.size() != 2 || f.size() != 2) {
            state.SkipWithError("a dialog did not report");
            return;
        }
        empty += e[0];
        full += f[0];
        rows = f[1];
        state.SetIterationTime(f[0] / 1000.0);
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["empty_folder_ms"] = empty / n;
    state.counters["full_folder_ms"] = full / n;
    state.counters["full_folder_rows_listed"] = rows;
}
BENCHMARK(BM_FileDialogListingTheFolder)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && (std::string_view(argv[1]) == "--start-in" || std::string_view(argv[1]) == "--dialog-in")) {
        if (chdir(argv[2]) != 0) return 1;
        int qtArgc = 1;
        return std::string_view(argv[1]) == "--start-in" ? StartProbe(qtArgc, argv) : DialogProbe(qtArgc, argv);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
