#pragma once
// Hatching (tool group 6): a region bounded by traced closed contours or picked circles is filled
// with parallel hatch lines at a typed angle and pitch. Inner contours (islands) are marked by
// answering yes to "中抜きをしますか"; every hatch line is cut at all marked elements and only
// alternate pieces are kept, so islands stay free. The result is one hatch element: a chain of
// kind-7 slots of up to four segments each, undone in one step.
#include "engine/DrawingWindow.h"
#include "model/AddEntity.h"

#include <vector>

// The command's working values: one set for the program, offered as repeat values.
struct HatchCommandValues {
    double lastAngle = 45.0; // degrees
    double lastPitch = 10.0;
};
HatchCommandValues& HatchCommandState();

// What a sweep ended with.
enum class HatchSweep {
    Done,             // the segments are complete (possibly none)
    TooManyCrossings, // a hatch line met 32 points or more ("交差要素超過")
    TooManySegments,  // the 1000th segment ("ハッチング生成数超過")
};
inline constexpr int MaxHatchCrossings = 31;
inline constexpr int MaxHatchSegments = 999;

// Sweeps hatch lines at `angleDegrees`, `pitch` apart, over the lines, circles and arcs of the
// drawing that carry the work mark (state bit 5). The first line lies one pitch inside the
// region's extreme in the direction angle - 90° (a line's end, an arc's end, or the point of a
// circle or arc farthest that way), wherever the region lies; the lines go on up to its extreme
// in the opposite direction. A line that meets an odd number of points, or two points closer than
// 0.00005 (a vertex), is moved on by a hundredth of the pitch and tried again. Each line gives
// the pieces between crossings 0-1, 2-3, ..., from the end towards angle + 0° to the other.
HatchSweep SweepHatchLines(const DrawingModel& model, double angleDegrees, double pitch,
                           std::vector<HatchSegment>& segments);

void HatchCommand(DrawingWindow& window, int event); // 0x0609

void RegisterHatchCommands();
