#include "milling/ContourMilling.h"

#include "app/engine/CommandSteps.h"
#include "app/engine/DrawingWindow.h"
#include "app/engine/NeighbourServices.h"
#include "core/CommandState.h"
#include "core/Messages.h"
#include "drafting/ContourList.h"
#include "drafting/ContourOffset.h"
#include "drafting/ContourTracer.h"
#include "milling/MillBlocks.h"
#include "milling/MillContourPaths.h"
#include "milling/MillInfoChoice.h"
#include "milling/MillToolSteps.h"
#include "model/Geometry.h"
#include "platform/base/UserServices.h"
#include "wirecut/ApproachPoints.h"
#include "wirecut/ClosedContourOperation.h"
#include "wirecut/NcWords.h"
#include "wirecut/TrackFile.h"

#include <cstdio>

namespace {

void AskElement(DrawingWindow& w)
{
    AskFor(w, kClosedElementPrompt, PickLineCircleOrArc, 0);
    w.CommandStep = 3;
}

void Refuse(DrawingWindow& w, const char* warning)
{
    ShowWarning(warning);
    AskElement(w);
}

double Offset() { return CamState().ToolDiameter * 0.5 + TheMillInfo().FinishAllowance; }

void Write(DrawingWindow& w, bool circle, double sx, double sy)
{
    const ContourMillValues& v = ContourMillState();
    const bool written = WriteMillContourNc(w, circle, v.ax, v.ay, sx, sy);
    EndMillOperation(w, written);
    AskElement(w);
}

// A picked circle: the path is the circle offset to A's side.
void CirclePath(DrawingWindow& w)
{
    ContourMillValues& v = ContourMillState();
    const double diameter = CamState().ToolDiameter;
    const EntityBody& b = SlotBody(w, v.element);
    const double qx = BodyDouble(b, 0), qy = BodyDouble(b, 8), r0 = BodyDouble(b, 16);
    const double d = PointDistance(qx, qy, v.ax, v.ay);
    const double r = d >= r0 ? r0 + Offset() : r0 - Offset();
    if (r <= 0) return Refuse(w, kToolInterferes);
    if (!ClearOfCircle(qx, qy, r0, v.ax, v.ay, diameter * 0.5)) return Refuse(w, kApproachTooClose);
    double sx = qx, sy = qy + r;
    if (d >= GeometryTolerance) {
        double ux = 0, uy = 0;
        UnitDirection(qx, qy, v.ax, v.ay, &ux, &uy);
        sx = qx + r * ux;
        sy = qy + r * uy;
    }
    if (PointDistance(v.ax, v.ay, sx, sy) < 0.2 * diameter) return Refuse(w, kApproachTooClose);
    v.circleX = qx;
    v.circleY = qy;
    v.circleR = r;
    Write(w, true, sx, sy);
}

// The walk closed: the outline offset to A's side, travelled in the walked direction.
void ContourPath(DrawingWindow& w)
{
    const ContourMillValues& v = ContourMillState();
    const double diameter = CamState().ToolDiameter;
    if (!ClearOfContour(v.ax, v.ay, diameter * 0.5)) return Refuse(w, kApproachTooClose);
    const bool toLeft = CamState().CamCutToLeft != 0;
    Services().ShowBusy(true);
    SplitContourAtPoint(w, v.ax, v.ay);
    if (!toLeft) ReverseContour(w);
    const bool offset = OffsetContour(w, Offset()) == 1;
    if (offset && !toLeft) ReverseContour(w);
    Services().ShowBusy(false);
    if (!offset) return AskElement(w);
    double sx = 0, sy = 0;
    ContourStartPoint(w, sx, sy);
    if (PointDistance(v.ax, v.ay, sx, sy) < 0.2 * diameter) return Refuse(w, kApproachTooClose);
    Write(w, false, sx, sy);
}

// Step 4: the approach point.
void TakeApproach(DrawingWindow& w, int event)
{
    ContourMillValues& v = ContourMillState();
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

std::string Feed() { return "F" + std::to_string(ToolFeed(CurrentMillTool())); }

} // namespace

ContourMillValues& ContourMillState() { return CommandState<ContourMillValues>(); }

void MillContourCommand(DrawingWindow& w, int event)
{
    if (w.CommandStep <= 2) {
        if (MillToolDepthSteps(w, event, MillInfoType::CentreLine, kMillStepTexts)) AskElement(w);
        return;
    }
    switch (w.CommandStep) {
    case 3:
        if (event != EventPicked) return Beep();
        ContourMillState().element = w.PickedEntity;
        AskFor(w, kApproachPrompt, PickSnapElements, InputPoint);
        w.CommandStep = 4;
        return;
    case 4: return TakeApproach(w, event);
    case 5:
        if (event == EventWalkEscape) return Restart(w);
        if (event != EventWalkClick) return Beep();
        if (ContourWalk().ContourWalkResult < 2) return Refuse(w, kContourBroken);
        return ContourPath(w);
    default: Restart(w); return;
    }
}

bool WriteMillContourNc(DrawingWindow& w, bool circle, double ax, double ay, double sx, double sy)
{
    CamJobState& job = CamState();
    const MillInfoChoice& info = TheMillInfo();
    const ToolRecord& tool = CurrentMillTool();
    MillNcSink sink(MillLineKey(job.OperationCount, job.CurrentToolIndex + 1));
    WriteToolBlockHead(w, sink, ax, ay, true);
    sink.Line('$', "G01Z" + FormatNcNumber(w, info.EndZ) + "F" +
                       std::to_string(PlungeFeed(tool.ZOver, ToolFeed(tool))));
    const LeadArc arc = LeadArcGeometry(ax, ay, sx, sy, job.CamCutToLeft != 0);
    sink.Line('$', "G01X" + NcX(w, arc.p3x) + "Y" + NcY(w, arc.p3y) + Feed());
    AddTrack(w, TrackCut, kMillMagenta, ax, ay, arc.p3x, arc.p3y, 0);
    WriteLeadInArc(w, sink, arc);
    ElementCursor cursor{sx, sy, 0};
    if (circle) {
        const ContourMillValues& v = ContourMillState();
        FullCircleLine(w, sink, v.circleX, v.circleY, v.circleR, sx, sy, ax, ay);
    } else {
        const ContourListRecord& list = ContourList();
        for (int i = 0; i < list.ContourCount; ++i)
            ElementLine(w, sink, cursor, list.ContourElements[static_cast<std::size_t>(i)], NcLineForm::Block, i == 0,
                        true);
    }
    if (TheMillPost().ContROut) {
        WriteLeadOutArc(w, sink, arc);
        sink.Line('$', "G01X" + NcX(w, ax) + "Y" + NcY(w, ay) + Feed());
    } else {
        sink.Line('$', std::string(cursor.modal == 1 ? "" : "G01") + "X" + NcX(w, ax) + "Y" + NcY(w, ay));
        AddTrack(w, TrackCut, kMillMagenta, cursor.x, cursor.y, ax, ay, 0);
    }
    WriteToolBlockTail(w, sink);
    job.CamPositionX = ax;
    job.CamPositionY = ay;
    return sink.Flush();
}
