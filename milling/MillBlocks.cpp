/*
 * Builds the NC blocks of milling operations from the post record, the mill dialog and the job
 * state. The pieces are the head and tail of a tool block, the contour list written element by
 * element, full circles, lead arcs and Z-step passes that call back once per pass. Each writer
 * appends lines under a tag character to a MillNcSink and, where asked, adds tracks and moves
 * CamPosition. Feed and speed come from the current tool's tables at the job's cut condition. An
 * ElementCursor carries the current point and the modal motion from one element to the next, so
 * elements must be written in contour order.
 */
#include "milling/MillBlocks.h"

#include "engine/DrawingWindow.h"
#include "engine/NeighbourServices.h"
#include "core/Messages.h"
#include "core/Numbers.h"
#include "engine/CommandSteps.h"
#include "milling/MillInfoChoice.h"
#include "milling/ToolTable.h"
#include "model/Geometry.h"
#include "view/GeometryDrawers.h"
#include "cam/CamOperations.h"
#include "cam/NcProgramText.h"
#include "cam/NcTempFiles.h"
#include "cam/NcWords.h"
#include "cam/TrackFile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

std::string BlockPrintf(const char* format, long value)
{
    char text[48];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

std::string Number(DrawingWindow& w, double value) { return FormatNcNumber(w, value); }

// CutCondition is clamped into the material tables, so any value reads a valid column.
std::size_t Material() { return static_cast<std::size_t>(std::clamp(CamState().CutCondition, 0, kMillMaterials - 1)); }

void ToolCircle(DrawingWindow& w, double x, double y)
{
    AddTrack(w, TrackDottedCircle, kMillBlue, x, y, CamState().ToolDiameter / 2, 0, 0);
}

// The arc's counter-clockwise extent of its sweep from its clockwise end (px, py).
void LeadArcTrack(DrawingWindow& w, const LeadArc& arc, double px, double py)
{
    // The track runs counter-clockwise from (px, py) through the sweep, so callers pass the
    // clockwise end: P3 or S for a lead-in, S or P4 for a lead-out.
    const double start = DirectionAngle(arc.cx, arc.cy, px, py);
    AddTrack(w, arc.counterClockwise ? TrackCounterClockwiseArc : TrackClockwiseArc, kMillMagenta, arc.cx, arc.cy,
             arc.radius, start, start + arc.sweep);
}

// "G03X..Y..R.." or "G03X..Y..I..J.." (G02 when clockwise) from (fx, fy) to (tx, ty) about the
// arc's centre, as ArcMotionWords writes it (an arc whose ends print alike perhaps nothing).
std::vector<std::string> LeadArcLines(DrawingWindow& w, const LeadArc& arc, double fx, double fy, double tx, double ty)
{
    const bool clockwise = !arc.counterClockwise;
    // The sweep is worked out again from the two end points in the arc's direction; arc.sweep is
    // not used here.
    const double sweep = ArcSweep(std::atan2(fy - arc.cy, fx - arc.cx), std::atan2(ty - arc.cy, tx - arc.cx), clockwise);
    const NcArcMove move{fx, fy, tx, ty, arc.cx, arc.cy, arc.radius, sweep, clockwise};
    // Each lead arc starts with no modal motion.
    ModalMark mark = ModalMark::None;
    return ArcMotionWords(w, mark, move, CamState().RadiusOutput != 0);
}

// The mark of a cursor's or pass's motion kind (1 line, 2 clockwise, 3 counter-clockwise, else none).
ModalMark MarkOfKind(int kind) { return kind >= 1 && kind <= 3 ? static_cast<ModalMark>(kind) : ModalMark::None; }

} // namespace

MillNcSink OperationSink()
{
    const CamJobState& job = CamState();
    // The key takes the 1-based tool number.
    return MillNcSink(MillLineKey(job.OperationCount, job.CurrentToolIndex + 1));
}

std::string MillXyWords(DrawingWindow& w, double x, double y) { return "X" + NcX(w, x) + "Y" + NcY(w, y); }

std::string MillFeedWord() { return BlockPrintf("F%li", ToolFeed(CurrentMillTool())); }

const ToolRecord& CurrentMillTool()
{
    // The index is clamped, so an unset index of -1 reads tool 0.
    return TheMillPost().Tools[static_cast<std::size_t>(std::clamp(CamState().CurrentToolIndex, 0, kMillTools - 1))];
}

unsigned ToolFeed(const ToolRecord& tool) { return tool.F[Material()]; }
unsigned ToolSpeed(const ToolRecord& tool) { return tool.S[Material()]; }

// ZOver is a percentage of the feed, truncated toward zero; e.g. ZOver 30 and feed 500 give 150.
int PlungeFeed(int zOver, unsigned feed) { return static_cast<int>(std::trunc(zOver * 0.01 * feed)); }

void WriteToolHeader(MillNcSink& sink, int toolIndex)
{
    const MillPostRecord& post = TheMillPost();
    const ToolRecord& tool = post.Tools[static_cast<std::size_t>(toolIndex)];
    sink.Line('T', BlockPrintf("%03li", tool.TCode));
    for (const MillSlot& line : post.ParmC)
        if (line[0] != '\0') sink.Line('{', SlotText(line));
    sink.Line('{', BlockPrintf("(T%02li ", tool.TCode) + NcCommentText(ToolDisplayName(toolIndex, post)) +
                       BlockPrintf(" H%02li)", tool.HCode));
}

void WriteLengthOffset(DrawingWindow& w, MillNcSink& sink, int toolIndex)
{
    const MillPostRecord& post = TheMillPost();
    const ToolRecord& tool = post.Tools[static_cast<std::size_t>(toolIndex)];
    // AtcMode 0 and 1 write G43 with the H code, plus M01 when G43M01 is set, and AtcMode 2 writes
    // G92; any other mode writes no length line.
    if (post.AtcMode == 0 || post.AtcMode == 1)
        sink.Line('{', "G43Z" + Number(w, post.InitZ) + BlockPrintf("H%02li", tool.HCode) + (post.G43M01 ? "M01" : ""));
    else if (post.AtcMode == 2)
        sink.Line('}', "G92Z" + Number(w, post.InitZ));
}

void WriteToolBlockHead(DrawingWindow& w, MillNcSink& sink, double px, double py, bool toolCircle)
{
    CamJobState& job = CamState();
    const int index = std::clamp(job.CurrentToolIndex, 0, kMillTools - 1);
    const ToolRecord& tool = CurrentMillTool();
    WriteToolHeader(sink, index);
    sink.Line('$', "G90G00" + MillXyWords(w, px, py));
    // The rapid track starts at the previous CamPosition, which then moves to (px, py).
    AddTrack(w, TrackRapid, kMillMagenta, job.CamPositionX, job.CamPositionY, px, py, 0);
    if (toolCircle) ToolCircle(w, px, py);
    job.CamPositionX = px;
    job.CamPositionY = py;
    WriteLengthOffset(w, sink, index);
    sink.Line('$', BlockPrintf("S%li", ToolSpeed(tool)));
    sink.Line('{', "M03");
    if (tool.MCode != 0) sink.Line('{', BlockPrintf("M%02li", tool.MCode));
    // The head ends at the R point, where the plunges start.
    sink.Line('$', "Z" + Number(w, TheMillInfo().RPointZ));
}

void WriteToolBlockTail(DrawingWindow& w, MillNcSink& sink)
{
    sink.Line('$', "G00Z" + Number(w, TheMillPost().InitZ));
    WriteToolEndCode(sink);
}

void WriteToolEndCode(MillNcSink& sink)
{
    for (const MillSlot& line : TheMillPost().ParmD)
        if (line[0] != '\0') sink.Line('}', SlotText(line));
}

void ElementLine(DrawingWindow& w, MillNcSink& sink, ElementCursor& c, const ContourRecord& r, NcLineForm form,
                 bool first, bool tracks)
{
    std::vector<std::string> lines;
    double ex = 0, ey = 0;
    // A line record ends at (g3, g4), and G01 is written only when the previous motion was not a
    // line.
    if (r.kind == 1) {
        ex = r.g3;
        ey = r.g4;
        lines.push_back((c.modal == 1 ? "" : "G01") + MillXyWords(w, ex, ey));
        c.modal = 1;
        if (tracks) AddTrack(w, TrackCut, kMillMagenta, r.g1, r.g2, r.g3, r.g4, 0);
    } else if (r.kind == 2 || r.kind == 3) {
        const bool clockwise = r.kind == 2;
        // A clockwise arc ends at g4 and a counter-clockwise one at g5; e.g. centre (0, 0), radius
        // 5 and g5 = pi/2 counter-clockwise end at (0, 5).
        const double angle = clockwise ? r.g4 : r.g5;
        ex = r.g1 + r.g3 * std::cos(angle);
        ey = r.g2 + r.g3 * std::sin(angle);
        // The record's arc runs counter-clockwise from its start to its end angle, either way travelled.
        const NcArcMove move{c.x, c.y, ex, ey, r.g1, r.g2, r.g3, ArcSweep(r.g4, r.g5, false), clockwise};
        ModalMark mark = MarkOfKind(c.modal);
        // The cursor's modal mark goes in, and the mark that comes back is stored in the cursor
        // for the next element.
        lines = ArcMotionWords(w, mark, move, CamState().RadiusOutput != 0, c.tool);
        // The first motion carries the feed: one left out becomes a line that can.
        if (lines.empty() && form == NcLineForm::Pass && first) lines.push_back(LineWord(w, mark, ex, ey));
        c.modal = static_cast<int>(mark);
        if (tracks)
            AddTrack(w, clockwise ? TrackClockwiseArc : TrackCounterClockwiseArc, kMillMagenta, r.g1, r.g2, r.g3,
                     r.g4, r.g5);
    } else {
        // Any other kind writes nothing and leaves the cursor where it is.
        return;
    }
    c.x = ex;
    c.y = ey;
    // Only the first element of a pass carries the feed word.
    if (form == NcLineForm::Pass && first && !lines.empty()) lines.front() += MillFeedWord();
    for (const std::string& line : lines) sink.Line('$', line);
    if (tracks) ToolCircle(w, c.x, c.y);
}

void WriteContourElements(DrawingWindow& w, MillNcSink& sink, ElementCursor& cursor, NcLineForm form, bool tracks)
{
    const ContourListRecord& list = ContourList();
    // The element at index 0 counts as the first, so it takes the feed.
    for (int i = 0; i < list.ContourCount; ++i)
        ElementLine(w, sink, cursor, list.ContourElements[static_cast<std::size_t>(i)], form, i == 0, tracks);
}

void WriteEndDepthPlunge(DrawingWindow& w, MillNcSink& sink)
{
    const ToolRecord& tool = CurrentMillTool();
    sink.Line('$', "G01Z" + Number(w, TheMillInfo().EndZ) + BlockPrintf("F%li", PlungeFeed(tool.ZOver, ToolFeed(tool))));
}

void FullCircleLine(DrawingWindow& w, MillNcSink& sink, double qx, double qy, double r, double sx, double sy,
                    double ax, double ay)
{
    // With A inside the circle, cutting to the left goes counter-clockwise. With A outside,
    // cutting to the left goes clockwise. Cutting to the right reverses both.
    const bool inside = PointDistance(qx, qy, ax, ay) < r;
    const bool counterClockwise = inside == (CamState().CamCutToLeft != 0);
    sink.Line('$', std::string(counterClockwise ? "G03" : "G02") + "I" + Number(w, qx - sx) + "J" + Number(w, qy - sy));
    AddTrack(w, TrackCircle, kMillMagenta, qx, qy, r, 0, 0);
}

LeadArc LeadArcGeometry(double ax, double ay, double sx, double sy, bool cutToLeft)
{
    // The default lead uses radius 0.75 |AS| and 30 degrees; e.g. |AS| = 8 gives radius 6.
    return LeadArcOf(ax, ay, sx, sy, cutToLeft, 0.75 * PointDistance(ax, ay, sx, sy), kPi / 6);
}

LeadArc LeadArcOf(double ax, double ay, double sx, double sy, bool cutToLeft, double radius, double sweep)
{
    LeadArc a;
    a.ax = ax;
    a.ay = ay;
    a.sx = sx;
    a.sy = sy;
    double ux = 0, uy = 0; // from S towards A
    // When A lies on S the direction stays zero, and the centre falls on S.
    if (PointDistance(ax, ay, sx, sy) > 0) UnitDirection(sx, sy, ax, ay, &ux, &uy);
    a.cx = sx + radius * ux;
    a.cy = sy + radius * uy;
    // S seen from the centre, turned back by the sweep for P3 and on for P4 (clockwise: the other way).
    const double toS = std::atan2(-uy, -ux), turn = cutToLeft ? sweep : -sweep;
    a.p3x = a.cx + radius * std::cos(toS - turn);
    a.p3y = a.cy + radius * std::sin(toS - turn);
    a.p4x = a.cx + radius * std::cos(toS + turn);
    a.p4y = a.cy + radius * std::sin(toS + turn);
    a.radius = radius;
    // The arc turns counter-clockwise when cutting to the left.
    a.counterClockwise = cutToLeft;
    a.sweep = sweep;
    return a;
}

void WriteLeadInArc(DrawingWindow& w, MillNcSink& sink, const LeadArc& arc)
{
    // A radius of 0 or less writes no lead-in and draws nothing.
    if (arc.radius <= 0) return;
    for (const std::string& line : LeadArcLines(w, arc, arc.p3x, arc.p3y, arc.sx, arc.sy)) sink.Line('$', line);
    if (arc.counterClockwise)
        LeadArcTrack(w, arc, arc.p3x, arc.p3y);
    else
        LeadArcTrack(w, arc, arc.sx, arc.sy);
    ToolCircle(w, arc.p3x, arc.p3y);
}

void WriteLeadOutArc(DrawingWindow& w, MillNcSink& sink, const LeadArc& arc)
{
    // With no arc, the lead-out only draws the straight way back to A; that move is not written
    // here.
    if (arc.radius <= 0) return AddTrack(w, TrackCut, kMillMagenta, arc.sx, arc.sy, arc.ax, arc.ay, 0);
    for (const std::string& line : LeadArcLines(w, arc, arc.sx, arc.sy, arc.p4x, arc.p4y)) sink.Line('$', line);
    if (arc.counterClockwise)
        LeadArcTrack(w, arc, arc.sx, arc.sy);
    else
        LeadArcTrack(w, arc, arc.p4x, arc.p4y);
    // The straight track from P4 back to A is only drawn; that move is not written here.
    AddTrack(w, TrackCut, kMillMagenta, arc.p4x, arc.p4y, arc.ax, arc.ay, 0);
    ToolCircle(w, arc.p4x, arc.p4y);
}

void ZStepPasses(DrawingWindow& w, MillNcSink& sink, double fx, double fy, bool staysInPlace,
                 const std::function<void(bool tracks)>& pass)
{
    const CamJobState& job = CamState();
    const MillInfoChoice& info = TheMillInfo();
    const int plunge = PlungeFeed(CurrentMillTool().ZOver, ToolFeed(CurrentMillTool()));
    // Passes start at the job's Z level and go down by StepZ each time.
    double z = job.ZLevel;
    for (int k = 0;; ++k) {
        z -= info.StepZ;
        // Comparing at 4 decimals puts a depth that reaches or passes EndZ exactly on EndZ; e.g.
        // level 0, step 3 and end -10 give -3, -6, -9, -10.
        if (RoundTo4Decimals(z) <= RoundTo4Decimals(info.EndZ)) z = info.EndZ;
        sink.Line('$', "G01Z" + Number(w, z) + BlockPrintf("F%li", plunge));
        // Exact equality holds only after that snap, so only the last pass draws tracks.
        if (z == info.EndZ) {
            pass(true);
            return;
        }
        pass(false);
        // A path that does not end where it starts goes back over its start at the initial Z and
        // comes down to the R point before the next plunge.
        if (!staysInPlace) {
            sink.Line('$', "G00Z" + Number(w, TheMillPost().InitZ));
            sink.Line('$', MillXyWords(w, fx, fy));
            sink.Line('$', "Z" + Number(w, info.RPointZ));
        }
        // After 101 passes that do not reach EndZ a warning is shown and the passes stop there.
        if (k + 1 > 100) {
            ShowWarning(kTooManyPasses);
            return;
        }
    }
}

void DrawToolSweep(DrawingWindow& w, double x1, double y1, double x2, double y2, double r)
{
    // Ends closer than the tolerance draw nothing.
    if (PointDistance(x1, y1, x2, y2) < GeometryTolerance) return;
    double ux = 0, uy = 0;
    UnitDirection(x1, y1, x2, y2, &ux, &uy);
    // (nx, ny) is the unit normal to the right of the direction; the two side lines lie r away on
    // either side.
    const double nx = uy, ny = -ux;
    DrawCircle(w, x1, y1, r);
    DrawCircle(w, x2, y2, r);
    DrawLine(w, x1 + r * nx, y1 + r * ny, x2 + r * nx, y2 + r * ny);
    DrawLine(w, x1 - r * nx, y1 - r * ny, x2 - r * nx, y2 - r * ny);
}

void EndMillOperation(DrawingWindow& w, bool written)
{
    // An operation that was not fully written marks a lost temp line before ending; either way the
    // operation ends at CamPosition.
    if (!written) NcTempLineLost(NcProgram::Main);
    EndOperation(w, CamState().CamPositionX, CamState().CamPositionY);
}
