#pragma once
// Compensated open-contour milling (command 0x0A05, OpenContOfstBtn): along an open chain of lines
// and arcs at the end depth in one pass, programming the drawn chain with the machine's cutter
// compensation (G41 or G42 with the tool's D number). The chain is traced from the picked element
// in the direction the approach point A chooses and written as one tool block: plunge at A, a
// straight compensation move to the chain's start, the chain, the retract at its end and a rapid
// G40 move back above A. Closed outlines are refused ("輪郭が閉じています。"); a walk that fails
// (too many elements) writes nothing. The command then asks for the next element with the same
// tool and depth.
//
// The tool plunges at A to the end depth: A must lie more than the tool radius from the chain
// (every element of it), else "アプローチ位置 が 近すぎます。" and nothing is written. As the chain
// start lies on the chain, the compensation move is then longer than the tool radius. The same
// message refuses a compensation move the control would not take or would run within the tool
// radius of the chain or of another edge drawn on the page (an approach point behind the chain's
// start; a walk that starts at a joint, with the rest of the chain behind the start); a cut
// direction and side that put the tool on the side of the chain away from A, or a chain whose path
// runs within the tool radius of another drawn edge, give "工具が干渉します。". Records a hair long at
// the chain's start, folded away for the checks, come back as its first moves when no way onto the
// folded chain fits: the way in then meets the chain where it is drawn to start.
#include "engine/CommandTypes.h"
#include "model/DrawingModel.h"

class DrawingWindow;

void MillCompensatedOpenContourCommand(DrawingWindow& window, int event);

// The block for approach point A and the chain in the contour list; CamPosition ends at A.
// Returns whether every line was written.
bool WriteCompensatedOpenContourNc(DrawingWindow& window, double ax, double ay);

// The working values of the command.
struct CompensatedOpenContourValues {
    EntitySlot element = -1;
    double ax = 0, ay = 0;
};
CompensatedOpenContourValues& CompensatedOpenContourState();

inline constexpr const char* kOpenCompensatedElementPrompt = "開輪郭補正付き加工要素を選択して下さい";
inline constexpr const char* kContourClosed = "輪郭が閉じています。";
