#include "cam/CompensatedToolPath.h"

#include "drafting/RecordGeometry.h"
#include "model/Geometry.h"
#include "model/Vec2.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace {

// How near (mm) the tool's two set-off moves at a concave joint must come to missing each other
// for the joint to count as out of reach. The control (a program in millimetres) takes the corner
// wherever they cross, by as little as 0.00001 mm, and stops where they only touch: a gap under a
// ten-thousandth is left to neither's arithmetic. What the rounded numbers of a printed program
// make of a joint is judged on the printed program itself.
constexpr double kControlReachMargin = 0.0001;

// Whether a set-off move at `apart` from a centre misses a circle of radius `drawn` about it.
bool ControlMisses(double apart, double drawn) { return std::fabs(apart) > drawn - kControlReachMargin; }

Vec2 Heading(double angle) { return {std::cos(angle), std::sin(angle)}; }
double ControlAngle(Vec2 v) { return std::atan2(v.y, v.x); }
Vec2 ControlPoint(WorldPoint p) { return {p.x, p.y}; }
WorldPoint ControlWorld(Vec2 p) { return {p.x, p.y}; }

// The signed angle an arc about c sweeps from p to q in the turn given (counter-clockwise for
// turn 1): a whole turn when q lies at p's angle.
double ControlTurn(Vec2 p, Vec2 c, int turn, Vec2 q)
{
    double from = ControlAngle(p - c), to = ControlAngle(q - c);
    if (turn > 0) {
        if (to <= from) to += kTwoPi;
        return to - from;
    }
    if (from <= to) from += kTwoPi;
    return to - from;
}

// An arc record about c from p sweeping the signed angle given.
ContourRecord ControlArc(Vec2 c, Vec2 p, double sweep)
{
    double from = ControlAngle(p - c);
    from = std::fmod(from + kTwoPi, kTwoPi);
    const double radius = Length(p - c);
    if (sweep >= 0) return {ContourArcCcw, -1, -1, c.x, c.y, radius, from, from + sweep};
    double start = from + sweep;
    const double shift = std::floor(start / kTwoPi) * kTwoPi;
    start -= shift;
    return {ContourArcCw, -1, -1, c.x, c.y, radius, start, from - shift};
}

// One programmed move, read from its record.
struct ProgrammedMove {
    bool arc = false;
    Vec2 end, centre;
    int turn = 0; // 1 counter-clockwise, -1 clockwise
};

ProgrammedMove ReadProgrammed(const ContourRecord& r)
{
    ProgrammedMove m;
    m.end = ControlPoint(RecordEnd(r));
    if (IsContourArc(r)) {
        m.arc = true;
        m.centre = {r.g1, r.g2};
        m.turn = r.kind == ContourArcCcw ? 1 : -1;
    }
    return m;
}

// The move the control holds back until the next one fixes its end.
struct HeldMove {
    bool active = false, arc = false;
    int move = -1;
    Vec2 end;
    Vec2 direction;     // a line's direction as programmed (for the entry: towards the tool's side)
    Vec2 centre;        // an arc's centre
    int turn = 0;
    double sweep = 0;   // an arc's programmed sweep (0: its end is never moved back)
    bool whole = false; // an arc programmed as a whole circle (its ends within kControlOnePoint)
};

class ControlModel {
public:
    ControlModel(bool left, double r, std::size_t moves) : left_(left), r_(r)
    {
        run_.starts.resize(moves);
        run_.ends.resize(moves);
    }

    ControlRun& Run() { return run_; }
    bool Failed() const { return run_.fault != ControlFault::None; }

    bool Entry(Vec2 from, const ProgrammedMove& m)
    {
        at_ = tool_ = from;
        if (Length(m.end - from) <= r_) return Fail(ControlFault::EntryTooShort, 0);
        const Vec2 aside = Heading(ControlAngle(m.end - from) + (left_ ? kHalfPi : -kHalfPi));
        start_ = from;
        startValid_ = true;
        held_ = {true, false, 0, m.end + r_ * aside, aside, {}, 0, 0, false};
        tool_ = held_.end;
        programmed_ = m.end;
        return true;
    }

    bool Line(int move, const ProgrammedMove& m)
    {
        if (m.end.x == programmed_.x && m.end.y == programmed_.y) return true; // no move in the plane
        double theta = ControlAngle(tool_ - programmed_), alpha = ControlAngle(m.end - programmed_), beta = 0, gamma = 0;
        if (left_) {
            if (theta < alpha) theta += kTwoPi;
            beta = theta - alpha - kHalfPi;
            gamma = kHalfPi;
        } else {
            if (alpha < theta) alpha += kTwoPi;
            beta = alpha - theta - kHalfPi;
            gamma = -kHalfPi;
        }
        const Vec2 end = m.end + r_ * Heading(alpha + gamma), corner = programmed_ + r_ * Heading(alpha + gamma);
        const bool concave = beta < -kControlCornerTolerance || beta > kPi + kControlCornerTolerance ||
                             (beta > kPi - kControlCornerTolerance && held_.active && held_.arc &&
                              (left_ ? held_.turn < 0 : held_.turn > 0));
        if (!concave && beta > kControlCornerTolerance) { // convex: round the corner
            if (!Flush(tool_)) return false;
            EmitArc(programmed_, left_ ? -1 : 1, corner, move);
            start_ = corner;
            startValid_ = true;
        } else if (concave && !held_.arc) { // line to line: back along the held line
            const double half = (beta + kPi) / 2;
            if (half == 0) return Fail(ControlFault::CornerUnreached, move);
            if (!Flush(tool_ + (r_ / std::tan(half)) * Heading(theta + gamma))) return false;
        } else if (concave) { // arc to line: along the held arc to the line set off
            const Vec2 c = held_.centre;
            const double radius = Length(c - held_.end);
            const double normal = ControlAngle(m.end - programmed_) + (held_.turn > 0 ? kHalfPi : -kHalfPi);
            const bool inside = Inside(held_.turn);
            const double drawn = inside ? radius + r_ : radius - r_;
            const double d = drawn * std::cos(normal - ControlAngle(c - programmed_));
            if (ControlMisses(inside ? d - r_ : d + r_, radius)) return Fail(ControlFault::CornerUnreached, move);
            const double l = (inside ? d - r_ : d + r_) / radius;
            const double turnBack = (held_.turn > 0) == inside ? -std::acos(l) : std::acos(l);
            if (!Flush(c + radius * Heading(turnBack + normal + kPi))) return false;
        } else {
            if (!Release()) return false;
            start_ = tool_;
            startValid_ = true;
        }
        held_ = {true, false, move, end, m.end - programmed_, {}, 0, 0, false};
        tool_ = end;
        programmed_ = m.end;
        return true;
    }

    bool Arc(int move, const ProgrammedMove& m)
    {
        const Vec2 c = m.centre;
        const double radius = Length(c - m.end);
        double theta = ControlAngle(tool_ - programmed_);
        theta = left_ ? theta - kHalfPi : theta + kHalfPi;
        double delta = ControlAngle(c - programmed_);
        const double alpha = m.turn > 0 ? delta - kHalfPi : delta + kHalfPi;
        double beta = left_ ? theta - alpha : alpha - theta;
        if (beta > 1.5 * kPi)
            beta -= kTwoPi;
        else if (beta < -kHalfPi)
            beta += kTwoPi;
        const bool inside = Inside(m.turn);
        double gamma = 0;
        if (inside) {
            gamma = ControlAngle(c - m.end);
            if (radius <= r_) return Fail(ControlFault::ArcInsideTool, move);
        } else {
            gamma = ControlAngle(m.end - c);
            delta += kPi;
        }
        const Vec2 end = m.end + r_ * Heading(gamma);
        const bool concave = beta < -kControlCornerTolerance || beta > kPi + kControlCornerTolerance ||
                             (std::fabs(beta - kPi) < kControlCornerTolerance && !inside);
        if (concave && !held_.arc) { // line to arc: where the held line set off meets the arc set off
            const double offset = radius * std::sin(beta - kHalfPi);
            const double drawn = inside ? radius - r_ : radius + r_;
            if (ControlMisses(inside ? offset + r_ : offset - r_, drawn))
                return Fail(ControlFault::CornerUnreached, move);
            const double l = (inside ? offset + r_ : offset - r_) / drawn;
            const double angle = inside ? (m.turn > 0 ? theta + std::asin(l) : theta - std::asin(l))
                                        : (m.turn > 0 ? theta + kPi - std::asin(l) : theta + kPi + std::asin(l));
            if (!Flush(c + drawn * Heading(angle))) return false;
        } else if (concave) { // arc to arc: where the two arcs set off meet
            const double held = Length(held_.centre - held_.end);
            const double drawn = inside ? radius - r_ : radius + r_;
            const double apart = Length(c - held_.centre);
            if (held == 0 || apart == 0) return Fail(ControlFault::CornerUnreached, move);
            // The two set-off circles meet where neither lies wholly outside or inside the other.
            if (drawn > held + apart - kControlReachMargin || drawn < std::fabs(held - apart) + kControlReachMargin)
                return Fail(ControlFault::CornerUnreached, move);
            const double a = std::clamp((held * held + apart * apart - drawn * drawn) / (2 * held * apart), -1.0, 1.0);
            const double pull = (Inside(held_.turn) == (m.turn > 0)) ? std::acos(a) : -std::acos(a);
            if (!Flush(held_.centre + held * Heading(ControlAngle(c - held_.centre) + pull))) return false;
        } else if (beta > kControlCornerTolerance) { // convex: round the corner, then the arc
            const Vec2 corner = programmed_ + r_ * Heading(delta);
            if (!Release()) return false;
            EmitArc(programmed_, left_ ? -1 : 1, corner, move);
            start_ = corner;
            startValid_ = true;
        } else {
            if (!Release()) return false;
            start_ = tool_;
            startValid_ = true;
        }
        held_ = {true, true, move, end, {}, c, m.turn, ControlTurn(programmed_, c, m.turn, m.end),
                 Length(m.end - programmed_) < kControlOnePoint};
        tool_ = end;
        programmed_ = m.end;
        return true;
    }

    // G40 and the straight move to `back`.
    bool Cancel(Vec2 back, int move)
    {
        if (!Flush(tool_)) return false;
        EmitLine(back, move);
        return true;
    }

private:
    bool Inside(int turn) const { return left_ ? turn > 0 : turn < 0; }

    bool Fail(ControlFault fault, int move)
    {
        run_.fault = fault;
        run_.faultMove = move;
        return false;
    }

    // The held move ends at p, unless that turns it back on itself; then p is where the next starts.
    bool Flush(Vec2 p)
    {
        if (held_.active) {
            if (!held_.arc) {
                if (startValid_ && Dot(held_.direction, p - start_) < 0)
                    return Fail(ControlFault::CornerUnreached, held_.move);
            } else if (held_.sweep != 0 && startValid_ &&
                       std::fabs(ControlTurn(start_, held_.centre, held_.turn, p)) > std::fabs(held_.sweep) + kControlSweepSlack) {
                return Fail(ControlFault::CornerUnreached, held_.move);
            }
            held_.end = p;
            if (!Release()) return false;
        }
        start_ = p;
        startValid_ = true;
        return true;
    }

    // The held move as it stands: false where it is an arc, not written as a whole circle, whose ends
    // the control may take for one point.
    bool Release()
    {
        if (!held_.active) return true;
        held_.active = false;
        startValid_ = false;
        Mark(held_.move, held_.end);
        if (!held_.arc) {
            EmitLine(held_.end, held_.move);
            return true;
        }
        if (!held_.whole && Length(held_.end - at_) < kControlOnePoint) return Fail(ControlFault::ArcEndsAsOne, held_.move);
        EmitArc(held_.centre, held_.turn, held_.end, held_.move);
        return true;
    }

    // Where the tool stands as the programmed move starts and ends (corners rounded before it aside).
    void Mark(int move, Vec2 end)
    {
        const std::size_t i = static_cast<std::size_t>(move);
        if (i >= run_.starts.size()) return;
        run_.starts[i] = ControlWorld(at_);
        run_.ends[i] = ControlWorld(end);
    }

    void EmitLine(Vec2 end, int move)
    {
        run_.path.push_back(LineRecord(at_.x, at_.y, end.x, end.y));
        run_.moveOf.push_back(move);
        at_ = end;
    }
    void EmitArc(Vec2 centre, int turn, Vec2 end, int move)
    {
        run_.path.push_back(ControlArc(centre, at_, ControlTurn(at_, centre, turn, end)));
        run_.moveOf.push_back(move);
        at_ = end;
    }

    bool left_;
    double r_;
    ControlRun run_;
    HeldMove held_;
    Vec2 at_, tool_, programmed_, start_;
    bool startValid_ = false;
};

} // namespace

double ControlStraightJointCut(double r) { return r * (1 - std::cos(kControlCornerTolerance)); }

ControlRun ControlToolPath(WorldPoint from, std::span<const ContourRecord> moves, bool toolLeft, double r,
                           WorldPoint back)
{
    ControlModel control(toolLeft, r, moves.size());
    if (moves.empty()) return control.Run();
    if (!control.Entry(ControlPoint(from), ReadProgrammed(moves.front()))) return control.Run();
    for (std::size_t i = 1; i < moves.size(); ++i) {
        const ProgrammedMove m = ReadProgrammed(moves[i]);
        const int move = static_cast<int>(i);
        if (!(m.arc ? control.Arc(move, m) : control.Line(move, m))) return control.Run();
    }
    control.Cancel(ControlPoint(back), static_cast<int>(moves.size()));
    return control.Run();
}
