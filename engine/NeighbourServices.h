#pragma once
// What the command engine and the drawing windows ask of the subsystems above them: the drafting
// commands (contour walk, trapped line type); dimensions, notes and symbols; the wire-cut and milling jobs;
// drawing exchange; printing and plotting; the script bridge. Each subsystem implements its
// interface in its own library and installs it in Neighbours() when the program starts
// (InitialiseProgram, app/program/ProgramStart.h); until then the pointers are null and callers
// treat the service as absent. No logic lives here.
//
// The tangent-circle solver of the curve kernel (QvCreArc3CrvNw) is called directly from
// kernel/curve and needs no interface.
#include "engine/CommandTypes.h" // CommandHandler

#include <array>
#include <atomic>
#include <cstdint>
#include <string>

class DrawingWindow;

// Every neighbour that supplies commands answers their handlers by command id (group << 8 | index).
class CommandProvider {
public:
    virtual ~CommandProvider() = default;
    // The handler of commandId, or nullptr when this neighbour has none.
    virtual CommandHandler FindCommand(std::uint16_t commandId) const = 0;
};

// Dimensions, notes and symbols: commands 0x0300-0x0308 (symbols), 0x0400-0x040F (dimensions),
// 0x0500-0x050D (notes, leaders, arrows, balloons).
class AnnotationServices : public CommandProvider {
public:
    // The pressed state of the main window's DimSetCenter button, read when a dimension value is
    // placed.
    virtual bool DimSetCenter() const = 0;
};

// What the drafting commands offer the window routing and the main window's buttons: the contour
// walk of the contour tracer (a command starts it, and while it runs the window's left clicks and
// Esc go to it) and the trapped line type.
class DraftingServices {
public:
    virtual ~DraftingServices() = default;
    // A walk runs in this window.
    virtual bool WalkActive(DrawingWindow& window) = 0;
    // A left click during the walk; true when the command is to receive event 9.
    virtual bool WalkClick(DrawingWindow& window) = 0;
    // The walk waits for the user's choice at a branch.
    virtual bool WalkChoosing(DrawingWindow& window) = 0;
    // Ends the walk and clears the contour marks.
    virtual void EndWalk(DrawingWindow& window) = 0;
    // The TrapLineType button: every trapped element of the current page takes CurrentLineType.
    virtual void SetTrapLineType(DrawingWindow& window) = 0;
};

// The state words of a running CAM job, shared by the main window, the CAM commands and the
// contour tracer. The members carry their values at program start. Lengths are millimetres in
// drawing coordinates, angles radians.
inline constexpr int kCamOperations = 1000; // operation numbers 000..997 are completed, 998 refused
struct CamJobState {
    std::uint16_t CamMode = 0;     // 0 none, 1 wire-cut job, 2 milling job
    std::uint8_t CamCutToLeft = 1; // 1 cut to the left, 0 to the right
    std::uint8_t CamOffsetSide = 1; // 1 compensation G41, 0 G42
    // The numbered operations of the job: OperationCount is the number being written (the key of
    // every temporary NC line); operation n is active once completed and until undone, and keeps
    // the tool position at its end and the cut length it added.
    double MachiningOriginX = 0, MachiningOriginY = 0; // X/Y words are relative to it
    double CamPositionX = 0, CamPositionY = 0;         // where the wire or tool stands
    std::int16_t OperationCount = 0;
    std::array<std::uint8_t, kCamOperations> OperationActive{};
    std::array<double, kCamOperations> OperationEndX{}, OperationEndY{};
    std::array<double, kCamOperations> OperationLength{};
    // 1 where the wire-cut operation ends with the wire still threaded in the work and no program
    // stop after its last cut (wirecut/WireLeftInWork.h): no operation may follow it.
    std::array<std::uint8_t, kCamOperations> OperationLeavesWire{};
    // 1 until the first operation of the main program (of the cut-off program) has written its
    // positioning; the milling job reads and sets the first as well.
    std::uint8_t FirstOperationPending = 1;
    std::uint8_t SecondFirstOperationPending = 1;
    // The post's switches and values as they were at job start.
    std::uint8_t ArcLeadIn = 0;          // ParmArcIn
    std::uint8_t OffsetOutput = 0;       // ParmOfset: G41/G42 and G40 written
    std::uint8_t SequenceOutput = 0;     // ParmSeqence: sequence numbers written
    std::uint8_t G92Output = 0;          // ParmG92
    std::uint8_t DecimalPointOutput = 0; // ParmFloat: numbers with a point, else integers of 0.001 mm
    std::uint8_t RadiusOutput = 0;       // ParmROut: arcs by R instead of I/J
    std::uint8_t NcDigits = 3;           // ParmFloatRound: 2, 3 or 4 decimals
    double StopLength = 0;               // ParmStopLength
    double StartAngle = 0;               // ParmStartAngl in radians
    double AutoMaxDiameter = 0;          // ParmAutoMaxDia
    std::uint8_t AutoHolesDone = 0;      // the automatic holes have run in this job
    // The coreless operation: start-hole diameter, step and finishing allowance (the post's at
    // job start, then the values last typed) and the circle being cut (centre x, y, radius).
    double CorelessHoleDiameter = 0, CorelessStep = 0, CorelessFinish = 0;
    std::array<double, 3> CamCircle{};
    std::int32_t SequenceNumber = 10; // the next sequence number
    std::int32_t TrackCount = 0;      // records in the track file
    // The NC header's file, post and length lines (without line ends) and, in [3], the answer
    // kept from the prompt lines of blocks B and C for the cut-off program (Shift-JIS).
    std::array<std::string, 4> NcHeaderLines;
    // The wire-cut post of the job: its file name upper-cased (Shift-JIS, at most 64 bytes), as
    // the NC header shows it, and the cutting condition 0..9 whose name and code blocks it uses.
    // The post editor shows the condition CutCondition as well.
    std::string CutPostName;
    std::int32_t CutCondition = 0;
    // The milling job: the work's thickness (0.1..1000) from the start dialog, the reference level
    // Z, the last depth a milling command took and the diameter of the running operation's tool,
    // all in millimetres. A milling job uses CutPostName for its post file and CutCondition for
    // the material 0..4 (which spindle speed and feed of each tool).
    double WorkThickness = 0;
    double ZLevel = 0;
    double MillingDepth = 0;
    double ToolDiameter = 0;
    // The entry index (0..255) of the tool the running milling operation uses.
    std::int32_t CurrentToolIndex = 0;
    // The drawing window the job belongs to: set when the job opens (its machining origin taken),
    // cleared when it ends or the window goes. Every step of the job acts on this window only.
    DrawingWindow* JobWindow = nullptr;
};
CamJobState& CamState();

// What a CAM job refuses: closing a drawing window or the program, opening a drawing, and, in any
// drawing window but its own, every input and command (and the switch to that window).
inline constexpr const char* kCamRunningMessage = "ＣＡＭ実行中です。";
// The window of the running CAM job, nullptr when no job runs.
DrawingWindow* CamJobWindow();
// True while a CAM job runs in another drawing window than this one.
bool CamJobElsewhere(const DrawingWindow& window);

// Wire-cut CAM: commands 0x0900-0x0907, 0x090F and the idle command 0xFFFF.
class WireCutServices : public CommandProvider {
public:
    // Draws the local-origin mark and the tracks of the active operations of the running job;
    // leaves the pen in copy mode.
    virtual void RedrawTracks(DrawingWindow& window) = 0;
    // Asks "１操作戻しますか？" and undoes the last active operation on consent.
    virtual void UndoOperation(DrawingWindow& window) = 0;
};

// Milling CAM: commands 0x0A00-0x0A0A and 0x0A0F.
class MillingServices : public CommandProvider {
public:
    // With the caller's pen: a circle of radius r at both ends of the segment and the two lines
    // parallel to it at distance r; nothing for a segment shorter than 0.00005.
    virtual void DrawToolSweep(DrawingWindow& window, double x1, double y1, double x2, double y2, double r) = 0;
    // Diameter of the current milling tool, millimetres.
    virtual double ToolDiameter() const = 0;
    // Asks "１操作戻しますか？" and undoes the last active milling operation on consent.
    virtual void UndoMillOperation(DrawingWindow& window) = 0;
    // Type byte of tool index 0..255 (255 an empty slot).
    virtual std::uint8_t ToolType(int index) const = 0;
    // "" for index -1 or an empty tool, else the type prefix and the diameter ("DRIL-10").
    virtual std::string ToolDisplayName(int index) const = 0;
    // Name of process index 0..255 ("" for an unused process).
    virtual std::string ProcessName(int index) const = 0;
};

// Drawing exchange and file preview. Paths are as the user chose them; every reader reports an
// unreadable file itself and rebuilds the page list.
class ExchangeServices {
public:
    virtual ~ExchangeServices() = default;
    // The open dialog with a drawing preview: the chosen path, or "" when cancelled.
    virtual std::string ChooseDrawingWithPreview(const std::string& fileName, const std::string& folder,
                                                 const std::string& filter, const std::string& defaultExt) = 0;
    virtual void ReadDxf(DrawingWindow& window, const std::string& path) = 0;
    virtual void WriteDxf(DrawingWindow& window, const std::string& path) = 0;
    virtual void ImportDwg(DrawingWindow& window, const std::string& path) = 0;
    virtual void ReadBmiSingle(DrawingWindow& window, const std::string& path) = 0;
    virtual void ReadBmiDouble(DrawingWindow& window, const std::string& path) = 0;
    virtual void WriteBmiSingle(DrawingWindow& window, const std::string& path) = 0;
    virtual void WriteBmiDouble(DrawingWindow& window, const std::string& path) = 0;
    // Adds the tool path of an NC file to the window; false when nothing could be read.
    virtual bool ImportNcFile(DrawingWindow& window, const std::string& path) = 0;
};

// The plot state word shared by the user interface and the plotter thread: 0 idle, 1 sending,
// 2 stop requested.
std::atomic<std::int32_t>& PlotState();

// Printing and plotting.
class OutputServices {
public:
    virtual ~OutputServices() = default;
    // Interrupting function 6: asks, writes WORK/PLOT.OUT and starts the plotter thread; ends the
    // interrupting function itself.
    virtual void StartPlotter(DrawingWindow& window) = 0;
    // Writes the print file of the current page, a file the program owns (a link at its name is
    // replaced, never followed); false on failure (with HP-GL only, also when the plotter
    // definition is not HP-GL).
    virtual bool WritePlotFile(DrawingWindow& window, const std::string& path, bool hpglOnly) = 0;
    // Shows the print preview of the current page modally (interrupting function 5).
    virtual void ShowPrintPreview(DrawingWindow& window) = 0;
    // Renders the current page into the print document without showing the preview and prints it.
    virtual void PrintPage(DrawingWindow& window) = 0;
};

// The script bridge.
class ScriptServices {
public:
    virtual ~ScriptServices() = default;
    // True while a script runs.
    virtual bool ScriptRunning() const = 0;
    // Asks the running script to stop after its current line.
    virtual void StopScript() = 0;
};

struct NeighbourServices {
    AnnotationServices* annotation = nullptr;
    DraftingServices* drafting = nullptr;
    WireCutServices* wireCut = nullptr;
    MillingServices* milling = nullptr;
    ExchangeServices* exchange = nullptr;
    OutputServices* output = nullptr;
    ScriptServices* script = nullptr;
};

// The services in force (not owned).
NeighbourServices& Neighbours();
