#include "cam/NcWords.h"

#include "model/Geometry.h"
#include "engine/NeighbourServices.h"
#include "cam/NcTempFiles.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

namespace {

// The integer count of 0.001 mm: rounded at 0.01 mm for two digits, at 0.001 mm otherwise, in
// 64 bits. A count beyond 10^18 (10^15 mm) is no coordinate the post can write: it is held at
// 2^62 with the value's sign and `writable` is cleared.
long long IntegerNcUnits(double value, int digits, bool& writable)
{
    const bool hundredths = digits == 2;
    const double product = value * (hundredths ? 100.0 : 1000.0);
    const double limit = hundredths ? 1e17 : 1e18;
    if (std::isnan(product)) {
        writable = false;
        return 0;
    }
    if (std::fabs(product) >= limit) {
        writable = false;
        return product > 0 ? 1LL << 62 : -(1LL << 62);
    }
    const long long units = std::llround(product);
    return hundredths ? units * 10 : units;
}

std::string DecimalNcText(double value, int digits)
{
    const int decimals = digits == 2 ? 2 : digits == 4 ? 4 : 3;
    char buffer[400];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    if (ec != std::errc()) return "0.0";
    std::string text(buffer, end);
    // Trailing zeros go, down to one digit after the point.
    while (text.size() >= 2 && text.back() == '0' && text[text.size() - 2] != '.') text.pop_back();
    // A value that rounds to zero is zero, whatever its sign.
    if (text.starts_with('-') && text.find_first_not_of("0.", 1) == std::string::npos) text.erase(0, 1);
    return text;
}

std::string MotionWord(DrawingWindow& w, ModalMark& mark, ModalMark kind, const char* g, double x, double y)
{
    std::string word = mark == kind ? std::string() : std::string(g);
    mark = kind;
    return word + "X" + NcX(w, x) + "Y" + NcY(w, y);
}

} // namespace

std::string NcNumberText(double value, bool decimalPoint, int digits)
{
    bool writable = std::isfinite(value);
    const std::string text =
        decimalPoint ? (writable ? DecimalNcText(value, digits) : "0.0") : std::to_string(IntegerNcUnits(value, digits, writable));
    if (!writable) MarkUnwritableNcNumber();
    return text;
}

std::string FormatNcNumber(DrawingWindow&, double value)
{
    const CamJobState& job = CamState();
    return NcNumberText(value, job.DecimalPointOutput != 0, job.NcDigits);
}

std::string NcX(DrawingWindow& w, double x) { return FormatNcNumber(w, x - CamState().MachiningOriginX); }
std::string NcY(DrawingWindow& w, double y) { return FormatNcNumber(w, y - CamState().MachiningOriginY); }

double SignedArcRadius(DrawingWindow&, double radius, double a, double b)
{
    return std::fabs(a - b) > kPi ? -radius : radius;
}

std::string LineWord(DrawingWindow& w, ModalMark& mark, double x, double y)
{
    return MotionWord(w, mark, ModalMark::Line, "G01", x, y);
}

std::string ArcWord(DrawingWindow& w, ModalMark& mark, bool clockwise, double x, double y, double i, double j)
{
    const ModalMark kind = clockwise ? ModalMark::Clockwise : ModalMark::CounterClockwise;
    return MotionWord(w, mark, kind, clockwise ? "G02" : "G03", x, y) + "I" + FormatNcNumber(w, i) + "J" +
           FormatNcNumber(w, j);
}

std::string ArcRadiusWord(DrawingWindow& w, ModalMark& mark, bool clockwise, double x, double y, double radius,
                          double a, double b)
{
    const ModalMark kind = clockwise ? ModalMark::Clockwise : ModalMark::CounterClockwise;
    return MotionWord(w, mark, kind, clockwise ? "G02" : "G03", x, y) + "R" +
           FormatNcNumber(w, SignedArcRadius(w, radius, a, b));
}

double ArcSweep(double from, double to, bool clockwise)
{
    const double turned = clockwise ? from - to : to - from;
    if (turned >= 0 && turned <= kTwoPi) return turned;
    const double sweep = std::fmod(turned, kTwoPi);
    return sweep < 0 ? sweep + kTwoPi : sweep;
}

double PrintedNcNumber(DrawingWindow& w, double value)
{
    const std::string text = FormatNcNumber(w, value);
    double read = 0;
    std::from_chars(text.data(), text.data() + text.size(), read);
    return CamState().DecimalPointOutput != 0 ? read : read / 1000.0;
}

double NcHairLength(DrawingWindow& w) { return std::max(0.05, 30 * NcLastDigit(w)); }

double NcLastDigit(DrawingWindow&) { return NcLastDigit(); }

double NcLastDigit()
{
    const CamJobState& job = CamState();
    if (job.NcDigits == 2) return 0.01;
    return job.NcDigits == 4 && job.DecimalPointOutput != 0 ? 0.0001 : 0.001;
}

ArcWriting HowArcIsWritten(DrawingWindow& w, const NcArcMove& arc)
{
    if (NcX(w, arc.sx) != NcX(w, arc.ex) || NcY(w, arc.sy) != NcY(w, arc.ey)) return ArcWriting::Arc;
    if (arc.sweep > kPi) return ArcWriting::Arc;
    return FormatNcNumber(w, arc.radius * arc.sweep) == FormatNcNumber(w, 0) ? ArcWriting::Nothing : ArcWriting::Line;
}

namespace {

// Halving an arc whose R word strays stops after this many halvings (256 pieces).
constexpr int kMostArcHalvings = 8;

struct ArcPlace {
    double x, y;
};

ArcPlace PrintedPlace(DrawingWindow& w, double x, double y)
{
    const CamJobState& job = CamState();
    return {PrintedNcNumber(w, x - job.MachiningOriginX) + job.MachiningOriginX,
            PrintedNcNumber(w, y - job.MachiningOriginY) + job.MachiningOriginY};
}

// The distance of P from the arc: from its circle where P lies in its span seen from the centre,
// else from the nearer end.
double DistanceFromArc(const NcArcMove& arc, double px, double py)
{
    const double from = std::atan2(arc.sy - arc.cy, arc.sx - arc.cx);
    const double at = std::atan2(py - arc.cy, px - arc.cx);
    if (ArcSweep(from, at, arc.clockwise) <= arc.sweep)
        return std::fabs(std::hypot(px - arc.cx, py - arc.cy) - arc.radius);
    const double to = arc.clockwise ? from - arc.sweep : from + arc.sweep;
    const double r = arc.radius;
    return std::min(std::hypot(px - arc.cx - r * std::cos(from), py - arc.cy - r * std::sin(from)),
                    std::hypot(px - arc.cx - r * std::cos(to), py - arc.cy - r * std::sin(to)));
}

// The arc's halves, meeting at its middle.
std::pair<NcArcMove, NcArcMove> ArcHalves(const NcArcMove& arc)
{
    const double from = std::atan2(arc.sy - arc.cy, arc.sx - arc.cx);
    const double middle = arc.clockwise ? from - arc.sweep / 2 : from + arc.sweep / 2;
    const double mx = arc.cx + arc.radius * std::cos(middle), my = arc.cy + arc.radius * std::sin(middle);
    NcArcMove first = arc, second = arc;
    first.ex = second.sx = mx;
    first.ey = second.sy = my;
    first.sweep = second.sweep = arc.sweep / 2;
    return {first, second};
}

// The least radius of an arc the control takes (mm): it refuses a smaller one as an arc of no radius.
constexpr double kControlLeastArcRadius = 0.002;

// True when the arc is too small for its words: its radius is within the post's last digit or below
// the control's least, or the centre the control takes from the printed ends and centre words falls
// on a printed end (the control has no radius there). A line to its end then stays as near the arc
// as the printed numbers can: the arc lies within a few of the last digit of its ends, or within the
// least radius.
bool ArcTooSmallForWords(DrawingWindow& w, const NcArcMove& arc)
{
    const double digit = NcLastDigit(w);
    if (arc.radius <= std::max(digit, kControlLeastArcRadius)) return true;
    const ArcPlace s = PrintedPlace(w, arc.sx, arc.sy), e = PrintedPlace(w, arc.ex, arc.ey);
    const double cx = s.x + PrintedNcNumber(w, arc.cx - arc.sx), cy = s.y + PrintedNcNumber(w, arc.cy - arc.sy);
    return std::hypot(cx - s.x, cy - s.y) < digit / 2 || std::hypot(cx - e.x, cy - e.y) < digit / 2;
}

void AddArcMotion(DrawingWindow& w, ModalMark& mark, const NcArcMove& arc, bool radiusWord, int halvings,
                  std::vector<std::string>& words, std::vector<NcArcMove>& radiusPieces,
                  std::vector<WrittenArcPiece>& written)
{
    const ArcWriting writing = HowArcIsWritten(w, arc);
    if (writing == ArcWriting::Nothing) return;
    const bool endsAlike = NcX(w, arc.sx) == NcX(w, arc.ex) && NcY(w, arc.sy) == NcY(w, arc.ey);
    if (writing == ArcWriting::Line || ArcTooSmallForWords(w, arc)) {
        // After a line the tool already stands at the end as printed: the line would only repeat it.
        if (!endsAlike || mark != ModalMark::Line) {
            words.push_back(LineWord(w, mark, arc.ex, arc.ey));
            written.push_back({arc, ArcPieceForm::Line});
        }
        return;
    }
    if (!radiusWord || endsAlike) {
        words.push_back(ArcWord(w, mark, arc.clockwise, arc.ex, arc.ey, arc.cx - arc.sx, arc.cy - arc.sy));
        written.push_back({arc, ArcPieceForm::Centre});
        return;
    }
    if (halvings < kMostArcHalvings && arc.sweep > 0 && RadiusArcStray(w, arc) > NcLastDigit(w)) {
        const auto [first, second] = ArcHalves(arc);
        AddArcMotion(w, mark, first, radiusWord, halvings + 1, words, radiusPieces, written);
        AddArcMotion(w, mark, second, radiusWord, halvings + 1, words, radiusPieces, written);
        return;
    }
    words.push_back(ArcRadiusWord(w, mark, arc.clockwise, arc.ex, arc.ey, arc.radius, 0, arc.sweep));
    radiusPieces.push_back(arc);
    written.push_back({arc, ArcPieceForm::Radius});
}

// The arc the control reads from the printed ends and R word: its centre on the left of the chord
// for G03 with a positive R (on the right for G02; a negative R the other side). False when the
// printed radius does not reach from one printed end to the other.
bool ControlRadiusArc(DrawingWindow& w, const NcArcMove& arc, ArcPlace& centre, double& radius)
{
    const ArcPlace s = PrintedPlace(w, arc.sx, arc.sy), e = PrintedPlace(w, arc.ex, arc.ey);
    const double rho = PrintedNcNumber(w, SignedArcRadius(w, arc.radius, 0, arc.sweep));
    const double dx = e.x - s.x, dy = e.y - s.y, chord = std::hypot(dx, dy);
    const double rise = rho * rho - chord * chord / 4;
    if (chord == 0 || rise < 0) return false;
    const double side = (arc.clockwise ? -1.0 : 1.0) * (rho > 0 ? 1.0 : -1.0);
    const double h = side * std::sqrt(rise) / chord;
    centre = {(s.x + e.x) / 2 - h * dy, (s.y + e.y) / 2 + h * dx};
    radius = std::fabs(rho);
    return true;
}

// The most the control lets a compensated arc turn past its written end (radians) before it stops,
// with a half for the moves after it.
constexpr double kControlArcOverrun = 0.0254 / 2;

// True when the control keeps running through every joint of the printed pieces of one arc: the
// tool, set off from a piece's end about its centre, stands where the next piece's set-off arc
// turns no further than written.
bool ControlRunsThroughPieces(DrawingWindow& w, const std::vector<NcArcMove>& pieces, CompensatedTool tool)
{
    for (std::size_t k = 0; k + 1 < pieces.size(); ++k) {
        ArcPlace c1{}, c2{};
        double r1 = 0, r2 = 0;
        if (!ControlRadiusArc(w, pieces[k], c1, r1) || !ControlRadiusArc(w, pieces[k + 1], c2, r2)) return false;
        const bool inside = pieces[k].clockwise != tool.left;
        const double setOff1 = inside ? r1 - tool.radius : r1 + tool.radius;
        if (setOff1 <= 0 || (inside ? r2 - tool.radius : r2 + tool.radius) <= 0) return false;
        const ArcPlace joint = PrintedPlace(w, pieces[k].ex, pieces[k].ey);
        const double toJoint = std::atan2(joint.y - c1.y, joint.x - c1.x);
        const double tx = c1.x + setOff1 * std::cos(toJoint), ty = c1.y + setOff1 * std::sin(toJoint);
        // How far the next piece's set-off arc starts before the joint, the way it turns.
        const double behind = std::remainder(std::atan2(joint.y - c2.y, joint.x - c2.x) -
                                                 std::atan2(ty - c2.y, tx - c2.x), kTwoPi);
        if ((pieces[k].clockwise ? -behind : behind) > kControlArcOverrun) return false;
    }
    return true;
}

} // namespace

bool RadiusWordArc(DrawingWindow& w, const NcArcMove& arc, double& cx, double& cy, double& radius)
{
    ArcPlace centre{};
    if (!ControlRadiusArc(w, arc, centre, radius)) return false;
    cx = centre.x;
    cy = centre.y;
    return true;
}

bool ArcStartsOffItsCircle(DrawingWindow& w, const NcArcMove& arc)
{
    return std::fabs(std::hypot(arc.sx - arc.cx, arc.sy - arc.cy) - arc.radius) > 0.1 * NcLastDigit(w);
}

double RadiusArcStray(DrawingWindow& w, const NcArcMove& arc)
{
    ArcPlace centre{};
    double pr = 0;
    if (!ControlRadiusArc(w, arc, centre, pr)) return std::numeric_limits<double>::infinity();
    const ArcPlace s = PrintedPlace(w, arc.sx, arc.sy), e = PrintedPlace(w, arc.ex, arc.ey);
    const double pcx = centre.x, pcy = centre.y;
    const double from = std::atan2(s.y - pcy, s.x - pcx);
    const double sweep = ArcSweep(from, std::atan2(e.y - pcy, e.x - pcx), arc.clockwise);
    // Points along the control's arc, with those nearest and furthest from the true centre.
    std::vector<double> angles;
    const int pieces = 8 + static_cast<int>(std::ceil(sweep / (kPi / 32)));
    for (int k = 0; k <= pieces; ++k)
        angles.push_back(arc.clockwise ? from - sweep * k / pieces : from + sweep * k / pieces);
    const double away = std::atan2(pcy - arc.cy, pcx - arc.cx);
    for (const double extreme : {away, away + kPi})
        if (ArcSweep(from, extreme, arc.clockwise) <= sweep) angles.push_back(extreme);
    double stray = 0;
    for (const double a : angles)
        stray = std::max(stray, DistanceFromArc(arc, pcx + pr * std::cos(a), pcy + pr * std::sin(a)));
    return stray;
}

namespace {

// The blocks of an arc and the pieces they write (ArcMotionWords, ArcMotionPieces).
std::vector<std::string> ArcMotionBlocks(DrawingWindow& w, ModalMark& mark, const NcArcMove& arc, bool radiusWord,
                                         CompensatedTool tool, std::vector<WrittenArcPiece>& written)
{
    const ModalMark before = mark;
    std::vector<std::string> words;
    std::vector<NcArcMove> radiusPieces;
    // A compensated arc that starts off its circle (its joint moved onto the element before) by a
    // tenth of the last digit keeps its centre only in I and J words: the control would put an R
    // word's centre elsewhere, and halving the arc would not bring its first piece's start back.
    const bool startsOff = tool.radius > 0 && ArcStartsOffItsCircle(w, arc);
    AddArcMotion(w, mark, arc, radiusWord && !startsOff, 0, words, radiusPieces, written);
    // Under compensation the tool's set-off turns with the centre the control finds: a single R arc
    // (a short one, whose printed ends tilt its chord) must put it within the last digit.
    ArcPlace centre{};
    double radius = 0;
    const bool centreOff = tool.radius > 0 && radiusPieces.size() == 1 &&
                           (!ControlRadiusArc(w, radiusPieces.front(), centre, radius) ||
                            std::hypot(centre.x - arc.cx, centre.y - arc.cy) > NcLastDigit(w));
    if (centreOff || (tool.radius > 0 && radiusPieces.size() > 1 && !ControlRunsThroughPieces(w, radiusPieces, tool))) {
        mark = before;
        words.clear();
        written.clear();
        AddArcMotion(w, mark, arc, false, 0, words, radiusPieces, written);
    }
    return words;
}

} // namespace

std::vector<std::string> ArcMotionWords(DrawingWindow& w, ModalMark& mark, const NcArcMove& arc, bool radiusWord,
                                        CompensatedTool tool)
{
    std::vector<WrittenArcPiece> written;
    return ArcMotionBlocks(w, mark, arc, radiusWord, tool, written);
}

std::vector<WrittenArcPiece> ArcMotionPieces(DrawingWindow& w, const NcArcMove& arc, bool radiusWord,
                                             CompensatedTool tool)
{
    ModalMark mark = ModalMark::None;
    std::vector<WrittenArcPiece> written;
    ArcMotionBlocks(w, mark, arc, radiusWord, tool, written);
    return written;
}
