#pragma once
// Rigid transforms of edges, loops and regions: every edge's curve is transformed and the loop
// boxes refreshed. Edge order and directions stay, so a mirror turns a counter-clockwise loop
// clockwise.
#include "kernel/region/RegionRecords.h"

struct AffineTransform2D;
struct KernelList;

void TranslateEdge(EdgeRecord* edge, const Point2D& v);
void TranslateLoop(LoopRecord* loop, const Point2D& v);
void TranslateRegion(RegionRecord* region, const Point2D& v);
void MirrorEdgeAcrossLine(EdgeRecord* edge, const Point2D& point, const Point2D& unitNormal);
void MirrorLoopAcrossLine(LoopRecord* loop, const Point2D& point, const Point2D& unitNormal);
void RotateEdge(EdgeRecord* edge, const Point2D& centre, double cosA, double sinA);
void RotateLoopCosSin(LoopRecord* loop, const Point2D& centre, double cosA, double sinA);
void RotateRegionCosSin(RegionRecord* region, const Point2D& centre, double cosA, double sinA);
void RotateLoop(LoopRecord* loop, const Point2D& centre, double angle);
void RotateLoopList(const KernelList* loops, const Point2D& centre, double angle);
// Null for a null region or one without a loop list.
RegionRecord* RotateRegion(RegionRecord* region, const Point2D& centre, double angle);
void TransformEdge(EdgeRecord* edge, const AffineTransform2D& t);
void TransformLoop(LoopRecord* loop, const AffineTransform2D& t);
void TransformRegion(RegionRecord* region, const AffineTransform2D& t);
