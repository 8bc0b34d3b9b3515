#include "drafting/ThreeElementTangentCircle.h"

#include "engine/CommandSteps.h"
#include "core/CommandState.h"
#include "core/Messages.h"
#include "drafting/CandidateChoice.h"
#include "model/AddEntity.h"
#include "model/Geometry.h"
#include "platform/base/UserServices.h"
#include "view/Picking.h"

#include <cmath>

namespace {

// A circle or arc goes to the solver as its full circle less this much, so that parameter 0 and 1
// are not one point.
constexpr double kSolverFullTurn = 6.278185307179586;
// A point is a circle of this radius about it.
constexpr double kPointRadius = 5e-8;
// The solver's tolerance on the squared-distance residuals.
constexpr double kSolverTolerance = 0.00001;
// Two circles whose centre coordinates and radii all lie this close are one.
constexpr double kSameCircle = 0.005;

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

// The solver's circle is kept unless it is one of the elements, a circle kept already, or a ninth.
void Keep(const std::array<TangentElement, 3>& elements, double x, double y, double r, TangentCircleList& out)
{
    for (const TangentElement& e : elements) {
        PlaneCircle c;
        if (CircleTypeOf(e, c) && SameCircle(x, y, r, c.cx, c.cy, c.r)) return;
    }
    for (int i = 0; i < out.count; ++i) {
        const TangentCircleRecord& k = out.items[static_cast<std::size_t>(i)];
        if (SameCircle(x, y, r, k.x, k.y, k.r)) return;
    }
    Append(out, x, y, r);
}

// Two lines of three are parallel: the two circles halfway between them touching the third line,
// first the one at signed distance -R from it, then the one at +R.
TangentCircleOutcome BetweenParallels(const double a[3], const double b[3], const double c[3], const PlaneLine lines[3],
                                      int first, int second, int third, TangentCircleList& out)
{
    const PlaneLine& s = lines[second];
    const double R = -0.5 * (a[first] * s.x1 + b[first] * s.y1 + c[first]);
    if (std::fabs(R) < GeometryTolerance) return TangentCircleOutcome::ParallelGap;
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
    if (parallel(0, 1)) return BetweenParallels(a, b, c, lines, 0, 1, 2, out);
    if (parallel(1, 2)) return BetweenParallels(a, b, c, lines, 1, 2, 0, out);
    if (parallel(2, 0)) return BetweenParallels(a, b, c, lines, 2, 0, 1, out);

    PlanePoint v12, v23, v31;
    if (!Cross(line1, line2, v12) || !Cross(line2, line3, v23) || !Cross(line3, line1, v31))
        return TangentCircleOutcome::None;
    const double sa = PointDistance(v12.x, v12.y, v23.x, v23.y);
    const double sb = PointDistance(v23.x, v23.y, v31.x, v31.y);
    const double sc = PointDistance(v31.x, v31.y, v12.x, v12.y);
    if (sa < GeometryTolerance || sb < GeometryTolerance || sc < GeometryTolerance) return TangentCircleOutcome::None;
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
    const SolverCurve c1 = SolverCurveOf(elements[0]), c2 = SolverCurveOf(elements[1]), c3 = SolverCurveOf(elements[2]);
    double radius = 10.0;
    double centre[3] = {0.0, 0.0, 0.0};
    // The start parameters step by 0.05 from -0.01 while they stay within 1.01: 21 of them.
    for (double s1 = -0.01; s1 <= 1.01; s1 += 0.05) {
        for (double s2 = -0.01; s2 <= 1.01; s2 += 0.05) {
            for (double s3 = -0.01; s3 <= 1.01; s3 += 0.05) {
                double t1 = s1, t2 = s2, t3 = s3;
                std::int32_t status = TangentNotConverged;
                solver(c1, c2, c3, &radius, centre, &t1, &t2, &t3, kSolverTolerance, &status);
                // The next trial starts from this one's radius and centre: a value that is not a
                // number would spoil every later trial, so the search fails here.
                if (!std::isfinite(radius) || !std::isfinite(centre[0]) || !std::isfinite(centre[1]) ||
                    !std::isfinite(t1) || !std::isfinite(t2) || !std::isfinite(t3))
                    return TangentCircleOutcome::SolverFault;
                if (status == TangentSolved) Keep(elements, centre[0], centre[1], radius, out);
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
