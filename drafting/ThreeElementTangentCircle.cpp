#include "drafting/ThreeElementTangentCircle.h"

#include "engine/CommandSteps.h"
#include "core/CommandState.h"
#include "core/Messages.h"
#include "drafting/CandidateChoice.h"
#include "model/AddEntity.h"
#include "model/Geometry.h"
#include "platform/base/UserServices.h"
#include "view/Picking.h"

#include <algorithm>
#include <cmath>

namespace {

// A circle or arc goes to the solver as its full circle less this much, so that parameter 0 and 1
// are not one point.
constexpr double kSolverFullTurn = 6.278185307179586;
// A point is a circle of this radius about it (in the search frame).
constexpr double kPointRadius = 5e-8;
// The solver's tolerance on the squared-distance residuals (in the search frame).
constexpr double kSolverTolerance = 0.00001;
// A circle found that misses an element is taken on from where it stopped with this tolerance.
constexpr double kPolishTolerance = 1e-11;
// Two circles whose centre coordinates and radii all lie this close are one (in the search frame).
constexpr double kSameCircle = 0.005;
// The search frame: the figure moved and scaled so that its box is this wide about the origin.
constexpr double kFrameSize = 10.0;
// An offered circle touches each element within this part of the figure's size, and within the
// rounding of its coordinates (64 units in the last place of the largest) far from the origin.
constexpr double kTouchPart = 1e-7;
constexpr double kRoundingPart = 64.0 * 2.220446049250313e-16;
// Three lines: a corner-to-corner side or half the gap of two parallels below this part of the
// figure's size (and the rounding far from the origin) counts as none.
constexpr double kDecidePart = 1e-9;

void Append(TangentCircleList& list, double x, double y, double r)
{
    if (list.count >= MaxTangentCircles || !std::isfinite(x) || !std::isfinite(y) || !std::isfinite(r)) return;
    list.items[static_cast<std::size_t>(list.count++)] = {x, y, r, 0.0};
}

bool SameCircle(double x, double y, double r, double cx, double cy, double cr)
{
    return std::fabs(x - cx) <= kSameCircle && std::fabs(y - cy) <= kSameCircle && std::fabs(r - cr) <= kSameCircle;
}

// The circle an element of circle type stands for (a point: the solver's tiny circle about it).
bool CircleTypeOf(const TangentElement& e, PlaneCircle& c)
{
    if (e.shape == TangentElement::Circle) c = e.circle;
    else if (e.shape == TangentElement::Point) c = {e.point.x, e.point.y, kPointRadius};
    return e.shape != TangentElement::Line;
}

// The frame the search works in: the figure moved so that the centre of the box holding its three
// elements (a line by its ends, a circle or arc by its whole circle, a point itself) lies at the
// origin, and scaled so that the larger side of that box, the figure's size, is kFrameSize. The
// solver's tolerances, its start circle and the rule of one circle then follow the figure's size:
// a figure scaled finds its circles scaled.
struct SearchFrame {
    double x = 0, y = 0; // the centre of the figure's box
    double size = 1;     // the figure's size (1 for three coincident points)
    double magnitude = 0; // the largest coordinate of the figure
    double k = kFrameSize;
    TangentElement In(const TangentElement& e) const
    {
        TangentElement f = e;
        f.point = {(e.point.x - x) * k, (e.point.y - y) * k};
        f.line = {(e.line.x1 - x) * k, (e.line.y1 - y) * k, (e.line.x2 - x) * k, (e.line.y2 - y) * k};
        f.circle = {(e.circle.cx - x) * k, (e.circle.cy - y) * k, e.circle.r * k};
        return f;
    }
};

SearchFrame SearchFrameOf(const std::array<TangentElement, 3>& elements)
{
    double x0 = HUGE_VAL, y0 = HUGE_VAL, x1 = -HUGE_VAL, y1 = -HUGE_VAL;
    auto add = [&](double x, double y, double r) {
        x0 = std::min(x0, x - r);
        x1 = std::max(x1, x + r);
        y0 = std::min(y0, y - r);
        y1 = std::max(y1, y + r);
    };
    for (const TangentElement& e : elements) {
        if (e.shape == TangentElement::Line) {
            add(e.line.x1, e.line.y1, 0.0);
            add(e.line.x2, e.line.y2, 0.0);
        } else if (e.shape == TangentElement::Circle) {
            add(e.circle.cx, e.circle.cy, std::fabs(e.circle.r));
        } else {
            add(e.point.x, e.point.y, 0.0);
        }
    }
    SearchFrame f;
    if (!(std::isfinite(x0) && std::isfinite(x1) && std::isfinite(y0) && std::isfinite(y1))) return f;
    f.x = 0.5 * (x0 + x1);
    f.y = 0.5 * (y0 + y1);
    f.magnitude = std::max({std::fabs(x0), std::fabs(x1), std::fabs(y0), std::fabs(y1)});
    const double size = std::max(x1 - x0, y1 - y0);
    if (size > 0 && std::isfinite(size)) f.size = size;
    f.k = kFrameSize / f.size;
    return f;
}

// How far the circle (x, y, r) is from touching the element: a line as its whole line (the solver
// keeps the contact between its ends), a circle from outside or inside, a point passed through.
double Miss(const TangentElement& e, double x, double y, double r)
{
    switch (e.shape) {
    case TangentElement::Line:
        return std::fabs(std::fabs(LinePointSignedDistance(e.line.x1, e.line.y1, e.line.x2, e.line.y2, x, y)) - r);
    case TangentElement::Circle: {
        const double d = std::hypot(x - e.circle.cx, y - e.circle.cy), c = std::fabs(e.circle.r);
        return std::min(std::fabs(d - (r + c)), std::fabs(d - std::fabs(r - c)));
    }
    case TangentElement::Point: return std::fabs(std::hypot(x - e.point.x, y - e.point.y) - r);
    }
    return HUGE_VAL;
}

bool TouchesAll(const std::array<TangentElement, 3>& elements, const SearchFrame& f, double x, double y, double r)
{
    const double allowed =
        kTouchPart * f.size + kRoundingPart * std::max({f.magnitude, std::fabs(x), std::fabs(y), r});
    for (const TangentElement& e : elements)
        if (!(Miss(e, x, y, r) <= allowed)) return false;
    return true;
}

// One search: the figure's elements, the frame and the solver's view of them.
struct Search {
    const std::array<TangentElement, 3>& elements;
    SearchFrame frame;
    std::array<TangentElement, 3> framed;
    SolverCurve curves[3];
    TangentSolverFunction solver;
};

// The solver's circle (in the frame) is kept unless it is one of the elements, a circle kept
// already, or a ninth, or unless, taken on with a tight tolerance where it misses, it does not
// touch all three elements of the figure.
void Keep(const Search& s, double x, double y, double r, const double t[3], TangentCircleList& out)
{
    for (const TangentElement& e : s.framed) {
        PlaneCircle c;
        if (CircleTypeOf(e, c) && SameCircle(x, y, r, c.cx, c.cy, c.r)) return;
    }
    for (int i = 0; i < out.count; ++i) {
        const TangentCircleRecord& k = out.items[static_cast<std::size_t>(i)];
        if (SameCircle(x, y, r, (k.x - s.frame.x) * s.frame.k, (k.y - s.frame.y) * s.frame.k, k.r * s.frame.k))
            return;
    }
    const SearchFrame& f = s.frame;
    double fx = f.x + x / f.k, fy = f.y + y / f.k, fr = r / f.k;
    if (!TouchesAll(s.elements, f, fx, fy, fr)) {
        // The residuals are squared distances: the tolerance follows the circle's own size.
        const double tolerance = kPolishTolerance * std::max(1.0, r * r);
        double pr = r, centre[3] = {x, y, 0.0}, t1 = t[0], t2 = t[1], t3 = t[2];
        std::int32_t status = TangentNotConverged;
        s.solver(s.curves[0], s.curves[1], s.curves[2], &pr, centre, &t1, &t2, &t3, tolerance, &status);
        if (status != TangentSolved) return;
        fx = f.x + centre[0] / f.k;
        fy = f.y + centre[1] / f.k;
        fr = pr / f.k;
        if (!TouchesAll(s.elements, f, fx, fy, fr)) return;
    }
    Append(out, fx, fy, fr);
}

// Two lines of three are parallel: the two circles halfway between them touching the third line,
// first the one at signed distance -R from it, then the one at +R.
TangentCircleOutcome BetweenParallels(const double a[3], const double b[3], const double c[3], const PlaneLine lines[3],
                                      int first, int second, int third, double none, TangentCircleList& out)
{
    const PlaneLine& s = lines[second];
    const double R = -0.5 * (a[first] * s.x1 + b[first] * s.y1 + c[first]);
    if (!(std::fabs(R) > none)) return TangentCircleOutcome::ParallelGap;
    // The middle line: the first line moved by R along its right-hand normal.
    const double middleC = c[first] + R;
    const double radius = std::fabs(R);
    for (const double d : {-radius, radius}) {
        double x = 0, y = 0;
        if (CrossNormalForms(a[first], b[first], middleC, a[third], b[third], c[third] - d, &x, &y) == 0)
            return TangentCircleOutcome::None; // the third line is as good as parallel to the middle one
        Append(out, x, y, radius);
    }
    return TangentCircleOutcome::Found;
}

// The line through V at right angles to the direction from I to V, as two points.
PlaneLine ExternalBisector(PlanePoint I, PlanePoint V)
{
    double ux = 0, uy = 0;
    UnitDirection(I.x, I.y, V.x, V.y, &ux, &uy);
    return {V.x, V.y, V.x + kAuxiliaryDistance * uy, V.y - kAuxiliaryDistance * ux};
}

bool Cross(const PlaneLine& p, const PlaneLine& q, PlanePoint& at)
{
    return IntersectLineLine(p.x1, p.y1, p.x2, p.y2, q.x1, q.y1, q.x2, q.y2, &at.x, &at.y) != 0;
}

} // namespace

const char* TangentCircleMessage(TangentCircleOutcome outcome)
{
    switch (outcome) {
    case TangentCircleOutcome::Found: return "";
    case TangentCircleOutcome::AllParallel: return "全ての線が平行です。";
    case TangentCircleOutcome::ParallelGap: return "平行線の距離が少な過ぎます。";
    case TangentCircleOutcome::None: return "接円が計算できません。";
    case TangentCircleOutcome::SolverFault: return "接円計算で失敗しました。";
    }
    return "";
}

SolverCurve SolverCurveOf(const TangentElement& e)
{
    SolverCurve s{};
    if (e.shape == TangentElement::Line) {
        s.kind = 2;
        s.P[0] = e.line.x1;
        s.P[1] = e.line.y1;
        s.U[0] = e.line.x2 - e.line.x1;
        s.U[1] = e.line.y2 - e.line.y1;
        return s;
    }
    PlaneCircle c;
    CircleTypeOf(e, c);
    s.kind = 1;
    s.P[0] = c.cx;
    s.P[1] = c.cy;
    s.U[0] = 1.0;
    s.V[1] = 1.0;
    s.r = c.r;
    s.a0 = 0.0;
    s.a1 = kSolverFullTurn;
    return s;
}

TangentCircleOutcome ThreeLineTangentCircles(const PlaneLine& line1, const PlaneLine& line2, const PlaneLine& line3,
                                            TangentCircleList& out)
{
    out.count = 0;
    const PlaneLine lines[3] = {line1, line2, line3};
    double a[3], b[3], c[3];
    for (int i = 0; i < 3; ++i) LineThroughPoints(lines[i].x1, lines[i].y1, lines[i].x2, lines[i].y2, &a[i], &b[i], &c[i]);
    const auto parallel = [&](int i, int j) { return std::fabs(a[i] * b[j] - a[j] * b[i]) < GeometryTolerance; };
    if (parallel(0, 1) && parallel(1, 2) && parallel(2, 0)) return TangentCircleOutcome::AllParallel;
    // Lengths at or below `none` count as 0: the decisions follow the figure's size.
    std::array<TangentElement, 3> elements;
    for (std::size_t i = 0; i < 3; ++i) {
        elements[i].shape = TangentElement::Line;
        elements[i].line = lines[i];
    }
    const SearchFrame frame = SearchFrameOf(elements);
    const double none = kDecidePart * frame.size + kRoundingPart * frame.magnitude;
    if (parallel(0, 1)) return BetweenParallels(a, b, c, lines, 0, 1, 2, none, out);
    if (parallel(1, 2)) return BetweenParallels(a, b, c, lines, 1, 2, 0, none, out);
    if (parallel(2, 0)) return BetweenParallels(a, b, c, lines, 2, 0, 1, none, out);

    PlanePoint v12, v23, v31;
    if (!Cross(line1, line2, v12) || !Cross(line2, line3, v23) || !Cross(line3, line1, v31))
        return TangentCircleOutcome::None;
    // The sides as they are (the drawing's point distance counts anything below 0.00001 as 0).
    const double sa = std::hypot(v12.x - v23.x, v12.y - v23.y);
    const double sb = std::hypot(v23.x - v31.x, v23.y - v31.y);
    const double sc = std::hypot(v31.x - v12.x, v31.y - v12.y);
    if (!(sa > none && sb > none && sc > none)) return TangentCircleOutcome::None; // the lines meet in one point
    const double perimeter = sa + sb + sc;
    const PlanePoint I{(sb * v12.x + sc * v23.x + sa * v31.x) / perimeter,
                       (sb * v12.y + sc * v23.y + sa * v31.y) / perimeter};
    const double s = perimeter / 2;
    const double inRadius = std::sqrt((s - sa) * (s - sb) * (s - sc) / s);

    const PlaneLine b12 = ExternalBisector(I, v12), b23 = ExternalBisector(I, v23), b31 = ExternalBisector(I, v31);
    const std::pair<const PlaneLine*, const PlaneLine*> pairs[3] = {{&b12, &b23}, {&b23, &b31}, {&b31, &b12}};
    for (const auto& [p, q] : pairs) {
        PlanePoint e;
        if (!Cross(*p, *q, e)) return TangentCircleOutcome::None;
        Append(out, e.x, e.y, std::fabs(a[0] * e.x + b[0] * e.y + c[0]));
    }
    Append(out, I.x, I.y, inRadius);
    return out.count > 0 ? TangentCircleOutcome::Found : TangentCircleOutcome::None;
}

TangentCircleOutcome SearchTangentCircles(const std::array<TangentElement, 3>& elements, TangentSolverFunction solver,
                                          TangentCircleList& out)
{
    out.count = 0;
    Search s{elements, SearchFrameOf(elements), {}, {}, solver};
    for (std::size_t i = 0; i < 3; ++i) {
        s.framed[i] = s.frame.In(elements[i]);
        s.curves[i] = SolverCurveOf(s.framed[i]);
    }
    double radius = 10.0;
    double centre[3] = {0.0, 0.0, 0.0};
    // The start parameters step by 0.05 from -0.01 while they stay within 1.01: 21 of them.
    for (double s1 = -0.01; s1 <= 1.01; s1 += 0.05) {
        for (double s2 = -0.01; s2 <= 1.01; s2 += 0.05) {
            for (double s3 = -0.01; s3 <= 1.01; s3 += 0.05) {
                double t[3] = {s1, s2, s3};
                std::int32_t status = TangentNotConverged;
                solver(s.curves[0], s.curves[1], s.curves[2], &radius, centre, &t[0], &t[1], &t[2], kSolverTolerance,
                       &status);
                // The next trial starts from this one's radius and centre: a value that is not a
                // number would spoil every later trial, so the search fails here.
                if (!std::isfinite(radius) || !std::isfinite(centre[0]) || !std::isfinite(centre[1]) ||
                    !std::isfinite(t[0]) || !std::isfinite(t[1]) || !std::isfinite(t[2]))
                    return TangentCircleOutcome::SolverFault;
                if (status == TangentSolved) Keep(s, centre[0], centre[1], radius, t, out);
            }
        }
    }
    return out.count > 0 ? TangentCircleOutcome::Found : TangentCircleOutcome::None;
}

ThreeElementTangentValues& ThreeElementTangentState() { return CommandState<ThreeElementTangentValues>(); }

namespace {

// The busy cursor while the solver searches; the cursor comes back however the search ends.
class BusyCursor {
public:
    BusyCursor() { Services().ShowBusy(true); }
    ~BusyCursor() { Services().ShowBusy(false); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

// Step 3: the circles of the three elements, offered as candidates; a failure warns and restarts.
void Construct(DrawingWindow& w, ThreeElementTangentValues& v)
{
    const auto& e = v.elements;
    TangentCircleOutcome outcome;
    if (e[0].shape == TangentElement::Line && e[1].shape == TangentElement::Line && e[2].shape == TangentElement::Line) {
        outcome = ThreeLineTangentCircles(e[0].line, e[1].line, e[2].line, v.circles);
    } else {
        BusyCursor busy;
        outcome = SearchTangentCircles(e, &QvCreArc3CrvNw, v.circles);
    }
    if (outcome != TangentCircleOutcome::Found) {
        v.circles.count = 0;
        ShowWarning(TangentCircleMessage(outcome));
        return Restart(w);
    }
    ClearCandidates(w);
    for (int i = 0; i < v.circles.count; ++i) {
        const TangentCircleRecord& c = v.circles.items[static_cast<std::size_t>(i)];
        AddCandidate(w, 2, c.x, c.y, c.r, 0.0);
    }
    DrawCandidates(w);
    AskFor(w, "接円を選択して下さい。", PickRawPoint, 0);
    w.CommandStep = 4;
}

// Step 4: the circle nearest the raw click is stored.
void Choose(DrawingWindow& w, ThreeElementTangentValues& v)
{
    DrawCandidates(w); // the inverting pen takes them off the screen
    ClearCandidates(w);
    for (int i = 0; i < v.circles.count; ++i) {
        TangentCircleRecord& c = v.circles.items[static_cast<std::size_t>(i)];
        c.distance = ArcPointDistance(c.x, c.y, c.r, 0.0, kTwoPi, w.InputX, w.InputY);
    }
    SortByDistance(v.circles.items.data(), v.circles.count);
    const TangentCircleRecord chosen = v.circles.items[0];
    v.circles.count = 0;
    RecordAdded(w, AddCircle(w, true, chosen.x, chosen.y, chosen.r));
    Restart(w);
}

} // namespace

void ThreeElementTangentCircleCommand(DrawingWindow& w, int event)
{
    static constexpr const char* kPrompts[3] = {"接円対象要素１を選択して下さい。", "接円対象要素２を選択して下さい。",
                                                "接円対象要素３を選択して下さい。"};
    ThreeElementTangentValues& v = ThreeElementTangentState();
    switch (w.CommandStep) {
    case 0:
        AskFor(w, kPrompts[0], PickPoint | PickLine | PickCircle | PickArc, 0);
        NoRepeatValue(w);
        w.CommandStep = 1;
        return;
    case 1:
    case 2:
    case 3: {
        if (event != EventPicked) return Beep();
        const int index = w.CommandStep - 1;
        v.elements[static_cast<std::size_t>(index)] = TangentElementOf(w, event);
        if (index == 2) return Construct(w, v);
        SetPrompt(w, kPrompts[index + 1]);
        ++w.CommandStep;
        return;
    }
    case 4:
        if (event != EventRawPoint || v.circles.count == 0) return Beep();
        return Choose(w, v);
    default: return Restart(w);
    }
}
