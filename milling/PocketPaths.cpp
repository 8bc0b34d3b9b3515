/*
 * Turns the pocket element buffer into a pocket milling block. ComputePocketPaths converts the
 * records to kernel curves, builds regions from them and offsets them inward by the tool radius
 * plus the finish allowance. It then has the pocket kind's driver make a tool path from the start
 * point and writes that path once per depth level through PassState into a text block. The last
 * level's plane moves are judged by the program gate, and only a block that passes is appended to
 * the main temporary file and moves the job's position. Kernel objects sit in KernelObjects and
 * the tolerance in a ScopedTolerance, so both are released on every return and exception.
 */
#include "milling/PocketPaths.h"

#include "engine/DrawingWindow.h"
#include "engine/NeighbourServices.h"
#include "core/Messages.h"
#include "core/Numbers.h"
#include "kernel/curve/CurveBuild.h"
#include "kernel/curve/CurveRecord.h"
#include "kernel/curve/KernelList.h"
#include "kernel/curve/Tolerance.h"
#include "kernel/region/LoopEditing.h"
#include "kernel/region/LoopQueries.h"
#include "kernel/region/PathParams.h"
#include "kernel/region/PocketRegions.h"
#include "kernel/region/PointLocation.h"
#include "kernel/region/RegionOffset.h"
#include "kernel/region/RegionRecords.h"
#include "kernel/region/ToolPath.h"
#include "milling/MillBlocks.h"
#include "milling/MillInfoChoice.h"
#include "milling/MillNcLines.h"
#include "milling/PocketElements.h"
#include "model/Geometry.h"
#include "cam/NcTempFiles.h"
#include "cam/NcWords.h"
#include "cam/ProgramGate.h"
#include "drafting/RecordGeometry.h"
#include "cam/TrackFile.h"
#include "cam/TrackRecord.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <new>
#include <string>
#include <vector>

namespace {

// The gap allowed between curve ends when the kernel chains curves into regions.
constexpr double kChainGap = 0.0001;
// The kernel's tolerance while a pocket's regions and path are made and written; what was set
// before is put back however the pocket ends.
constexpr double kPocketTolerance = 1e-6;
constexpr double kTwoPi = 2 * kPi;

// Where a pass stands and what it has written.
struct PassState {
    DrawingWindow& w;
    MillNcSink& sink;
    bool lastPass;
    // Starts at the pass's start point and follows every move written or recorded.
    double x, y;           // the current position
    int mode = -1;         // -1 none, 0 rapid, 1 line, 2 clockwise, 3 counter-clockwise
    // Set by a plunge, so the next straight move carries the feed word.
    bool feedPending = false;
    bool atDepth = false; // plunged, and not retracted since
    // Moves no longer than this are dropped; WritePocketPass sets it from NcLastDigit.
    double minimumMove = 0.001;
    int plungeFeed = 0;
    double toolRadius = 0;
    std::vector<ContourRecord>* moves = nullptr; // where given, the moves written in the plane

    // A move in the plane from where the tool stands, for `moves`.
    void Moved(const ContourRecord& move)
    {
        // Only the last level passes a vector, so the gate sees the moves of one level.
        if (moves) moves->push_back(move);
    }

    bool FarEnough(double tx, double ty) const { return PointDistance(x, y, tx, ty) > minimumMove; }
    // The plunge to the level; none when the tool is down there already.
    void Plunge(double z)
    {
        // Repeated plunge motions between retracts write nothing. A retract clears atDepth, so the
        // next plunge writes again.
        if (atDepth) return;
        atDepth = true;
        sink.Line('$', "G01Z" + FormatNcNumber(w, z) + "F" + std::to_string(plungeFeed));
        // The plunge sets the linear mode, so the next straight move omits G01 but still needs its
        // feed word.
        feedPending = true;
        mode = 1;
    }
    // A straight feed move to (tx, ty) drawn from (fx, fy); false when it is too short.
    bool Straight(double fx, double fy, double tx, double ty)
    {
        if (!FarEnough(tx, ty)) return false;
        // G01 is written only when the mode differs, and the feed word only after a plunge.
        sink.Line('$', (mode == 1 ? "" : "G01") + MillXyWords(w, tx, ty) + (feedPending ? MillFeedWord() : ""));
        Moved(LineRecord(x, y, tx, ty));
        x = tx;
        y = ty;
        feedPending = false;
        mode = 1;
        // The drawn track runs from the given start (fx, fy), while the recorded move runs from
        // the tool's position.
        if (lastPass) AddTrack(w, TrackCut, kMillMagenta, fx, fy, tx, ty, 0);
        return true;
    }
    // An arc edge of a loop, or a whole circle as two halves; false when nothing was written.
    bool Arc(EdgeRecord& edge)
    {
        Point2D centre{};
        double r = 0, s = 0, sweep = 0;
        int turn = 1;
        if (!GetArcCurveGeometry(edge.curve, &centre, &r, &s, &sweep, &turn)) return false;
        // The travel: from angle a0 by the signed sweep (positive counter-clockwise).
        const double turned = turn >= 0 ? sweep : -sweep;
        const double a0 = edge.direction >= 0 ? s : s + turned;
        const double travel = edge.direction >= 0 ? turned : -turned;
        // A full-turn travel is split into two halves, so no single arc ends where it starts.
        const int pieces = std::fabs(travel) >= kTwoPi - 1e-9 ? 2 : 1;
        bool written = false;
        for (int i = 0; i < pieces; ++i)
            written = ArcPiece(centre, r, a0 + travel * i / pieces, travel / pieces) || written;
        return written;
    }
    bool ArcPiece(const Point2D& centre, double r, double from, double travel)
    {
        const double end = from + travel;
        // The end comes from the angle, and a piece ending within minimumMove of the tool is
        // skipped.
        const double ex = centre.x + r * std::cos(end), ey = centre.y + r * std::sin(end);
        if (!FarEnough(ex, ey)) return false;
        const bool counterClockwise = travel > 0;
        const NcArcMove move{x, y, ex, ey, centre.x, centre.y, r, std::fabs(travel), !counterClockwise};
        // Only modes 1 to 3 are passed as the modal mark. After a rapid, or before any move, the
        // mark is none.
        ModalMark mark = mode >= 1 && mode <= 3 ? static_cast<ModalMark>(mode) : ModalMark::None;
        const std::vector<std::string> blocks = ArcMotionWords(w, mark, move, CamState().RadiusOutput != 0);
        // An empty word list means nothing was written, and the position stays where it was.
        if (blocks.empty()) return false;
        for (const std::string& block : blocks) sink.Line('$', block);
        Moved(ArcRecord(centre.x, centre.y, r, x, y, ex, ey, counterClockwise));
        x = ex;
        y = ey;
        mode = static_cast<int>(mark);
        if (lastPass)
            AddTrack(w, counterClockwise ? TrackCounterClockwiseArc : TrackClockwiseArc, kMillMagenta, centre.x,
                     centre.y, r, std::min(from, end), std::max(from, end));
        return true;
    }
    void ToolCircle()
    {
        // On the last level, a dotted tool circle marks the end of each written loop edge.
        if (lastPass) AddTrack(w, TrackDottedCircle, kMillBlue, x, y, toolRadius, 0, 0);
    }
};

// The block's lines, written to the temporary file only now that it is complete.
bool AppendToTemp(const std::string& text)
{
    bool ok = true;
    // Every line is tried even after a failure, and the flush runs regardless. The result is false
    // if any write or the flush failed.
    for (const std::string& line : WholeLines(text)) ok = WriteNcTempRaw(NcProgram::Main, line) && ok;
    return FlushNcTemp(NcProgram::Main) && ok;
}

// What ComputePocketPaths holds from the kernel, freed however it ends.
struct KernelObjects {
    KernelList* regions = nullptr;
    PathParams* params = nullptr;
    ToolPath* path = nullptr;
    // Nulling the pointer lets the destructor run after an early free without freeing the regions
    // or params twice.
    void FreeRegions()
    {
        FreeListAndItems(regions, FreeRegion);
        regions = nullptr;
    }
    void FreeParams()
    {
        FreePathParams(params);
        params = nullptr;
    }
    ~KernelObjects()
    {
        FreeRegions();
        FreeParams();
        FreeToolPath(path);
    }
};

// True when the path cuts at least one loop.
bool HasLoopMotion(const ToolPath* path)
{
    for (KernelListNode* n = GetFirstNode(path->motions); n; n = GetNextNode(n)) {
        const auto* m = static_cast<const MotionRecord*>(GetNodeItem(n));
        // Only a loop motion with a payload counts. Plunges, retracts and positioning alone are
        // not a cut.
        if (m && m->kind == MotionLoop && m->payload) return true;
    }
    return false;
}

} // namespace

KernelList* PocketCurves()
{
    const PocketElementList& list = ThePocketElements();
    KernelList* curves = NewList();
    for (int i = 0; i < list.PocketElementCount; ++i) {
        const ContourRecord& r = list.PocketElements[static_cast<std::size_t>(i)];
        CurveRecord* curve = nullptr;
        if (r.kind == ContourLine)
            curve = NewLineCurve(Point2D{r.g1, r.g2}, Point2D{r.g3, r.g4});
        else if (r.kind == ContourArcCcw)
            curve = NewArcCurve(Point2D{r.g1, r.g2}, r.g3, r.g4, ArcSweep(r.g4, r.g5, false), 1);
        else if (r.kind == ContourArcCw) // the same arc, run back from its end angle
            curve = NewArcCurve(Point2D{r.g1, r.g2}, r.g3, r.g5, -ArcSweep(r.g4, r.g5, false), 1);
        if (curve) AppendItem(curves, curve);
    }
    return curves;
}

KernelList* BuildMachiningRegions(const KernelList* curves, double offset, const char** refusal)
{
    KernelList* built = NewList();
    const int status = BuildRegionsFromCurves(curves, nullptr, 0.0, kChainGap, built);
    *refusal = kPocketRegionsFailed;
    if (status <= 0 || GetListCount(built) == 0) {
        FreeListAndItems(built, FreeRegion);
        return nullptr;
    }
    *refusal = kPocketToolTooLarge;
    ForEachItem(built, MarkRegionEdges1);
    MergeRegionListEdges(built);
    KernelList* out = NewList();
    bool failed = out == nullptr;
    for (KernelListNode* n = GetFirstNode(built); n && !failed; n = GetNextNode(n))
        failed = OffsetRegionList(static_cast<RegionRecord*>(GetNodeItem(n)), -std::fabs(offset), nullptr, out) == nullptr;
    FreeListAndItems(built, FreeRegion);
    if (failed) {
        // The kernel could not offset a region that is there: a failed calculation, never a pocket
        // with less to cut.
        *refusal = kPocketPathFailed;
        FreeListAndItems(out, FreeRegion);
        return nullptr;
    }
    // An offset that leaves nothing keeps kPocketToolTooLarge as the refusal.
    if (GetListCount(out) == 0) {
        FreeList(out);
        return nullptr;
    }
    return out;
}

// x and y are left untouched when no plunge with a given point exists.
bool FirstPlungePoint(const ToolPath* path, double& x, double& y)
{
    if (!path) return false;
    for (KernelListNode* n = GetFirstNode(path->motions); n; n = GetNextNode(n)) {
        const auto* m = static_cast<const MotionRecord*>(GetNodeItem(n));
        if (!m || m->kind != MotionPlunge || !m->payload) continue;
        const auto* p = static_cast<const MotionPoint*>(m->payload);
        if (!p->given) continue;
        x = p->point.x;
        y = p->point.y;
        return true;
    }
    return false;
}

void WritePocketPass(DrawingWindow& w, MillNcSink& sink, const ToolPath& path, bool parallel, bool lastPass, double z,
                     double x, double y, std::vector<ContourRecord>* moves)
{
    const ToolRecord& tool = CurrentMillTool();
    // The pass starts at (x, y), the first plunge point chosen by ComputePocketPaths, and returns
    // there at its end.
    PassState pass{w, sink, lastPass, x, y};
    pass.moves = moves;
    pass.minimumMove = NcLastDigit(w);
    pass.plungeFeed = PlungeFeed(tool.ZOver, ToolFeed(tool));
    pass.toolRadius = tool.Dia * 0.5;
    for (KernelListNode* n = GetFirstNode(path.motions); n; n = GetNextNode(n)) {
        const auto* m = static_cast<const MotionRecord*>(GetNodeItem(n));
        if (!m || !m->payload) continue;
        switch (m->kind) {
        case MotionPlunge: {
            const auto* p = static_cast<const MotionPoint*>(m->payload);
            if (!p->given) break;
            // The plunge is written at the position held so far, and only then does the position
            // jump to the plunge point.
            pass.Plunge(z);
            pass.x = p->point.x;
            pass.y = p->point.y;
            break;
        }
        case MotionRetract: {
            const auto* p = static_cast<const MotionPoint*>(m->payload);
            if (!p->given) break;
            // Retracts go up to the R point at rapid. The plane move to the retract point is
            // recorded for the gate, but no XY word is written for it.
            sink.Line('$', "G00Z" + FormatNcNumber(w, TheMillInfo().RPointZ));
            pass.atDepth = false;
            pass.Moved(LineRecord(pass.x, pass.y, p->point.x, p->point.y));
            pass.x = p->point.x;
            pass.y = p->point.y;
            pass.mode = 0;
            break;
        }
        case MotionFeed: {
            const auto* s = static_cast<const MotionSegment*>(m->payload);
            pass.Straight(s->first.x, s->first.y, s->second.x, s->second.y);
            break;
        }
        case MotionLoop: {
            const auto* loop = static_cast<const LoopRecord*>(m->payload);
            for (KernelListNode* e = GetFirstNode(loop->edges); e; e = GetNextNode(e)) {
                auto* edge = static_cast<EdgeRecord*>(GetNodeItem(e));
                if (!edge || !edge->curve) continue;
                bool written = false;
                // Curve kind 0 is written as a straight edge between its start and end points;
                // every other kind goes through Arc.
                if (edge->curve->kind == 0) {
                    Point2D a{}, b{};
                    if (EdgeStartPoint(edge, &a) && EdgeEndPoint(edge, &b)) written = pass.Straight(a.x, a.y, b.x, b.y);
                } else {
                    written = pass.Arc(*edge);
                }
                if (written) pass.ToolCircle();
            }
            break;
        }
        case MotionPosition: {
            const auto* s = static_cast<const MotionSegment*>(m->payload);
            // Both ends must be given. The XY words are written without a G code, so they run in
            // whatever motion mode is in force.
            if (!s->firstGiven || !s->secondGiven) break;
            sink.Line('$', MillXyWords(w, s->second.x, s->second.y));
            pass.Moved(LineRecord(pass.x, pass.y, s->second.x, s->second.y));
            if (lastPass) AddTrack(w, TrackRapid, kMillMagenta, s->first.x, s->first.y, s->second.x, s->second.y, 0);
            pass.x = s->second.x;
            pass.y = s->second.y;
            // Contour-parallel passes plunge right after each positioning, while zigzag passes
            // wait for a plunge motion.
            if (parallel) pass.Plunge(z);
            pass.mode = 1;
            break;
        }
        default: break;
        }
    }
    // Each pass ends with a rapid back to the start point.
    sink.Line('$', "G00" + MillXyWords(w, x, y));
    AddTrack(w, TrackRapid, kMillMagenta, pass.x, pass.y, x, y, 0);
}

void WritePocketLevels(DrawingWindow& w, MillNcSink& sink, const ToolPath& path, bool parallel, double x, double y,
                       std::vector<ContourRecord>* moves)
{
    const MillInfoChoice& info = TheMillInfo();
    // Example: ZLevel 0, StepZ 2 and EndZ -5 give passes at -2 and -4. Then -6 is at or below -5,
    // so the last pass cuts at -5 exactly.
    double z = CamState().ZLevel;
    for (int levels = 0;;) {
        z -= info.StepZ;
        // Comparing at 4 decimals keeps a level that lands on EndZ, give or take float error, from
        // adding a further pass.
        if (RoundTo4Decimals(z) <= RoundTo4Decimals(info.EndZ)) {
            WritePocketPass(w, sink, path, parallel, true, info.EndZ, x, y, moves);
            return;
        }
        // Only the last level records moves and draws its tracks.
        WritePocketPass(w, sink, path, parallel, false, z, x, y, nullptr);
        // After 101 levels above EndZ, the warning stops the writing, with no pass at EndZ.
        if (++levels > 100) {
            ShowWarning(kPocketTooManyLevels);
            return;
        }
    }
}

bool ComputePocketPaths(DrawingWindow& w, double x, double y, const PocketKind& kind)
{
    const bool parallel = kind.parallel;
    CamJobState& job = CamState();
    const MillInfoChoice& info = TheMillInfo();
    const double radius = CurrentMillTool().Dia * 0.5;
    // The tolerance holds for the whole computation and is put back when this scope ends.
    const ScopedTolerance tolerance(kPocketTolerance);
    KernelObjects k;
    KernelList* curves = PocketCurves();
    const char* refusal = nullptr;
    k.regions = BuildMachiningRegions(curves, radius + info.FinishAllowance, &refusal);
    // Only the regions are used from here on.
    FreeListAndItems(curves, FreeCurve);
    if (!k.regions) {
        ShowWarning(refusal);
        // A refusal returns true, with nothing written and the job position unchanged.
        return true;
    }
    // The job's position is saved so every refusal after this point can put it back.
    const double positionX = job.CamPositionX, positionY = job.CamPositionY;
    std::string block;
    try {
        k.params = CreatePathParams();
        SetPathStartPoint(k.params, Point2D{x, y});
        SetPathStepOver(k.params, info.StepXY);
        SetPathToolRadius(k.params, radius);
        SetPathChainFlag(k.params, 1);
        SetPathOptionFlag(k.params, 1);
        SetPathLinkByRadius(k.params, 0);
        k.path = CreateToolPath();
        // A missing params or path object goes to the catch as an allocation failure.
        if (!k.params || !k.path) throw std::bad_alloc();
        const std::int32_t result = kind.driver(k.regions, k.params, k.path);
        // Params and regions are freed as soon as the driver has run, while the path stays for
        // writing.
        k.FreeParams();
        k.FreeRegions();
        if (result != 1 || !HasLoopMotion(k.path)) {
            // A path without a single cut for regions that are there is a failed calculation.
            ShowWarning(kPocketPathFailed);
            return true;
        }
        // The contour-parallel passes go round every island wall themselves (an island the levels
        // run into is cut whole), all turned one way here: the path is written as it stands.
        if (parallel)
            for (KernelListNode* n = GetFirstNode(k.path->motions); n; n = GetNextNode(n)) {
                auto* m = static_cast<MotionRecord*>(GetNodeItem(n));
                if (m && m->kind == MotionLoop && m->payload && static_cast<LoopRecord*>(m->payload)->closed)
                    ReverseLoop(static_cast<LoopRecord*>(m->payload));
            }
        // The block starts, and each pass ends, at the first plunge point; without one, the picked
        // start point is used.
        FirstPlungePoint(k.path, x, y);
        // The sink writes into the local block string under a key made from the operation count
        // and the 1-based tool index. Nothing reaches the file until the gate passes.
        MillNcSink sink(MillLineKey(job.OperationCount, job.CurrentToolIndex + 1), &block);
        WriteToolBlockHead(w, sink, x, y, true);
        std::vector<ContourRecord> moves;
        WritePocketLevels(w, sink, *k.path, parallel, x, y, &moves);
        WriteToolBlockTail(w, sink);
        // Through the gate (cam/ProgramGate.h): every arc run as meant. The path keeps inside the
        // outline and round the islands by its making; nothing else drawn is looked at.
        GatedProgram program;
        program.moves = moves;
        // A gate refusal restores the position and drops the whole block.
        if (const char* why = GateRefusalText(JudgeProgram(w, program), -1, static_cast<int>(moves.size()))) {
            job.CamPositionX = positionX;
            job.CamPositionY = positionY;
            ShowWarning(why);
            return true;
        }
    } catch (const std::exception&) {
        job.CamPositionX = positionX;
        job.CamPositionY = positionY;
        ShowWarning(kPocketPathError);
        return true;
    }
    // On success the job position is the first plunge point, where every pass ended.
    job.CamPositionX = x;
    job.CamPositionY = y;
    // The result is whether every line was written and the file flushed.
    return AppendToTemp(block);
}
