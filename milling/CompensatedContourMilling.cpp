#include "milling/CompensatedContourMilling.h"

#include "engine/CommandSteps.h"
#include "engine/DrawingWindow.h"
#include "engine/NeighbourServices.h"
#include "core/CommandState.h"
#include "core/Messages.h"
#include "cam/ContourClearance.h"
#include "drafting/RecordGeometry.h"
#include "drafting/ContourList.h"
#include "milling/CompensatedLeads.h"
#include "milling/MillBlocks.h"
#include "milling/MillContourPaths.h"
#include "milling/MillToolSteps.h"
#include "model/Geometry.h"
#include "cam/OutlineChecks.h"
#include "cam/UnreachablePieces.h"
#include "cam/NcWords.h"
#include "cam/TrackFile.h"
#include "cam/TrackRecord.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <span>
#include <vector>

namespace {

void AskElement(DrawingWindow& w)
{
    AskFor(w, kCompensatedElementPrompt, PickLineCircleOrArc, 0);
    w.CommandStep = 3;
}

void Refuse(DrawingWindow& w, const char* warning)
{
    ShowWarning(warning);
    AskElement(w);
}

// Both paths: S checked against A, then the lead the control takes onto the outline (the outline's
// moves from S in `programmed`, as drawn in `drawn`).
CompensatedLead LeadFrom(DrawingWindow& w, WorldPoint s, std::span<const ContourRecord> programmed,
                         const DrawnAround& drawn)
{
    const ApproachPick& a = CompensatedContourState().pick;
    const CamJobState& job = CamState();
    const double r = job.ToolDiameter * 0.5;
    if (PointDistance(a.ax, a.ay, s.x, s.y) <= r) return {kApproachTooClose, {}};
    return ChooseCompensatedLead(w, {a.ax, a.ay}, s, programmed, drawn, job.CamCutToLeft != 0, job.CamOffsetSide != 0,
                                 r, TheMillPost().ContROut != 0);
}

// The block with the lead chosen, or the reason none fits.
void Write(DrawingWindow& w, bool circle, const CompensatedLead& lead)
{
    if (lead.refusal) return Refuse(w, lead.refusal);
    EndMillOperation(w, WriteCompensatedContourNc(w, circle, lead.arc));
    AskElement(w);
}

// The picked circle from S round to S in three arcs of 120 degrees, counter-clockwise when A lies
// inside and the cut goes to the left or outside and it goes to the right. As one whole-circle move
// the control would start the circle where the lead-in arc left the tool and end it where the
// circle's own end falls, the NC's last digit apart, and might turn through nothing.
std::vector<ContourRecord> CircleThirds(const CompensatedContourValues& v, WorldPoint s, double ax, double ay)
{
    const bool inside = PointDistance(v.circleX, v.circleY, ax, ay) < v.circleR;
    const bool ccw = inside == (CamState().CamCutToLeft != 0);
    const double from = std::atan2(s.y - v.circleY, s.x - v.circleX), third = kTwoPi / 3;
    std::vector<ContourRecord> arcs;
    for (int k = 0; k < 3; ++k) {
        double low = ccw ? from + k * third : from - (k + 1) * third;
        low -= std::floor(low / kTwoPi) * kTwoPi;
        arcs.push_back({ccw ? ContourArcCcw : ContourArcCw, -1, -1, v.circleX, v.circleY, v.circleR, low, low + third});
    }
    return arcs;
}

void CirclePath(DrawingWindow& w)
{
    CompensatedContourValues& v = CompensatedContourState();
    const ApproachPick& a = v.pick;
    const EntityBody& b = SlotBody(w, a.element);
    const double qx = BodyDouble(b, 0), qy = BodyDouble(b, 8), r0 = BodyDouble(b, 16);
    if (!CompensationSideAgrees()) return Refuse(w, kToolRunsIntoOutline);
    if (!ClearOfCircle(qx, qy, r0, a.ax, a.ay, CamState().ToolDiameter * 0.5)) return Refuse(w, kApproachTooClose);
    const WorldPoint s = CirclePointToward(qx, qy, r0, a.ax, a.ay);
    v.circleX = qx;
    v.circleY = qy;
    v.circleR = r0;
    const std::vector<ContourRecord> circle = CircleRecords(qx, qy, r0);
    const std::vector<ContourRecord> besides = DrawnEdgesBeside(w, a.element, {});
    CompensatedLead lead = LeadFrom(w, s, CircleThirds(v, s, a.ax, a.ay), {circle, besides});
    // Inside, with A less than twice the tool radius from the nearest point of the circle, no lead
    // arc onto that point leaves A outside its own circle, and the control cannot turn the tool from
    // the way in into it; the point across the circle from A leaves the most room for one.
    if (lead.refusal == kApproachTooClose && PointDistance(qx, qy, a.ax, a.ay) < r0) {
        const WorldPoint across{2 * qx - s.x, 2 * qy - s.y};
        lead = LeadFrom(w, across, CircleThirds(v, across, a.ax, a.ay), {circle, besides});
    }
    Write(w, true, lead);
}

void ContourPath(DrawingWindow& w)
{
    const ApproachPick& a = CompensatedContourState().pick;
    const double r = CamState().ToolDiameter * 0.5;
    // What else is drawn around the outline (taken before short records are folded away).
    const std::vector<ContourRecord> besides = DrawnEdgesBeside(w, a.element, TracedRecords());
    TidyTracedOutline(true);
    if (!TracedOutlineIsSimple(true)) return Refuse(w, kOutlineCrosses);
    if (!CompensationSideAgrees()) return Refuse(w, kToolRunsIntoOutline);
    const bool left = CamState().CamOffsetSide != 0;
    const double least = kPrintedLeast * NcLastDigit(w);
    if (const char* why = CompensationRefusal(CompensatedPathFault(TracedRecords(), true, left, r, least)))
        return Refuse(w, why);
    // The way in comes onto the picked element, which must be one the tool can stand beside.
    if (!ClearOfContour(a.ax, a.ay, r) || PassOverUnreachablePieces(TracedRecords(), true, left, r, least).firstLeftOut)
        return Refuse(w, kApproachTooClose);
    const std::vector<ContourRecord> drawn = ProgramTracedOutline(true, left, r, least);
    const std::span<const ContourRecord> program = TracedRecords();
    const std::vector<ContourRecord> whole(program.begin(), program.end());
    // The outline as written, cut at S: no piece a hair long, whose direction as printed the
    // control may take for a corner and set the tool off along, between S and a joint.
    const WorldPoint s = SplitContourAtFoot(w, a.ax, a.ay, NcHairLength(w));
    CompensatedLead lead = LeadFrom(w, s, TracedRecords(), {drawn, besides});
    // A foot near the picked element's end, where the tool at S would reach into the element
    // beyond a corner, or the control could not get round it: the way in may meet the outline
    // farther from that end.
    WorldPoint tried = s;
    for (const double least : {r, 2 * r, 4 * r}) {
        if (lead.refusal != kApproachTooClose) break;
        std::copy(whole.begin(), whole.end(), ContourList().ContourElements.begin());
        ContourList().ContourCount = static_cast<std::int32_t>(whole.size());
        const WorldPoint moved = SplitContourAtFoot(w, a.ax, a.ay, least);
        if (moved.x == tried.x && moved.y == tried.y) continue;
        tried = moved;
        lead = LeadFrom(w, moved, TracedRecords(), {drawn, besides});
    }
    Write(w, false, lead);
}

// An open or failed walk: back to picking with the contour milling prompt.
void BrokenWalk(DrawingWindow& w)
{
    AskFor(w, kCompensatedBrokenPrompt, PickLineCircleOrArc, 0);
    w.CommandStep = 3;
}

constexpr ClosedContourSteps kSteps{kCompensatedApproachPrompt, &AskElement, &CirclePath, &ContourPath,
                                    &BrokenWalk};

} // namespace

CompensatedContourValues& CompensatedContourState() { return CommandState<CompensatedContourValues>(); }

std::string CompensationLine(DrawingWindow& w, double x, double y)
{
    char words[32];
    std::snprintf(words, sizeof words, "D%2i", static_cast<int>(CurrentMillTool().DCode));
    return std::string(CamState().CamOffsetSide ? "G41" : "G42") + "G01" + MillXyWords(w, x, y) + words + MillFeedWord();
}

void MillCompensatedContourCommand(DrawingWindow& w, int event)
{
    if (w.CommandStep > 2) return RunClosedContourStep(w, event, CompensatedContourState().pick, kSteps);
    if (MillToolDepthSteps(w, event, MillInfoType::Compensated, kCompensatedStepTexts)) AskElement(w);
}

bool WriteCompensatedContourNc(DrawingWindow& w, bool circle, const LeadArc& arc)
{
    CamJobState& job = CamState();
    const double ax = arc.ax, ay = arc.ay, sx = arc.sx, sy = arc.sy;
    MillNcSink sink = OperationSink();
    WriteToolBlockHead(w, sink, ax, ay, true);
    WriteEndDepthPlunge(w, sink);
    sink.Line('$', CompensationLine(w, arc.p3x, arc.p3y));
    AddTrack(w, TrackCut, kTrackYellow, ax, ay, arc.p3x, arc.p3y, 0);
    WriteLeadInArc(w, sink, arc);
    ElementCursor cursor{sx, sy, 0, {job.ToolDiameter * 0.5, job.CamOffsetSide != 0}};
    if (circle) {
        bool first = true;
        for (const ContourRecord& third : CircleThirds(CompensatedContourState(), {sx, sy}, ax, ay)) {
            ElementLine(w, sink, cursor, third, NcLineForm::Block, first, true);
            first = false;
        }
    } else {
        WriteContourElements(w, sink, cursor, NcLineForm::Block, true);
    }
    if (TheMillPost().ContROut) {
        WriteLeadOutArc(w, sink, arc);
        sink.Line('$', "G40G01" + MillXyWords(w, ax, ay) + MillFeedWord());
    } else {
        sink.Line('$', std::string(cursor.modal == 1 ? "G40" : "G40G01") + MillXyWords(w, ax, ay));
        AddTrack(w, TrackCut, kTrackDarkGreen, cursor.x, cursor.y, ax, ay, 0);
    }
    WriteToolBlockTail(w, sink);
    job.CamPositionX = ax;
    job.CamPositionY = ay;
    return sink.Flush();
}
