/*
 * Collects a free tool path point by point and writes it as one milling block. MouseMillCommand
 * runs the tool and depth steps, then hands each event at step 3 to TakePathEvent, which adds a
 * point, takes the last one back or, on End, writes the block and restarts the command. The points
 * live in the window's InputPointList, with InputPointCount as their number. AddPoint and
 * RemovePoint keep the drawn sweeps, the number labels and the drag anchor in step with that
 * count.
 */
#include "milling/MouseMilling.h"

#include "engine/CommandSteps.h"
#include "engine/DrawingWindow.h"
#include "engine/NeighbourServices.h"
#include "milling/MillBlocks.h"
#include "milling/MillToolSteps.h"
#include "model/Geometry.h"
#include "view/Colours.h"
#include "view/RubberBands.h"
#include "view/TextDrawing.h"
#include "cam/TrackFile.h"

#include <cstdio>
#include <string>

namespace {

constexpr std::int32_t kPointPickMask = PickPoint | PickCircle | PickSymbol;                  // 0x15
constexpr std::int32_t kPointInputFlags = InputPoint | InputBackspace | InputEndKey;          // 0x180e

// Always called with the new point count plus one, which is the 1-based number of the point asked
// for next.
std::string PointPrompt(int n)
{
    char text[64];
    std::snprintf(text, sizeof text, "加工座標[%i]を入力して下さい。", n);
    return text;
}

double ToolRadius() { return CamState().ToolDiameter / 2; }

void Pen(DrawingWindow& w, Rgb colour)
{
    if (!w.canvas) return;
    w.canvas->SetPenMode(PenMode::Copy);
    w.canvas->SetPen(colour, PenStyle::Solid, 1);
}

// Stores the point at index InputPointCount and draws the tool-width sweep from the previous point
// in magenta. It then moves the drag anchor to the new point and labels it with its 1-based
// number. Example: with two points held, the third goes to index 2, is labelled 3, and the prompt
// asks for point 4. When the list is full it only beeps.
void AddPoint(DrawingWindow& w, double x, double y)
{
    InputPoints& list = w.InputPointList;
    if (w.InputPointCount >= MaxInputPoints) return Beep();
    const int n = w.InputPointCount;
    list.x[n] = x;
    list.y[n] = y;
    EndDrag(w);
    if (n > 0) {
        Pen(w, Colour::Magenta);
        DrawToolSweep(w, list.x[n - 1], list.y[n - 1], x, y, ToolRadius());
    }
    DragToolStroke(w, DragCapture | DragDraw, x, y);
    DrawGothicText(w, 12, Colour::Magenta, x, y, std::to_string(n + 1));
    w.InputPointCount = static_cast<std::int16_t>(n + 1);
    SetPrompt(w, PointPrompt(n + 2));
}

void RemovePoint(DrawingWindow& w)
{
    const InputPoints& list = w.InputPointList;
    const int n = w.InputPointCount;
    // Erasing works by drawing the last sweep and label again in the background colour. With three
    // points, sweep 2 to 3 and label 3 go, the drag restarts from point 2, and the prompt asks for
    // point 3 again.
    EndDrag(w);
    Pen(w, BackgroundColour());
    // With a single point there is no sweep to erase, so only its label goes.
    if (n >= 2) {
        DrawToolSweep(w, list.x[n - 2], list.y[n - 2], list.x[n - 1], list.y[n - 1], ToolRadius());
        DragToolStroke(w, DragCapture | DragDraw, list.x[n - 2], list.y[n - 2]);
    }
    w.InputPointCount = static_cast<std::int16_t>(n - 1);
    DrawGothicText(w, 12, BackgroundColour(), list.x[n - 1], list.y[n - 1], std::to_string(n));
    SetPrompt(w, PointPrompt(n));
}

// Step 3: a point, End or Backspace.
void TakePathEvent(DrawingWindow& w, int event)
{
    const int n = w.InputPointCount;
    if (event == EventEndKey) {
        // End with no points beeps. With at least one point, the block is written and the command
        // starts again at the tool number.
        if (n < 1) return Beep();
        EndDrag(w);
        EndMillOperation(w, WriteMouseMillNc(w));
        return Restart(w);
    }
    if (event == EventBackspace) {
        if (n < 1) return Beep();
        return RemovePoint(w);
    }
    double x = 0, y = 0;
    if (!TakePoint(w, event, x, y)) return Beep();
    // A typed or clicked point within 0.01 of the last one beeps, but a picked snap point is taken
    // even when it repeats the last.
    if (event != EventPicked && n > 0 &&
        PointDistance(w.InputPointList.x[n - 1], w.InputPointList.y[n - 1], x, y) < 0.01)
        return Beep();
    AddPoint(w, x, y);
}

} // namespace

void MouseMillCommand(DrawingWindow& w, int event)
{
    // Entering the command clears the point list.
    if (w.CommandStep == 0) w.InputPointCount = 0;
    if (w.CommandStep <= 2) {
        // On false the event ends here and the step is left as it stands.
        if (!MillToolDepthSteps(w, event, MillInfoType::LinePath, kMillStepTexts)) return;
        w.ShowPointToolPath = 1;
        AskFor(w, "加工座標[1]を入力 して下さい。", kPointPickMask, kPointInputFlags);
        NoRepeatValue(w);
        // The tool-radius circle follows the cursor until the first point is taken.
        DragFixedCircle(w, DragCapture | DragDraw, ToolRadius(), w.InputX, w.InputY);
        w.CommandStep = 3;
        return;
    }
    if (w.CommandStep == 3) return TakePathEvent(w, event);
    Restart(w);
}

// Positions at the first point, then on each depth pass writes a linear move to every later point,
// with the feed word only on the move to the second point. With one point the passes hold no
// moves. Returns the sink's flush result.
bool WriteMouseMillNc(DrawingWindow& w)
{
    CamJobState& job = CamState();
    const InputPoints& p = w.InputPointList;
    const int m = w.InputPointCount;
    MillNcSink sink = OperationSink();
    WriteToolBlockHead(w, sink, p.x[0], p.y[0], false);
    ZStepPasses(w, sink, p.x[0], p.y[0], false, [&](bool tracks) {
        for (int j = 1; j < m; ++j) {
            sink.Line('$', MillXyWords(w, p.x[j], p.y[j]) + (j == 1 ? MillFeedWord() : ""));
            // Track records are added only on passes for which ZStepPasses sets tracks.
            if (!tracks) continue;
            AddTrack(w, TrackCut, kMillMagenta, p.x[j - 1], p.y[j - 1], p.x[j], p.y[j], 0);
            AddTrack(w, TrackToolSweep, kMillMagenta, p.x[j - 1], p.y[j - 1], p.x[j], p.y[j], ToolRadius());
        }
    });
    WriteToolBlockTail(w, sink);
    job.CamPositionX = p.x[m - 1];
    job.CamPositionY = p.y[m - 1];
    return sink.Flush();
}
