#pragma once
// The pieces of the tool block that the milling operations (contour, line, free-path and
// compensated contour milling) append to the job's temporary NC file, with the tracks they draw.
// A block is, in this order: the head (WriteToolBlockHead: tool line, tool start code, tool
// comment, positioning at the first point, length offset, spindle, rapid to the R point), the
// plunge and path (ElementLine, FullCircleLine, the lead arcs, or ZStepPasses), and the tail
// (WriteToolBlockTail: retract and tool end code).
//
// The tool is entry CamState().CurrentToolIndex of the program's post; the R point, end Z and
// Z step are the results of the parameter dialog (TheMillInfo()). X and Y words are relative to
// the machining origin; Z, I, J and R words are the values themselves, all in the job's format.
#include "cam/NcWords.h"
#include "drafting/ContourList.h"
#include "milling/MillNcLines.h"
#include "milling/MillNcSink.h"
#include "milling/MillPostRecord.h"

#include <cstdint>
#include <functional>
#include <string>

class DrawingWindow;

// The track colours of the milling operations.
inline constexpr std::uint32_t kMillMagenta = 0xFF00FF;
inline constexpr std::uint32_t kMillBlue = 0xFF0000;
inline constexpr std::uint32_t kMillRed = 0x0000FF;

// The line writer of the running operation: the key of OperationCount and the current tool.
MillNcSink OperationSink();

// The tool of the running operation, its feed and spindle speed for the job's material.
const ToolRecord& CurrentMillTool();
unsigned ToolFeed(const ToolRecord& tool);
unsigned ToolSpeed(const ToolRecord& tool);
// ZOver percent of the feed, truncated towards zero.
int PlungeFeed(int zOver, unsigned feed);

// The tool line ("T%03i"), the non-empty tool start code lines and the tool comment
// "(Tnn NAME Hnn)" of tool entry index.
void WriteToolHeader(MillNcSink& sink, int toolIndex);
// "X..Y.." of a world point (relative to the machining origin) and "F<feed>" of the running
// operation's tool.
std::string MillXyWords(DrawingWindow& window, double x, double y);
std::string MillFeedWord();

// The length-offset line: "G43Z..Hnn" (with "M01" under G43M01) as a header line for AtcMode 0 and
// 1, "G92Z.." as a trailer line for AtcMode 2, nothing for other modes.
void WriteLengthOffset(DrawingWindow& window, MillNcSink& sink, int toolIndex);
// Items 1 to 5 of a block at its first point (px, py): the rapid track from CamPosition, a blue
// dotted tool circle there when toolCircle is set, CamPosition := the point.
void WriteToolBlockHead(DrawingWindow& window, MillNcSink& sink, double px, double py, bool toolCircle);
// Items 7 and 8: the retract to InitZ and the non-empty tool end code lines.
void WriteToolBlockTail(DrawingWindow& window, MillNcSink& sink);
// Item 8 alone: the non-empty tool end code lines (a block that leaves after its retract).
void WriteToolEndCode(MillNcSink& sink);

// How a motion line ends: Block with a line feed; Pass with "F<feed>" on the first record of a
// pass and a line feed.
enum class NcLineForm { Block, Pass };
// The tool's place and the motion kind of the last line written (0 at the start of a block and of
// every pass; 1 line, 2 clockwise, 3 counter-clockwise arc), and the tool the control's cutter
// compensation holds beside the path (none for a path of the tool's centre).
struct ElementCursor {
    double x = 0, y = 0;
    int modal = 0;
    CompensatedTool tool{};
};
// The motion line of one contour record (kind 1 line, 2 clockwise arc, 3 counter-clockwise arc;
// other kinds write nothing); the cursor moves to its end. With tracks: the path in magenta and a
// blue dotted tool circle at the end.
void ElementLine(DrawingWindow& window, MillNcSink& sink, ElementCursor& cursor, const ContourRecord& record,
                 NcLineForm form, bool first, bool tracks);
// Every record of the contour list as its motion line, from the cursor (the first record is the
// first of the pass).
void WriteContourElements(DrawingWindow& window, MillNcSink& sink, ElementCursor& cursor, NcLineForm form,
                          bool tracks);
// The one plunge of the contour operations, at the block's first point: "G01Z<EndZ>F<plunge>".
void WriteEndDepthPlunge(DrawingWindow& window, MillNcSink& sink);
// A whole circle (centre q, radius r) from S on it and back: G03 when the approach point A is inside
// and the cut goes to the left, or outside and it goes to the right; G02 otherwise.
void FullCircleLine(DrawingWindow& window, MillNcSink& sink, double qx, double qy, double r, double sx, double sy,
                    double ax, double ay);

// The lead arcs between the approach point A and the path start S: centre P1 on the line AS, the
// arcs touching the path at S; the lead-in starts at P3, the lead-out ends at P4 (its mirror image
// in the line AS), on the side the cut turns to. A lead of radius 0 is the straight way: P1, P3 and
// P4 are S.
struct LeadArc {
    double ax = 0, ay = 0, sx = 0, sy = 0;
    double cx = 0, cy = 0, radius = 0; // P1 and the radius
    double p3x = 0, p3y = 0, p4x = 0, p4y = 0;
    bool counterClockwise = false; // G03 (cut to the left)
    double sweep = 0;              // the angle each arc turns through
};
// The 30-degree arcs: P1 a quarter of the way from A, radius 0.75 |AS|.
LeadArc LeadArcGeometry(double ax, double ay, double sx, double sy, bool cutToLeft);
// Arcs of the radius and sweep given, their centre that far from S towards A.
LeadArc LeadArcOf(double ax, double ay, double sx, double sy, bool cutToLeft, double radius, double sweep);
// The arc P3 -> S with its track and a blue tool circle at P3 (the move to P3 is the operation's);
// nothing for the straight way.
void WriteLeadInArc(DrawingWindow& window, MillNcSink& sink, const LeadArc& arc);
// The arc S -> P4 with its track, the magenta line P4 -> A and a blue tool circle at P4 (the move
// back to A is the operation's); for the straight way the line S -> A alone.
void WriteLeadOutArc(DrawingWindow& window, MillNcSink& sink, const LeadArc& arc);

// The pass loop: from ZLevel down by StepZ, each level plunged to ("G01Z..F<plunge>") and the pass
// written (pass(true) for the last, drawn; pass(false) for the others), then, unless the path stays
// in place, a rapid back over the first point (fx, fy) to the R point. The last pass is at EndZ;
// after 101 passes "ステップ回数が多すぎます。" ends the loop above it.
void ZStepPasses(DrawingWindow& window, MillNcSink& sink, double fx, double fy, bool staysInPlace,
                 const std::function<void(bool tracks)>& pass);

// Ends the operation being written with EndOperation at CamPosition: active when every line was
// written (written, e.g. sink.Flush()); otherwise taken back with the temporary file's message.
void EndMillOperation(DrawingWindow& window, bool written);

// The outline a tool of radius r sweeps from the first point to the second, with the canvas's pen:
// a circle at each end and the two side lines; nothing for points closer than 0.00005.
void DrawToolSweep(DrawingWindow& window, double x1, double y1, double x2, double y2, double r);

inline constexpr const char* kTooManyPasses = "ステップ回数が多すぎます。";
