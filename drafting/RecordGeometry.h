#pragma once
// How far apart lines and arcs of contour records lie, whether a point lies inside a closed run of
// them, and records made from points: the geometry the contour offset shares with the CAM
// operations. Records of kind 1 (line) and 2 or 3 (arc, by its counter-clockwise extent g4..g5)
// take part; other kinds are far from everything.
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

// A whole circle as two counter-clockwise halves: 0 to π, then π to 2π.
std::vector<ContourRecord> CircleRecords(double cx, double cy, double r);

// A line record from one point to another.
ContourRecord LineRecord(double x1, double y1, double x2, double y2);
// An arc record with centre (cx, cy) and radius r, travelled from (fx, fy) to (tx, ty) in the turn
// given, both points seen from the centre.
ContourRecord ArcRecord(double cx, double cy, double r, double fx, double fy, double tx, double ty,
                        bool counterClockwise);
