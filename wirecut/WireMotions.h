#pragma once
// What the wire-cut operations share: the lead-in and lead-out words and their track colours, the
// wire's place, and for traced contours the motion words and tracks of contour records, and the leader notes the tracer attached to lines.
#include "drafting/ContourList.h"
#include "view/Transforms.h"
#include "cam/NcWords.h"

#include <cstdint>
#include <string>
#include <vector>

// The wire as the control's compensation holds it beside what it cuts: its offset (WireOffset) on
// the job's side, or on the other one (`opposite`: the cut-off program runs the stop piece
// backwards); none without compensation.
CompensatedTool WireTool(bool opposite = false);
// The motion blocks from `from` along the record: the line word to its end, or the arc words to its
// travel end with the centre words (centre minus `from`) or, with RadiusOutput, the signed R word,
// as ArcMotionWords writes them for the wire `tool` the control holds beside it (none when the arc
// is left out).
std::vector<std::string> RecordMotion(DrawingWindow& window, ModalMark& mark, const ContourRecord& record, WorldPoint from,
                                      CompensatedTool tool = {});
// The angle a record's arc turns through (ArcSweep of its angles).
double RecordSweep(const ContourRecord& record);
// The record's track in magenta: a cut line, or a clockwise or counter-clockwise arc.
void RecordTrack(DrawingWindow& window, const ContourRecord& record);

// The compensation start of the job's side, "G41" or "G42"; `opposite` gives the other one (the
// cut-off program runs the stop piece backwards).
std::string CompensationWord(bool opposite = false);
// "X%sY%s" of a point.
std::string PointWords(DrawingWindow& window, WorldPoint p);
// The lead-in line to p: with OffsetOutput the compensation word, "G01", the point and the
// compensation number asked for (AskDNumber); without it "G01" and the point.
std::string LeadInWords(DrawingWindow& window, WorldPoint p, bool opposite = false);
// The way back: "G40G01" (with OffsetOutput) or "G01" and the point.
std::string LeadOutWords(DrawingWindow& window, WorldPoint p);
// Track colours: compensated lead-ins yellow, compensated lead-outs dark green, else magenta.
std::uint32_t LeadInColour();
std::uint32_t LeadOutColour();
// A line track from a to b.
void TrackLine(DrawingWindow& window, std::uint8_t kind, std::uint32_t colour, WorldPoint a, WorldPoint b);
// CamPosition, where the wire stands.
void SetCamPosition(WorldPoint p);

// The leader note of a line record, as NC text: "<TEXT" is written as a line of its own before the
// motion, ">TEXT" after it, any other text is appended to the motion.
struct LineNote {
    enum Form { None, Before, After, Appended } form = None;
    std::string text; // without its leading '<' or '>'
};
LineNote NoteOfRecord(DrawingWindow& window, const ContourRecord& record);
