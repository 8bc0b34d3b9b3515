#include "milling/CompensatedContourMilling.h"

#include "app/engine/CommandSteps.h"
#include "app/engine/DrawingWindow.h"
#include "app/engine/NeighbourServices.h"
#include "core/CommandState.h"
#include "core/Messages.h"
#include "drafting/ContourList.h"
#include "drafting/ContourTracer.h"
#include "milling/MillBlocks.h"
#include "milling/MillContourPaths.h"
#include "milling/MillToolSteps.h"
#include "model/Geometry.h"
#include "wirecut/ApproachPoints.h"
#include "wirecut/ClosedContourOperation.h"
#include "wirecut/NcWords.h"
#include "wirecut/TrackFile.h"
#include "wirecut/TrackRecord.h"

#include <cstdio>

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

std::string XyWords(DrawingWindow& w, double x, double y) { return "X" + NcX(w, x) + "Y" + NcY(w, y); }

std::string Feed() { return "F" + std::to_string(ToolFeed(CurrentMillTool())); }

// Both paths: S checked against A, then the block.
void Write(DrawingWindow& w, bool circle, WorldPoint s)
{
    const CompensatedContourValues& v = CompensatedContourState();
    if (PointDistance(v.ax, v.ay, s.x, s.y) <= CamState().ToolDiameter * 0.5) return Refuse(w, kApproachTooClose);
    EndMillOperation(w, WriteCompensatedContourNc(w, circle, v.ax, v.ay, s.x, s.y));
    AskElement(w);
}

void CirclePath(DrawingWindow& w)
{
    CompensatedContourValues& v = CompensatedContourState();
    const EntityBody& b = SlotBody(w, v.element);
    const double qx = BodyDouble(b, 0), qy = BodyDouble(b, 8), r0 = BodyDouble(b, 16);
    if (!ClearOfCircle(qx, qy, r0, v.ax, v.ay, CamState().ToolDiameter * 0.5)) return Refuse(w, kApproachTooClose);
    WorldPoint s{qx, qy + r0};
    if (PointDistance(qx, qy, v.ax, v.ay) >= GeometryTolerance) {
        double ux = 0, uy = 0;
        UnitDirection(qx, qy, v.ax, v.ay, &ux, &uy);
        s = {qx + r0 * ux, qy + r0 * uy};
    }
    v.circleX = qx;
    v.circleY = qy;
    v.circleR = r0;
    Write(w, true, s);
}

void ContourPath(DrawingWindow& w)
{
    const CompensatedContourValues& v = CompensatedContourState();
    if (!ClearOfContour(v.ax, v.ay, CamState().ToolDiameter * 0.5)) return Refuse(w, kApproachTooClose);
    Write(w, false, SplitContourAtFoot(w, v.ax, v.ay));
}

void TakeApproach(DrawingWindow& w, int event)
{
    CompensatedContourValues& v = CompensatedContourState();
    double x = 0, y = 0;
    if (!TakePoint(w, event, x, y)) return Beep();
    v.ax = x;
    v.ay = y;
    if (!IsPointOnEntity(w, v.element, x, y)) return Refuse(w, kChangeApproach);
    if (SlotKind(w, v.element) == KindCircle) return CirclePath(w);
    if (StartContour(w, v.element, x, y, 0) != 1) return;
    w.CommandStep = 5;
    BeginContourWalk(w);
}

} // namespace

CompensatedContourValues& CompensatedContourState() { return CommandState<CompensatedContourValues>(); }

std::string CompensationLine(DrawingWindow& w, double x, double y)
{
    char words[32];
    std::snprintf(words, sizeof words, "D%2i", static_cast<int>(CurrentMillTool().DCode));
    return std::string(CamState().CamOffsetSide ? "G41" : "G42") + "G01" + XyWords(w, x, y) + words + Feed();
}

void MillCompensatedContourCommand(DrawingWindow& w, int event)
{
    if (w.CommandStep <= 2) {
        if (MillToolDepthSteps(w, event, MillInfoType::Compensated, kCompensatedStepTexts)) AskElement(w);
        return;
    }
    switch (w.CommandStep) {
    case 3:
        if (event != EventPicked) return Beep();
        CompensatedContourState().element = w.PickedEntity;
        AskFor(w, kCompensatedApproachPrompt, PickSnapElements, InputPoint);
        w.CommandStep = 4;
        return;
    case 4: return TakeApproach(w, event);
    case 5:
        if (event == EventWalkEscape) return Restart(w);
        if (event != EventWalkClick) return Beep();
        if (ContourWalk().ContourWalkResult < 2) {
            ShowWarning(kContourBroken);
            AskFor(w, kCompensatedBrokenPrompt, PickLineCircleOrArc, 0);
            w.CommandStep = 3;
            return;
        }
        return ContourPath(w);
    default: Restart(w); return;
    }
}

bool WriteCompensatedContourNc(DrawingWindow& w, bool circle, double ax, double ay, double sx, double sy)
{
    CamJobState& job = CamState();
    const MillInfoChoice& info = TheMillInfo();
    const ToolRecord& tool = CurrentMillTool();
    MillNcSink sink(MillLineKey(job.OperationCount, job.CurrentToolIndex + 1));
    WriteToolBlockHead(w, sink, ax, ay, true);
    sink.Line('$', "G01Z" + FormatNcNumber(w, info.EndZ) + "F" +
                       std::to_string(PlungeFeed(tool.ZOver, ToolFeed(tool))));
    const double length = PointDistance(ax, ay, sx, sy);
    const bool straight = job.ToolDiameter * 0.5 >= 0.75 * length;
    const LeadArc arc = LeadArcGeometry(ax, ay, sx, sy, job.CamCutToLeft != 0);
    if (straight) {
        sink.Line('$', CompensationLine(w, sx, sy));
        AddTrack(w, TrackCut, kTrackYellow, ax, ay, sx, sy, 0);
        AddTrack(w, TrackDottedCircle, kMillBlue, sx, sy, job.ToolDiameter / 2, 0, 0);
    } else {
        sink.Line('$', CompensationLine(w, arc.p3x, arc.p3y));
        AddTrack(w, TrackCut, kTrackYellow, ax, ay, arc.p3x, arc.p3y, 0);
        WriteLeadInArc(w, sink, arc);
    }
    ElementCursor cursor{sx, sy, 0};
    if (circle) {
        const CompensatedContourValues& v = CompensatedContourState();
        FullCircleLine(w, sink, v.circleX, v.circleY, v.circleR, sx, sy, ax, ay);
    } else {
        const ContourListRecord& list = ContourList();
        for (int i = 0; i < list.ContourCount; ++i)
            ElementLine(w, sink, cursor, list.ContourElements[static_cast<std::size_t>(i)], NcLineForm::Block, i == 0,
                        true);
    }
    if (TheMillPost().ContROut && !straight) {
        WriteLeadOutArc(w, sink, arc);
        sink.Line('$', "G40G01" + XyWords(w, ax, ay) + Feed());
    } else {
        sink.Line('$', std::string(cursor.modal == 1 ? "G40" : "G40G01") + XyWords(w, ax, ay));
        AddTrack(w, TrackCut, kTrackDarkGreen, cursor.x, cursor.y, ax, ay, 0);
    }
    WriteToolBlockTail(w, sink);
    job.CamPositionX = ax;
    job.CamPositionY = ay;
    return sink.Flush();
}
