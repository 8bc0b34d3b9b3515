#pragma once
// The contour list: the one program-wide record through which a traced chain of lines and arcs
// reaches every command that works on contours (measurement, hatching, the contour trap and
// contour copies, contour offset, wire cut, milling and the script functions). The contour tracer
// (ContourTracer.h) fills it; this unit holds its layout, its 52-byte record codec and the
// operations every user shares: the start point, reversal, restarting a closed contour at a point,
// and the point-in-contour test.
//
// Whether the list is closed is told by ContourWalkResult (2 closed, 1 open); the list itself has
// no flag. It keeps whatever the last trace or list operation left; nothing clears it between
// commands.
#include "engine/DrawingWindow.h"
#include "view/Transforms.h" // WorldPoint

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// Record kinds.
enum ContourKind : std::uint8_t {
    ContourRemoved = 0,   // a record being removed inside the offset builder
    ContourLine = 1,      // g1, g2 travel start; g3, g4 travel end
    ContourArcCw = 2,     // arc travelled clockwise: from its end angle down to its start angle
    ContourArcCcw = 3,    // arc travelled counter-clockwise: from its start angle up to its end angle
    ContourCircle = 4,    // a whole circle (start 0, end 2π); only the script functions store it
};

// One traced element. Arcs keep the angles of the arc entity: counter-clockwise from g4 (start)
// to g5 (end), start below end, span at most 2π; the travel direction is in the kind.
struct ContourRecord {
    std::uint8_t kind = ContourRemoved;
    std::int32_t entity = -1; // slot of the drawing entity the record was taken from
    std::int32_t note = -1;   // slot of a leader note attached for NC output, -1 none
    // line: x1, y1, x2, y2 (g5 unused); arc: centre x, centre y, radius, start angle, end angle
    double g1 = 0.0, g2 = 0.0, g3 = 0.0, g4 = 0.0, g5 = 0.0;
    friend bool operator==(const ContourRecord&, const ContourRecord&) = default;
};
// True for an arc travelled either way.
inline bool IsContourArc(const ContourRecord& r) { return r.kind == ContourArcCw || r.kind == ContourArcCcw; }

inline constexpr int ContourCapacity = 10000;   // records of ContourElements
inline constexpr int ContourTraceLimit = 9999;  // a trace stops here, so that one record can be appended

struct ContourListRecord {
    std::int32_t ContourCount = 0; // 0 .. ContourCapacity
    std::vector<ContourRecord> ContourElements = std::vector<ContourRecord>(ContourCapacity); // always ContourCapacity
};
// The one list of the program (a command state: the program's reset empties it).
ContourListRecord& ContourList();

// ---- The record on disk ----
// 52 bytes, little-endian: kind u8, three zero bytes, entity i32 at 4, note i32 at 8, g1..g5 f64
// at 12, 20, 28, 36, 44. The coreless wire cut writes these records byte for byte.
inline constexpr std::size_t ContourRecordSize = 52;
std::array<std::uint8_t, ContourRecordSize> EncodeContourRecord(const ContourRecord& record);
ContourRecord DecodeContourRecord(const std::uint8_t* bytes); // ContourRecordSize bytes

// A record's travel start and end: a line's first and second point; a clockwise arc runs from the
// point at its end angle to the point at its start angle, a counter-clockwise arc the other way.
WorldPoint RecordStart(const ContourRecord& record);
WorldPoint RecordEnd(const ContourRecord& record);
// A line's length, an arc's radius times its span.
double RecordLength(const ContourRecord& record);
// Where a way in meets the record, at the foot given on it (a line's foot may lie beyond an end):
// the foot itself, or the point `least` (mm) along the record from the nearer end where the foot
// lies nearer it or beyond it (the record's middle where it is not twice as long), so that no
// piece a hair long lies between the way in and a joint.
WorldPoint FootKeptFromEnds(const ContourRecord& record, WorldPoint foot, double least);

// ---- Operations on the list ----
// The window is the drawing window the caller works in; the list is the program's one list.

// The records of the list as they stand.
std::span<const ContourRecord> TracedRecords();

// The travel start of the first record: a line's (x1, y1); a kind-2 arc's point at its end angle;
// a kind-3 (or kind-4) arc's point at its start angle.
void ContourStartPoint(DrawingWindow& window, double& x, double& y);

// Reverses the list in place: the kind, entity and geometry of the records in reverse order, each
// line's ends swapped, kinds 2 and 3 exchanged. The note of each position stays where it was.
void ReverseContour(DrawingWindow& window);

// The record travelled the other way: a line's ends swapped, kinds 2 and 3 exchanged.
ContourRecord ReversedRecord(ContourRecord record);

// Makes a closed list start and end at the projection of P on its first record: record 0 is
// appended as a copy, then cut so that it starts at the projection, and the copy so that it ends
// there (a line at the foot of the perpendicular; an arc in the direction of P from the centre,
// or half-way round when P lies on the centre). The count grows by one. Nothing happens on an
// empty or full list, or when the first record is neither a line nor an arc.
void SplitContourAtPoint(DrawingWindow& window, double px, double py);

// 1 when P lies inside the closed contour, else 0: the crossings of the vertical segment from P to
// (px, py + 1000) with the records, counted strictly inside both (a segment through a vertex or
// touching a circle counts no crossing); an odd count is inside.
int IsPointInContour(DrawingWindow& window, double px, double py);
