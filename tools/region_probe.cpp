// region_probe: builds regions from closed contours of lines and bulge arcs given in a text file,
// runs one region-kernel operation on them and prints the result as plain text. Usage errors
// exit with status 2 and print one line on stderr; nothing is written to stdout then.
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "kernel/curve/CurveBuild.h"
#include "kernel/curve/CurveRecord.h"
#include "kernel/curve/KernelList.h"
#include "kernel/curve/Tolerance.h"
#include "kernel/region/LoopEditing.h"
#include "kernel/region/LoopQueries.h"
#include "kernel/region/LoopTransforms.h"
#include "kernel/region/OffsetOptions.h"
#include "kernel/region/PathParams.h"
#include "kernel/region/PocketDrivers.h"
#include "kernel/region/PocketRegions.h"
#include "kernel/region/PointLocation.h"
#include "kernel/region/RegionBoolean.h"
#include "kernel/region/RegionOffset.h"
#include "kernel/region/RegionRecords.h"
#include "kernel/region/ScanDecompose.h"
#include "kernel/region/ToolPath.h"
#include "kernel/region/ZigzagPasses.h"
#include "tools/ProbeText.h"
#include "platform/base/FileSizeSignal.h"

namespace {

using probe::InternalError;
using probe::NumberText;
using probe::ParseNumber;
using probe::SplitWords;
using probe::UsageError;

// Printed alone when no verb is given, and appended to the unknown-verb message.
const char* const Usage = "usage: region_probe regions FILE | locate FILE X Y [X Y]... | offset FILE D [--corner-style N] | "
                          "boolean union|diff|inter FILE_A FILE_B [--gap G] [--tol T] | "
                          "decompose FILE [--r R] [--allow A] [--angle RAD] | "
                          "pocket parallel|zigzag FILE --r R --step S [--allow A] [--start X Y] [--angle RAD]";

// The command line after the verb: plain arguments and options with their values.
struct CommandLine {
    // Holds words that do not start with "--" or are exactly "--", in order. A negative number
    // such as -5 stays a plain argument.
    std::vector<std::string> args;
    // Maps each option name to its values, as many as OptionArity gives; a name that is present
    // always has that many values.
    std::map<std::string, std::vector<std::string>> options;

    bool Has(const std::string& name) const { return options.count(name) != 0; }
    // Parses the first value. Callers check Has first, since at() on a missing name throws
    // std::out_of_range, which main reports with status 1.
    double Number(const std::string& name) const { return ParseNumber(options.at(name)[0]); }
};

// Options and the number of values each takes.
const std::map<std::string, int> OptionArity = {
    {"--gap", 1}, {"--tol", 1}, {"--corner-style", 1}, {"--r", 1}, {"--step", 1},
    {"--allow", 1}, {"--start", 2}, {"--angle", 1},
};

// Walks argv from index from. An option must be known, in the verb's allowed set and not given
// before, and it takes the next arity words whatever they look like, so "--start -1 2" takes -1
// and 2. Example: with allowed {--gap}, "f.txt --gap 0.1" gives args [f.txt] and options {--gap:
// [0.1]}.
CommandLine ParseCommandLine(int argc, char** argv, int from, const std::set<std::string>& allowed)
{
    CommandLine line;
    for (int i = from; i < argc; ++i) {
        std::string word = argv[i];
        // Only words longer than two characters that start with "--" are options.
        if (word.size() > 2 && word[0] == '-' && word[1] == '-') {
            auto arity = OptionArity.find(word);
            if (arity == OptionArity.end())
                throw UsageError{"unknown option " + word};
            if (allowed.count(word) == 0)
                throw UsageError{"option " + word + " is not taken by this verb"};
            if (line.Has(word))
                throw UsageError{"option " + word + " given twice"};
            std::vector<std::string> values;
            for (int k = 0; k < arity->second; ++k) {
                if (i + 1 >= argc)
                    throw UsageError{"option " + word + " needs a value"};
                values.push_back(argv[++i]);
            }
            line.options[word] = values;
        } else {
            line.args.push_back(word);
        }
    }
    return line;
}

// ---- Curve files ------------------------------------------------------------------------

struct FileCurve {
    char letter;
    double v[5];
};

// The path "-" reads standard input. The whole text is read first, then split into lines numbered
// from 1. Blank lines and lines whose first word starts with '#' are skipped but still counted, so
// messages of the form path:N: name the real line. An empty file gives no curves.
std::vector<FileCurve> ReadCurveFile(const std::string& path)
{
    std::string text;
    if (path == "-") {
        std::ostringstream all;
        all << std::cin.rdbuf();
        text = all.str();
    } else {
        std::ifstream in(path, std::ios::binary);
        if (!in)
            throw UsageError{"cannot read " + path};
        std::ostringstream all;
        all << in.rdbuf();
        // Catches a read failure after a successful open.
        if (in.bad())
            throw UsageError{"cannot read " + path};
        text = all.str();
    }
    std::vector<FileCurve> curves;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        std::vector<std::string> words = SplitWords(line);
        if (words.empty() || words[0][0] == '#')
            continue;
        std::string where = path + ":" + std::to_string(number) + ": ";
        const std::string& letter = words[0];
        // A C takes only centre and radius here, with no span; any other first word gives 0 and is
        // refused.
        size_t wanted = letter == "L" ? 4 : letter == "A" ? 5 : letter == "C" ? 3 : 0;
        if (wanted == 0)
            throw UsageError{where + "unknown record '" + letter + "'"};
        if (words.size() - 1 != wanted)
            throw UsageError{where + "record " + letter + " takes " + std::to_string(wanted) + " numbers"};
        FileCurve c{letter[0], {0, 0, 0, 0, 0}};
        for (size_t i = 0; i < wanted; ++i) {
            try {
                // A bad number is reported again with its file and line in front.
                c.v[i] = ParseNumber(words[i + 1]);
            } catch (const UsageError& e) {
                throw UsageError{where + e.message};
            }
        }
        // End points are compared exactly here, unlike the tolerance comparisons inside the
        // kernel.
        if (c.letter == 'L' && c.v[0] == c.v[2] && c.v[1] == c.v[3])
            throw UsageError{where + "a line needs two different end points"};
        if (c.letter == 'A' && c.v[0] == c.v[3] && c.v[1] == c.v[4])
            throw UsageError{where + "an arc needs two different end points"};
        if (c.letter == 'A' && c.v[2] == 0.0)
            throw UsageError{where + "an arc needs a bulge other than 0"};
        if (c.letter == 'C' && !(c.v[2] > 0.0))
            throw UsageError{where + "a circle needs a radius greater than 0"};
        curves.push_back(c);
    }
    return curves;
}

// The kernel curves of the file, in file order (owned: freed with the list).
struct CurveList {
    // Owns the built curves; they are freed together with the list in the destructor.
    KernelList* list = nullptr;
    explicit CurveList(const std::vector<FileCurve>& curves)
    {
        list = NewList();
        if (list == nullptr)
            throw InternalError{"out of memory"};
        for (const FileCurve& c : curves) {
            CurveRecord* curve = nullptr;
            // An A record holds its bulge between the two points, so the end point is v[3], v[4].
            if (c.letter == 'L')
                curve = NewLineCurve(Point2D{c.v[0], c.v[1]}, Point2D{c.v[2], c.v[3]});
            else if (c.letter == 'A')
                curve = NewArcCurveFromBulge(Point2D{c.v[0], c.v[1]}, Point2D{c.v[3], c.v[4]}, c.v[2]);
            else
                curve = NewCircleCurve(Point2D{c.v[0], c.v[1]}, c.v[2]);
            // A curve that cannot be appended is not owned by the list, so it is freed here before
            // the throw.
            if (curve == nullptr || AppendItem(list, curve) == nullptr) {
                FreeCurve(curve);
                throw InternalError{"cannot make a curve"};
            }
        }
    }
    ~CurveList() { FreeListAndItems(list, FreeCurve); }
    CurveList(const CurveList&) = delete;
    CurveList& operator=(const CurveList&) = delete;
};

// A list of regions, freed with its regions.
struct RegionList {
    // Owns its regions: the destructor frees every region still linked. A region moved elsewhere
    // must therefore be unlinked first.
    KernelList* list = nullptr;
    RegionList()
    {
        list = NewList();
        if (list == nullptr)
            throw InternalError{"out of memory"};
    }
    ~RegionList() { FreeListAndItems(list, FreeRegion); }
    RegionList(const RegionList&) = delete;
    RegionList& operator=(const RegionList&) = delete;
};

// ---- Output -----------------------------------------------------------------------------

std::string Pt(const Point2D& p)
{
    return NumberText(p.x) + " " + NumberText(p.y);
}

// Prints one piece of an arc edge as "A start bulge end centre radius", taking both points from
// the edge at the given parameters.
void PrintArcPiece(std::ostream& out, const EdgeRecord* edge, const CurveParam& from, const CurveParam& to, double bulge,
                   const Point2D& centre, double radius)
{
    Point2D p;
    Point2D q;
    EdgePointAt(edge, from, &p);
    EdgePointAt(edge, to, &q);
    out << "A " << Pt(p) << " " << NumberText(bulge) << " " << Pt(q) << " " << Pt(centre) << " " << NumberText(radius) << "\n";
}

// Line edges print as "L s e". Arc edges print as "A s bulge e centre radius", where bulge is
// tan(|sweep|/4) signed by the curve's turn times the edge direction. E.g. a quarter arc with turn
// -1 run with direction -1 gets +tan(pi/8), about 0.414. Anything else, including an arc whose
// geometry cannot be read, prints "K kind s e", with kind -1 for no curve.
void PrintEdge(std::ostream& out, EdgeRecord* edge)
{
    Point2D s{0, 0};
    Point2D e{0, 0};
    EdgeStartPoint(edge, &s);
    EdgeEndPoint(edge, &e);
    CurveRecord* curve = edge->curve;
    if (curve != nullptr && curve->kind == CurveKindLine) {
        out << "L " << Pt(s) << " " << Pt(e) << "\n";
        return;
    }
    Point2D centre;
    double radius = 0.0;
    double sweep = 0.0;
    int turn = 1;
    if (curve == nullptr || curve->kind != CurveKindArc || !GetArcCurveGeometry(curve, &centre, &radius, nullptr, &sweep, &turn)) {
        out << "K " << (curve != nullptr ? static_cast<int>(curve->kind) : -1) << " " << Pt(s) << " " << Pt(e) << "\n";
        return;
    }
    double sense = (turn == -1 ? -1.0 : 1.0) * (edge->direction == -1 ? -1.0 : 1.0);
    CurveParam from = EdgeRunningStart(edge);
    CurveParam to = EdgeRunningEnd(edge);
    // A full circle cannot be written with one bulge because its ends coincide. It is split at the
    // middle parameter into two pieces, each with a bulge of magnitude tan(2pi/8) = 1.
    // FixParamSegment sets the half index of the middle value, which starts as 0.
    if (std::fabs(sweep) >= 2.0 * M_PI - 1e-9) {
        CurveParam mid{(curve->start.t + curve->end.t) / 2.0, 0};
        FixParamSegment(curve, &mid);
        double b = sense * std::tan(std::fabs(sweep) / 8.0);
        PrintArcPiece(out, edge, from, mid, b, centre, radius);
        PrintArcPiece(out, edge, mid, to, b, centre, radius);
        return;
    }
    out << "A " << Pt(s) << " " << NumberText(sense * std::tan(std::fabs(sweep) / 4.0)) << " " << Pt(e) << " " << Pt(centre) << " "
        << NumberText(radius) << "\n";
}

// Counts edges as PrintEdge prints them: a full-circle arc counts twice, so a loop of one circle
// reports 2 edges. This must stay in step with the split in PrintEdge.
int PrintedEdgeCount(const LoopRecord* loop)
{
    int count = 0;
    if (loop->edges == nullptr)
        return 0;
    for (KernelListNode* n = loop->edges->first; n != nullptr; n = n->next) {
        auto* edge = static_cast<EdgeRecord*>(n->item);
        double sweep = 0.0;
        bool full = edge->curve != nullptr && edge->curve->kind == CurveKindArc && GetArcCurveSweep(edge->curve, &sweep) &&
                    std::fabs(sweep) >= 2.0 * M_PI - 1e-9;
        count += full ? 2 : 1;
    }
    return count;
}

const char* OrientWord(int code)
{
    return code == LoopCounterClockwise ? "ccw" : code == LoopClockwise ? "cw" : "none";
}

// Prints one header line "closed C orient W edges N area A", then one line per printed edge. A
// loop with no edge list prints only the header, with 0 edges.
void PrintLoopBody(std::ostream& out, const LoopRecord* loop)
{
    out << "closed " << static_cast<int>(loop->closed) << " orient " << OrientWord(LoopOrientation(loop)) << " edges "
        << PrintedEdgeCount(loop) << " area " << NumberText(LoopSignedArea(loop)) << "\n";
    if (loop->edges != nullptr)
        for (KernelListNode* n = loop->edges->first; n != nullptr; n = n->next)
            PrintEdge(out, static_cast<EdgeRecord*>(n->item));
}

// Regions and their loops are numbered from 1 in list order.
void PrintRegions(std::ostream& out, const KernelList* regions)
{
    out << "regions " << GetListCount(regions) << "\n";
    int i = 0;
    for (KernelListNode* n = regions->first; n != nullptr; n = n->next) {
        auto* region = static_cast<RegionRecord*>(n->item);
        out << "region " << ++i << " loops " << GetListCount(region->loops) << " area " << NumberText(RegionSignedArea(region)) << "\n";
        int j = 0;
        if (region->loops != nullptr)
            for (KernelListNode* m = region->loops->first; m != nullptr; m = m->next) {
                out << "loop " << ++j << " ";
                PrintLoopBody(out, static_cast<LoopRecord*>(m->item));
            }
    }
}

// ---- Region building --------------------------------------------------------------------

void ApplyTolerance(const CommandLine& line)
{
    // Sets the kernel's global tolerance before any curve is read or built, so it holds for the
    // whole run. Without --tol the kernel keeps its current value.
    if (line.Has("--tol")) {
        double t = line.Number("--tol");
        if (!(t > 0.0))
            throw UsageError{"--tol must be greater than 0"};
        SetKernelTolerance(t);
    }
}

// Uses ChainGap() when --gap is absent; a gap of 0 is accepted.
double GapOf(const CommandLine& line)
{
    if (!line.Has("--gap"))
        return ChainGap();
    double g = line.Number("--gap");
    if (g < 0.0)
        throw UsageError{"--gap must not be below 0"};
    return g;
}

// Plain region building: the status of BuildRegionsFromCurves.
int BuildPlain(const std::vector<FileCurve>& curves, double gap, KernelList* out)
{
    // The curve list is freed on return, while every caller goes on to use the regions written
    // into out.
    CurveList list(curves);
    return BuildRegionsFromCurves(list.list, nullptr, 0.0, gap, out);
}

// ---- Verbs ------------------------------------------------------------------------------

int VerbRegions(int argc, char** argv, std::ostream& out)
{
    // Prints the builder's status, then the regions. The exit status is 0 whatever the build
    // status is.
    CommandLine line = ParseCommandLine(argc, argv, 2, {"--gap", "--tol"});
    if (line.args.size() != 1)
        throw UsageError{"regions takes one file"};
    ApplyTolerance(line);
    double gap = GapOf(line);
    std::vector<FileCurve> curves = ReadCurveFile(line.args[0]);
    RegionList regions;
    int status = BuildPlain(curves, gap, regions.list);
    out << "status " << status << "\n";
    PrintRegions(out, regions.list);
    return 0;
}

int VerbLocate(int argc, char** argv, std::ostream& out)
{
    CommandLine line = ParseCommandLine(argc, argv, 2, {"--gap", "--tol"});
    // args must be a file plus whole pairs, so 3, 5, 7... words: "f 1 2" is taken, "f 1" or "f 1 2
    // 3" is refused. The points are parsed before the file is read, so a bad coordinate is
    // reported without reading it.
    if (line.args.size() < 3 || line.args.size() % 2 != 1)
        throw UsageError{"locate takes a file and pairs of coordinates"};
    std::vector<Point2D> points;
    for (size_t i = 1; i < line.args.size(); i += 2)
        points.push_back(Point2D{ParseNumber(line.args[i]), ParseNumber(line.args[i + 1])});
    ApplyTolerance(line);
    double gap = GapOf(line);
    std::vector<FileCurve> curves = ReadCurveFile(line.args[0]);
    RegionList regions;
    int status = BuildPlain(curves, gap, regions.list);
    out << "status " << status << "\n";
    for (size_t i = 0; i < points.size(); ++i)
        out << Pt(points[i]) << " " << PointInRegionList(regions.list, points[i]) << "\n";
    return 0;
}

int VerbOffset(int argc, char** argv, std::ostream& out)
{
    CommandLine line = ParseCommandLine(argc, argv, 2, {"--gap", "--tol", "--corner-style"});
    if (line.args.size() != 2)
        throw UsageError{"offset takes a file and a distance"};
    double d = ParseNumber(line.args[1]);
    int style = 0;
    if (line.Has("--corner-style")) {
        // The style must be a whole number in 0..255: 3 is taken, 2.5 or 256 refused. Style 0
        // creates no options object, so the kernel gets nullptr.
        double n = line.Number("--corner-style");
        if (!(n >= 0.0 && n <= 255.0 && n == std::floor(n)))
            throw UsageError{"--corner-style must be an integer 0 to 255"};
        style = static_cast<int>(n);
    }
    ApplyTolerance(line);
    double gap = GapOf(line);
    std::vector<FileCurve> curves = ReadCurveFile(line.args[0]);
    RegionList regions;
    int status = BuildPlain(curves, gap, regions.list);
    OffsetOptions* options = nullptr;
    if (style != 0) {
        options = NewOffsetOptionsWithStyle(nullptr, static_cast<uint8_t>(style));
        if (options == nullptr)
            throw InternalError{"out of memory"};
    }
    RegionList results;
    int failed = 0;
    // Each region is offset on its own into one shared results list. A null return counts as one
    // failure, but the other regions are still offset.
    for (KernelListNode* n = regions.list->first; n != nullptr; n = n->next)
        if (OffsetRegionList(static_cast<RegionRecord*>(n->item), d, options, results.list) == nullptr)
            ++failed;
    FreeOffsetOptions(options);
    out << "status " << status << "\n";
    if (failed > 0)
        out << "offset failed " << failed << "\n";
    PrintRegions(out, results.list);
    return 0;
}

// Both files are built before either region count is checked. Each must give exactly one region,
// else a usage error is thrown. If the operation returns null, "boolean failed" is printed along
// with whatever results holds.
int VerbBoolean(int argc, char** argv, std::ostream& out)
{
    CommandLine line = ParseCommandLine(argc, argv, 2, {"--gap", "--tol"});
    if (line.args.size() != 3)
        throw UsageError{"boolean takes an operation and two files"};
    const std::string& op = line.args[0];
    if (op != "union" && op != "diff" && op != "inter")
        throw UsageError{"unknown boolean operation '" + op + "'"};
    ApplyTolerance(line);
    double gap = GapOf(line);
    std::vector<FileCurve> curvesA = ReadCurveFile(line.args[1]);
    std::vector<FileCurve> curvesB = ReadCurveFile(line.args[2]);
    RegionList a;
    RegionList b;
    int statusA = BuildPlain(curvesA, gap, a.list);
    int statusB = BuildPlain(curvesB, gap, b.list);
    if (GetListCount(a.list) != 1)
        throw UsageError{line.args[1] + " does not give exactly one region"};
    if (GetListCount(b.list) != 1)
        throw UsageError{line.args[2] + " does not give exactly one region"};
    auto* ra = static_cast<RegionRecord*>(a.list->first->item);
    auto* rb = static_cast<RegionRecord*>(b.list->first->item);
    RegionList results;
    KernelList* done = nullptr;
    if (op == "union")
        done = RegionUnion(ra, rb, results.list);
    else if (op == "diff")
        done = RegionDifference(ra, rb, results.list);
    else
        done = RegionIntersection(ra, rb, results.list);
    out << "status " << statusA << " " << statusB << "\n";
    if (done == nullptr)
        out << "boolean failed\n";
    PrintRegions(out, results.list);
    return 0;
}

// The regions of pocket milling: built, marked, merged and offset inwards by the tool radius
// plus the allowance (skipped for a distance of 0 when asked). The status of the building.
int PreparePocket(const std::vector<FileCurve>& curves, double inset, bool skipZero, KernelList* out, int* failed = nullptr)
{
    // Always uses tolerance 1e-6 and gap 0.0001, since the pocket verbs take no --tol or --gap. A
    // status of 0 or below, or no region, returns at once with out untouched. Otherwise edges are
    // marked and merged, and each region is either moved to out unchanged (skipZero with inset 0)
    // or offset by -inset into out; e.g. r 2 with allow 0.5 offsets by -2.5.
    SetKernelTolerance(1e-6);
    RegionList built;
    int status;
    {
        CurveList list(curves);
        // The curve list lives only in this block, so the curves are freed before marking and
        // offsetting.
        status = BuildRegionsFromCurves(list.list, nullptr, 0.0, 0.0001, built.list);
    }
    if (status <= 0 || built.list->count == 0)
        return status;
    ForEachItem(built.list, MarkRegionEdges1);
    MergeRegionListEdges(built.list);
    if (skipZero && inset == 0.0) {
        while (built.list->count > 0) {
            // Unlinking before appending keeps built's destructor from freeing a region that out
            // now owns. A region that cannot be appended is freed here.
            void* region = built.list->first->item;
            RemoveFirstNode(built.list);
            if (AppendItem(out, region) == nullptr)
                FreeRegion(static_cast<RegionRecord*>(region));
        }
        return status;
    }
    // The originals stay in built and are freed with it; only the offset results reach out. A
    // failed offset is counted only when failed is given.
    for (KernelListNode* n = built.list->first; n != nullptr; n = n->next)
        if (OffsetRegionList(static_cast<RegionRecord*>(n->item), -inset, nullptr, out) == nullptr && failed != nullptr)
            ++*failed;
    return status;
}

// "-" stands for a point the motion does not carry.
std::string PointText(const Point2D& p, uint8_t given)
{
    return given ? Pt(p) : std::string("-");
}

// The payload type follows from the kind: a point for plunge, entry and retract, a two-point
// segment for feed and position, a loop for MotionLoop. Unknown kinds print "motion N".
void PrintMotion(std::ostream& out, const MotionRecord* m)
{
    switch (m->kind) {
    case MotionPlunge:
    case MotionEntry:
    case MotionRetract: {
        const auto* p = static_cast<const MotionPoint*>(m->payload);
        const char* word = m->kind == MotionPlunge ? "plunge" : m->kind == MotionEntry ? "entry" : "retract";
        out << word << " " << PointText(p->point, p->given) << "\n";
        break;
    }
    case MotionFeed:
    case MotionPosition: {
        const auto* s = static_cast<const MotionSegment*>(m->payload);
        out << (m->kind == MotionFeed ? "feed " : "position ") << PointText(s->first, s->firstGiven) << " "
            << PointText(s->second, s->secondGiven) << "\n";
        break;
    }
    case MotionLoop:
        out << "loop ";
        PrintLoopBody(out, static_cast<const LoopRecord*>(m->payload));
        break;
    default:
        out << "motion " << static_cast<int>(m->kind) << "\n";
        break;
    }
}

// --r and --step are required, and --allow defaults to 0; the regions are inset by r + allow. The
// regions are printed before the path, and with none left the verb prints "result none" and stops
// with status 0.
int VerbPocket(int argc, char** argv, std::ostream& out)
{
    CommandLine line = ParseCommandLine(argc, argv, 2, {"--r", "--step", "--allow", "--start", "--angle"});
    if (line.args.size() != 2)
        throw UsageError{"pocket takes a mode and a file"};
    const std::string& mode = line.args[0];
    if (mode != "parallel" && mode != "zigzag")
        throw UsageError{"unknown pocket mode '" + mode + "'"};
    if (!line.Has("--r") || !line.Has("--step"))
        throw UsageError{"pocket needs --r and --step"};
    double r = line.Number("--r");
    double step = line.Number("--step");
    double allow = line.Has("--allow") ? line.Number("--allow") : 0.0;
    if (!(r > 0.0))
        throw UsageError{"--r must be greater than 0"};
    if (allow < 0.0)
        throw UsageError{"--allow must not be below 0"};
    bool hasStart = line.Has("--start");
    Point2D start{0, 0};
    // --start always holds two values, as OptionArity guarantees.
    if (hasStart)
        start = Point2D{ParseNumber(line.options.at("--start")[0]), ParseNumber(line.options.at("--start")[1])};
    bool hasAngle = line.Has("--angle");
    double angle = hasAngle ? line.Number("--angle") : 0.0;
    std::vector<FileCurve> curves = ReadCurveFile(line.args[1]);
    RegionList regions;
    int failed = 0;
    int status = PreparePocket(curves, r + allow, false, regions.list, &failed);
    out << "status " << status << "\n";
    if (failed > 0)
        out << "offset failed " << failed << "\n";
    PrintRegions(out, regions.list);
    if (regions.list->count == 0) {
        out << "result none\n";
        return 0;
    }
    PathParams* params = CreatePathParams();
    if (hasStart)
        SetPathStartPoint(params, start);
    SetPathStepOver(params, step);
    SetPathToolRadius(params, r);
    SetPathChainFlag(params, 1);
    SetPathOptionFlag(params, 1);
    SetPathLinkByRadius(params, 0);
    if (hasAngle)
        SetPathPassAngle(params, angle);
    ToolPath* path = CreateToolPath();
    // Both objects are freed here whichever of them is missing.
    if (params == nullptr || path == nullptr) {
        FreePathParams(params);
        FreeToolPath(path);
        throw InternalError{"out of memory"};
    }
    // result is the builder's return value. The params line shows HasStartPoint and ChainFlag as
    // they stand after building; the motions follow in path order.
    int32_t result = mode == "parallel" ? BuildParallelPocketPath(regions.list, params, path)
                                        : BuildZigzagPocketPath(regions.list, params, path);
    out << "result " << result << "\n";
    out << "params " << static_cast<int>(params->HasStartPoint) << " " << static_cast<int>(params->ChainFlag) << "\n";
    out << "motions " << GetToolPathMotionCount(path) << "\n";
    for (KernelListNode* n = path->motions->first; n != nullptr; n = n->next)
        PrintMotion(out, static_cast<MotionRecord*>(n->item));
    FreeToolPath(path);
    FreePathParams(params);
    return 0;
}

// --r may be 0 here, and with r + allow 0 the regions are used as built. Each region is copied,
// its smooth edges are merged, and it is turned by -angle about its outer loop's box centre before
// ScanDecompose. Each piece is turned back by angle, so pieces print in the input's frame.
int VerbDecompose(int argc, char** argv, std::ostream& out)
{
    CommandLine line = ParseCommandLine(argc, argv, 2, {"--r", "--allow", "--angle"});
    if (line.args.size() != 1)
        throw UsageError{"decompose takes one file"};
    double r = line.Has("--r") ? line.Number("--r") : 0.0;
    double allow = line.Has("--allow") ? line.Number("--allow") : 0.0;
    if (!(r >= 0.0))
        throw UsageError{"--r must not be below 0"};
    if (allow < 0.0)
        throw UsageError{"--allow must not be below 0"};
    double angle = line.Has("--angle") ? line.Number("--angle") : 0.0;
    std::vector<FileCurve> curves = ReadCurveFile(line.args[0]);
    RegionList regions;
    int status = PreparePocket(curves, r + allow, true, regions.list);
    out << "status " << status << "\n";
    PrintRegions(out, regions.list);
    struct Piece {
        int region;
        LoopRecord* loop;
    };
    std::vector<Piece> pieces;
    int index = 0;
    for (KernelListNode* n = regions.list->first; n != nullptr; n = n->next) {
        ++index;
        RegionRecord* copy = CopyRegion(static_cast<RegionRecord*>(n->item));
        if (copy == nullptr)
            throw InternalError{"out of memory"};
        MergeSmoothEdges(copy);
        Point2D centre;
        GetBoxCentre(GetRegionOuterLoop(copy)->box, &centre);
        // Angles within KernelEps of 0 skip both rotations.
        bool turned = std::fabs(angle) > KernelEps;
        if (turned)
            RotateRegion(copy, centre, -angle);
        // A null result skips the region, but its index still counts, so later pieces keep their
        // region numbers.
        KernelList* parts = ScanDecompose(copy, 0, 0, nullptr);
        FreeRegion(copy);
        if (parts == nullptr)
            continue;
        for (KernelListNode* m = parts->first; m != nullptr; m = m->next) {
            auto* loop = static_cast<LoopRecord*>(m->item);
            if (turned)
                RotateLoop(loop, centre, angle);
            pieces.push_back(Piece{index, loop});
        }
        // The loops stay in pieces after FreeList and are each freed with FreeLoop once printed.
        FreeList(parts);
    }
    out << "pieces " << pieces.size() << "\n";
    int j = 0;
    for (const Piece& piece : pieces) {
        out << "piece " << ++j << " region " << piece.region << " ";
        PrintLoopBody(out, piece.loop);
        FreeLoop(piece.loop);
    }
    return 0;
}

} // namespace

// All output goes into a string stream and is written only when the verb returns, so any error
// leaves stdout empty. std::exception is caught as well, e.g. out_of_range from an options lookup,
// giving status 1.
int main(int argc, char** argv)
{
    IgnoreFileSizeSignal();
    try {
        if (argc < 2)
            throw UsageError{Usage};
        std::string verb = argv[1];
        std::ostringstream out;
        int status;
        if (verb == "regions")
            status = VerbRegions(argc, argv, out);
        else if (verb == "locate")
            status = VerbLocate(argc, argv, out);
        else if (verb == "offset")
            status = VerbOffset(argc, argv, out);
        else if (verb == "boolean")
            status = VerbBoolean(argc, argv, out);
        else if (verb == "pocket")
            status = VerbPocket(argc, argv, out);
        else if (verb == "decompose")
            status = VerbDecompose(argc, argv, out);
        else
            throw UsageError{"unknown verb '" + verb + "'; " + Usage};
        std::fwrite(out.str().data(), 1, out.str().size(), stdout);
        return status;
    } catch (const UsageError& e) {
        std::fprintf(stderr, "region_probe: %s\n", e.message.c_str());
        return 2;
    } catch (const InternalError& e) {
        std::fprintf(stderr, "region_probe: %s\n", e.message.c_str());
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "region_probe: %s\n", e.what());
        return 1;
    }
}
