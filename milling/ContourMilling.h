#pragma once
// Contour milling (command 0x0A03, ContBtn): once round a closed contour or a single circle at the
// end depth, the tool centre on the outline offset by the tool radius plus the finish allowance.
// After the tool number, the depth and the parameter dialog the user picks an element of the
// outline and gives the approach point A beside it; the closed outline is traced, made to start at
// the foot of A, offset to A's side, and written as one tool block: plunge at A, a lead-in arc onto
// the path (the first of LeadShapes whose ways in and out keep the tool clear of the outline: the
// 30-degree arc of radius 0.75 |AS|, smaller ones, else the straight way), once round, the lead-out
// arc (the post's ContROut) or a straight line back to A, retract. The command then asks for the
// next element with the same tool and depth.
//
// The tool plunges at A to the end depth: A must lie more than the tool radius from the drawn
// outline (every element of it) and at least 0.2 x the tool diameter from the path start, and one
// of the ways in must keep clear, else "アプローチ位置 が 近すぎます。" and nothing is written; where
// the foot of A lies in a stretch of the outline the tool cannot reach (the path, cut back there,
// would not end where it starts), "工具が干渉します。".
#include "engine/CommandTypes.h"
#include "milling/ClosedContourSteps.h"

class DrawingWindow;

void MillContourCommand(DrawingWindow& window, int event);

// The block for the lead between approach point A and path start S: with circle set the path is
// the full circle of the command's MillCircle (centre, offset radius), else the contour list.
// CamPosition ends at A. Returns whether every line was written.
struct LeadArc;
bool WriteMillContourNc(DrawingWindow& window, bool circle, const LeadArc& lead);

// The working values of the command.
struct ContourMillValues {
    ApproachPick pick;
    double circleX = 0, circleY = 0, circleR = 0; // MillCircle: centre and offset radius
};
ContourMillValues& ContourMillState();
