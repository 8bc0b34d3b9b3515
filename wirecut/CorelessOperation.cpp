#include "wirecut/CorelessOperation.h"

#include "cam/ProgramGate.h"
#include "drafting/RecordGeometry.h"

#include "engine/CommandSteps.h"
#include "engine/DrawingWindow.h"
#include "engine/NeighbourServices.h"
#include "core/Messages.h"
#include "drafting/ContourList.h"
#include "drafting/ContourOffset.h"
#include "drafting/ContourTracer.h"
#include "model/EntityStore.h"
#include "model/Geometry.h"
#include "platform/base/UserServices.h"
#include "cam/ApproachPoints.h"
#include "cam/CamOperations.h"
#include "cam/OutlineChecks.h"
#include "wirecut/ClosedContourOperation.h"
#include "wirecut/CorelessPasses.h"
#include "cam/NcWords.h"
#include "wirecut/OperationOpening.h"
#include "wirecut/PostBlocks.h"
#include "cam/TrackFile.h"
#include "wirecut/WireClearance.h"
#include "wirecut/WireMotions.h"
#include "wirecut/WireOperationState.h"
#include "platform/base/OwnedFile.h"
#include "platform/base/WorkFiles.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <span>
#include <vector>

namespace {

// A typed value for the three questions: true when lo < v <= hi (lo <= v with lowInclusive).
bool TakeValue(DrawingWindow& w, int event, double lo, bool lowInclusive, double hi, const char* warning, double& into)
{
    if (event != EventStart) {
        Beep();
        return false;
    }
    const double v = w.InputValue;
    if ((lowInclusive ? v >= lo : v > lo) && v <= hi) {
        into = v;
        return true;
    }
    ShowWarning(warning);
    return false;
}

void AskValue(DrawingWindow& w, const char* prompt, double repeat, int nextStep)
{
    AskFor(w, prompt, 0, InputNumber);
    SetRepeatValue(w, 1, repeat);
    w.CommandStep = nextStep;
}

void AskElement(DrawingWindow& w)
{
    AskFor(w, kCorelessElementPrompt, PickLineCircleOrArc, 0);
    NoRepeatValue(w);
    w.CommandStep = 4;
}

void EndCorelessOperation(DrawingWindow& w)
{
    EndOperation(w, CamState().CamPositionX, CamState().CamPositionY);
}

// Step 5: the start point P.
void TakeStartPoint(DrawingWindow& w, int event)
{
    WireOperationValues& v = WireOperationState();
    TakePoint(w, event, v.approachX, v.approachY);
    if (IsValidApproachPoint(w, v.element, v.approachX, v.approachY) != 1) {
        ShowWarning(kChangeApproach);
        return AskElement(w);
    }
    if (SlotKind(w, v.element) != KindCircle) {
        if (StartContour(w, v.element, v.approachX, v.approachY, 0) != 1) return;
        w.CommandStep = 6;
        BeginContourWalk(w);
        return;
    }
    CamJobState& job = CamState();
    const EntityBody& b = SlotBody(w, v.element);
    const double r = BodyDouble(b, 16);
    if (2 * r > job.CorelessHoleDiameter) {
        job.CamCircle = {BodyDouble(b, 0), BodyDouble(b, 8), r};
        WriteCorelessCircleNc(w, v.approachX, v.approachY);
        EndCorelessOperation(w);
    } else {
        ShowWarning(kHoleTooLarge);
    }
    AskElement(w);
}

// Step 6: the walk has ended (event 9).
void CutCorelessContour(DrawingWindow& w)
{
    const WireOperationValues& v = WireOperationState();
    if (ContourWalk().ContourWalkResult < 2) {
        ShowWarning(ContourWalkEndedOnItself() ? kContourCrosses : kContourBroken);
        return AskElement(w);
    }
    TidyTracedOutline(true);
    if (!TracedOutlineIsSimple(true)) { // touching counts as crossing
        ShowWarning(kOutlineCrosses);
    } else {
        SplitContourAtPoint(w, v.approachX, v.approachY);
        WriteCorelessContourNc(w, v.approachX, v.approachY);
        EndCorelessOperation(w);
    }
    AskElement(w);
}

// The loops' scratch file, open while the passes are computed and written; the busy cursor is on
// from its creation until the passes are done.
class PassFile {
public:
    bool Create()
    {
        file_.reset(OpenOwnedStream(CorelessPassFile(), OwnedOpen::Empty));
        if (!file_) return false;
        Busy(true);
        return true;
    }
    void Busy(bool on)
    {
        if (busy_ != on) Services().ShowBusy(on);
        busy_ = on;
    }
    ~PassFile() { Busy(false); }

    bool Append(const ContourRecord& r)
    {
        const auto bytes = EncodeContourRecord(r);
        return std::fseek(file_.get(), 0, SEEK_END) == 0 &&
               std::fwrite(bytes.data(), 1, bytes.size(), file_.get()) == bytes.size();
    }
    // count records from record index first; fewer when the file is short.
    std::vector<ContourRecord> Read(long first, long count)
    {
        std::vector<ContourRecord> records;
        std::FILE* f = file_.get();
        if (std::fflush(f) != 0 || std::fseek(f, first * static_cast<long>(ContourRecordSize), SEEK_SET) != 0)
            return records;
        std::array<std::uint8_t, ContourRecordSize> bytes{};
        for (long i = 0; i < count && std::fread(bytes.data(), 1, bytes.size(), f) == bytes.size(); ++i)
            records.push_back(DecodeContourRecord(bytes.data()));
        return records;
    }

private:
    struct Close {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    std::unique_ptr<std::FILE, Close> file_; // no file when it could not be created

    bool busy_ = false;
};

// The farthest any point of the records lies from p.
double FarthestRecordDistance(std::span<const ContourRecord> records, WorldPoint p)
{
    double most = 0;
    for (const ContourRecord& r : records) {
        for (const WorldPoint q : {RecordStart(r), RecordEnd(r)}) most = std::max(most, PointDistance(p.x, p.y, q.x, q.y));
        if (!IsContourArc(r)) continue;
        // An arc reaches farthest from p opposite p about its centre, where it runs there.
        const double c = PointDistance(p.x, p.y, r.g1, r.g2);
        const double away = std::atan2(r.g2 - p.y, r.g1 - p.x);
        const double span = std::fmod(std::fmod(r.g5 - r.g4, kTwoPi) + kTwoPi, kTwoPi);
        const double at = std::fmod(std::fmod(away - r.g4, kTwoPi) + kTwoPi, kTwoPi);
        if (c < GeometryTolerance || span < 1e-12 || at <= span) most = std::max(most, c + r.g3);
    }
    return most;
}

// Whether a loop lies inside another (both closed loops of the same offsets, which do not cross:
// its first point tells).
bool WithinLoop(std::span<const ContourRecord> loop, std::span<const ContourRecord> outer)
{
    if (loop.empty() || outer.empty()) return false;
    const WorldPoint q = RecordStart(loop.front());
    return PointInsideRecords(outer, q.x, q.y);
}

} // namespace

std::filesystem::path CorelessPassFile() { return WorkFilePath("NCDATA.BIN"); }

void WireCorelessCommand(DrawingWindow& w, int event)
{
    CamJobState& job = CamState();
    switch (w.CommandStep) {
    case 0: return AskValue(w, kHoleDiameterPrompt, job.CorelessHoleDiameter, 1);
    case 1:
        if (TakeValue(w, event, 0.1, false, 30, kBadHoleDiameter, job.CorelessHoleDiameter))
            AskValue(w, kStepPrompt, job.CorelessStep, 2);
        return;
    case 2:
        if (TakeValue(w, event, 0.1, false, 1, kBadStep, job.CorelessStep))
            AskValue(w, kFinishPrompt, job.CorelessFinish, 3);
        return;
    case 3:
        if (TakeValue(w, event, 0, true, 1, kBadFinish, job.CorelessFinish)) AskElement(w);
        return;
    case 4:
        if (event != EventPicked) return Beep();
        WireOperationState().element = w.PickedEntity;
        AskFor(w, kApproachPrompt, PickSnapElements, InputPoint);
        w.CommandStep = 5;
        return;
    case 5: return TakeStartPoint(w, event);
    case 6:
        if (event == EventWalkClick) return CutCorelessContour(w);
        if (event == EventWalkEscape) return Restart(w);
        return Beep();
    default: Restart(w); return;
    }
}

void WriteCorelessCircleNc(DrawingWindow& w, double px, double py)
{
    CamJobState& job = CamState();
    const double cx = job.CamCircle[0], cy = job.CamCircle[1], r0 = job.CamCircle[2];
    const double f = job.CorelessFinish, t = job.CorelessStep;
    const double d = PointDistance(cx, cy, px, py);
    const bool outside = d >= r0;
    const double radius = outside ? r0 + f : r0 - f;
    job.CamCircle[2] = radius;
    if (radius <= 0) {
        ShowWarning(kToolInterferes);
        return;
    }
    double theta = job.StartAngle;
    if (d >= GeometryTolerance) theta = DirectionAngle(cx, cy, px, py);
    const WorldPoint e{cx + radius * std::cos(theta), cy + radius * std::sin(theta)};
    const WorldPoint p{px, py};
    const double toEntry = PointDistance(px, py, e.x, e.y);
    if (toEntry <= t + f) {
        ShowWarning(kApproachTooClose);
        return;
    }
    // The rings' radii, cut from the first: outside, from the start hole inwards (at least the
    // last ring); inside, from the centre outwards, so that nothing inside the innermost ring is
    // left to fall out: down to a ring lying wholly in the start hole, or else one within the
    // wire's half cut of the centre.
    std::vector<double> radii;
    if (outside) {
        const int n = std::max(0, static_cast<int>((toEntry - job.CorelessHoleDiameter / 2 + f) / t));
        for (int k = n; k >= 0; --k) radii.push_back(radius + f + k * t);
    } else {
        for (int k = 0;; ++k) {
            const double rho = radius - k * t;
            if (rho <= kWireClearance / 4) {
                if (radii.empty()) radii.push_back(radius);
                else if (radii.back() > kWireClearance * 3 / 4) radii.push_back(kWireClearance / 2);
                break;
            }
            radii.push_back(rho);
            if (d + rho <= job.CorelessHoleDiameter / 2) break;
        }
        std::reverse(radii.begin(), radii.end());
    }
    const bool counterClockwise = outside == (job.CamCutToLeft == 0);
    const auto ring = [&](double rho) { return WorldPoint{cx + rho * std::cos(theta), cy + rho * std::sin(theta)}; };
    // Through the gate (cam/ProgramGate.h): every ring run whole as written.
    std::vector<ContourRecord> moves;
    WorldPoint at = p;
    for (const double rho : radii) {
        const WorldPoint q = ring(rho);
        moves.push_back(LineRecord(at.x, at.y, q.x, q.y));
        moves.push_back(ArcRecord(cx, cy, PointDistance(cx, cy, q.x, q.y), q.x, q.y, q.x, q.y, counterClockwise));
        at = q;
    }
    moves.push_back(LineRecord(at.x, at.y, px, py));
    GatedProgram program;
    program.moves = moves;
    if (!JudgeProgram(w, program).Clean()) {
        ShowWarning(kToolInterferes);
        return;
    }
    const NcSink main = NcSink::Temp(NcProgram::Main);
    OpenOperation(w, px, py);
    WritePostBlock(w, BlockB, main);
    WorldPoint previous = p;
    for (const double rho : radii) {
        const WorldPoint q = ring(rho);
        main.Line("G01" + PointWords(w, q));
        TrackLine(w, TrackCut, kTrackMagenta, previous, q);
        main.Line((counterClockwise ? "G03I" : "G02I") + FormatNcNumber(w, cx - q.x) + "J" + FormatNcNumber(w, cy - q.y));
        AddTrack(w, counterClockwise ? TrackCounterClockwiseArc : TrackClockwiseArc, kTrackMagenta, cx, cy, rho, theta,
                 theta + kTwoPi);
        previous = q;
    }
    main.Line("G01" + PointWords(w, p));
    TrackLine(w, TrackCut, kTrackMagenta, previous, p);
    WritePostBlock(w, BlockF, main);
    main.Line("");
    SetCamPosition(p);
}

void WriteCorelessContourNc(DrawingWindow& w, double px, double py)
{
    const CamJobState& job = CamState();
    const double f = job.CorelessFinish, t = job.CorelessStep;
    PassFile file;
    if (!file.Create()) {
        ShowWarning(kPassFileCannotOpen);
        return;
    }
    const auto refuse = [&](const char* message) {
        file.Busy(false);
        ShowWarning(message);
    };
    double sx = 0, sy = 0;
    ContourStartPoint(w, sx, sy);
    const double toStart = PointDistance(px, py, sx, sy);
    if (toStart <= t + f) return refuse(kApproachTooClose);
    // Each pass is a loop of the outline's offset by the allowance, then by one step more each
    // time, on P's side; the offsets of the region the outline bounds, so that no loop crosses
    // itself where a narrow part of the outline has no room for the offset.
    const ContourListRecord& traced = ContourList();
    const CorelessOutline outline(
        std::span<const ContourRecord>(traced.ContourElements.data(), static_cast<std::size_t>(traced.ContourCount)));
    if (!outline.Built()) return refuse(kOffsetFailed);
    const int side = outline.Side({px, py});
    if (side < 0) return refuse(kApproachTooClose);
    const bool inwards = side == 1;
    const bool counterClockwise = inwards == (job.CamCutToLeft != 0);
    // Of the points of a loop equally near P, the one on the way from the contour's start to P.
    const double ux = (px - sx) / toStart, uy = (py - sy) / toStart;
    const double hole = job.CorelessHoleDiameter / 2;
    // The passes, each a closed loop: passStart[p - 1] is the index of pass p's first record, and
    // beside[p - 1] tells a pass of what is left of the offset once it has passed P by.
    std::vector<long> passStart;
    std::vector<bool> beside;
    std::vector<ContourRecord> loop;
    long written = 0;
    const auto offsetLoop = [&](double distance, CorelessOutline::Pass& made) {
        double reach = 0;
        const WorldPoint prefer{sx + distance * ux, sy + distance * uy};
        made = outline.Loop(distance, inwards, {px, py}, prefer, counterClockwise, loop, reach);
        return made == CorelessOutline::Pass::Loop || made == CorelessOutline::Pass::Beside;
    };
    const auto keep = [&](CorelessOutline::Pass made) {
        passStart.push_back(written);
        beside.push_back(made == CorelessOutline::Pass::Beside);
        for (ContourRecord& r : loop) {
            r.entity = static_cast<int>(passStart.size());
            if (!file.Append(r)) return false;
            ++written;
        }
        return true;
    };
    // Inwards the passes go on until the offset vanishes, so that nothing is left inside the
    // innermost pass to fall out: the last one lies no farther than the wire's half cut from where
    // the offset vanishes, unless a pass lies wholly in the start hole first.
    double last = 0, gone = -1;
    std::vector<ContourRecord> kept; // the last pass kept
    for (int count = 1;; ++count) {
        const double distance = f + (count - 1) * t;
        CorelessOutline::Pass made{};
        const bool made1 = offsetLoop(distance, made);
        if (made == CorelessOutline::Pass::Failed) return refuse(kOffsetFailed);
        // P lies within the allowance of the outline.
        if (count == 1 && made != CorelessOutline::Pass::Loop) return refuse(kApproachTooClose);
        if (!made1) {
            gone = inwards ? distance : -1; // nothing is left of the offset
            break;
        }
        // Beside P, only what is left inside the last pass is followed.
        if (made == CorelessOutline::Pass::Beside && !WithinLoop(loop, kept)) break;
        if (!keep(made)) return refuse(kPassFileCannotOpen);
        kept = loop;
        last = distance;
        if (FarthestRecordDistance(loop, {px, py}) <= hole) break;
    }
    if (gone > last) {
        // Where the offset vanishes, to a tenth of the wire's half cut; a pass just short of it.
        double lo = last, hi = gone;
        CorelessOutline::Pass made{};
        while (hi - lo > kWireClearance / 10) {
            const double mid = (lo + hi) / 2;
            if (offsetLoop(mid, made)) lo = mid;
            else if (made == CorelessOutline::Pass::Failed) return refuse(kOffsetFailed);
            else hi = mid;
        }
        const double final = lo - kWireClearance / 2;
        if (final > last + kWireClearance / 4 && offsetLoop(final, made) &&
            (made == CorelessOutline::Pass::Loop || WithinLoop(loop, kept)) && !keep(made))
            return refuse(kPassFileCannotOpen);
    }
    passStart.push_back(written);
    file.Busy(false);
    const auto passRecords = [&](std::size_t index) {
        return file.Read(passStart[index], passStart[index + 1] - passStart[index]);
    };
    // A pass beside P is reached from the next inner one's start (from P for the innermost) and
    // left for the next outer one's start on straight ways; the passes round P keep those ways
    // within the allowance (see CorelessPasses.h), these may not: the innermost passes are left
    // out until every way keeps the allowance.
    const std::span<const ContourRecord> drawn(traced.ContourElements.data(),
                                               static_cast<std::size_t>(traced.ContourCount));
    std::size_t passes = passStart.size() - 1;
    const auto wayKeeps = [&](WorldPoint a, WorldPoint b) {
        const ContourRecord way = LineRecord(a.x, a.y, b.x, b.y);
        return RecordsDistance(std::span<const ContourRecord>(&way, 1), drawn) >= f - GeometryTolerance;
    };
    const auto waysKeep = [&](std::size_t count) {
        WorldPoint at{px, py};
        for (std::size_t index = count; index-- > 0;) {
            const std::vector<ContourRecord> records = passRecords(index);
            if (records.empty()) continue;
            const WorldPoint start = RecordStart(records.front());
            if ((beside[index] || (index + 1 < count && beside[index + 1])) && !wayKeeps(at, start)) return false;
            at = start;
        }
        return true;
    };
    while (passes > 1 && beside[passes - 1] && !waysKeep(passes)) --passes;
    // The list keeps the last pass.
    loop = passRecords(passes - 1);
    if (loop.size() <= static_cast<std::size_t>(ContourCapacity)) {
        ContourListRecord& list = ContourList();
        std::copy(loop.begin(), loop.end(), list.ContourElements.begin());
        list.ContourCount = static_cast<int>(loop.size());
    }
    // The program through the gate (cam/ProgramGate.h): every arc of it run as meant. The passes
    // cut the core away: nothing else drawn is kept clear of.
    std::vector<ContourRecord> moves;
    WorldPoint at{px, py};
    for (std::size_t pass = passes; pass-- > 0;) {
        const std::vector<ContourRecord> records = passRecords(pass);
        if (records.empty()) continue;
        const WorldPoint start = RecordStart(records.front());
        moves.push_back(LineRecord(at.x, at.y, start.x, start.y));
        moves.insert(moves.end(), records.begin(), records.end());
        at = RecordEnd(records.back());
    }
    moves.push_back(LineRecord(at.x, at.y, px, py));
    GatedProgram program;
    program.moves = moves;
    if (!JudgeProgram(w, program).Clean()) return refuse(kToolInterferes);

    const NcSink main = NcSink::Temp(NcProgram::Main);
    OpenOperation(w, px, py);
    WritePostBlock(w, BlockB, main);
    WorldPoint previous{px, py};
    for (std::size_t pass = passes; pass-- > 0;) {
        const std::vector<ContourRecord> records = passRecords(pass);
        if (records.empty()) continue;
        const WorldPoint start = RecordStart(records.front());
        main.Line("G01" + PointWords(w, start));
        TrackLine(w, TrackCut, kTrackMagenta, previous, start);
        ModalMark mark = ModalMark::Line;
        WorldPoint current = start;
        for (const ContourRecord& r : records) {
            for (const std::string& motion : RecordMotion(w, mark, r, current)) main.Line(motion);
            RecordTrack(w, r);
            current = RecordEnd(r);
        }
        previous = current;
    }
    main.Line("G01" + PointWords(w, {px, py}));
    TrackLine(w, TrackCut, kTrackMagenta, previous, {px, py});
    WritePostBlock(w, BlockF, main);
    main.Line("");
    SetCamPosition({px, py});
}
