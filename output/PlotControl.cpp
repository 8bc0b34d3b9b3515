/*
 * The plot button and the plotter worker meet through the atomic PlotState: PlotButtonClick moves
 * it from 1 to 2 to ask a running send to stop, and StopPlotter stores 0 at the end. At most one
 * PlotDrv lives, in the static Worker slot. StartPlotter fills that slot after writing the plot
 * file, and the ReleaseButton request handled by RunPlotHandOver empties it, which gives the next
 * plot its chance to start.
 */
#include "output/PlotControl.h"

#include "engine/CommandEngine.h"
#include "engine/DrawingWindow.h"
#include "engine/EngineScreen.h"
#include "engine/NeighbourServices.h"
#include "core/Messages.h"
#include "core/Settings.h"
#include "output/PlotFile.h"
#include "output/PlotHandOver.h"
#include "output/PlotterThread.h"
#include "platform/base/ProgramFolders.h"
#include "platform/base/UserServices.h"
#include "platform/base/WorkFiles.h"

#include <filesystem>

namespace {

constexpr char ReadyQuestion[] = "プロッターの準備は良いですか";
constexpr char StopQuestion[] = "プロッター出力中止しますか。";

// The one worker slot; it is non-null from StartPlotter until a ReleaseButton request or
// StopPlotter destroys the worker.
std::unique_ptr<PlotDrv>& Worker()
{
    static std::unique_ptr<PlotDrv> worker;
    return worker;
}

void ShowPlotButton(bool down)
{
    if (down) Screen().PressButton(MainButton::PlotBtn);
    else Screen().ReleaseButton(MainButton::PlotBtn);
}

// Copies the serial port fields of the settings into the job's port description.
SerialSettings PortSettings()
{
    const SettingsBlock& s = Settings();
    SerialSettings port;
    port.device = SerialDeviceName(s.CommPort);
    port.baudRate = s.BaudRate;
    port.parity = s.Parity;
    port.byteSize = s.ByteSize;
    port.stopBits = s.StopBits;
    port.xFlow = s.XFlow;
    return port;
}

} // namespace

void PlotButtonClick(DrawingWindow* active)
{
    std::atomic<std::int32_t>& state = PlotState();
    switch (state.load()) {
    case 1:
        ShowPlotButton(true);
        Services().Beep();
        if (Services().MessageBox(StopQuestion, MsgButtons::YesNo, MsgIcon::Question, Settings().MessageCaption) ==
            MsgResult::Yes) {
            int sending = 1;
            // Compare-and-exchange rather than a store: if the worker left state 1 while the
            // question was open, its new state is not overwritten.
            state.compare_exchange_strong(sending, 2); // only while it is still sending
        }
        return;
    case 2:
        ShowPlotButton(true);
        Services().Beep();
        return;
    default: break;
    }
    // Refused without a window, or while the window is already in an interrupting function: beep,
    // and show the button up again.
    if (!active || active->InterruptId != 0) {
        Services().Beep();
        ShowPlotButton(false);
        return;
    }
    ShowPlotButton(true);
    BeginInterrupt(*active, InterruptPlot);
}

void StartPlotter(DrawingWindow& window)
{
    if (Worker()) { // the last plot's thread has not been joined yet
        Services().Beep();
        EndInterrupt(window);
        return;
    }
    // A cancelled question ends the interrupting function with nothing written.
    if (Services().MessageBox(ReadyQuestion, MsgButtons::OkCancel, MsgIcon::Question, Settings().MessageCaption) !=
        MsgResult::Ok) {
        ShowPlotButton(false);
        EndInterrupt(window);
        return;
    }
    const std::string path = WorkFilePath("PLOT.OUT").string();
    if (WritePlotFile(window, path, false, FileOwner::Program)) {
        ShowPlotButton(true);
        PlotJob job;
        job.port = PortSettings();
        job.portSetting = SerialDeviceSetting(Settings().CommPort);
        job.plotFile = path;
        job.state = &PlotState();
        job.serial = MakeSerialPort();
        // The job, with its port, file path, state and serial port, moves into the worker.
        Worker() = std::make_unique<PlotDrv>(std::move(job));
    } else {
        ShowPlotButton(false);
    }
    // Every path from the ready question onwards ends the interrupting function here.
    EndInterrupt(window);
}

bool RunPlotHandOver()
{
    // All waiting requests are taken at once; any posted while this loop runs wait for the next
    // call.
    const std::vector<PlotRequest> requests = TakePlotRequests();
    for (const PlotRequest& r : requests) {
        switch (r.kind) {
        case PlotRequest::PressButton: ShowPlotButton(true); break;
        case PlotRequest::Warning: ShowWarning(r.text); break;
        case PlotRequest::ReleaseButton:
            Worker().reset(); // the body has ended: this joins it
            ShowPlotButton(false);
            break;
        }
    }
    return !requests.empty();
}

bool PlotterAlive() { return Worker() != nullptr; }

void StopPlotter()
{
    if (!Worker()) return;
    int sending = 1;
    // Asks a sending worker to stop, then destroys it and drops what it posted, so state 0 leaves
    // nothing behind.
    PlotState().compare_exchange_strong(sending, 2);
    Worker().reset();
    TakePlotRequests(); // nobody is left to see them
    PlotState().store(0);
}

std::optional<std::string> ChooseHpglFile()
{
    WindowFileDialog dialog;
    dialog.Title = "ＨＰＧＬ出力";
    dialog.InitialDir = ProgramFolder(Folder::Hpgl).string();
    dialog.Filter = "HP-GL 形式 (*.GL *.gl)";
    dialog.DefaultExt = "GL";
    return dialog.Execute(true);
}

void HpglOutput(DrawingWindow* active)
{
    if (!active) {
        Services().Beep();
        return;
    }
    const std::optional<std::string> path = ChooseHpglFile();
    if (!path) return;
    // No owner is passed, so the default FileOwner::User applies to the chosen file.
    WritePlotFile(*active, *path, true);
}
