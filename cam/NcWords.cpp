#include "cam/NcWords.h"

#include "model/Geometry.h"
#include "engine/NeighbourServices.h"
#include "cam/NcTempFiles.h"
#include "cam/ControlLimits.h"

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

// The centre words of an arc piece: centre minus start, or, with `absolute`, the printed centre
// minus the printed start, so that every piece of one circle puts the control's centre on the
// same printed point.
std::pair<double, double> CentreWords(DrawingWindow& w, const NcArcMove& arc, bool absolute)
{
    if (!absolute) return {arc.cx - arc.sx, arc.cy - arc.sy};
    const ArcPlace s = PrintedPlace(w, arc.sx, arc.sy), c = PrintedPlace(w, arc.cx, arc.cy);
    return {c.x - s.x, c.y - s.y};
}

// The centre the control takes from the arc's printed start and printed centre words.
ArcPlace PrintedCentre(DrawingWindow& w, const NcArcMove& arc, bool absolute)
{
    const ArcPlace s = PrintedPlace(w, arc.sx, arc.sy);
    const auto [i, j] = CentreWords(w, arc, absolute);
    return {s.x + PrintedNcNumber(w, i), s.y + PrintedNcNumber(w, j)};
}

// True when the arc is too small for its words: its radius is within the post's last digit or below
// the control's least, or the centre the control takes from the printed ends and centre words falls
// on a printed end (the control has no radius there). A line to its end then stays as near the arc
// as the printed numbers can: the arc lies within a few of the last digit of its ends, or within the
// least radius.
bool ArcTooSmallForWords(DrawingWindow& w, const NcArcMove& arc, bool absolute)
{
    const double digit = NcLastDigit(w);
    if (arc.radius <= std::max(digit, kControlLeastArcRadius)) return true;
    const ArcPlace s = PrintedPlace(w, arc.sx, arc.sy), e = PrintedPlace(w, arc.ex, arc.ey);
    const ArcPlace c = PrintedCentre(w, arc, absolute);
    if (std::hypot(c.x - s.x, c.y - s.y) < digit / 2 || std::hypot(c.x - e.x, c.y - e.y) < digit / 2) return true;
    // Ends printed apart whose directions from the printed centre turn the arc's way a quarter turn
    // more or less than the arc (a radius of a few digits): the control would run another arc,
    // perhaps all but a whole circle.
    if (NcX(w, arc.sx) == NcX(w, arc.ex) && NcY(w, arc.sy) == NcY(w, arc.ey)) return false;
    const double sweep = ArcSweep(std::atan2(s.y - c.y, s.x - c.x), std::atan2(e.y - c.y, e.x - c.x), arc.clockwise);
    return std::fabs((sweep == 0 ? kTwoPi : sweep) - arc.sweep) > kHalfPi;
}

// One motion block of an arc: a line to the piece's end, or the piece with centre or R words.
enum class ArcBlockForm { Line, Centre, Radius };
struct ArcBlock {
    ArcBlockForm form;
    NcArcMove piece;
};

void AddArcBlocks(DrawingWindow& w, const NcArcMove& arc, bool radiusWord, bool absolute, int halvings,
                  std::vector<ArcBlock>& blocks)
{
    const ArcWriting writing = HowArcIsWritten(w, arc);
    if (writing == ArcWriting::Nothing) return;
    const bool endsAlike = NcX(w, arc.sx) == NcX(w, arc.ex) && NcY(w, arc.sy) == NcY(w, arc.ey);
    if (writing == ArcWriting::Line || ArcTooSmallForWords(w, arc, absolute)) {
        blocks.push_back({ArcBlockForm::Line, arc});
        return;
    }
    if (!radiusWord || endsAlike) {
        blocks.push_back({ArcBlockForm::Centre, arc});
        return;
    }
    if (halvings < kMostArcHalvings && arc.sweep > 0 && RadiusArcStray(w, arc) > NcLastDigit(w)) {
        const auto [first, second] = ArcHalves(arc);
        AddArcBlocks(w, first, radiusWord, absolute, halvings + 1, blocks);
        AddArcBlocks(w, second, radiusWord, absolute, halvings + 1, blocks);
        return;
    }
    blocks.push_back({ArcBlockForm::Radius, arc});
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

// Past the least turn the control takes for a corner (kControlCornerTolerance, radians; a joint
// that turns less it runs straight through, the next move starting where the held one ended), how
// much further a joint must turn before the control is sure to round it or cut its corner.
constexpr double kCornerMargin = 0.005;
constexpr double kSureCorner = kControlCornerTolerance + kCornerMargin;

// The control's circle of one arc block: its centre and its radius at the printed start and end.
struct ControlCircle {
    ArcPlace centre{};
    double startRadius = 0, endRadius = 0;
};

bool BlockCircle(DrawingWindow& w, const ArcBlock& block, ControlCircle& circle)
{
    if (block.form == ArcBlockForm::Line) return false;
    const ArcPlace s = PrintedPlace(w, block.piece.sx, block.piece.sy), e = PrintedPlace(w, block.piece.ex, block.piece.ey);
    double radius = 0;
    if (block.form == ArcBlockForm::Centre)
        circle.centre = PrintedCentre(w, block.piece, true);
    else if (!ControlRadiusArc(w, block.piece, circle.centre, radius))
        return false;
    circle.startRadius = std::hypot(s.x - circle.centre.x, s.y - circle.centre.y);
    circle.endRadius = std::hypot(e.x - circle.centre.x, e.y - circle.centre.y);
    return true;
}

// How far (mm) the tool comes within its radius of the element that meets the arc at one end, on
// the tangent there, when the control's set-off at that end points `over` radians further round
// the arc's way than the drawn one (`setOff` the control's radius of the tool's circle, `radius`
// its radius of the arc). A joint that turns less than a corner the control runs straight through:
// the tool's circle, turned past or short of the tangent's normal, stands setOff (1 - cos) inside
// the tangent's set-off. A corner the control rounds (the arc turned short) keeps the tool its
// radius from the printed end; one it cuts (turned past) meets the tangent's set-off where the
// tool's circle crosses it, which lies within radius (1 - cos) of it.
double EndIntrusion(double over, double setOff, double radius)
{
    if (over <= -kSureCorner) return 0;
    if (over >= kSureCorner) return radius * (1 - std::cos(over));
    return setOff * (1 - std::cos(over));
}

// How far (mm) the tool held outside the arc by the control comes within its radius of the
// elements meeting the arc tangent at its ends, as the blocks print it: the control sets the tool
// off along the direction from its own centre to each printed end, which the centre's and the
// end's rounding turn from the drawn one by as much as their error over the arc's radius. And how
// far the control's arc lies from the drawn one within its span (`stray`). Infinite where an end
// block is no arc.
double ArcEndsIntrusion(DrawingWindow& w, const NcArcMove& arc, const std::vector<ArcBlock>& blocks,
                        CompensatedTool tool, double& stray)
{
    stray = 0;
    if (blocks.empty()) return 0;
    ControlCircle first{}, last{};
    if (!BlockCircle(w, blocks.front(), first) || !BlockCircle(w, blocks.back(), last))
        return std::numeric_limits<double>::infinity();
    const double turn = arc.clockwise ? -1.0 : 1.0;
    const ArcPlace s = PrintedPlace(w, blocks.front().piece.sx, blocks.front().piece.sy);
    const ArcPlace e = PrintedPlace(w, blocks.back().piece.ex, blocks.back().piece.ey);
    const double trueFrom = std::atan2(arc.sy - arc.cy, arc.sx - arc.cx);
    const double trueTo = std::atan2(arc.ey - arc.cy, arc.ex - arc.cx);
    const double from = std::atan2(s.y - first.centre.y, s.x - first.centre.x);
    const double to = std::atan2(e.y - last.centre.y, e.x - last.centre.x);
    const double overStart = turn * std::remainder(trueFrom - from, kTwoPi);
    const double overEnd = turn * std::remainder(to - trueTo, kTwoPi);
    for (const ArcBlock& block : blocks) {
        ControlCircle c{};
        if (!BlockCircle(w, block, c)) continue;
        const NcArcMove& p = block.piece;
        const ArcPlace ps = PrintedPlace(w, p.sx, p.sy), pe = PrintedPlace(w, p.ex, p.ey);
        const double a = std::atan2(ps.y - c.centre.y, ps.x - c.centre.x);
        const double sweep = ArcSweep(a, std::atan2(pe.y - c.centre.y, pe.x - c.centre.x), arc.clockwise);
        for (int k = 0; k <= 16; ++k) {
            const double t = a + turn * sweep * k / 16;
            const double rr = c.startRadius + (c.endRadius - c.startRadius) * k / 16;
            const double px = c.centre.x + rr * std::cos(t), py = c.centre.y + rr * std::sin(t);
            // Only the side the tool is on counts: inside the drawn circle is the material.
            if (ArcSweep(trueFrom, std::atan2(py - arc.cy, px - arc.cx), arc.clockwise) <= arc.sweep)
                stray = std::max(stray, arc.radius - std::hypot(px - arc.cx, py - arc.cy));
        }
    }
    return std::max(EndIntrusion(overStart, first.startRadius + tool.radius, first.startRadius),
                    EndIntrusion(overEnd, last.endRadius + tool.radius, last.endRadius));
}

// True when the tool the control holds beside the arc keeps its radius, within the post's last
// digit, from the arc and from elements meeting it tangent at its ends. Only an arc the tool runs
// outside of matters: inside a concave one the tool's circle turned past an end stays within the
// next element's set-off, and one turned short meets it at a corner the control cuts.
bool ToolKeepsClearAtArcEnds(DrawingWindow& w, const NcArcMove& arc, const std::vector<ArcBlock>& blocks,
                             CompensatedTool tool)
{
    if (arc.clockwise != tool.left || blocks.empty()) return true;
    if (std::any_of(blocks.begin(), blocks.end(), [](const ArcBlock& b) { return b.form == ArcBlockForm::Line; }))
        return true;
    double stray = 0;
    return ArcEndsIntrusion(w, arc, blocks, tool, stray) <= NcLastDigit(w) / 2;
}

// The blocks of a compensated arc the tool runs outside of, whose printed ends and centre turn the
// control's set-off at an end off the drawn one so far that the tool would come into the next
// element: the arc whole with centre words where those hold it; else the arc printed so that it
// turns a little less far than drawn at both ends, which the control rounds about the printed end
// (a larger R word, or the printed centre moved away from the chord along its bisector, a digit at
// a time), where its arc lies no further inside the drawn one than the last digit or the form
// chosen; else a line from end to end, where its joints turn far enough for corners and the arc's
// sag is within half the last digit; else, of these arcs, the one that comes least far in, and
// `interferes` is set.
std::vector<ArcBlock> SaferArcBlocks(DrawingWindow& w, const NcArcMove& arc, bool radiusWord, CompensatedTool tool,
                                     const std::vector<ArcBlock>& chosen, bool& interferes)
{
    interferes = false;
    const double digit = NcLastDigit(w);
    std::vector<ArcBlock> best = chosen;
    double stray = 0;
    double least = ArcEndsIntrusion(w, arc, chosen, tool, stray);
    // Another form may lie no further inside the drawn arc than the last digit, or than the chosen
    // one (an arc whose end was moved off its circle lies inside it by as much).
    const double mostStray = std::max(digit, stray);
    const auto consider = [&](const std::vector<ArcBlock>& blocks) {
        double off = 0;
        const double in = ArcEndsIntrusion(w, arc, blocks, tool, off);
        if (off > mostStray) return false;
        if (in <= digit / 2) return true;
        if (in < least) {
            least = in;
            best = blocks;
        }
        return false;
    };
    std::vector<ArcBlock> whole;
    AddArcBlocks(w, arc, false, true, 0, whole);
    if (whole.size() == 1 && whole.front().form == ArcBlockForm::Centre && consider(whole)) return whole;
    if (arc.sweep < kPi && whole.size() == 1 && whole.front().form == ArcBlockForm::Centre) {
        const double middle = std::atan2(arc.sy - arc.cy, arc.sx - arc.cx) + (arc.clockwise ? -1 : 1) * arc.sweep / 2;
        const double bx = -std::cos(middle), by = -std::sin(middle); // from the chord away from the arc
        const double printedRadius = std::ceil(arc.radius / digit - 1e-6) * digit;
        for (int k = 1; k <= 6; ++k) {
            if (radiusWord) {
                NcArcMove longer = arc;
                longer.radius = printedRadius + (k - 1) * digit;
                if (consider({{ArcBlockForm::Radius, longer}})) return {{ArcBlockForm::Radius, longer}};
            }
            NcArcMove moved = arc;
            moved.cx += k * digit * bx;
            moved.cy += k * digit * by;
            if (consider({{ArcBlockForm::Centre, moved}})) return {{ArcBlockForm::Centre, moved}};
        }
    }
    // A line from end to end: the joints either side turn the arc's way by about half its sweep,
    // corners the control rounds about the printed ends where they turn far enough, and the line
    // lies within the arc's sag of it.
    const ArcPlace s = PrintedPlace(w, arc.sx, arc.sy), e = PrintedPlace(w, arc.ex, arc.ey);
    if (s.x != e.x || s.y != e.y) {
        const double turn = arc.clockwise ? -1.0 : 1.0;
        const double chord = std::atan2(e.y - s.y, e.x - s.x);
        const double inTangent = std::atan2(arc.sy - arc.cy, arc.sx - arc.cx) + turn * kHalfPi;
        const double outTangent = std::atan2(arc.ey - arc.cy, arc.ex - arc.cx) + turn * kHalfPi;
        const double first = turn * std::remainder(chord - inTangent, kTwoPi);
        const double second = turn * std::remainder(outTangent - chord, kTwoPi);
        if (first >= kSureCorner && second >= kSureCorner && arc.sweep < kPi &&
            arc.radius * (1 - std::cos(arc.sweep / 2)) <= digit / 2)
            return {{ArcBlockForm::Line, arc}};
    }
    interferes = true;
    return best;
}

// The blocks of an arc as ArcMotionWords writes them.
std::vector<ArcBlock> ArcBlocks(DrawingWindow& w, const NcArcMove& arc, bool radiusWord, CompensatedTool tool,
                                bool* interferes = nullptr)
{
    const bool compensated = tool.radius > 0;
    std::vector<ArcBlock> blocks;
    // A compensated arc that starts off its circle (its joint moved onto the element before) by a
    // tenth of the last digit keeps its centre only in I and J words: the control would put an R
    // word's centre elsewhere, and halving the arc would not bring its first piece's start back.
    const bool startsOff = compensated && ArcStartsOffItsCircle(w, arc);
    AddArcBlocks(w, arc, radiusWord && !startsOff, compensated, 0, blocks);
    if (compensated && std::any_of(blocks.begin(), blocks.end(), [&](const ArcBlock& b) {
            return b.form == ArcBlockForm::Radius && RadiusArcStray(w, b.piece) > NcLastDigit(w);
        })) {
        // Halving stopped short of bringing every piece within the last digit (an end off the
        // circle strays however short its piece): the centre words hold the arc.
        blocks.clear();
        AddArcBlocks(w, arc, false, compensated, 0, blocks);
    }
    std::vector<NcArcMove> radiusPieces;
    for (const ArcBlock& block : blocks)
        if (block.form == ArcBlockForm::Radius) radiusPieces.push_back(block.piece);
    // Under compensation the tool's set-off turns with the centre the control finds: a single R arc
    // (a short one, whose printed ends tilt its chord) must put it within the last digit.
    ArcPlace centre{};
    double radius = 0;
    const bool centreOff = compensated && radiusPieces.size() == 1 &&
                           (!ControlRadiusArc(w, radiusPieces.front(), centre, radius) ||
                            std::hypot(centre.x - arc.cx, centre.y - arc.cy) > NcLastDigit(w));
    // Nor does the control run an arc with the tool inside it whose R word, as printed, is no larger
    // than the tool's radius (an arc a hair larger than the tool, its radius rounded down).
    const bool radiusNotLarger =
        compensated && std::any_of(radiusPieces.begin(), radiusPieces.end(), [&](const NcArcMove& piece) {
            return piece.clockwise != tool.left &&
                   std::fabs(PrintedNcNumber(w, SignedArcRadius(w, piece.radius, 0, piece.sweep))) <= tool.radius;
        });
    if (centreOff || radiusNotLarger ||
        (compensated && radiusPieces.size() > 1 && !ControlRunsThroughPieces(w, radiusPieces, tool))) {
        blocks.clear();
        AddArcBlocks(w, arc, false, compensated, 0, blocks);
    }
    // The control sets the tool off along the direction from its centre to each printed end; the
    // form chosen must keep it clear of the elements beyond the arc's ends as well.
    bool unsound = false;
    if (compensated && !ToolKeepsClearAtArcEnds(w, arc, blocks, tool))
        blocks = SaferArcBlocks(w, arc, radiusWord && !startsOff, tool, blocks, unsound);
    if (interferes) *interferes = unsound;
    return blocks;
}

} // namespace

bool CompensatedArcInterferes(DrawingWindow& w, const NcArcMove& arc, bool radiusWord, CompensatedTool tool)
{
    bool interferes = false;
    if (tool.radius > 0) ArcBlocks(w, arc, radiusWord, tool, &interferes);
    return interferes;
}

std::vector<std::string> ArcMotionWords(DrawingWindow& w, ModalMark& mark, const NcArcMove& arc, bool radiusWord,
                                        CompensatedTool tool)
{
    std::vector<std::string> words;
    for (const ArcBlock& block : ArcBlocks(w, arc, radiusWord, tool)) {
        const NcArcMove& piece = block.piece;
        if (block.form == ArcBlockForm::Line) {
            // After a line the tool already stands at the end as printed: the line would only repeat it.
            const bool endsAlike = NcX(w, piece.sx) == NcX(w, piece.ex) && NcY(w, piece.sy) == NcY(w, piece.ey);
            if (!endsAlike || mark != ModalMark::Line) words.push_back(LineWord(w, mark, piece.ex, piece.ey));
        } else if (block.form == ArcBlockForm::Centre) {
            const auto [i, j] = CentreWords(w, piece, tool.radius > 0);
            words.push_back(ArcWord(w, mark, piece.clockwise, piece.ex, piece.ey, i, j));
        } else {
            words.push_back(ArcRadiusWord(w, mark, piece.clockwise, piece.ex, piece.ey, piece.radius, 0, piece.sweep));
        }
    }
    return words;
}

std::vector<NcPrintedMotion> ArcPrintedMotions(DrawingWindow& w, const NcArcMove& arc, bool radiusWord,
                                               CompensatedTool tool)
{
    std::vector<NcPrintedMotion> motions;
    for (const ArcBlock& block : ArcBlocks(w, arc, radiusWord, tool)) {
        const NcArcMove& piece = block.piece;
        const ArcPlace s = PrintedPlace(w, piece.sx, piece.sy), e = PrintedPlace(w, piece.ex, piece.ey);
        NcPrintedMotion m{block.form != ArcBlockForm::Line, piece.clockwise, s.x, s.y, e.x, e.y, 0, 0};
        ArcPlace c{};
        double radius = 0;
        if (block.form == ArcBlockForm::Centre)
            c = PrintedCentre(w, piece, tool.radius > 0);
        else if (block.form == ArcBlockForm::Radius && !ControlRadiusArc(w, piece, c, radius))
            m.arc = false; // (never written so: RadiusArcStray would have halved it)
        m.cx = c.x;
        m.cy = c.y;
        motions.push_back(m);
    }
    return motions;
}
