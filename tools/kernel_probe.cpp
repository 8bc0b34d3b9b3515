// kernel_probe: runs one curve-kernel operation on curves given as text and prints the result
// as plain numbers. Usage errors exit with status 2 and print one line on stderr.
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/curve/AngleFormulas.h"
#include "kernel/curve/ArcGeometry.h"
#include "kernel/curve/CurveBuild.h"
#include "kernel/curve/CurveEdit.h"
#include "kernel/curve/CurveFillet.h"
#include "kernel/curve/CurveIntersect.h"
#include "kernel/curve/KernelList.h"
#include "kernel/curve/LineGeometry.h"
#include "kernel/curve/TangentSolver.h"
#include "kernel/curve/Tolerance.h"
#include "tools/ProbeText.h"
#include "platform/base/FileSizeSignal.h"

namespace {

using probe::InternalError;
using probe::NumberText;
using probe::ParseNumber;
using probe::SplitWords;
using probe::UsageError;

// This is the whole message when no verb is given; each verb throws its own shorter message for
// wrong argument counts.
const char* const Usage =
    "usage: kernel_probe eval CURVE t | intersect CURVE1 CURVE2 | project CURVE x y | "
    "offset CURVE d | area CURVE... | fillet CURVE1 CURVE2 r | tangent3 CURVE1 CURVE2 CURVE3 [--start R cx cy t1 t2 t3] [--tol TOL]";

// A curve as given on the command line.
struct ProbeCurve {
    // Holds 'L', 'A' or 'C' after ParseCurve; the default 0 matches none of them.
    char letter = 0;
    // The numbers in command-line order: L x0 y0 x1 y1, A x0 y0 bulge x1 y1, C cx cy r. Unused
    // slots stay 0, so they never raise Scale above 1.
    double v[5] = {0, 0, 0, 0, 0};
    // C: the span.
    double s = 0.0;
    // A C given with three numbers keeps s 0 and e 2, the whole circle over the two halves 0..1
    // and 1..2.
    double e = 2.0;

    Point2D P0() const { return Point2D{v[0], v[1]}; }
    // An A has its bulge between the two points, so its end point is v[3], v[4]; a line's end
    // point is v[2], v[3].
    Point2D P1() const { return letter == 'A' ? Point2D{v[3], v[4]} : Point2D{v[2], v[3]}; }
    double Bulge() const { return v[2]; }
    Point2D Centre() const { return Point2D{v[0], v[1]}; }
    double Radius() const { return v[2]; }
    // An arc of bulge 0 is its straight chord.
    bool IsStraight() const { return letter == 'L' || (letter == 'A' && v[2] == 0.0); }
    // True only for the span 0..2, whether it was defaulted or written out as C cx cy r 0 2.
    bool IsFullCircle() const { return letter == 'C' && s == 0.0 && e == 2.0; }
};

// The whole curve is one argument split at blanks; e.g. "C 0 0 5 0.5 1.5" is a circle of radius 5
// about the origin on the span 0.5..1.5. The count is checked first, then every number is parsed
// before any value check. So "C 0 0 x" reports the bad number, and "C 0 0 -1" reports the radius.
ProbeCurve ParseCurve(const char* text)
{
    std::vector<std::string> words = SplitWords(text);
    if (words.empty())
        throw UsageError{"empty curve"};
    const std::string& letter = words[0];
    if (letter != "L" && letter != "A" && letter != "C")
        throw UsageError{"unknown curve letter '" + letter + "'"};
    ProbeCurve curve;
    curve.letter = letter[0];
    size_t count = words.size() - 1;
    bool countOk = (curve.letter == 'L' && count == 4) || (curve.letter == 'A' && count == 5) ||
                   (curve.letter == 'C' && (count == 3 || count == 5));
    if (!countOk) {
        const char* wanted = curve.letter == 'L' ? "4" : curve.letter == 'A' ? "5" : "3 or 5";
        throw UsageError{"curve " + letter + " takes " + wanted + " numbers, got " + std::to_string(count)};
    }
    double numbers[5] = {0, 0, 0, 0, 0};
    for (size_t i = 0; i < count; ++i)
        numbers[i] = ParseNumber(words[i + 1]);
    if (curve.letter == 'C') {
        for (int i = 0; i < 3; ++i)
            curve.v[i] = numbers[i];
        if (!(curve.v[2] > 0.0))
            throw UsageError{"curve C needs a radius greater than 0"};
        if (count == 5) {
            curve.s = numbers[3];
            curve.e = numbers[4];
            if (!(0.0 <= curve.s && curve.s < curve.e && curve.e <= 2.0))
                throw UsageError{"curve C needs a span with 0 <= s < e <= 2"};
        }
        return curve;
    }
    for (size_t i = 0; i < count; ++i)
        curve.v[i] = numbers[i];
    // Only L and A reach this point. Their ends are compared with PointsEqual; a circle has no end
    // points to compare.
    if (PointsEqual(curve.P0(), curve.P1()))
        throw UsageError{std::string("curve ") + curve.letter + " needs two different end points"};
    return curve;
}

// The curve record of a probe curve (an arc of bulge 0 becomes its chord).
struct CurveHandle {
    // Owns the kernel curve and frees it in the destructor; copying is deleted so the curve is
    // freed once.
    CurveRecord* curve = nullptr;
    explicit CurveHandle(const ProbeCurve& c)
    {
        if (c.IsStraight()) {
            curve = NewLineCurve(c.P0(), c.P1());
        } else if (c.letter == 'A') {
            curve = NewArcCurveFromBulge(c.P0(), c.P1(), c.Bulge());
        } else {
            curve = NewCircleCurve(c.Centre(), c.Radius());
            if (curve != nullptr) {
                // A span end becomes a value plus a half index: s 0.5 gives {0.5, 0} and s 1 gives
                // {1, 1}, while e 1 gives {1, 0} and e 1.5 gives {1.5, 1}. So an end exactly at 1
                // stays on the first half, and a start at 1 moves to the second.
                CurveParam from{c.s, c.s >= 1.0 ? 1 : 0};
                CurveParam to{c.e, c.e > 1.0 ? 1 : 0};
                SetCurveSpan(curve, &from, &to);
            }
        }
        // A null from any builder is thrown here, so after construction curve is never null.
        if (curve == nullptr)
            throw InternalError{"out of memory"};
    }
    ~CurveHandle() { FreeCurve(curve); }
    CurveHandle(const CurveHandle&) = delete;
    CurveHandle& operator=(const CurveHandle&) = delete;
};

// Builds geometry for the curved cases: an A through its bulge, anything else as a whole circle by
// centre and radius. A C's span s..e therefore does not reach the geometry.
ArcGeometry ArcBody(const ProbeCurve& c)
{
    ArcGeometry body;
    if (c.letter == 'A')
        SetArcFromBulge(c.P0(), c.P1(), c.Bulge(), &body);
    else
        SetCircleGeometry(c.Centre(), c.Radius(), &body);
    return body;
}

// Prints the numbers separated by single spaces, each as NumberText gives it; e.g. {1.5, -0.0}
// prints "1.5 0".
void PrintLine(std::initializer_list<double> values)
{
    std::string line;
    for (double v : values) {
        if (!line.empty())
            line += ' ';
        line += NumberText(v);
    }
    std::printf("%s\n", line.c_str());
}

// Parameters of a circle's seam point are 2 on a span that ends at 2 and starts after 0.
const double SeamTolerance = 1e-9;

// Only circles change. t is clamped to 0..2, and a value within SeamTolerance of 0 or 2 becomes 2
// when the span starts after 0 and ends at 2, else 0. Example: on span 1..2 a seam hit at 1e-12
// prints as 2; on the full circle one at 2 - 1e-12 prints as 0.
double SeamParam(const ProbeCurve& c, double t)
{
    if (c.letter != 'C')
        return t;
    if (t < 0.0)
        t = 0.0;
    if (t > 2.0)
        t = 2.0;
    if (t <= SeamTolerance || t >= 2.0 - SeamTolerance)
        return c.s > 0.0 && c.e == 2.0 ? 2.0 : 0.0;
    return t;
}

// Small excursions past a span end (within the parameter tolerance) are printed as the end.
double SnapToSpan(const ProbeCurve& c, double t)
{
    // Lines and arcs span 0..1, circles s..e. Only values outside the span by at most KernelTol
    // are pulled onto the end; values farther out are returned unchanged.
    double s = c.letter == 'C' ? c.s : 0.0;
    double e = c.letter == 'C' ? c.e : 1.0;
    if (t < s && t >= s - KernelTol)
        return s;
    if (t > e && t <= e + KernelTol)
        return e;
    return t;
}

// Whether t is an end of the curve's span (a full circle has none).
bool IsSpanEnd(const ProbeCurve& c, double t)
{
    // An absolute 1e-9 on the parameter, whatever the curve's size.
    const double tol = 1e-9;
    if (c.IsFullCircle())
        return false;
    double s = c.letter == 'C' ? c.s : 0.0;
    double e = c.letter == 'C' ? c.e : 1.0;
    if (std::fabs(t - s) <= tol || std::fabs(t - e) <= tol)
        return true;
    // The seam of a span that starts at 0 or ends at 2 may come back as the other value.
    return c.letter == 'C' && ((s == 0.0 && std::fabs(t - 2.0) <= tol) || (e == 2.0 && std::fabs(t) <= tol));
}

// Returns the largest magnitude among both curves' five numbers, at least 1; e.g. L 0 0 300 -40
// with C 5 5 2 gives 300. The span values s and e are not included.
double Scale(const ProbeCurve& a, const ProbeCurve& b)
{
    double m = 1.0;
    for (const ProbeCurve* c : {&a, &b})
        for (double v : c->v)
            m = std::fmax(m, std::fabs(v));
    return m;
}

// A copy of one intersection record, so the kernel list can be freed before the hits are merged,
// filtered and printed.
struct Hit {
    Point2D p;
    double t1;
    double t2;
    // A negative value marks a hit on a coincident stretch; a merged tangency is given 2.
    int32_t type;
    // When this is non-zero on both of exactly two hits, the two are merged as one tangency.
    uint8_t flag;
};

// The point at t comes from the geometry with no span check or snapping, so a t outside the span
// still gives a point. For a C the span plays no part, since ArcBody leaves it out.
void RunEval(int argc, char** argv)
{
    if (argc != 4)
        throw UsageError{"eval takes CURVE t"};
    ProbeCurve c = ParseCurve(argv[2]);
    double t = ParseNumber(argv[3]);
    Point2D p;
    if (c.letter == 'L') {
        LineGeometry line{c.P0(), c.P1()};
        LinePointAndDerivative(line, t, &p, nullptr);
    } else {
        ArcGeometry body = ArcBody(c);
        ArcPointAndDerivative(body, t, &p, nullptr);
    }
    PrintLine({p.x, p.y});
}

// Prints one line per distinct point: x y t1 t2. The steps run in a set order: the tangency pair
// is merged first, coincident overlaps are cut down to span ends next, and repeats are dropped
// last, keeping the first in kernel order.
void RunIntersect(int argc, char** argv)
{
    if (argc != 4)
        throw UsageError{"intersect takes CURVE1 CURVE2"};
    ProbeCurve c1 = ParseCurve(argv[2]);
    ProbeCurve c2 = ParseCurve(argv[3]);
    // If NewList fails, the thrown error still frees both curves through the handles.
    CurveHandle a(c1);
    CurveHandle b(c2);
    KernelList* list = NewList();
    if (list == nullptr)
        throw InternalError{"out of memory"};
    IntersectCurves(a.curve, b.curve, list);
    std::vector<Hit> hits;
    for (KernelListNode* n = GetFirstNode(list); n != nullptr; n = GetNextNode(n)) {
        auto* r = static_cast<IntersectionRecord*>(GetNodeItem(n));
        hits.push_back(Hit{r->pt, r->param1.t, r->param2.t, r->type, r->flag});
    }
    // Everything after this works on the copies in hits, not on kernel records.
    FreeListAndItems(list, FreeIntersection);

    // Two points that the kernel flags as one tangency seen twice are one contact.
    if (hits.size() == 2 && hits[0].flag && hits[1].flag) {
        // Takes the midpoint of the two points, and averages each curve's parameters with
        // CircleParamMean.
        Hit merged = hits[0];
        MidPoint(hits[0].p, hits[1].p, &merged.p);
        merged.t1 = CircleParamMean(hits[0].t1, hits[1].t1);
        merged.t2 = CircleParamMean(hits[0].t2, hits[1].t2);
        merged.type = 2;
        hits.assign(1, merged);
    }
    // Coincident curves: only the ends of the common parts, i.e. points that end at least one
    // of the spans. Two identical full circles keep their seam point.
    bool coincident = false;
    for (const Hit& h : hits)
        if (h.type < 0)
            coincident = true;
    // IsSpanEnd is false on a full circle, so filtering two full circles would leave nothing. A
    // full circle against a partial curve is still filtered, by the partial curve's ends.
    if (coincident && !(c1.IsFullCircle() && c2.IsFullCircle())) {
        std::vector<Hit> ends;
        for (const Hit& h : hits)
            if (IsSpanEnd(c1, h.t1) || IsSpanEnd(c2, h.t2))
                ends.push_back(h);
        hits = ends;
    }
    // The tolerance grows with the inputs: Scale 300 gives 3e-7. A hit within that of an already
    // printed point on both axes is skipped.
    double pointTolerance = 1e-9 * Scale(c1, c2);
    std::vector<Hit> printed;
    for (const Hit& h : hits) {
        bool seen = false;
        for (const Hit& q : printed)
            if (std::fabs(q.p.x - h.p.x) <= pointTolerance && std::fabs(q.p.y - h.p.y) <= pointTolerance)
                seen = true;
        if (seen)
            continue;
        printed.push_back(h);
        // Snapping comes before the seam mapping. So on the full circle a hit at 2 plus a little
        // within KernelTol first snaps to 2, then prints as 0.
        PrintLine({h.p.x, h.p.y, SeamParam(c1, SnapToSpan(c1, h.t1)), SeamParam(c2, SnapToSpan(c2, h.t2))});
    }
}

// The parameter of a circle direction by its angle, used where the kernel's projection gives
// no answer (within its tolerance of a half's end).
double CircleParamOfAngle(double a)
{
    // Maps an angle in radians to the two-half circle parameter. Up to pi it is (tan((a - pi/2)/2)
    // + 1)/2, so 0 gives 0, pi/2 gives 0.5 and pi gives 1. Above pi the same form is centred on
    // 3pi/2 and 1 is added, so 3pi/2 gives 1.5 and 2pi gives 2.
    if (a <= KernelPi)
        return (std::tan((a - KernelHalfPi) / 2.0) + 1.0) / 2.0;
    return 1.0 + (std::tan((a - KernelThreeHalfPi) / 2.0) + 1.0) / 2.0;
}

void RunProject(int argc, char** argv)
{
    if (argc != 5)
        throw UsageError{"project takes CURVE x y"};
    ProbeCurve c = ParseCurve(argv[2]);
    Point2D q{ParseNumber(argv[3]), ParseNumber(argv[4])};
    double t = 0.0;
    bool inside = false;
    if (c.IsStraight()) {
        LineGeometry line{c.P0(), c.P1()};
        t = ProjectPointOnLineGeometry(line, q, nullptr);
        // A line's parameter is unbounded, so inside is a test against 0..1 widened by KernelTol.
        inside = t >= -KernelTol && t <= 1.0 + KernelTol;
    } else {
        ArcGeometry body = ArcBody(c);
        Point2D centre;
        GetArcCentre(body, &centre);
        double s = c.letter == 'C' ? c.s : 0.0;
        double e = c.letter == 'C' ? c.e : 1.0;
        if (PointsEqual(q, centre)) {
            t = (s + e) / 2.0;
            inside = true;
        } else if (c.letter == 'A') {
            // For an A, inside is the projection's own result, not a span test.
            inside = ProjectPointOnBulgeArc(body.arc, q, &t, nullptr);
        } else {
            // A circle is projected on the whole 0..2; only after the seam mapping is it tested
            // against s..e widened by KernelTol.
            if (!ProjectPointOnArcSpan(body, 0.0, 2.0, q, &t, nullptr))
                t = CircleParamOfAngle(PolarAngle(q.y - centre.y, q.x - centre.x));
            t = SeamParam(c, t);
            inside = t >= s - KernelTol && t <= e + KernelTol;
        }
    }
    std::printf("%s %s\n", NumberText(t).c_str(), inside ? "true" : "false");
}

// Straight curves are offset as lines and printed with the input's letter, so an A of bulge 0
// comes back as an A with bulge 0. Curved ones go through OffsetCurve, and a null result prints
// "false".
void RunOffset(int argc, char** argv)
{
    if (argc != 4)
        throw UsageError{"offset takes CURVE d"};
    ProbeCurve c = ParseCurve(argv[2]);
    double d = ParseNumber(argv[3]);
    if (c.IsStraight()) {
        LineGeometry line{c.P0(), c.P1()};
        OffsetLineGeometry(line, d, &line);
        if (c.letter == 'L')
            std::printf("L %s\n", NumberText(line.P0.x).append(" " + NumberText(line.P0.y) + " " + NumberText(line.P1.x) + " " +
                                                            NumberText(line.P1.y)).c_str());
        else
            std::printf("A %s\n", NumberText(line.P0.x).append(" " + NumberText(line.P0.y) + " 0 " + NumberText(line.P1.x) + " " +
                                                            NumberText(line.P1.y)).c_str());
        return;
    }
    CurveHandle curve(c);
    CurveRecord* offset = OffsetCurve(curve.curve, d);
    if (offset == nullptr) {
        std::printf("false\n");
        return;
    }
    // Arcs and circles alike are read as ArcGeometry.
    const auto& body = *static_cast<const ArcGeometry*>(offset->geometry);
    std::string line;
    if (c.letter == 'A') {
        line = "A " + NumberText(body.arc.P0.x) + " " + NumberText(body.arc.P0.y) + " " + NumberText(body.arc.bulge) + " " +
               NumberText(body.arc.P1.x) + " " + NumberText(body.arc.P1.y);
    } else {
        Point2D centre;
        GetArcCentre(body, &centre);
        // The printed span is the input's s and e, not read back from the offset curve; only
        // centre and radius come from the offset.
        line = "C " + NumberText(centre.x) + " " + NumberText(centre.y) + " " + NumberText(GetArcRadius(body)) + " " + NumberText(c.s) + " " +
               NumberText(c.e);
    }
    // Freed only after the text is built, since body points into the offset curve.
    FreeCurve(offset);
    std::printf("%s\n", line.c_str());
}

// Takes one curve per argument, building and freeing each in turn. The signed areas are summed as
// given, with no check that the curves join.
void RunArea(int argc, char** argv)
{
    if (argc < 3)
        throw UsageError{"area takes one or more curves"};
    std::vector<ProbeCurve> curves;
    for (int i = 2; i < argc; ++i)
        curves.push_back(ParseCurve(argv[i]));
    double sum = 0.0;
    for (const ProbeCurve& c : curves) {
        CurveHandle curve(c);
        sum += CurveSignedArea(curve.curve, nullptr);
    }
    PrintLine({sum});
}

// Prints "false" if FilletCurveEnds fails. Otherwise it prints the centre, then the point and
// parameter on the first curve, then on the second. Only each parameter's t is printed, not its
// half index.
void RunFillet(int argc, char** argv)
{
    if (argc != 5)
        throw UsageError{"fillet takes CURVE1 CURVE2 r"};
    ProbeCurve c1 = ParseCurve(argv[2]);
    ProbeCurve c2 = ParseCurve(argv[3]);
    double r = ParseNumber(argv[4]);
    if (!(r > 0.0))
        throw UsageError{"fillet needs a radius greater than 0"};
    CurveHandle a(c1);
    CurveHandle b(c2);
    CurveParam ta{0.0, 0};
    CurveParam tb{0.0, 0};
    Point2D pa{0.0, 0.0};
    Point2D pb{0.0, 0.0};
    Point2D centre{0.0, 0.0};
    if (!FilletCurveEnds(a.curve, b.curve, r, &ta, &tb, &pa, &pb, &centre)) {
        std::printf("false\n");
        return;
    }
    PrintLine({centre.x, centre.y});
    PrintLine({pa.x, pa.y, ta.t});
    PrintLine({pb.x, pb.y, tb.t});
}

// Straight curves become kind 2 with base point P and direction U = P1 - P0; e.g. L 1 2 4 6 gives
// P (1, 2), U (3, 4). Others become kind 1 at the geometry's centre with axes U (1, 0) and V (0,
// 1), the geometry's radius and the angle range a0..a1 set here. Spans of A and C are not passed
// on.
SolverCurve SolverElement(const ProbeCurve& c)
{
    SolverCurve s{};
    if (c.IsStraight()) {
        s.kind = 2;
        s.P[0] = c.P0().x;
        s.P[1] = c.P0().y;
        s.U[0] = c.P1().x - c.P0().x;
        s.U[1] = c.P1().y - c.P0().y;
        return s;
    }
    ArcGeometry body = ArcBody(c);
    Point2D centre;
    GetArcCentre(body, &centre);
    s.kind = 1;
    s.P[0] = centre.x;
    s.P[1] = centre.y;
    s.U[0] = 1.0;
    s.V[1] = 1.0;
    s.r = GetArcRadius(body);
    s.a0 = 0.0;
    s.a1 = 6.278185307179586;
    return s;
}

// Defaults are radius 10, centre (0, 0), parameters 0.5 each and tolerance 1e-5. The solver writes
// its answer back into radius, centre and t1..t3, which are printed after its status. Options may
// repeat, and the last one wins.
void RunTangent3(int argc, char** argv)
{
    if (argc < 5)
        throw UsageError{"tangent3 takes CURVE1 CURVE2 CURVE3 [--start R cx cy t1 t2 t3] [--tol TOL]"};
    SolverCurve e1 = SolverElement(ParseCurve(argv[2]));
    SolverCurve e2 = SolverElement(ParseCurve(argv[3]));
    SolverCurve e3 = SolverElement(ParseCurve(argv[4]));
    double start[6] = {10.0, 0.0, 0.0, 0.5, 0.5, 0.5};
    double tolerance = 1e-5;
    for (int i = 5; i < argc;) {
        std::string option = argv[i];
        if (option == "--start") {
            // Counts the words after --start, so "--start 1 2 3" fails; any words beyond the six
            // are read as the next option.
            if (argc - i - 1 < 6)
                throw UsageError{"--start takes six numbers"};
            for (int k = 0; k < 6; ++k)
                start[k] = ParseNumber(argv[i + 1 + k]);
            i += 7;
        } else if (option == "--tol") {
            if (i + 1 >= argc)
                throw UsageError{"--tol takes a positive number"};
            tolerance = ParseNumber(argv[i + 1]);
            if (!(tolerance > 0.0))
                throw UsageError{"--tol takes a positive number"};
            i += 2;
        } else {
            throw UsageError{"unknown option '" + option + "'"};
        }
    }
    double radius = start[0];
    double centre[3] = {start[1], start[2], 0.0};
    double t1 = start[3];
    double t2 = start[4];
    double t3 = start[5];
    int32_t status = 0;
    QvCreArc3CrvNw(e1, e2, e3, &radius, centre, &t1, &t2, &t3, tolerance, &status);
    std::printf("%d\n", static_cast<int>(status));
    PrintLine({centre[0], centre[1]});
    PrintLine({radius});
    PrintLine({t1, t2, t3});
}

} // namespace

// Exit status is 2 for usage errors, 1 for internal errors or a failed flush of stdout, else 0.
// Each verb checks its own arguments before it prints anything.
int main(int argc, char** argv)
{
    IgnoreFileSizeSignal();
    try {
        if (argc < 2)
            throw UsageError{Usage};
        std::string verb = argv[1];
        if (verb == "eval")
            RunEval(argc, argv);
        else if (verb == "intersect")
            RunIntersect(argc, argv);
        else if (verb == "project")
            RunProject(argc, argv);
        else if (verb == "tangent3")
            RunTangent3(argc, argv);
        else if (verb == "offset")
            RunOffset(argc, argv);
        else if (verb == "area")
            RunArea(argc, argv);
        else if (verb == "fillet")
            RunFillet(argc, argv);
        else
            throw UsageError{"unknown verb '" + verb + "'"};
    } catch (const UsageError& error) {
        std::fprintf(stderr, "kernel_probe: %s\n", error.message.c_str());
        return 2;
    } catch (const InternalError& error) {
        std::fprintf(stderr, "kernel_probe: %s\n", error.message.c_str());
        return 1;
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}
