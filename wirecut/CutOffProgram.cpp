#include "wirecut/CutOffProgram.h"

#include "cam/CompensatedToolPath.h"
#include "cam/NcWords.h"
#include "cam/PrintedMoves.h"
#include "cam/ProgramGate.h"
#include "core/Numbers.h"
#include "drafting/RecordGeometry.h"
#include "engine/NeighbourServices.h"
#include "model/Geometry.h"
#include "model/Vec2.h"
#include "wirecut/OperationOpening.h"
#include "wirecut/PostBlocks.h"
#include "wirecut/WireClearance.h"
#include "wirecut/WireMotions.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

namespace {

// How far ahead of F the cut-off program may come in, in wire offsets, and in how many steps.
constexpr int kAheadSteps = 40;
constexpr double kAheadStep = 0.25;

// The point `along` (mm) from the record's travel start.
WorldPoint PointAlong(const ContourRecord& r, double along)
{
    const WorldPoint s = RecordStart(r);
    if (r.kind == ContourLine) {
        const WorldPoint e = RecordEnd(r);
        const double length = PointDistance(s.x, s.y, e.x, e.y);
        if (length == 0) return s;
        return {s.x + (e.x - s.x) * along / length, s.y + (e.y - s.y) * along / length};
    }
    const double start = r.kind == ContourArcCcw ? r.g4 : r.g5;
    const double angle = start + (r.kind == ContourArcCcw ? along : -along) / r.g3;
    return {r.g1 + r.g3 * std::cos(angle), r.g2 + r.g3 * std::sin(angle)};
}

// The record from its travel start to `along` (mm) along it.
ContourRecord LeadingPart(ContourRecord r, double along)
{
    if (r.kind == ContourLine) {
        const WorldPoint e = PointAlong(r, along);
        r.g3 = e.x;
        r.g4 = e.y;
    } else if (r.kind == ContourArcCcw) {
        r.g5 = r.g4 + along / r.g3;
    } else {
        r.g4 = r.g5 - along / r.g3;
    }
    return r;
}

// How far along the record (mm from its travel start) its point nearest to x lies, and how far x
// lies from it.
struct Nearest {
    double along = 0, distance = 0;
};
Nearest NearestAlong(const ContourRecord& r, WorldPoint x)
{
    const double length = RecordLength(r);
    if (r.kind == ContourLine) {
        const WorldPoint s = RecordStart(r), e = RecordEnd(r);
        const double t = length == 0 ? 0 : ((x.x - s.x) * (e.x - s.x) + (x.y - s.y) * (e.y - s.y)) / length;
        const double along = std::clamp(t, 0.0, length);
        const WorldPoint at = PointAlong(r, along);
        return {along, PointDistance(x.x, x.y, at.x, at.y)};
    }
    const double span = r.g5 - r.g4;
    double off = std::fmod(std::atan2(x.y - r.g2, x.x - r.g1) - r.g4, kTwoPi);
    if (off < 0) off += kTwoPi;
    if (off > span) off = off - span < kTwoPi - off ? span : 0.0;
    const double along = r.kind == ContourArcCcw ? r.g3 * off : r.g3 * (span - off);
    const WorldPoint at = PointAlong(r, along);
    return {along, PointDistance(x.x, x.y, at.x, at.y)};
}

// Where along the closed path (mm from its start) the point nearest to x lies.
double AlongPath(std::span<const ContourRecord> path, WorldPoint x)
{
    double best = std::numeric_limits<double>::infinity(), along = 0, before = 0;
    for (const ContourRecord& r : path) {
        const Nearest n = NearestAlong(r, x);
        if (n.distance < best) {
            best = n.distance;
            along = before + n.along;
        }
        before += RecordLength(r);
    }
    return along;
}

// Where along the closed path from S the point nearest to x lies, in mm from F, `stopLength` along
// it: ahead of F positive, behind it negative, the path taken round from F either way half its
// length (a point beside S is as near the path's end as its start).
double AlongFromF(std::span<const ContourRecord> fromStop, WorldPoint x, double stopLength, double total)
{
    const double along = AlongPath(fromStop, x) - stopLength;
    return along > total / 2 ? along - total : along;
}

// The unit normal at the travel start of a piece that the cut-off program runs backwards, to the
// wire's side (the side the main program's wire takes, travelling the other way).
Vec2 WireSide(const ContourRecord& r)
{
    const WorldPoint s = RecordStart(r);
    Vec2 t;
    if (r.kind == ContourLine) {
        const WorldPoint e = RecordEnd(r);
        const double l = PointDistance(s.x, s.y, e.x, e.y);
        if (l == 0) return {0, 0};
        t = {(e.x - s.x) / l, (e.y - s.y) / l};
    } else {
        const double rx = (s.x - r.g1) / r.g3, ry = (s.y - r.g2) / r.g3;
        t = r.kind == ContourArcCcw ? Vec2{-ry, rx} : Vec2{ry, -rx};
    }
    // (backwards the wire stands on the other side of the travel)
    return WireOnLeft() ? Vec2{t.y, -t.x} : Vec2{-t.y, t.x};
}

// The two travelled records as one where they lie on one line the same way, or on one circle the
// same turn.
bool Joined(const ContourRecord& a, const ContourRecord& b, ContourRecord& joined)
{
    if (a.kind == ContourLine && b.kind == ContourLine) {
        const WorldPoint s = RecordStart(a), e = RecordEnd(b);
        const double ax = a.g3 - a.g1, ay = a.g4 - a.g2, bx = b.g3 - b.g1, by = b.g4 - b.g2;
        const double la = std::hypot(ax, ay), lb = std::hypot(bx, by);
        if (la == 0 || lb == 0 || std::fabs(ax * by - ay * bx) > 1e-9 * la * lb || ax * bx + ay * by <= 0) return false;
        joined = LineRecord(s.x, s.y, e.x, e.y);
        return true;
    }
    if (a.kind != b.kind || !IsContourArc(a) || a.g1 != b.g1 || a.g2 != b.g2 || a.g3 != b.g3) return false;
    const double span = (a.g5 - a.g4) + (b.g5 - b.g4);
    if (span > kTwoPi - 0.01) return false;
    joined = a;
    if (a.kind == ContourArcCcw)
        joined.g5 = a.g4 + span;
    else
        joined.g4 = a.g5 - span;
    return true;
}

// The path from S to Q, `length` along it, travelled back from Q to S (pieces on one line or
// circle joined).
std::vector<ContourRecord> BackFrom(std::span<const ContourRecord> fromStop, double length)
{
    std::vector<ContourRecord> forward;
    double before = 0;
    for (const ContourRecord& r : fromStop) {
        const double l = RecordLength(r);
        if (before + l >= length) {
            if (length - before > 1e-9) forward.push_back(LeadingPart(r, length - before));
            break;
        }
        forward.push_back(r);
        before += l;
    }
    std::vector<ContourRecord> back;
    for (auto it = forward.rbegin(); it != forward.rend(); ++it) {
        const ContourRecord r = ReversedRecord(*it);
        ContourRecord joined;
        if (!back.empty() && Joined(back.back(), r, joined))
            back.back() = joined;
        else
            back.push_back(r);
    }
    return back;
}

// The job's arcs read with centre words for as long as it lives.
class CentreWordsRead {
public:
    explicit CentreWordsRead(bool centreWords) : kept_(CamState().RadiusOutput)
    {
        if (centreWords) CamState().RadiusOutput = 0;
    }
    ~CentreWordsRead() { CamState().RadiusOutput = kept_; }
    CentreWordsRead(const CentreWordsRead&) = delete;
    CentreWordsRead& operator=(const CentreWordsRead&) = delete;

private:
    decltype(CamState().RadiusOutput) kept_;
};

// Whether the cut-off program's moves pass the gate every program passes (cam/ProgramGate.h): the
// way in from P (its first `wayIn` moves), the pieces written with the wire beside them on the side
// opposite the job's, the way back to P, as the control reads them printed, the ways in and back
// clear of `keepClear`; and, its own rule, the control's run of them as printed keeps the wire its
// offset (less what it takes off at joints it runs straight through, and two of the post's last
// digit, by which printed arcs stray) from the outline.
bool CutOffPassesTheGate(DrawingWindow& w, WorldPoint p, std::span<const ContourRecord> moves, int wayIn,
                         std::span<const ContourRecord> outline, std::span<const ContourRecord> keepClear)
{
    const double offset = WireOffset();
    const int last = static_cast<int>(moves.size()) - 1;
    ControlRun read;
    GatedProgram program;
    program.from = p;
    program.back = p;
    program.moves = moves;
    program.radius = offset;
    program.toolLeft = !WireOnLeft();
    program.besideTool = {wayIn, last};
    program.keepClear = keepClear;
    program.clearance = offset;
    program.judged = {{0, wayIn - 1}, {last + 1, last + 1}};
    program.read = &read;
    return JudgeProgram(w, program).Clean() &&
           RecordsDistance(read.path, outline) >= offset - ControlStraightJointCut(offset) - 2 * NcLastDigit(w);
}

// Where the cut-off program's wire begins beside the first piece (the move after its way in of
// `wayIn` moves), as the control runs the moves.
std::optional<WorldPoint> CutOffWireStart(std::span<const ContourRecord> moves, WorldPoint p, int wayIn)
{
    const ControlRun run = ControlToolPath(p, moves, !WireOnLeft(), WireOffset(), p);
    if (run.fault != ControlFault::None) return std::nullopt;
    const auto first = std::find_if(run.moveOf.begin(), run.moveOf.end(), [&](int move) { return move >= wayIn; });
    if (first == run.moveOf.end()) return std::nullopt;
    return RecordStart(run.path[static_cast<std::size_t>(first - run.moveOf.begin())]);
}

} // namespace

std::vector<ContourRecord> ContourFromStop(std::span<const ContourRecord> contour, WorldPoint f)
{
    if (contour.empty()) return {};
    const ContourRecord& last = contour.back();
    std::vector<ContourRecord> fromStop{LeadingPart(last, NearestAlong(last, f).along)};
    fromStop.insert(fromStop.end(), contour.begin(), contour.end() - 1);
    return fromStop;
}

WorldPoint WireStartBeside(std::span<const ContourRecord> moves, WorldPoint p)
{
    const ControlRun run = ControlToolPath(p, moves, WireOnLeft(), WireOffset(), p);
    const int last = static_cast<int>(moves.size()) - 1;
    const auto first = std::find(run.moveOf.begin(), run.moveOf.end(), last);
    if (first != run.moveOf.end()) return RecordStart(run.path[static_cast<std::size_t>(first - run.moveOf.begin())]);
    // (a way in the model does not follow to the end, as an arc lead-in meeting the outline tangent
    // may not be: the wire's place beside the start of the last move)
    return WirePlace(moves.back(), false, WireOffset(), WireOnLeft());
}

std::optional<CutOffPlan> PlanCutOff(DrawingWindow& w, const CutOffJob& job)
{
    if (job.fromStop.empty()) return std::nullopt;
    const ContourRecord& stop = job.fromStop.front();
    const double stopLength = RecordLength(stop);
    // Without compensation the wire runs the outline itself: back from F over the stop piece.
    if (WireOffset() <= 0) return CutOffPlan{RecordEnd(stop), std::nullopt, {ReversedRecord(stop)}};

    const CentreWordsRead centreWords(job.centreWords);
    const double offset = WireOffset();
    double total = 0;
    for (const ContourRecord& r : job.fromStop) total += RecordLength(r);
    const double mainBegins = AlongFromF(job.fromStop, job.mainStart, stopLength, total);
    const double depth = PointDistance(job.p.x, job.p.y, RecordEnd(stop).x, RecordEnd(stop).y);
    // Straight in from P first, then in square to the outline from a corner as far out as P lies (or
    // half, twice or four times as far), where P is too near the outline, or a corner of it, for a
    // straight way in to reach far enough.
    for (const double square : {0.0, depth, depth / 2, 2 * depth, 4 * depth}) {
        for (int k = 0; k <= kAheadSteps; ++k) {
            const double ahead = k * kAheadStep * offset;
            if (k > 0 && stopLength + ahead > total - offset) break;
            CutOffPlan plan;
            plan.pieces = BackFrom(job.fromStop, stopLength + ahead);
            if (plan.pieces.empty()) break;
            plan.entry = RecordStart(plan.pieces.front());
            std::vector<ContourRecord> moves;
            if (square > 0) {
                const Vec2 side = WireSide(plan.pieces.front());
                plan.corner = WorldPoint{plan.entry.x + square * side.x, plan.entry.y + square * side.y};
                moves.push_back(LineRecord(job.p.x, job.p.y, plan.corner->x, plan.corner->y));
                moves.push_back(LineRecord(plan.corner->x, plan.corner->y, plan.entry.x, plan.entry.y));
            } else {
                moves.push_back(LineRecord(job.p.x, job.p.y, plan.entry.x, plan.entry.y));
            }
            const int wayIn = static_cast<int>(moves.size());
            moves.insert(moves.end(), plan.pieces.begin(), plan.pieces.end());
            // Its wire begins no nearer S than the main program's did: with the main program run up
            // to its stop piece (the ESC path), the two cut the whole outline.
            const std::optional<WorldPoint> start = CutOffWireStart(moves, job.p, wayIn);
            if (!start || AlongFromF(job.fromStop, *start, stopLength, total) < mainBegins - 1e-9) continue;
            if (CutOffPassesTheGate(w, job.p, moves, wayIn, job.outline, job.keepClear)) return plan;
        }
    }
    return std::nullopt;
}

std::string CutOffRefusalText(double stopLength)
{
    return "切り離し前停止距離 " + FormatFixedTrimmed(stopLength, 4) + " では切断用プログラムを作れません。";
}

void WriteCutOffProgram(DrawingWindow& w, WorldPoint p, const CutOffPlan& plan, bool rapidTrack, bool centreWords)
{
    const NcSink cutOff = NcSink::Temp(NcProgram::CutOff);
    OpenCutOffOperation(w, p.x, p.y, rapidTrack);
    WriteSecondPostBlock(w, BlockB);
    cutOff.Line(LeadInWords(w, plan.corner ? *plan.corner : plan.entry, true));
    WriteSecondPostBlock(w, BlockC);
    ModalMark mark = ModalMark::None;
    if (plan.corner) cutOff.Line(LineWord(w, mark, plan.entry.x, plan.entry.y));
    WorldPoint current = plan.entry;
    for (const ContourRecord& r : plan.pieces) {
        const std::vector<std::string> motion =
            IsContourArc(r) && centreWords ? ArcMotionWords(w, mark, RecordArcMove(r, current), false, WireTool(true))
                                           : RecordMotion(w, mark, r, current, WireTool(true));
        for (const std::string& block : motion) cutOff.Line(block);
        current = RecordEnd(r);
    }
    WriteSecondPostBlock(w, BlockE);
    cutOff.Line(LeadOutWords(w, p));
    WriteSecondPostBlock(w, BlockF);
    cutOff.Line("");
}
