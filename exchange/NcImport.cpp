/*
 * Interprets an NC program, line by line, into model elements. ImportNcStream strips comments,
 * skips "%" lines and hands each line to ParseNcWords, which fills the shared NcState with the
 * block's words and its X, Y, I, J and R values. ExecuteNcBlock then applies the G codes to the
 * modal state and dispatches at most one move. Each move derives an end point from absolute or
 * incremental mode, adds a line, arc or circle through ImportCapacity and updates the tool
 * position. Arc errors and the capacity stop come back as flags in the state, which the stream
 * loop checks after each block.
 */
#include "exchange/NcImport.h"

#include "core/Messages.h"
#include "exchange/ExchangeFiles.h"
#include "core/Settings.h"
#include "model/AddEntity.h"
#include "model/Geometry.h"
#include "platform/base/EventPump.h"
#include "platform/base/UserServices.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>

namespace {

// An R arc whose chord is within this of the diameter takes the chord's midpoint as its centre,
// since the circles of radius r around the two ends would only touch.
constexpr double kChordTolerance = 0.001;

// Only the five coordinate letters have bits; any other letter returns 0, so it neither marks
// given nor gets the 0.001 scaling.
std::uint32_t GivenBit(char letter)
{
    switch (letter) {
    case 'X': return NcGivenX;
    case 'Y': return NcGivenY;
    case 'I': return NcGivenI;
    case 'J': return NcGivenJ;
    case 'R': return NcGivenR;
    default: return 0;
    }
}

// The leading number of a word's run of digits, signs and "."; 0 when it has none. A "+" sign
// before the number is read as none.
double RunValue(std::string_view run)
{
    // from_chars does not accept a leading '+', hence its removal. "-" or "." alone fail and give
    // 0, and text after the number is ignored ("1.2.3" reads 1.2).
    if (!run.empty() && run.front() == '+') run.remove_prefix(1);
    double value = 0;
    const auto r = std::from_chars(run.data(), run.data() + run.size(), value);
    if (r.ec != std::errc() || !std::isfinite(value)) return 0;
    return value;
}

// Each comment, from "(" up to its ")" or to the end of the line, becomes one ")", which ends the
// word before it (blanks within a word do not), so the words on either side stay apart.
void DropNcComments(std::string& line)
{
    // The search resumes after the inserted ")", so each comment is replaced once: "G1(a)X5"
    // becomes "G1)X5", and an unclosed "(" turns the rest of the line into ")".
    for (std::size_t open = line.find('('); open != std::string::npos; open = line.find('(', open + 1)) {
        const std::size_t close = line.find(')', open);
        line.replace(open, close == std::string::npos ? std::string::npos : close - open + 1, ")");
    }
}

bool Given(const NcState& s, std::uint32_t bit) { return (s.given & bit) != 0; }

void EndPoint(const NcState& s, double* x, double* y)
{
    // In absolute mode an axis the block omits stays at the tool position. In incremental mode an
    // omitted axis adds 0, because ParseNcWords clears X and Y for each block.
    if (s.absolute) {
        *x = Given(s, NcGivenX) ? s.X : s.x;
        *y = Given(s, NcGivenY) ? s.Y : s.y;
    } else {
        *x = s.x + s.X;
        *y = s.y + s.Y;
    }
}

// Adds an element with the line type; at a full table the data-limit box, once, and the import
// ends (ImportCapacity).
void AddWithLineType(NcState& s, DrawingModel& m, int lineType, auto&& add)
{
    // The check comes before the line type is set, so a refused element leaves the setting
    // untouched.
    if (!s.capacity.Room(m)) return;
    Settings().CurrentLineType = lineType;
    add();
}

double Direction(double cx, double cy, double x, double y) { return PseudoAngleToAngle(PseudoAngleOfDirection(cx, cy, x, y)); }

void Circle(NcState& s, DrawingModel& m)
{
    // Zero offsets would give a circle of radius 0, so nothing is added and the position is
    // unchanged.
    if (s.I == 0 && s.J == 0) return; // no circle
    AddWithLineType(s, m, LineSolid, [&] { AddCircle(m, false, s.x + s.I, s.y + s.J, std::hypot(s.I, s.J)); });
}

void NcArc(NcState& s, DrawingModel& m, bool clockwise)
{
    double ex = 0, ey = 0;
    EndPoint(s, &ex, &ey);
    if (ex == s.x && ey == s.y) {
        Circle(s, m);
        return;
    }
    double cx = 0, cy = 0, r = 0;
    if (Given(s, NcGivenR)) {
        // The sign of R only picks which of the two possible centres is used, and the radius is
        // its magnitude.
        r = std::fabs(s.R);
        const double chord = std::hypot(ex - s.x, ey - s.y);
        if (std::fabs(chord - 2 * r) >= kChordTolerance) {
            double lx = 0, ly = 0, rx = 0, ry = 0;
            // n is the number of intersections of the circles of radius r around the start and the
            // end. With 0 the chord exceeds the diameter, so the arc error is set, no element is
            // added and the position does not move.
            const int n = IntersectCircleCircle(s.x, s.y, r, ex, ey, r, &lx, &ly, &rx, &ry);
            if (n == 0) {
                s.arcError = true;
                return;
            }
            // With one intersection both centre choices are the same point.
            if (n == 1) {
                rx = lx;
                ry = ly;
            }
            // A clockwise arc with positive R, or a counter-clockwise arc with negative R, takes
            // (rx, ry); the other cases take (lx, ly).
            const bool right = clockwise ? s.R > 0 : s.R < 0;
            cx = right ? rx : lx;
            cy = right ? ry : ly;
        } else {
            cx = (s.x + ex) / 2;
            cy = (s.y + ey) / 2;
        }
    } else {
        cx = s.x + s.I;
        cy = s.y + s.J;
        r = std::hypot(s.I, s.J);
    }
    // Angles are measured from the centre to the start and end points, and a clockwise arc swaps
    // them, so it is described from the end point to the start point.
    const double atPosition = Direction(cx, cy, s.x, s.y), atEnd = Direction(cx, cy, ex, ey);
    double start = clockwise ? atEnd : atPosition, end = clockwise ? atPosition : atEnd;
    NormalizeArcAngles(&start, &end);
    AddWithLineType(s, m, LineSolid, [&] { AddArc(m, false, cx, cy, r, start, end); });
    // The position moves to the end point even when a full table refused the element.
    SetNcPosition(s, ex, ey);
}

void Straight(NcState& s, DrawingModel& m, int lineType)
{
    double ex = 0, ey = 0;
    EndPoint(s, &ex, &ey);
    // A zero-length move adds no element but still sets the position.
    if (ex != s.x || ey != s.y) AddWithLineType(s, m, lineType, [&] { AddLine(m, false, s.x, s.y, ex, ey); });
    SetNcPosition(s, ex, ey);
}

} // namespace

int ParseNcWords(NcState& s, std::string_view block)
{
    // All per-block values are reset, so no word from an earlier block leaks into this one; the
    // motion, the absolute mode and the position carry over.
    s.words.fill(NcWord{});
    s.wordCount = 0;
    s.given = 0;
    s.X = s.Y = s.I = s.J = s.R = 0;
    auto numeric = [](char c) { return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.'; };
    auto blank = [](char c) { return c == ' ' || c == '\t'; };
    // Parsing stops after 32 words, and the rest of the block is ignored.
    for (std::size_t i = 0; i < block.size() && s.wordCount < kNcMaxWords;) {
        char letter = block[i++];
        if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
        // Characters that are not letters and do not follow one, such as ")" or a stray digit,
        // start no word and are skipped.
        if (letter < 'A' || letter > 'Z') continue;
        // The number after the letter, blanks within the word passed over ("X 10.", "X1 0.").
        std::string run;
        for (; i < block.size() && (numeric(block[i]) || blank(block[i])); ++i)
            if (!blank(block[i])) run += block[i];
        double value = RunValue(run);
        const std::uint32_t bit = GivenBit(letter);
        // A coordinate without a point is in thousandths: "X100" is 0.1, "X100." is 100. G and the
        // other letters keep their value as written.
        if (bit && run.find('.') == std::string_view::npos) value *= 0.001;
        s.words[static_cast<std::size_t>(s.wordCount++)] = {letter, value};
        switch (letter) {
        case 'X': s.X = value; break;
        case 'Y': s.Y = value; break;
        case 'I': s.I = value; break;
        case 'J': s.J = value; break;
        case 'R': s.R = value; break;
        default: break;
        }
        s.given |= bit;
    }
    return s.wordCount;
}

void ExecuteNcBlock(NcState& s, DrawingModel& m)
{
    for (int w = 0; w < s.wordCount; ++w) {
        const NcWord& word = s.words[static_cast<std::size_t>(w)];
        if (word.letter != 'G') continue;
        // G codes are truncated, so G1.5 acts as G1; codes not listed here are ignored.
        const double code = std::trunc(word.value);
        // G0 to G3 set the modal motion, which carries over into later blocks that give only
        // coordinates.
        if (code >= 0 && code <= 3) s.motion = static_cast<int>(code);
        else if (code == 4) return;
        else if (code == 90) s.absolute = true;
        else if (code == 91) s.absolute = false;
        else if (code == 92) {
            // A new origin for the axes the block names; the tool does not move.
            SetNcPosition(s, Given(s, NcGivenX) ? s.X : s.x, Given(s, NcGivenY) ? s.Y : s.y);
            // G92 ends the block: it resets the position, and no motion is carried out even if the
            // block also holds a G1.
            return;
        }
    }
    for (int w = 0; w < s.wordCount; ++w) {
        const std::int32_t letter = s.words[static_cast<std::size_t>(w)].letter;
        if (letter != 'I' && letter != 'J' && letter != 'X' && letter != 'Y') continue;
        const bool toPoint = Given(s, NcGivenX) || Given(s, NcGivenY);
        switch (s.motion) {
        case 0: NcRapidMove(s, m); break;
        case 1: NcFeedMove(s, m); break;
        case 2:
            if (toPoint) NcClockwiseArc(s, m);
            else NcClockwiseCircle(s, m);
            break;
        case 3:
            if (toPoint) NcCounterClockwiseArc(s, m);
            else NcCounterClockwiseCircle(s, m);
            break;
        default: break;
        }
        return;
    }
}

void SetNcPosition(NcState& s, double x, double y)
{
    s.x = x;
    s.y = y;
}

void NcRapidMove(NcState& s, DrawingModel& m) { Straight(s, m, LineDotted); }
void NcFeedMove(NcState& s, DrawingModel& m) { Straight(s, m, LineSolid); }
void NcClockwiseArc(NcState& s, DrawingModel& m) { NcArc(s, m, true); }
void NcCounterClockwiseArc(NcState& s, DrawingModel& m) { NcArc(s, m, false); }
void NcClockwiseCircle(NcState& s, DrawingModel& m) { Circle(s, m); }
void NcCounterClockwiseCircle(NcState& s, DrawingModel& m) { Circle(s, m); }

void ImportNcStream(DrawingModel& m, std::istream& in)
{
    const std::int32_t savedLineType = Settings().CurrentLineType;
    NcState s;
    std::string line;
    while (std::getline(in, line)) {
        // The carriage return of a CRLF file is dropped, so such files read the same as LF files.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        DropNcComments(line); // a "%" inside a comment is the comment's text
        // Any line still holding "%" is skipped whole, including the words before or after it.
        if (line.find('%') != std::string::npos) continue;
        if (ParseNcWords(s, line) > 0) {
            // Events are pumped once per block so the interface keeps responding during a long
            // import.
            PumpEvents();
            ExecuteNcBlock(s, m);
        }
        // The arc error is reported and cleared per block, so each faulty block shows its own
        // message and reading goes on.
        if (s.arcError) {
            Services().MessageBox(kNcArcRadiusMessage, MsgButtons::Ok, MsgIcon::None, Settings().MessageCaption);
            s.arcError = false;
        }
        // The read stops after the block that found the table full.
        if (s.capacity.reached) break;
    }
    // AddWithLineType changes CurrentLineType for each element, so the value from before the
    // import is put back here.
    Settings().CurrentLineType = savedLineType;
}

bool ImportNcFile(DrawingModel& window, const std::string& path)
{
    std::ifstream in;
    if (!OpenImportFile(in, path, kNcOpenFailedMessage)) return false;
    // The busy cursor covers only the reading; a file that fails to open shows its warning without
    // it.
    Services().ShowBusy(true);
    ImportNcStream(window, in);
    Services().ShowBusy(false);
    return true;
}
