#pragma once
// How far apart lines and arcs of contour records lie, and whether a point lies inside a closed run
// of them: what the CAM operations ask before they cut near a drawn outline (islands of a pocket,
// the tool swept along a lead-in or lead-out). Records of kind 1 (line) and 2 or 3 (arc, by its
// counter-clockwise extent g4..g5) take part; other kinds are far from everything.
#include "drafting/ContourList.h"

#include <span>
#include <vector>

// The least distance from a point to a record (a line however short measured as it is).
double PointRecordDistance(const ContourRecord& record, double x, double y);
// The least distance between two records: 0 where they meet or cross.
double RecordDistance(const ContourRecord& a, const ContourRecord& b);
// The least distance between any record of one run and any record of the other.
double RecordsDistance(std::span<const ContourRecord> a, std::span<const ContourRecord> b);

// True when (x, y) lies inside the closed run of records (by the crossings of a ray from the point;
// a point on a record may fall either way).
bool PointInsideRecords(std::span<const ContourRecord> loop, double x, double y);

// The records of the contour list as they stand.
std::span<const ContourRecord> TracedRecords();
// The lines, arcs and circles drawn as edges (solid, dashed, dotted and thick lines; not centre,
// imaginary or construction lines) on the page of `slot`, as records (a circle in two halves), but
// for `slot` itself, the slots of `taken`, elements lying on `taken` (a duplicate of a traced
// element or a piece of one) and elements shorter than the tiny records an outline folds away: what
// a tool working along the traced outline must keep clear of besides it. Each record names its slot.
std::vector<ContourRecord> DrawnEdgesBeside(const DrawingWindow& window, EntitySlot slot,
                                            std::span<const ContourRecord> taken);
// A whole circle as two counter-clockwise halves: 0 to π, then π to 2π.
std::vector<ContourRecord> CircleRecords(double cx, double cy, double r);

// A line record from one point to another.
ContourRecord LineRecord(double x1, double y1, double x2, double y2);
// An arc record with centre (cx, cy) and radius r, travelled from (fx, fy) to (tx, ty) in the turn
// given, both points seen from the centre.
ContourRecord ArcRecord(double cx, double cy, double r, double fx, double fy, double tx, double ty,
                        bool counterClockwise);
