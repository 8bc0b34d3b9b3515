/*
 * Builds the NC words and drawn tracks the wire-cut operations share, and reads the job's switches
 * from CamState(). OffsetOutput chooses compensated lead-ins and lead-outs and their track
 * colours. CamOffsetSide together with `opposite` picks G41 or G42, and RadiusOutput chooses
 * between R and centre arc words. Each contour record becomes a motion and a magenta track; a line
 * record may carry a leader note, and the note's first character decides where its text goes.
 */
#include "wirecut/WireMotions.h"

#include "engine/DrawingWindow.h"
#include "engine/NeighbourServices.h"
#include "model/EntityStore.h"
#include "model/Geometry.h"
#include "model/StringTable.h"
#include "wirecut/PostBlocks.h"
#include "cam/TrackFile.h"
#include "cam/PrintedMoves.h"
#include "wirecut/WireClearance.h"

#include <cmath>

// A record's arc runs counter-clockwise from its start to its end angle, whichever way it is travelled.
double RecordSweep(const ContourRecord& r) { return ArcSweep(r.g4, r.g5, false); }

// The tool is on the left when WireOnLeft differs from `opposite`, so passing true mirrors the
// side.
CompensatedTool WireTool(bool opposite) { return {WireOffset(), WireOnLeft() != opposite}; }

std::vector<std::string> RecordMotion(DrawingWindow& w, ModalMark& mark, const ContourRecord& r, WorldPoint from,
                                      CompensatedTool tool)
{
    if (r.kind == ContourLine) {
        const WorldPoint end = RecordEnd(r);
        return {LineWord(w, mark, end.x, end.y)};
    }
    return ArcMotionWords(w, mark, RecordArcMove(r, from), CamState().RadiusOutput != 0, tool);
}

void RecordTrack(DrawingWindow& w, const ContourRecord& r)
{
    if (r.kind == ContourLine)
        AddTrack(w, TrackCut, kTrackMagenta, r.g1, r.g2, r.g3, r.g4, 0);
    else
        AddTrack(w, r.kind == ContourArcCw ? TrackClockwiseArc : TrackCounterClockwiseArc, kTrackMagenta, r.g1, r.g2,
                 r.g3, r.g4, r.g5);
}

std::string CompensationWord(bool opposite)
{
    // Side 1 means left, and `opposite` flips it: side 1 with opposite true gives G42, side 2 with
    // opposite true gives G41.
    const bool left = (CamState().CamOffsetSide == 1) != opposite;
    return left ? "G41" : "G42";
}

std::string PointWords(DrawingWindow& w, WorldPoint p) { return "X" + NcX(w, p.x) + "Y" + NcY(w, p.y); }

std::string LeadInWords(DrawingWindow& w, WorldPoint p, bool opposite)
{
    if (!CamState().OffsetOutput) return "G01" + PointWords(w, p);
    // AskDNumber is reached only past the OffsetOutput check, so the compensation number is asked
    // only for compensated lead-ins.
    const std::string d = AskDNumber();
    return CompensationWord(opposite) + "G01" + PointWords(w, p) + d;
}

std::string LeadOutWords(DrawingWindow& w, WorldPoint p)
{
    return (CamState().OffsetOutput ? "G40G01" : "G01") + PointWords(w, p);
}

std::uint32_t LeadInColour() { return CamState().OffsetOutput ? kTrackYellow : kTrackMagenta; }
std::uint32_t LeadOutColour() { return CamState().OffsetOutput ? kTrackDarkGreen : kTrackMagenta; }

void TrackLine(DrawingWindow& w, std::uint8_t kind, std::uint32_t colour, WorldPoint a, WorldPoint b)
{
    AddTrack(w, kind, colour, a.x, a.y, b.x, b.y, 0);
}

void SetCamPosition(WorldPoint p)
{
    CamState().CamPositionX = p.x;
    CamState().CamPositionY = p.y;
}

LineNote NoteOfRecord(DrawingWindow& w, const ContourRecord& r)
{
    LineNote note;
    // Only a line record whose note slot is valid and holds a leader note yields text; every other
    // case returns form None with empty text.
    if (r.kind != ContourLine || !ValidSlot(w, r.note) ||
        HeaderKind(w.EntityHeaders[static_cast<std::size_t>(r.note)]) != KindLeaderNote)
        return note;
    const std::string& text = GetString(w, BodyInt32(w.EntityBodies[static_cast<std::size_t>(r.note)], 16));
    // For example "<M00" gives Before with "M00", while "X" gives Appended with "X"; an empty note
    // also falls through to Appended with empty text.
    if (!text.empty() && (text[0] == '<' || text[0] == '>')) {
        note.form = text[0] == '<' ? LineNote::Before : LineNote::After;
        note.text = text.substr(1);
    } else {
        note.form = LineNote::Appended;
        note.text = text;
    }
    return note;
}
