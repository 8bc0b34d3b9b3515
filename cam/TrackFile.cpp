#include "cam/TrackFile.h"

#include "engine/DrawingWindow.h"
#include "core/CommandState.h"
#include "core/Messages.h"
#include "model/Geometry.h"
#include "engine/NeighbourServices.h"
#include "view/GeometryDrawers.h"
#include "view/Pens.h"
#include "platform/base/OwnedFile.h"
#include "platform/base/WorkFiles.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <utility>

namespace {

// The open track file of the job: closed when the handle goes (also when the program's state is
// reset).
struct TrackFileState {
    std::shared_ptr<std::FILE> file;
    bool lost = false; // a record could not be written since the last look
};

std::FILE* TrackStream() { return CommandState<TrackFileState>().file.get(); }

Rgb ColourOf(std::uint32_t c)
{
    return Rgb{static_cast<std::uint8_t>(c & 0xFF), static_cast<std::uint8_t>((c >> 8) & 0xFF),
               static_cast<std::uint8_t>((c >> 16) & 0xFF)};
}

// The three lines of an arrowhead: tip, the base point behind it and the unit direction d from
// the tip back to the base.
void Arrowhead(DrawingWindow& w, double tipX, double tipY, double dx, double dy)
{
    const double length = w.ScaledArrowWidth, width = w.ScaledArrowHeight;
    const double bx = tipX + dx * length / 2, by = tipY + dy * length / 2;
    const double nx = -dy * width / 2, ny = dx * width / 2;
    DrawLine(w, bx + nx, by + ny, tipX, tipY);
    DrawLine(w, bx - nx, by - ny, tipX, tipY);
    DrawLine(w, bx + nx, by + ny, bx - nx, by - ny);
}

void DrawTrack(DrawingWindow& w, const TrackRecord& r)
{
    const auto& v = r.w;
    SetLinePen(w, r.kind == TrackRapid || r.kind == TrackDottedCircle ? 2 : 0, ColourOf(r.colour));
    switch (r.kind) {
    case TrackRapid:
    case TrackCut: DrawTrackLine(w, v[0], v[1], v[2], v[3]); break;
    case TrackClockwiseArc:
    case TrackCounterClockwiseArc: DrawTrackArc(w, r.kind == TrackClockwiseArc, v[0], v[1], v[2], v[3], v[4]); break;
    case TrackCircle:
    case TrackCircle2:
    case TrackDottedCircle: DrawCircle(w, v[0], v[1], v[2]); break;
    case TrackToolSweep:
        if (MillingServices* milling = Neighbours().milling) milling->DrawToolSweep(w, v[0], v[1], v[2], v[3], v[4]);
        DrawTrackLine(w, v[0], v[1], v[2], v[3]);
        break;
    default: break;
    }
}

} // namespace

void OpenTrackFile(DrawingWindow&)
{
    CloseTrackFile();
    std::FILE* f = OpenOwnedStream(WorkFilePath("CTPT.DAT"), OwnedOpen::Empty);
    if (!f) {
        ShowWarning(kTrackCannotCreate);
        return;
    }
    // Unbuffered: a record that cannot be written (a full disk) is known at once and written again
    // in its place by the next track, and the stream keeps no error for the redraw.
    std::setvbuf(f, nullptr, _IONBF, 0);
    CommandState<TrackFileState>().file.reset(f, &std::fclose);
}

void CloseTrackFile() { CommandState<TrackFileState>() = TrackFileState{}; }

void AddTrack(DrawingWindow& w, std::uint8_t kind, std::uint32_t colour, double w1, double w2, double w3, double w4,
              double w5)
{
    CamJobState& job = CamState();
    const TrackRecord record{kind, colour, job.OperationCount, {w1, w2, w3, w4, w5}};
    DrawTrack(w, record);
    std::FILE* f = TrackStream();
    if (!f || job.TrackCount < 0) return;
    const auto bytes = EncodeTrackRecord(record);
    const long offset = static_cast<long>(job.TrackCount) * static_cast<long>(kTrackRecordSize);
    if (std::fseek(f, offset, SEEK_SET) == 0 && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size()) {
        ++job.TrackCount;
    } else {
        std::clearerr(f);
        CommandState<TrackFileState>().lost = true;
    }
}

bool TakeLostTracks() { return std::exchange(CommandState<TrackFileState>().lost, false); }

void RedrawTracks(DrawingWindow& w)
{
    if (w.canvas) w.canvas->SetPenMode(PenMode::Copy);
    DrawLocalOriginMark(w, false);
    std::FILE* f = TrackStream();
    if (!f || std::fflush(f) != 0 || std::fseek(f, 0, SEEK_SET) != 0) return;
    const CamJobState& job = CamState();
    std::array<std::uint8_t, kTrackRecordSize> bytes{};
    while (std::fread(bytes.data(), 1, bytes.size(), f) == bytes.size()) {
        const TrackRecord r = DecodeTrackRecord(bytes);
        if (r.operation < 0 || r.operation >= kCamOperations || job.OperationActive[static_cast<std::size_t>(r.operation)] != 1)
            continue;
        DrawTrack(w, r);
    }
    std::clearerr(f);
}

void DrawTrackLine(DrawingWindow& w, double x1, double y1, double x2, double y2)
{
    DrawLine(w, x1, y1, x2, y2);
    double ux = 0, uy = 0;
    UnitDirection(x1, y1, x2, y2, &ux, &uy);
    Arrowhead(w, x2, y2, -ux, -uy);
}

void DrawTrackArc(DrawingWindow& w, bool clockwise, double cx, double cy, double r, double a, double b)
{
    DrawArc(w, cx, cy, r, a, b);
    const double tip = clockwise ? a : b;
    const double tipX = cx + r * std::cos(tip), tipY = cy + r * std::sin(tip);
    double ux = 0, uy = 0;
    UnitDirection(cx, cy, tipX, tipY, &ux, &uy);
    // Back along the travel: against the turn of the arc.
    if (clockwise)
        Arrowhead(w, tipX, tipY, -uy, ux);
    else
        Arrowhead(w, tipX, tipY, uy, -ux);
}
