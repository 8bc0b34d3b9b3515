#include "tools/replay/ReplaySession.h"

#include "engine/CommandEngine.h"
#include "engine/EngineScreen.h"
#include "engine/ViewCommands.h"
#include "app/program/ProgramStart.h"
#include "core/Settings.h"
#include "model/DrawingFile.h"
#include "model/Pages.h"
#include "platform/ImageCanvas.h"
#include "platform/IniSettingsStore.h"
#include "platform/base/ProgramFolders.h"
#include "platform/base/SettingsStore.h"
#include "tools/replay/Directives.h"
#include "tools/replay/ScriptWords.h"
#include "view/Colours.h"
#include "view/Redraw.h"

#include <QGuiApplication>

#include <cstdlib>
#include <unistd.h>

namespace {

// Qt's application object for the image canvas (fonts); made once, on Qt's off-screen platform
// unless the caller chose another.
void EnsureGuiApplication()
{
    if (QGuiApplication::instance()) return;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Qt's own notes (a missing runtime folder and the like) are no part of the transcript.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    static int argc = 1;
    static char name[] = "zrcmd";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = new QGuiApplication(argc, argv);
    (void)app;
}

// The program's own start with the settings as the program takes them: from ZRCAD_CONFIG when it
// is set, else their start values (no file is read or written).
bool StartProgram()
{
    if (const char* config = std::getenv("ZRCAD_CONFIG"); config && *config) {
        IniSettingsStore store(SettingsFilePath());
        return InitialiseProgram(store);
    }
    MemorySettingsStore store;
    return InitialiseProgram(store);
}

} // namespace

// ---- The data root ----

ReplayDataRoot::ReplayDataRoot()
{
    if (const char* home = std::getenv("ZRCAD_HOME"); home && *home) return;
    std::string templ = (std::filesystem::temp_directory_path() / "zrcmd-XXXXXX").string();
    if (!mkdtemp(templ.data())) throw ReplayFailure(0, "cannot create a temporary data root");
    temporary_ = templ;
    setenv("ZRCAD_HOME", templ.c_str(), 1);
}

ReplayDataRoot::~ReplayDataRoot()
{
    if (temporary_.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(temporary_, ec);
    unsetenv("ZRCAD_HOME");
}

// ---- The session ----

ReplaySession::ReplaySession(std::ostream& out)
    : transcript_(out), user_(transcript_), screen_(transcript_, user_), jobHost_(transcript_), millHost_(transcript_),
      dimEditor_(transcript_)
{
    SetServices(&user_);
    SetEngineScreen(&screen_);
    SetClipboard(&clipboard_);
    // A window the program opens (the outline text's) is a further window with that caption, the
    // current command restarted quietly in it, as the main window makes one.
    screen_.openWindow = [this](const std::string& caption) {
        DrawingWindow& w = OpenWindow();
        w.Caption = caption;
        transcript_.Mute(true);
        StartCommand(w, RestartCommandId);
        transcript_.Mute(false);
        return &w;
    };
    SetDwgLoader(&dwgLoader_);
}

ReplaySession::~ReplaySession()
{
    if (window_) window_->canvas = nullptr;
    window_.reset();
    earlier_.clear();
    ResetProgramState();
    SetDwgLoader(nullptr);
    SetClipboard(nullptr);
    SetServices(nullptr);
}

void ReplaySession::Start(const ReplayOptions& options)
{
    if (options.width < 1 || options.height < 1 || options.width > 20000 || options.height > 20000)
        throw ReplayFailure(0, "the client size must lie within 1x1 .. 20000x20000");
    if (options.capacity && (*options.capacity < 1 || *options.capacity > MaxReplayCapacity))
        throw ReplayFailure(0, "the capacity must lie within 1 .. 100000000");
    EnsureGuiApplication();
    if (!options.dwgHelper.empty()) dwgLoader_ = QtDwgLoader(options.dwgHelper);

    // 1. The program's start: settings, the data root, WORK and the undo journal, the commands.
    ResetProgramState();
    SetEngineScreen(&screen_);
    if (!StartProgram())
        throw ReplayFailure(0, "cannot create the work files in " + (DataRoot() / FolderName(Folder::Work)).string());
    jobHost_.Install();
    millHost_.Install(jobHost_);
    dimEditor_.Install();
    SettingsBlock& cfg = Settings();
    // 2. The capacities.
    if (options.capacity) cfg.ElementLimit = static_cast<std::int32_t>(*options.capacity);
    cfg.StringLimit = StringLimitFor(cfg.ElementLimit);
    // 3. The drawing window.
    canvas_ = std::make_unique<ImageCanvas>(options.width, options.height, BackgroundColour());
    window_ = std::make_unique<DrawingWindow>(cfg.ElementLimit, cfg.StringLimit);
    DrawingWindow& w = *window_;
    w.canvas = canvas_.get();
    w.FlashWait = [](int) {};
    InitialiseDrawingWindow(w);
    SetClientSize(w, options.width, options.height);
    SetActiveDrawingWindow(&w);
    // 4. The drawing.
    if (!options.drawing.empty()) {
        DrawingReadResult read;
        if (!ReadDrawing(w, options.drawing, true, &read)) {
            transcript_.Flush();
            throw ReplayFailure(0, "cannot read " + options.drawing);
        }
        w.Caption = read.caption;
        ShowStoredView(w, read.view);
    } else {
        w.Caption = cfg.Dg4Folder + "/UNTITLE1.DG4";
        InitPage(w, 0);
        FitView(w, 0);
    }
    // 5. The first picture; 6. the idle command (its empty prompt is not written).
    Redraw();
    transcript_.Flush();
    transcript_.Mute(true);
    StartCommand(w, IdleCommandId);
    transcript_.Mute(false);
    transcript_.Flush();
}

DrawingWindow& ReplaySession::OpenWindow()
{
    const SettingsBlock& cfg = Settings();
    auto w = std::make_unique<DrawingWindow>(cfg.ElementLimit, cfg.StringLimit);
    w->canvas = canvas_.get();
    w->FlashWait = [](int) {};
    InitialiseDrawingWindow(*w);
    SetClientSize(*w, canvas_->Width(), canvas_->Height());
    if (window_) {
        window_->canvas = nullptr;
        earlier_.push_back(std::move(window_));
    }
    window_ = std::move(w);
    SetActiveDrawingWindow(window_.get());
    return *window_;
}

void ReplaySession::Redraw() { ::RedrawPage(*window_, true); }

bool ReplaySession::SaveScreen(const std::string& path)
{
    const bool ppm = path.size() >= 4 && path.compare(path.size() - 4, 4, ".ppm") == 0;
    return canvas_->Image().save(QString::fromStdString(path), ppm ? "PPM" : "PNG");
}

void ReplaySession::RunLine(int number, std::string_view line)
{
    try {
        RunDirectiveLine(*this, SplitScriptLine(line));
    } catch (const std::exception& e) {
        transcript_.Flush();
        throw ReplayFailure(number, e.what());
    }
    transcript_.Flush();
}

void ReplaySession::Run(std::istream& script)
{
    std::string line;
    int number = 0;
    while (std::getline(script, line)) RunLine(++number, line);
}

void ReplaySession::Write(const std::string& path)
{
    const bool written = WriteDrawing(*window_, path);
    transcript_.Flush();
    if (!written) throw ReplayFailure(0, "cannot write " + path);
}
