#pragma once
// Compensated contour milling (command 0x0A04, ContOfstBtn): once round a closed contour or a
// single circle at the end depth, programming the drawn outline itself; the machine's cutter
// compensation (G41 or G42 with the tool's D number, CamOffsetSide) is switched on by the approach
// move and cancelled by G40 on the way back. The outline is traced from the picked element, made
// to start at the foot of the approach point A and written as one tool block; the approach is a
// compensation move to a lead-in arc that touches the outline at S (and, with the post's ContROut,
// the mirrored lead-out arc). The arc is the 30-degree one of radius 0.75 |AS| where the control
// runs it onto the outline's own path without cutting into the outline or another edge drawn on
// the page, else the first of other radii and sweeps that does (CompensatedLeads.h). The command
// then asks for the next element with the same tool and depth.
//
// The tool plunges at A to the end depth: A must lie more than the tool radius from the drawn
// outline (every element of it), else "アプローチ位置 が 近すぎます。" and nothing is written; so
// too when no lead fits. The cut direction and the compensation side must keep the tool on A's
// side of the outline (left with G41, right with G42), else "工具が干渉します。"; so too when the
// path round the outline runs within the tool radius of another drawn edge.
#include "engine/CommandTypes.h"
#include "milling/ClosedContourSteps.h"
#include "milling/MillBlocks.h"

#include <string>

class DrawingWindow;

void MillCompensatedContourCommand(DrawingWindow& window, int event);

// The block for the lead arcs between approach point A and path start S: with circle set the path
// is the command's MillCircle, written as three arcs of 120 degrees, else the contour list.
// CamPosition ends at A.
// Returns whether every line was written.
bool WriteCompensatedContourNc(DrawingWindow& window, bool circle, const LeadArc& arc);

// The working values of the command.
struct CompensatedContourValues {
    ApproachPick pick;
    double circleX = 0, circleY = 0, circleR = 0; // MillCircle: the picked circle as it is
};
CompensatedContourValues& CompensatedContourState();

// "G41G01X..Y..D..F.." (G42 when CamOffsetSide is 0) to (x, y), the D number two characters wide.
std::string CompensationLine(DrawingWindow& window, double x, double y);

inline constexpr const char* kCompensatedElementPrompt = "輪郭補正付き加工要素を選択して下さい";
inline constexpr const char* kCompensatedBrokenPrompt = "輪郭加工要素を選択して下さい";
inline constexpr const char* kCompensatedApproachPrompt = "開始点を入力して下さい";
