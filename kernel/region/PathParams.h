/*
 * A flat record made by CreatePathParams and released only by FreePathParams, which also frees the
 * two lists it owns. The start point and the two extra points are each kept apart from the field
 * that says whether they are set, and getters copy a point out whatever that field says. Options
 * is a bit word whose bit 0 means linking by radius. The pocket drivers read the step-over, tool
 * radius, pass angle, start point, chain flag and options, and may write HasStartPoint and
 * ChainFlag back.
 */
#pragma once
// The parameters of a pocket path: tool radius, step-over, pass angle, start point, flags and
// options, and the fields offered to callers that no driver reads. Every setter creates the
// record when given null, so a caller can start a chain of setters from null.
#include <cstdint>

#include "kernel/curve/Vector2D.h"

struct CurveRecord;
struct KernelList;
struct KernelListNode;

// Zeroed and given defaults by CreatePathParams, so every field has a defined value before any
// setter runs.
struct PathParams {
    uint8_t ExtraByte1;
    // Passed to BuildLevelTree and ZigzagPasses.
    double ToolRadius;
    // Must be finite and above KernelEps, or both pocket drivers return 0 before doing anything.
    double StepOver;
    double PassAngle;
    double ExtraValue1;
    double ExtraValue2;
    double ExtraValue3;
    double ExtraValue4;
    double ExtraValue5;
    // Counts only while HasStartPoint is non-zero.
    Point2D StartPoint;
    // BuildParallelPocketPath writes it back as 0 when the point was outside or undecided for a
    // region, and BuildZigzagPocketPath clears it while building the regions after the first.
    uint8_t HasStartPoint;
    // BuildParallelPocketPath forces it to 1 once the start point proves unusable and stores that
    // back.
    uint8_t ChainFlag;
    uint8_t OptionFlag;
    // Bit word, 1 by default; bit 0 is linking by radius.
    int32_t Options;
    uint8_t ExtraByte2;
    uint8_t ExtraByte3;
    uint8_t ExtraByte4;
    int32_t ExtraCount;
    Point2D ExtraPoint1;
    // 3 means ExtraPoint1 is set; 1 by default.
    uint8_t ExtraPoint1Mode;
    Point2D ExtraPoint2;
    uint8_t HasExtraPoint2;
    uint8_t ExtraByte5;
    double ExtraValue6;
    double ExtraValue7;
    KernelList* OffsetOverrides; // OffsetOverride, owned
    uint8_t ExtraByte6;
    KernelList* BoundaryCurves;  // CurveRecord copies, owned
    double ExtraValue8;
    // Starts at ChainGap().
    double GapTolerance;
    int32_t ExtraInt;
};

// A zeroed record with the defaults, or null if allocation fails.
PathParams* CreatePathParams();
// Frees the boundary curves, the overrides and the record.
void FreePathParams(PathParams* params);

PathParams* SetPathToolRadius(PathParams* params, double value);
PathParams* SetPathStepOver(PathParams* params, double value);
PathParams* SetPathPassAngle(PathParams* params, double value);
PathParams* SetPathStartPoint(PathParams* params, const Point2D& point);
// Keeps StartPoint; only the flag goes to 0.
PathParams* ClearPathStartPoint(PathParams* params);
PathParams* SetPathChainFlag(PathParams* params, uint8_t flag);
PathParams* SetPathOptionFlag(PathParams* params, uint8_t flag);
// The whole options word becomes 1 (non-zero flag) or 0.
PathParams* SetPathLinkByRadius(PathParams* params, uint8_t flag);
// ORs bits into Options, keeping those already set.
PathParams* OrPathOptions(PathParams* params, int32_t bits);
PathParams* SetPathGapTolerance(PathParams* params, double value);
PathParams* SetPathExtraByte1(PathParams* params, uint8_t value);
PathParams* SetPathExtraByte2(PathParams* params, uint8_t value);
PathParams* SetPathExtraByte3(PathParams* params, uint8_t value);
PathParams* SetPathExtraByte4(PathParams* params, uint8_t value);
PathParams* SetPathExtraByte5(PathParams* params, uint8_t value);
PathParams* SetPathExtraByte6(PathParams* params, uint8_t value);
PathParams* SetPathExtraValue1(PathParams* params, double value);
PathParams* SetPathExtraValue2(PathParams* params, double value);
PathParams* SetPathExtraValue3(PathParams* params, double value);
PathParams* SetPathExtraValue4(PathParams* params, double value);
PathParams* SetPathExtraValue5(PathParams* params, double value);
PathParams* SetPathExtraValue6(PathParams* params, double value);
PathParams* SetPathExtraValue7(PathParams* params, double value);
PathParams* SetPathExtraValue8(PathParams* params, double value);
PathParams* SetPathExtraCount(PathParams* params, int32_t value);
PathParams* SetPathExtraInt(PathParams* params, int32_t value);
// Sets the point and the mode 3.
PathParams* SetPathExtraPoint1(PathParams* params, const Point2D& point);
PathParams* SetPathExtraPoint1Mode(PathParams* params, uint8_t mode);
PathParams* SetPathExtraPoint2(PathParams* params, const Point2D& point);

// A copy of the curve is stored.
PathParams* AddPathBoundaryCurve(PathParams* params, const CurveRecord* curve);
PathParams* AddPathBoundaryCurves(PathParams* params, const KernelList* curves);
// Returns the override's list node; makes the record when params is null.
KernelListNode* AddPathOffsetOverride(PathParams* params, const void* edge, const Point2D& locator, double distance);
// Moves the overrides of the list (left empty) to the record's.
PathParams* AddPathOffsetOverrides(PathParams* params, KernelList* overrides);

// Every getter needs a non-null record.
double GetPathToolRadius(const PathParams* params);
double GetPathStepOver(const PathParams* params);
double GetPathPassAngle(const PathParams* params);
// Returns HasStartPoint; the point is written whenever the pointer is non-null.
uint8_t GetPathStartPoint(const PathParams* params, Point2D* point);
uint8_t GetPathChainFlag(const PathParams* params);
uint8_t GetPathOptionFlag(const PathParams* params);
int32_t GetPathOptions(const PathParams* params);
bool IsPathLinkByRadius(const PathParams* params);
double GetPathGapTolerance(const PathParams* params);
uint8_t GetPathExtraByte1(const PathParams* params);
uint8_t GetPathExtraByte2(const PathParams* params);
uint8_t GetPathExtraByte3(const PathParams* params);
uint8_t GetPathExtraByte4(const PathParams* params);
uint8_t GetPathExtraByte5(const PathParams* params);
uint8_t GetPathExtraByte6(const PathParams* params);
double GetPathExtraValue1(const PathParams* params);
double GetPathExtraValue2(const PathParams* params);
double GetPathExtraValue3(const PathParams* params);
double GetPathExtraValue4(const PathParams* params);
double GetPathExtraValue5(const PathParams* params);
double GetPathExtraValue6(const PathParams* params);
double GetPathExtraValue7(const PathParams* params);
double GetPathExtraValue8(const PathParams* params);
int32_t GetPathExtraCount(const PathParams* params);
// 1 when the mode is 3.
int GetPathExtraPoint1(const PathParams* params, Point2D* point);
uint8_t GetPathExtraPoint1Mode(const PathParams* params);
// Returns HasExtraPoint2; the point is copied regardless.
uint8_t GetPathExtraPoint2(const PathParams* params, Point2D* point);
KernelList* GetPathOffsetOverrides(const PathParams* params);
KernelList* GetPathBoundaryCurves(const PathParams* params);
