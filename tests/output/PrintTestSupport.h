#pragma once
// A print of the replay window's current page onto a recording canvas, for the print tests.
#include "output/PrintPageRenderer.h"
#include "output/PrintPageSetup.h"
#include "platform/base/RecordingCanvas.h"
#include "tests/support/ReplayFixture.h"

#include <cmath>
#include <vector>

struct PrintOnRecorder {
    ReplayFixture replay;
    RecordingCanvas canvas{20000, 20000};
    PrintRender render;

    // The setup of the current page (its paper, scale and patterns) on the recorder, solid lines.
    PrintRender& Setup()
    {
        SetupPrintPage(render, replay.W(), canvas);
        SetPrintLineType(render, 0);
        return render;
    }
    // The setup and the whole page.
    std::vector<RecordedSegment> Print()
    {
        canvas.Clear();
        DrawPrintPage(render, replay.W(), canvas);
        return canvas.Segments();
    }
};

// The length of a recorded piece.
inline double SegmentLength(const RecordedSegment& s)
{
    return std::hypot(static_cast<double>(s.to.x - s.from.x), static_cast<double>(s.to.y - s.from.y));
}
