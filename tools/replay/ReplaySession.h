#pragma once
// A replayed drawing session: the program started headless with one drawing window whose page is
// drawn into an off-screen image, a script run line by line through the directive table, and the
// drawing written at the end. Every prompt, message and beep goes to the transcript.
//
// Start-up, in this order:
// 1. the data root and the settings as the program takes them (ZRCAD_HOME, ZRCAD_CONFIG; without
//    ZRCAD_CONFIG the settings keep their start values and no settings file is read or written);
//    the WORK folder and a fresh undo journal;
// 2. the entity capacity: the given one, else the setting; the text capacity from it;
// 3. one drawing window of the given client size;
// 4. the given drawing read as File Open reads it (the view fitted), else a new drawing (page 0)
//    fitted to the window;
// 5. the page drawn into the off-screen image, so that the shown bits tell what is visible;
// 6. the idle command; the run-time switches at their start values.
// The wire-cut job's services are installed with the replay's own host (ReplayJobHost), the
// dimension text editor with the replay's scripted editor (ReplayDimensionEditor).
#include "engine/DrawingWindow.h"
#include "platform/QtDwgLoader.h"
#include "platform/base/Clipboard.h"
#include "tools/replay/ReplayDimensionEditor.h"
#include "tools/replay/ReplayHost.h"
#include "tools/replay/ReplayJobHost.h"
#include "tools/replay/ReplayMillHost.h"
#include "tools/replay/Transcript.h"

#include <cstdint>
#include <filesystem>
#include <istream>
#include <memory>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

class ImageCanvas;

// A failure that ends the replay: the script line it happened on (0 outside the script).
class ReplayFailure : public std::runtime_error {
public:
    ReplayFailure(int line, const std::string& message) : std::runtime_error(message), line_(line) {}
    int Line() const { return line_; }

private:
    int line_;
};

// The data root of a replay: ZRCAD_HOME when it is set, else a fresh temporary folder, removed
// again when this object ends.
class ReplayDataRoot {
public:
    ReplayDataRoot();
    ~ReplayDataRoot();
    ReplayDataRoot(const ReplayDataRoot&) = delete;
    ReplayDataRoot& operator=(const ReplayDataRoot&) = delete;

private:
    std::filesystem::path temporary_;
};

struct ReplayOptions {
    std::string drawing;                  // a *.DG4 or *.DG1 file to start from; empty: a new drawing
    std::optional<std::int64_t> capacity; // the entity capacity N (1..100000000); else the setting
    int width = 1000, height = 700;       // the client area in pixels
    std::string dwgHelper;                // the DWG helper script; empty: the one beside the program
};

inline constexpr std::int64_t MaxReplayCapacity = 100000000;

class ReplaySession {
public:
    // The transcript goes to out.
    explicit ReplaySession(std::ostream& out);
    ~ReplaySession();
    ReplaySession(const ReplaySession&) = delete;
    ReplaySession& operator=(const ReplaySession&) = delete;

    // Starts the program and the drawing window (ReplayFailure on line 0 when the drawing cannot
    // be read).
    void Start(const ReplayOptions& options);
    // Runs every line of the script; ReplayFailure names the line that failed.
    void Run(std::istream& script);
    // Runs one line (its number is given for the messages).
    void RunLine(int number, std::string_view line);
    // Writes the drawing as *.DG4 (ReplayFailure on line 0 when it cannot be written).
    void Write(const std::string& path);

    DrawingWindow& Window() { return *window_; }
    // A further drawing window of the start size (an import's), made the active one: the one the
    // directives act on and the one written at the end. The earlier windows stay open.
    DrawingWindow& OpenWindow();
    // The drawing windows of the session, the active one included.
    int WindowCount() const { return static_cast<int>(earlier_.size()) + (window_ ? 1 : 0); }
    Transcript& Out() { return transcript_; }
    ReplayUser& User() { return user_; }
    ReplayScreen& Screen() { return screen_; }
    // The wire-cut job's host: the post dialog's showings, LocalPosBtn and the file commands.
    ReplayJobHost& JobPlayer() { return jobHost_; }
    // The milling job's host and dialogs: the start and hole process dialogs' showings.
    ReplayMillHost& MillPlayer() { return millHost_; }
    // The dimension text editor, played from the "dimedit" queue.
    ReplayDimensionEditor& DimensionEditorPlayer() { return dimEditor_; }
    // The clipboard of the session (installed while the session lives).
    MemoryClipboard& KeptClipboard() { return clipboard_; }
    // The page drawn afresh into the off-screen image.
    void Redraw();
    // Writes the off-screen image as it stands (binary PPM for a path ending in ".ppm", else
    // PNG); false when it cannot be written.
    bool SaveScreen(const std::string& path);

private:
    Transcript transcript_;
    ReplayUser user_;
    ReplayScreen screen_;
    ReplayJobHost jobHost_;
    ReplayMillHost millHost_;
    ReplayDimensionEditor dimEditor_;
    MemoryClipboard clipboard_;
    QtDwgLoader dwgLoader_; // the helper process, as in the program
    std::unique_ptr<ImageCanvas> canvas_;
    std::unique_ptr<DrawingWindow> window_;
    std::vector<std::unique_ptr<DrawingWindow>> earlier_; // windows opened before the active one
};
