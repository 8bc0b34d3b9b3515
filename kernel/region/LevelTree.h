#pragma once
// Contour-parallel passes of one pocket region: the region's outline and its successive inward
// offsets one step-over apart ("levels"), kept in a tree whose nodes split where an offset falls
// apart, every loop turned to start next to where the previous one ends, and emitted into a tool
// path with short feed links between neighbouring levels.
//
// Levels of one unsplit stretch are kept in one node's list, so no walk recurses once per level.
#include <cstdint>

#include "kernel/region/RegionRecords.h"

struct KernelList;
struct PathParams;
struct ToolPath;

struct LevelNode {
    KernelList* loops;     // LoopRecord, outermost first (owned)
    KernelList* children;  // LevelNode (owned); null when none
    KernelList* remnants;  // LoopRecord cut separately after the children (owned); null when none
    LevelNode* parent;
    LoopRecord* startLoop; // where cutting begins (the root's only)
    Point2D linkPoint;     // on the parent's innermost loop, where the node is entered
    uint8_t hasLinkPoint;
};

// Loop flags of the levels.
constexpr uint32_t LoopEntryChosen = 0x20;

// The tree of a region; null when the step-over is not greater than KernelEps or memory runs out.
LevelNode* BuildLevelTree(const RegionRecord* region, double stepOver, double toolRadius, const Point2D* start, int chainFlag,
                          int32_t options);
void FreeLevelTree(LevelNode* root);
void FreeLevelTreeShells(LevelNode* root);
LevelNode* DeepestFirstChild(LevelNode* node);
bool StartLoopEntryPoint(const LevelNode* node, Point2D* point);
bool RootEntryPoint(const LevelNode* root, Point2D* point);
// bits 0 clears every loop's flags word in the subtree, other bits are ORed in.
void SetTreeLoopFlags(LevelNode* node, uint32_t bits);

// Emission; `within` is the region being pocketed: every link and entry keeps in it.
int EmitLevelTree(LevelNode* root, double stepOver, double linkDistance, const RegionRecord* within, ToolPath* path);
int EmitLevelTreeForParams(LevelNode* root, const PathParams* params, const RegionRecord* within, ToolPath* path);

// Pieces of the level building, open to the tests.
bool IsThinCorner(const Point2D& t1, const Point2D& t2, double stepOver, double toolRadius);
// Leads the tool to the target: a plunge on an empty path, a feed move when near and the move
// keeps in `within`, otherwise up, across and down (forced, or where no lead keeps in `within`),
// or in from the side at the link distance.
void LinkToPoint(const Point2D& target, const Point2D* direction, double distance, int side, bool force,
                 const RegionRecord* within, ToolPath* path);
