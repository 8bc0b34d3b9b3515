#pragma once
// The words of CAM NC text, shared by the wire-cut and milling emitters: numbers in the post's
// format, X and Y relative to the machining origin, the signed R word, and the motion words that
// leave out their G word after a motion of the same kind. Numbers are formatted without the locale.
//
// The window argument is the drawing window the job runs in; the format is read from the job
// state (CamState(): DecimalPointOutput, NcDigits, MachiningOrigin).
#include <string>
#include <vector>

class DrawingWindow;

// The text of a value in the NC format of the job.
// With a decimal point: 2, 4 or (any other digit count) 3 decimals, trailing zeros removed down to
// one decimal ("12.5", "3.0"). Without: an integer count of 0.001 mm, the value rounded half away
// from zero at the post's last digit (two digits: 0.01 mm; three or four: 0.001 mm), so that
// integer and decimal output agree ("12350" for 12.3456 with two digits). A value that rounds to
// zero is written as zero in both forms ("0.0", "0"), never with a minus sign. A value the post
// cannot write (no finite number, or an integer count beyond 10^18) is written as 0 or as 2^62
// with its sign and marked (MarkUnwritableNcNumber), so that the job's NC save refuses.
std::string FormatNcNumber(DrawingWindow& window, double value);
// The same from explicit settings.
std::string NcNumberText(double value, bool decimalPoint, int digits);
// X and Y words' numbers: the coordinate minus the machining origin.
std::string NcX(DrawingWindow& window, double x);
std::string NcY(DrawingWindow& window, double y);
// The radius, negated when the arc from angle a to b (radians) spans more than half a circle
// (|a - b| > pi; exactly pi keeps it positive).
double SignedArcRadius(DrawingWindow& window, double radius, double a, double b);

// The kind of the last motion an emitter wrote; each emitter call starts with a fresh one, so that
// its first element always carries its G word.
enum class ModalMark { None, Line, Clockwise, CounterClockwise };

// "G01X%sY%s", or "X%sY%s" after a line; the mark becomes Line.
std::string LineWord(DrawingWindow& window, ModalMark& mark, double x, double y);
// "G02X%sY%sI%sJ%s" (clockwise) or "G03..." to (x, y) with the incremental centre words I and J
// (centre minus start point, as given), the G word left out after an arc of the same turn.
std::string ArcWord(DrawingWindow& window, ModalMark& mark, bool clockwise, double x, double y, double i, double j);
// "G02X%sY%sR%s" or "G03...": the R word is SignedArcRadius(radius, a, b).
std::string ArcRadiusWord(DrawingWindow& window, ModalMark& mark, bool clockwise, double x, double y, double radius,
                          double a, double b);

// The angle an arc turns through from the direction `from` to the direction `to` about its centre,
// going clockwise or counter-clockwise (radians, not negative). A difference already within one
// turn the arc's way is the sweep as it stands, so that a span of a whole turn stays a whole
// circle; any other difference (angles either side of the seam, or a turn apart) is brought into
// one turn. The arc of a contour record runs counter-clockwise from its start to its end angle, so
// a clockwise one is travelled from its end angle to its start angle: ArcSweep(end, start, true).
double ArcSweep(double from, double to, bool clockwise);

// The post's last digit: the smallest step its numbers show (0.01, 0.001 or 0.0001 mm).
double NcLastDigit(DrawingWindow& window);
// A value as the control reads it once printed (FormatNcNumber; integer words count 0.001 mm).
double PrintedNcNumber(DrawingWindow& window, double value);
// How long (mm) a move must be for its direction as printed to keep near the drawn one: the ends
// round by up to half the last digit, which turns a move a hair long by as much as the control
// takes for a corner. 0.05 mm, or 30 of the last digit where that is more.
double NcHairLength(DrawingWindow& window);
double NcLastDigit();

// An arc motion as the program is to get it.
struct NcArcMove {
    double sx = 0, sy = 0; // where the motion starts (the point last written)
    double ex = 0, ey = 0; // its end
    double cx = 0, cy = 0; // its centre
    double radius = 0;
    double sweep = 0; // the angle it turns through, radians, not negative (ArcSweep)
    bool clockwise = false;
};
// How an arc goes into the program. The control takes an arc whose end prints as its start for a
// whole circle, so such an arc stays an arc only when it turns more than half a circle (a whole
// circle, or all but a sliver of one); a shorter one is written as a line to its end, or left out
// when its length prints as zero. Any other arc is an arc.
enum class ArcWriting { Arc, Line, Nothing };
ArcWriting HowArcIsWritten(DrawingWindow& window, const NcArcMove& arc);
// How far the arc a control cuts from the printed ends and the printed R word strays from the arc
// itself (mm); infinite when the printed radius does not reach from one printed end to the other.
double RadiusArcStray(DrawingWindow& window, const NcArcMove& arc);
// The centre and radius the control takes from the arc's printed ends and printed R word; false
// when the printed radius does not reach from one printed end to the other.
bool RadiusWordArc(DrawingWindow& window, const NcArcMove& arc, double& cx, double& cy, double& radius);
// True when the arc's start, the point last written, lies off its circle by more than a tenth of
// the last digit (a compensated joint moved onto the element before): only centre words keep its
// centre, an R word would put it elsewhere.
bool ArcStartsOffItsCircle(DrawingWindow& window, const NcArcMove& arc);
// The motion blocks of the arc as HowArcIsWritten decides: ArcWord (ArcRadiusWord with
// `radiusWord`, except for an arc whose ends print alike, which only centre words can give),
// LineWord (but nothing after a line, which already ends there as printed), or no block when
// nothing is to be written (the mark then stays as it was). An arc whose R word would stray from
// it by more than the post's last digit (near a half circle, a rounded end moves the centre far)
// is written as its two halves, each halved again as long as it strays. An arc too small for its
// words (its radius within the last digit, or the centre as the control reads it on a printed end)
// is written as a line to its end.
//
// With `tool` the control's cutter compensation holds a tool beside the arc. It runs through the
// joint of two halves, which barely turns, without moving the tool: the second half's set-off arc
// starts where the first one's ended, about the second half's own centre as the control reads it
// from the printed numbers. Where the printed centres lie apart so far for the set-off radius that
// the second half would turn further than it is written to, the control stops; such an arc is
// written whole with its centre words, which give its centre within the last digit. Its centre
// words are the printed centre less the printed start: every arc of one circle, written in pieces
// or one after another, then puts the control's centre on the same point, within half the last
// digit of the true one.
struct CompensatedTool {
    double radius = 0; // none when 0
    bool left = false; // left of the travel (G41)
};
std::vector<std::string> ArcMotionWords(DrawingWindow& window, ModalMark& mark, const NcArcMove& arc, bool radiusWord,
                                        CompensatedTool tool = {});
// The control sets the tool off along the direction from the centre it reads to each printed end
// of a compensated arc, which the rounding of the centre and the ends turns from the drawn one by
// as much as their error over the arc's radius: the tool outside a small arc would stand that angle
// round its circle past or short of the next element's set-off, and the control, taking so small a
// turn for no corner, would run on from there into the element. The arc is then written whole with
// centre words where those keep the tool out; else printed so that it turns a little less far than
// drawn at both ends (a larger R word, or the printed centre a few digits further from the chord
// along its bisector), which the control rounds as corners about the printed ends, as long as its
// arc stays within the last digit of the drawn one; else as a line from end to end where its joints
// turn far enough to be rounded and the arc's sag is within half the last digit. True when none of
// these keeps the tool out (ArcMotionWords then writes the one that comes least far in): the job
// is to be refused.
bool CompensatedArcInterferes(DrawingWindow& window, const NcArcMove& arc, bool radiusWord, CompensatedTool tool);

// One motion block of ArcMotionWords as the control reads it: from the printed start to the printed
// end, a line, or an arc about the centre the control takes from the printed words.
struct NcPrintedMotion {
    bool arc = false;
    bool clockwise = false;
    double sx = 0, sy = 0, ex = 0, ey = 0;
    double cx = 0, cy = 0;
};
std::vector<NcPrintedMotion> ArcPrintedMotions(DrawingWindow& window, const NcArcMove& arc, bool radiusWord,
                                               CompensatedTool tool = {});
