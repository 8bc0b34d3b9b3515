#pragma once
// The path of one pocket: the collected outline and islands (PocketElements.h) become kernel
// curves, the curves regions offset inwards by the tool radius and the finish allowance, the
// regions a contour-parallel or zigzag tool path, and the path one tool block of Z levels in the
// job's temporary NC file with its tracks.
#include "kernel/region/PocketDrivers.h"
#include "drafting/ContourList.h"
#include "milling/MillNcSink.h"

#include <cstdint>
#include <vector>

class DrawingWindow;
struct KernelList;
struct PathParams;
struct ToolPath;

// The kernel curves of the buffer's records in order: a line, or a counter-clockwise arc (a
// clockwise record as the same arc run from its end angle back to its start). The caller frees
// the list and its curves.
KernelList* PocketCurves();

// The curves chained and nested into regions (islands become holes), merged and offset inwards by
// |offset|: a new list of regions, or null with the refusal set to "輪郭の精度が低すぎます。" when
// nothing closed, to "パス計算に失敗しました。" when the offset of a region failed, or to
// "輪郭に対して工具径が大きすぎます。" when nothing is left.
KernelList* BuildMachiningRegions(const KernelList* curves, double offset, const char** refusal);

// The point of the path's first plunge whose point is given: true with (x, y) set to it.
bool FirstPlungePoint(const ToolPath* path, double& x, double& y);

// One Z level of the path, from and back to the start point (x, y); the level's motions as NC
// lines, and, for the last level, the tracks of the cut. The contour-parallel pocket plunges
// after every position move. `moves`, where given, gets the moves written in the plane, each from
// where the one before ended.
void WritePocketPass(DrawingWindow& window, MillNcSink& sink, const ToolPath& path, bool parallel, bool lastPass,
                     double z, double x, double y, std::vector<ContourRecord>* moves = nullptr);

// The Z levels from ZLevel down by StepZ; the level that reaches EndZ (to four decimals) is cut at
// EndZ and is the last. After 101 levels above it "ステップ回数が多すぎます" ends the loop. `moves`,
// where given, gets the last level's moves in the plane.
void WritePocketLevels(DrawingWindow& window, MillNcSink& sink, const ToolPath& path, bool parallel, double x, double y,
                       std::vector<ContourRecord>* moves = nullptr);

// The kind of pocket: the kernel's driver that builds its path from the regions (its result 1 for
// success), and how the passes are written (the contour-parallel pocket turns its closed loops to
// the levels' direction and plunges after every position move).
using PocketPathDriver = std::int32_t (*)(KernelList* regions, PathParams* params, ToolPath* path);
struct PocketKind {
    PocketPathDriver driver;
    bool parallel;
};
inline constexpr PocketKind kParallelPocket{&BuildParallelPocketPath, true};
inline constexpr PocketKind kZigzagPocket{&BuildZigzagPocketPath, false};

// The pocket of the buffer from the start point (x, y) of the kind: regions, path, tool block. A
// failure is reported ("輪郭の精度が低すぎます。", "輪郭に対して工具径が大きすぎます。",
// "パス計算に失敗しました。" for a driver's failure or a path without a single cut,
// "パス計算中にエラーが発生しました。" when the calculation throws) and writes nothing. The block
// reaches the temporary file only when it is complete; false when writing it failed. CamPosition
// ends at the start point.
bool ComputePocketPaths(DrawingWindow& window, double x, double y, const PocketKind& kind);

inline constexpr const char* kPocketRegionsFailed = "輪郭の精度が低すぎます。";
// The outline built, but nothing of it is left where the tool's centre may go.
inline constexpr const char* kPocketToolTooLarge = "輪郭に対して工具径が大きすぎます。";
inline constexpr const char* kPocketPathFailed = "パス計算に失敗しました。";
inline constexpr const char* kPocketPathError = "パス計算中にエラーが発生しました。";
inline constexpr const char* kPocketTooManyLevels = "ステップ回数が多すぎます";
