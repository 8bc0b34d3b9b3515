#include "output/PlotterThread.h"

#include "output/PlotHandOver.h"

#include <chrono>
#include <cstdio>

namespace {

constexpr char PortFailed[] = "コミニュケーションポート初期化失敗";
constexpr char FileNotOpened[] = "テンポラリーフアイルが開けません";
constexpr char FileNotRead[] = "テンポラリーフアイルが読めません";
constexpr char SendFailed[] = "プロッターへの送信に失敗しました";
constexpr std::size_t MaxSentLineChars = 254;

// The next line of the plot file as it goes on the wire: at most 254 characters with its line
// feed, CR LF sent as a single line feed. False at the end of the file and when it cannot be read
// (ferror tells the two apart).
bool NextLine(std::FILE* file, std::string& line)
{
    line.clear();
    while (line.size() < MaxSentLineChars) {
        int c = std::fgetc(file);
        if (c == EOF) break;
        if (c == '\r') {
            const int next = std::fgetc(file);
            if (next == '\n') c = '\n';
            else if (next != EOF) std::ungetc(next, file);
        }
        line += static_cast<char>(c);
        if (c == '\n') break;
    }
    return !line.empty() && !std::ferror(file);
}

} // namespace

PlotDrv::PlotDrv(PlotJob job) : job_(std::move(job)), thread_([this] { Execute(); }) {}

PlotDrv::~PlotDrv()
{
    if (thread_.joinable()) thread_.join();
}

void PlotDrv::Execute()
{
    std::atomic<std::int32_t>& state = *job_.state;
    auto stopped = [&state] { return state.load() == 2; };
    SerialPort& port = *job_.serial;
    if (!port.Open(job_.port)) {
        // The device tried, why it failed and the setting that names it.
        std::string text = std::string(PortFailed) + "\n" + job_.port.device;
        if (const std::string why = port.FailureText(); !why.empty()) text += ": " + why;
        if (!job_.portSetting.empty()) text += "\n（" + job_.portSetting + "）";
        PostPlotRequest({PlotRequest::Warning, text});
    } else if (std::FILE* file = std::fopen(job_.plotFile.c_str(), "rb"); !file) {
        PostPlotRequest({PlotRequest::Warning, FileNotOpened});
    } else {
        state.store(1);
        PostPlotRequest({PlotRequest::PressButton, {}});
        std::string line;
        bool failed = false;
        while (!stopped() && !failed && NextLine(file, line)) {
            // Wait until the plotter has taken everything sent so far.
            while (!stopped() && port.OutputQueue() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            for (const char c : line) {
                int written = 0;
                while (written == 0 && !stopped()) written = port.WriteByte(static_cast<std::uint8_t>(c), PlotWriteWaitMs);
                if (written != 1) {
                    failed = written < 0;
                    break;
                }
            }
        }
        // A plot cut short by the file or the port is reported, never ended as if complete.
        if (std::ferror(file)) PostPlotRequest({PlotRequest::Warning, FileNotRead});
        else if (failed) PostPlotRequest({PlotRequest::Warning, SendFailed});
        std::fclose(file);
    }
    port.Close();
    state.store(0);
    PostPlotRequest({PlotRequest::ReleaseButton, {}});
    finished_.store(true);
}
