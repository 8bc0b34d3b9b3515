#pragma once
// What the wire-cut and milling operations ask of a traced outline before they cut along it: an
// element drawn in pieces is joined into one record, records too short to cut are folded into
// their neighbours, an outline that touches or crosses itself is refused, and a path the control's
// cutter compensation cannot follow (a concave arc smaller than the tool, a place narrower than the
// tool, a leg the tool would run through) is named.
//
// Every operation calls TidyTracedOutline first, right after the walk, and then the checks, so that
// the checks, the islands, the offsets and the NC all see the same records.
#include "cam/OutlineTolerances.h"
#include "drafting/ContourList.h"

#include <span>
#include <vector>

// Folds every line or arc shorter than kTinyRecordLength into a neighbouring line, where the outline
// moves by no more than kTouchDistance: between two lines that, extended or cut back, meet within
// kTinyRecordLength of their ends and that near the short record, both are taken to that point (they
// keep their directions); so are a line and an arc where the line, extended or cut back, meets the
// arc's circle so (the arc keeps its circle); else the line's end is moved onto the next record's
// start (or the next line's start onto the previous record's end) where that moves it off its course
// by no more than kTouchDistance; the short record goes. A short record between two arcs stays, so
// does one no neighbour can take within that (a step, a riser or a chamfer a hair long, drawn so),
// and so does the first record of a closed outline (the operations split it at the approach point).
// The chain stays joined end to start. With `closed` the last and first records are neighbours.
void FoldTinyRecords(std::vector<ContourRecord>& records, bool closed);
// Records farther than this (mm) off one line or circle are not pieces of one element.
inline constexpr double kPieceDeviation = 0.000002;

// True when b, which follows a, continues a's element: a line drawn in two collinear pieces, or an
// arc drawn as two arcs of one circle turned the same way. The pieces meet end to start and both
// lie within kPieceDeviation of the one line or circle they make together, so their joint turns by
// nothing. A piece that carries a note stays apart: its note belongs to its own block.
bool PiecesOfOneElement(const ContourRecord& a, const ContourRecord& b);
// Joins every run of pieces of one element into one record (the first piece's slot): the
// outline moves by no more than kPieceDeviation, and the joint between them is no corner the
// checks or the control would have to turn at. With `closed` the last and first records are
// neighbours too; the first record then takes the last (it keeps the place where it was picked),
// and a closed outline keeps at least two records.
void JoinElementPieces(std::vector<ContourRecord>& records, bool closed);
// Joins the pieces, then folds the tiny records, on the ContourList as the walk left it.
void TidyTracedOutline(bool closed);

// True when no record of the outline comes within kTouchDistance of another one, except neighbours
// at the point where one ends and the next starts; neighbours that run back over each other or
// meet a second time count as touching. With `closed` the last and first records are neighbours.
bool OutlineIsSimple(std::span<const ContourRecord> outline, bool closed);
// The same for the ContourList.
bool TracedOutlineIsSimple(bool closed);

// Why a tool of radius r, held by the control's cutter compensation on one side of the outline
// (left of the travel for G41), cannot follow it; None when it can. The outline is judged as
// CompensatedProgramMoves writes it: the pieces the tool cannot stand beside for the corner they lie
// in (cam/UnreachablePieces.h), and the drawn records whose set-off keeps less than `least`, left out
// where their neighbours can be written meeting; the tool keeps its radius from the outline as drawn.
enum class CompensationFault {
    None,
    ArcTooSmall, // a concave arc no larger than the tool that cannot be left out (a bay, not a corner's fillet)
    Narrow,      // a record beside which the tool cannot stand that cannot be left out (the bottom of a slot
                 // or notch narrower than the tool, or a piece between two corners the tool would rest on)
    Interferes,  // the path comes closer than r to another part of the outline
};
CompensationFault CompensatedPathFault(std::span<const ContourRecord> outline, bool closed, bool toolLeft, double r,
                                       double least = 0);
// The warning for a fault, null for None.
const char* CompensationRefusal(CompensationFault fault);

// The outline's moves as a compensated program writes them: the pieces the tool cannot stand beside
// left out as above, their neighbours written meeting (PassOverUnreachablePieces). At a joint that
// turns too little for the control to take it as a corner (or only just enough, as the printed
// numbers may read), the control neither rounds it nor moves the held move's end: the tool stands
// the radius aside of the end of the element before, which lies within the radius of the element
// after (an arc after it then starts off its set-off circle and spirals in). There the element
// before is drawn out (or cut back) along its own line or circle to where the tool, set off from
// it, meets the set-off path of the element after, and that element starts from that point: a line
// turned to it, an arc after a convex joint about its own centre from that point's angle (its
// written start off its circle by about r (1 - cos turn)). A concave joint into an arc is rounded
// instead by an arc a little larger than the tool that touches both elements, written between them.
// The control's straight run then keeps the tool on the set-off paths. An arc the tool so runs into
// from further round than its written start, by more than the control lets a held arc turn beyond
// its sweep, is written as two arcs of its circle meeting at its middle. With `closed` the joint of
// the last and first moves counts too; otherwise the first and last ends stay. Joints whose
// elements would grow too short stay as drawn, and the list never grows beyond ContourTraceLimit
// records.
std::vector<ContourRecord> CompensatedProgramMoves(std::span<const ContourRecord> outline, bool closed, bool toolLeft,
                                                   double r, double least = 0);

inline constexpr const char* kOutlineCrosses = "輪郭が交差しています";
inline constexpr const char* kArcSmallerThanTool = "工具半径より小さい円弧があります。";
inline constexpr const char* kNarrowerThanTool = "工具径より狭い箇所があります。";
inline constexpr const char* kToolRunsIntoOutline = "工具が干渉します。";
// The refusal of an approach point, one text for every operation (the wire, milling and the gate
// name it through their own constants, all this one).
inline constexpr const char* kApproachPointTooClose = "アプローチ位置 が 近すぎます。";
