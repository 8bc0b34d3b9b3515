#pragma once
// How a compensated block comes onto its outline and leaves it, judged the way the control runs it
// (ControlToolPath): the control must take every move, as printed as well as exact, the tool centre must keep the tool radius
// from the drawn outline on the way in and out, and it must come onto the outline's own path where
// the outline starts and leave it where it ends, so that no material is left at the start.
#include "drafting/ContourList.h"
#include "milling/MillBlocks.h"

#include <span>
#include <vector>

// The outline a block runs (its records as drawn) and the other edges drawn around it
// (DrawnEdgesBeside): the tool must keep its radius from both on the way in and out, and from the
// other edges all the way round.
struct DrawnAround {
    std::span<const ContourRecord> outline, besides;
};

struct CompensatedLead {
    const char* refusal = nullptr; // why no lead fits; null when `arc` is the lead to write
    LeadArc arc;
};

// The lead arcs for a closed outline (or a whole circle) that the block runs from its start S, with
// the approach point A more than r from it: the 30-degree arcs of radius 0.75 |AS| where the control
// takes them, else the first arcs of other radii and sweeps that it takes; "アプローチ位置 が
// 近すぎます。" when none fits and "工具が干渉します。" when the control stops in the outline itself.
// `programmed` holds the outline's moves from S round to S, `drawn` the outline as drawn and the
// edges around it (a tool path round the outline that comes within r of those is refused with the
// second message); the tool runs on the left of the travel when toolLeft; withLeadOut writes the
// mirrored arc on the way out.
CompensatedLead ChooseCompensatedLead(DrawingWindow& w, WorldPoint a, WorldPoint s,
                                      std::span<const ContourRecord> programmed, const DrawnAround& drawn, bool cutToLeft,
                                      bool toolLeft, double r, bool withLeadOut);

// Why the control's way onto an open chain (`drawn.outline`, written as `programmed`) from A,
// straight to its start, would stop or cut into the chain or another drawn edge ("アプローチ位置 が
// 近すぎます。"), or why the chain's path would ("工具が干渉します。"); null when it fits. The way back
// runs above the part.
const char* CompensatedOpenEntryRefusal(DrawingWindow& w, WorldPoint a, std::span<const ContourRecord> programmed,
                                        const DrawnAround& drawn, bool toolLeft, double r);

// Puts the traced outline (ContourList), closed or open, as the compensated program writes it, with
// the tool on the left of the travel when toolLeft (CompensatedProgramMoves, with `least`), and gives
// back the outline as drawn: the tool keeps its radius from that one.
std::vector<ContourRecord> ProgramTracedOutline(bool closed, bool toolLeft, double r, double least);

// Whether the compensation keeps the tool on the side of the outline the approach point lies on:
// the cut direction puts A on the left of the travel when it is "left", and G41 puts the tool there.
bool CompensationSideAgrees();
