#pragma once
// The contour offset: moves the whole traced contour of the ContourList (ContourList.h) sideways,
// in place. Every line moves parallel by the distance, every arc to a concentric radius; corner
// arcs fill the gaps where the moved elements part, neighbours are trimmed where they overlap, and
// the loops that an offset of a concave part makes are cut away.
//
// The contour offset command, the coreless wire cut and contour milling offset the region a closed
// outline bounds instead (OutlineRegion.h); this builder is kept for its benchmark. The distance
// goes to the LEFT of the direction of travel; a caller that wants the other side reverses the
// contour (ReverseContour) before and after the offset. (A
// negative distance moves the elements to the right but builds no corner arcs where they part
// there: the join only extends and trims them.) The offset is built in passes (0.01 first, then 2
// at a time, the rest last), so that no single pass moves an element past the corner it meets.
//
// A closed contour must start and end in the middle of an element, because no corner is built
// between the last and the first record: SplitFirstContourElement (and MergeSplitElement
// afterwards) does so.
//
// After an offset the entity and note fields of the list are no longer maintained; after a failed
// offset the list's contents are not usable and callers trace again. Failures are shown with
// ShowWarning ("輪郭構成要素超過", "輪郭オフセットに失敗しました").
#include "drafting/ContourList.h"

#include <span>
#include <vector>

// The records the offset builder works on: the list's layout, at most ContourCapacity of them.
using ContourWork = std::vector<ContourRecord>;

// ---- What the callers use ----

// Replaces the ContourList by its offset by `distance` to the left of the direction of travel:
// 1 on success; 0 without any change or message when |distance| < 0.00005; 0 with the message
// "輪郭オフセットに失敗しました" (a pass lost its contour) or "輪郭構成要素超過" (too many records).
// partsCutAway, when given, receives how many parts of the offset side the offset cut away apart
// from the one it kept and that last to the whole distance (the far lobe of a dumbbell whose neck
// is narrower than twice the distance). The inside-out loops that the offset of a concave part
// makes, and parts that vanish before the whole distance, are not counted.
int OffsetContour(DrawingWindow& window, double distance, int* partsCutAway = nullptr);

// Makes the list start and end in the middle of its first record (a line at its midpoint, an arc at
// its middle angle; the first record is appended as a copy and both are cut there): 1; 0 with
// "輪郭構成要素超過" when the list is full.
int SplitFirstContourElement();
// Joins the last record back into the first after an offset (the count drops by one): 1; 0 when
// the two halves no longer meet ("輪郭オフセットに失敗しました", except for lines and
// counter-clockwise arcs, which fail silently).
int MergeSplitElement();
// 1 when no record of the list crosses a later record that is not its neighbour, else 0.
int ContourIsSimple();
// The same for a closed list as traced, whose last and first records meet at its start: those two
// are neighbours too. The contour offset command refuses a contour that crosses itself
// ("輪郭が交差しています"); the CAM operations ask a stricter test of their own, where
// touching counts as crossing.
int ClosedContourIsSimple();
inline constexpr const char* kContourCrosses = "輪郭が交差しています";
inline constexpr const char* kContourOffsetFailed = "輪郭オフセットに失敗しました";
inline constexpr const char* kContourTooManyRecords = "輪郭構成要素超過";

// ---- The builder's steps (one offset pass) ----

// The records of the list offset by s, with a clockwise corner arc of radius s about the old
// corner wherever the moved elements part: true; false with "輪郭構成要素超過" when the work array
// fills. A counter-clockwise arc that shrinks to nothing is dropped; one that would turn inside
// out becomes a corner arc to its centre.
bool BuildOffsetContour(ContourWork& work, double s);
// Writes the corner arc from P_prev to P_next about C (radius s) when the contour turns clockwise
// there; nothing where it turns counter-clockwise (the join trims those ends).
void AddCornerArc(ContourWork& work, int previousKind, double prevX, double prevY, double nextX, double nextY,
                  double cornerX, double cornerY, double s, int currentKind);
// What tells a loop cut away that holds a part of the offset side lasting to the whole distance:
// the outline before the offset, the whole distance, and how much of it is still to come after the
// pass. Without the outline, every loop that runs along the offset counts.
struct PartReach {
    std::span<const ContourRecord> outline;
    double distance = 0;
    double farther = 0;
};
// Cuts the loops: while record i crosses a later record j, the records between them go; each loop
// cut away that holds such a part adds one to partsCutAway. False when fewer than 2 records remain.
// With the pass s (the list still holding the contour before it), only crossings where the offset
// really runs count (no nearer than s to that contour).
bool RemoveOffsetLoops(ContourWork& work, int& partsCutAway, double s = 0, const PartReach& reach = {});
// Joins each record to its predecessor at their intersection and removes what has become
// degenerate. False when fewer than 2 records remain.
bool JoinOffsetElements(ContourWork& work);
// The three joins of a record to its predecessor, by the record's kind.
void JoinLineToPrevious(ContourRecord& previous, ContourRecord& current);
void JoinCwArcToPrevious(ContourRecord& previous, ContourRecord& current);
void JoinCcwArcToPrevious(ContourRecord& previous, ContourRecord& current);
// The last record j (scanning down to i + 2) that crosses record i, or 0.
int FindLaterCrossing(const ContourWork& work, int i);
// Segments A1-A2 and B1-B2 cross (ends included): 1 and the point; 0 when parallel or apart.
int IntersectSegments(double ax1, double ay1, double ax2, double ay2, double bx1, double by1, double bx2, double by2,
                      double* x, double* y);
