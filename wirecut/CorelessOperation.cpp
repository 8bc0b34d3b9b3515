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
#include "wirecut/WireMotions.h"
#include "wirecut/WireOperationState.h"
#include "platform/base/OwnedFile.h"
#include "platform/base/WorkFiles.h"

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
    // The rings from the start hole outwards (inside) or inwards (outside); at least the last one.
    const int n = std::max(0, static_cast<int>((toEntry - job.CorelessHoleDiameter / 2 + f) / t));
    const bool counterClockwise = outside == (job.CamCutToLeft == 0);
    const auto ring = [&](int k) {
        const double rho = outside ? radius + f + k * t : radius - k * t;
        return WorldPoint{cx + rho * std::cos(theta), cy + rho * std::sin(theta)};
    };
    // Through the gate (cam/ProgramGate.h): every ring run whole as written.
    std::vector<ContourRecord> moves;
    WorldPoint at = p;
    for (int k = n; k >= 0; --k) {
        const WorldPoint q = ring(k);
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
    for (int k = n; k >= 0; --k) {
        const double rho = outside ? radius + f + k * t : radius - k * t;
        const WorldPoint q = ring(k);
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
    const double h = job.CorelessHoleDiameter / 2 - t;
    // The passes, each a closed loop: passStart[p - 1] is the index of pass p's first record.
    std::vector<long> passStart;
    std::vector<ContourRecord> loop;
    long written = 0;
    for (int pass = 1;; ++pass) {
        const double distance = f + (pass - 1) * t;
        const double step = pass == 1 ? f : t;
        if (distance > toStart + t) break; // past P: no offset can hold it on its side any more
        double reach = 0;
        const WorldPoint prefer{sx + distance * ux, sy + distance * uy};
        const CorelessOutline::Pass made =
            outline.Loop(distance, inwards, {px, py}, prefer, counterClockwise, loop, reach);
        if (made == CorelessOutline::Pass::Failed) return refuse(kOffsetFailed);
        if (made == CorelessOutline::Pass::Nothing) {
            // P lies within the allowance of the outline, or the offset has passed P by.
            if (pass == 1) return refuse(kApproachTooClose);
            break;
        }
        passStart.push_back(written);
        for (ContourRecord& r : loop) {
            r.entity = pass;
            if (!file.Append(r)) return refuse(kPassFileCannotOpen);
            ++written;
        }
        // The passes stop once one comes near the start hole.
        if (reach < (h >= step ? h : step)) break;
    }
    // The list keeps the last pass.
    if (loop.size() <= static_cast<std::size_t>(ContourCapacity)) {
        ContourListRecord& list = ContourList();
        std::copy(loop.begin(), loop.end(), list.ContourElements.begin());
        list.ContourCount = static_cast<int>(loop.size());
    }
    file.Busy(false);
    const auto passRecords = [&](std::size_t pass) {
        const long end = pass + 1 < passStart.size() ? passStart[pass + 1] : written;
        return file.Read(passStart[pass], end - passStart[pass]);
    };
    // The program through the gate (cam/ProgramGate.h): every arc of it run as meant. The passes
    // cut the core away: nothing else drawn is kept clear of.
    std::vector<ContourRecord> moves;
    WorldPoint at{px, py};
    for (std::size_t pass = passStart.size(); pass-- > 0;) {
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
    for (std::size_t pass = passStart.size(); pass-- > 0;) {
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
