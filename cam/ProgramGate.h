#pragma once
// The one check every CAM operation's program passes before it is written: its moves read back as
// the control reads the printed words (under cutter compensation, the set-off path the control
// makes of them, set-off arcs included), judged against the control's own limits and against the
// drawn elements the operation keeps clear of. An operation adds its own rules before it; it keeps
// no copy of these.
//
// How an operation calls it: put the program's moves as it writes them into a list of records,
// each from the end of the one before (the first from where the tool stands, `from`), and fill a
// GatedProgram:
//   - without compensation (milling without G41/G42, the wire without an offset): `radius` 0; the
//     printed moves are the tool centre's path;
//   - with compensation: `radius` the tool radius (the wire: its offset), `toolLeft` for G41; the
//     first move switches it on (a line), the last ends where it is cancelled, and the tool then
//     goes straight to `back`; `besideTool` the moves whose arcs are printed with the tool beside
//     them (ArcMotionWords' `tool`);
//   - `keepClear` the drawn elements the tool centre keeps `clearance` from (DrawnEdgesBeside, less
//     those the operation may cross), `judged` the runs of moves held to that (moves.size() for the
//     compensated way back), `slack` how far inside the clearance still counts as clear (with a
//     clearance of 0, a move that touches an element is through it).
// Then `const GateVerdict v = JudgeProgram(w, program);` and refuse with the operation's own
// message where `!v.Clean()` (GateRefusalText gives the usual one). The wire's programs call it
// through WireGateRefusal (wirecut/WireClearance.h), which fills it from the job's wire.
#include "cam/PrintedMoves.h"
#include "drafting/ContourList.h"
#include "engine/DrawingWindow.h"

#include <span>
#include <vector>

enum class GateFault {
    None,
    ControlStops,   // the control stops on the printed moves (CompensatedToolPath's faults)
    ArcInterferes,  // no printed form of an arc keeps the tool out of the next element
    ArcRunsPast,    // the control runs an arc more than a quarter turn further than meant (with
                    // compensation: an arc of `besideTool` more than a half turn, PrintedRun)
    ArcRunsShort,   // the control runs an arc more than a quarter turn less far than meant (a whole
                    // circle whose set-off ends it takes as one point)
    ThroughDrawn,   // a judged move comes within the clearance of a drawn element to keep clear of
};

struct GatedProgram {
    WorldPoint from, back;
    std::span<const ContourRecord> moves;
    double radius = 0;     // the compensation's radius; 0 without compensation
    bool toolLeft = false; // G41
    MoveSpan besideTool;   // (with compensation) the moves printed with the tool beside them
    std::span<const ContourRecord> keepClear;
    double clearance = 0;
    double slack = 0.001;
    std::vector<MoveSpan> judged;
    // (with compensation) where given, the control's runs the gate judged, as printed and exact,
    // for an operation's own rules
    ControlRun* read = nullptr;
    ControlRun* exact = nullptr;
};

struct GateVerdict {
    GateFault fault = GateFault::None;
    int move = -1; // the programmed move at fault (moves.size() for the way back)
    bool Clean() const { return fault == GateFault::None; }
};

GateVerdict JudgeProgram(DrawingWindow& w, const GatedProgram& program);

// The usual message for a verdict that is not clean: "アプローチ位置 が 近すぎます。" where the fault
// lies on the way in (moves up to `wayInLast`) or the way out (from `wayOutFirst` on),
// "工具が干渉します。" elsewhere; null for a clean one.
const char* GateRefusalText(const GateVerdict& verdict, int wayInLast, int wayOutFirst);

