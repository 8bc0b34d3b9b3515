#include "kernel/curve/CurveFillet.h"

#include <cmath>
#include <initializer_list>

#include "kernel/curve/ArcGeometry.h"
#include "kernel/curve/Tolerance.h"

namespace {

const int FilletIterations = 20;
const double FilletMaxStep = 0.2;

// One curve of the fillet: where it stands and what the curve looks like there.
struct FilletSide {
    const CurveRecord* curve;
    bool atEnd; // working at the curve's end (else at its start)
    CurveParam param;
    Point2D P; // point
    Point2D D; // first derivative
    Point2D E; // second derivative
    double side; // the fillet's centre lies to the left (+1) or the right (-1) of the direction of travel
};

bool Evaluate(FilletSide* side)
{
    Point2D out[3];
    if (!EvaluateCurve(side->curve, side->param, 2, out))
        return false;
    side->P = out[0];
    side->D = out[1];
    side->E = out[2];
    return std::isfinite(out[0].x) && std::isfinite(out[0].y);
}

Point2D Minus(const Point2D& p, const Point2D& q)
{
    return Point2D{p.x - q.x, p.y - q.y};
}

// An open arc keeps its parameter on its span; other curves are left as they are.
double KeepOnSpan(const CurveRecord* curve, double t)
{
    if (curve->kind != CurveKindArc)
        return t;
    if (t < curve->start.t)
        return curve->start.t;
    if (t > curve->end.t)
        return curve->end.t;
    return t;
}

// Moves the parameter from the chosen end into the curve by `move` parameter units measured with
// the end derivative's length. An arc is walked by its length instead (its parameter is not
// proportional to it, and past its span it would run onto the complementary arc): the estimate
// along the end tangent overshoots an arc that bends away from the corner by far, so the start
// stays on the corner's half of the arc and the refinement goes on from there.
void MoveFromEnd(FilletSide* side, double move, double derivativeLength)
{
    const CurveRecord* c = side->curve;
    if (c->kind != CurveKindArc || c->geometry == nullptr) {
        side->param.t += side->atEnd ? -move : move;
        return;
    }
    const ArcGeometry& body = *static_cast<const ArcGeometry*>(c->geometry);
    double distance = move * derivativeLength;
    double s = c->start.t;
    double e = c->end.t;
    if (!(distance > 0.0))
        return;
    double half = ArcSpanLength(body, s, e) / 2.0;
    if (distance > half)
        distance = half;
    double lo = s;
    double hi = e;
    for (int i = 0; i < 60; ++i) {
        double t = (lo + hi) / 2.0;
        double along = side->atEnd ? ArcSpanLength(body, t, e) : ArcSpanLength(body, s, t);
        if ((along < distance) == side->atEnd)
            hi = t;
        else
            lo = t;
    }
    side->param.t = (lo + hi) / 2.0;
}

// One Newton step of the curve's parameter towards the foot of the centre (the point where the
// radius meets the curve at a right angle). True when it has converged.
bool NewtonStep(FilletSide* side, const Point2D& C, bool* ok)
{
    Point2D PC = Minus(side->P, C);
    double g = DotProduct(PC, side->D);
    double denominator = DotProduct(side->D, side->D) + DotProduct(PC, side->E);
    double step = 0.0;
    // Far from the foot the full Newton step heads for the farthest point of the curve: step
    // along the descent of the distance instead.
    if (!(denominator > 0.0))
        denominator = DotProduct(side->D, side->D);
    if (std::fabs(denominator) > 0.0 && std::isfinite(denominator))
        step = -g / denominator;
    if (step > FilletMaxStep)
        step = FilletMaxStep;
    if (step < -FilletMaxStep)
        step = -FilletMaxStep;
    double t = side->param.t + step;
    const CurveRecord* curve = side->curve;
    if (IsCurveClosed(curve)) {
        double length = curve->end.t - curve->start.t;
        if (t < curve->start.t)
            t += length;
        else if (t > curve->end.t)
            t -= length;
    } else {
        // An arc's parameter beyond its span would run onto the complementary arc.
        t = KeepOnSpan(curve, t);
    }
    double change = std::fabs(t - side->param.t);
    side->param.t = t;
    if (!Evaluate(side)) {
        *ok = false;
        return false;
    }
    double scale = (std::fabs(side->D.x) + std::fabs(side->D.y)) * (std::fabs(PC.x) + std::fabs(PC.y));
    double residual = scale > 0.0 ? std::fabs(g) / scale : (g == 0.0 ? 0.0 : HUGE_VAL);
    return change <= KernelFineTol && residual <= KernelTol;
}

// The tangency residual of a candidate centre: how far the radii to the two points are from
// being normal to the curves.
double TangencyScore(const Point2D& C, const FilletSide& a, const FilletSide& b)
{
    Point2D ua;
    Point2D ub;
    double pa = NormalizeVector(a.D, &ua) ? std::fabs(DotProduct(Minus(C, a.P), ua)) : 0.0;
    double pb = NormalizeVector(b.D, &ub) ? std::fabs(DotProduct(Minus(C, b.P), ub)) : 0.0;
    if (pa <= KernelEps && pb <= KernelEps)
        return 0.0;
    return std::sqrt(pa * pa + pb * pb);
}

// The candidate centre lies on the fillet's side of the curve's tangent line.
bool OnFilletSide(const Point2D& C, const FilletSide& s)
{
    return CrossProduct(s.D, Minus(C, s.P)) * s.side > 0.0;
}

// Both ends meet at one point: move the parameters off the corner towards the tangent points.
bool StartOffCorner(FilletSide* a, FilletSide* b, double r)
{
    for (FilletSide* side : {a, b}) {
        const CurveRecord* c = side->curve;
        double target = side->atEnd ? c->end.t : c->start.t;
        if (std::fabs(side->param.t - target) > KernelTol)
            return false;
    }
    Point2D DA = a->atEnd ? Point2D{-a->D.x, -a->D.y} : a->D;
    Point2D DB = b->atEnd ? Point2D{-b->D.x, -b->D.y} : b->D;
    double la = VectorLength(DA);
    double lb = VectorLength(DB);
    if (la <= KernelTol || lb <= KernelTol)
        return false;
    double cosine = DotProduct(DA, DB) / (la * lb);
    // A cusp (both curves leave the corner the same way) or a tangential continuation: no fillet.
    if (std::fabs(1.0 - std::fabs(cosine)) <= KernelTol)
        return false;
    // The tangent points of a circle of radius r in a corner of opening θ lie r·cot(θ/2) from it.
    double distance = r * std::sqrt((1.0 + cosine) / (1.0 - cosine));
    a->param.t += a->atEnd ? -distance / la : distance / la;
    b->param.t += b->atEnd ? -distance / lb : distance / lb;
    return Evaluate(a) && Evaluate(b);
}

bool Refine(FilletSide* a, FilletSide* b, double r, Point2D* centre)
{
    if (!Evaluate(a) || !Evaluate(b))
        return false;
    if (PointsEqual(a->P, b->P) && !StartOffCorner(a, b, r))
        return false;
    Point2D C{0.0, 0.0};
    for (int iteration = 0; iteration < FilletIterations; ++iteration) {
        Point2D V = Minus(b->P, a->P);
        Point2D u{V.x / r, V.y / r};
        if (std::fabs(u.x) <= KernelTol && std::fabs(u.y) <= KernelTol)
            return false;
        double o = 1.0 / DotProduct(u, u) - 0.25;
        bool ok = true;
        bool convergedA = false;
        bool convergedB = false;
        if (std::fabs(o) > KernelTol && o >= 0.0) {
            // The two circles of radius r through both points: the one whose centre lies on the
            // fillet's side of both tangents, else the one nearer tangency.
            double h = std::sqrt(o);
            Point2D M{(a->P.x + b->P.x) / 2.0, (a->P.y + b->P.y) / 2.0};
            Point2D c1{M.x + h * V.y, M.y - h * V.x};
            Point2D c2{M.x - h * V.y, M.y + h * V.x};
            bool inside1 = OnFilletSide(c1, *a) && OnFilletSide(c1, *b);
            bool inside2 = OnFilletSide(c2, *a) && OnFilletSide(c2, *b);
            if (inside1 != inside2)
                C = inside1 ? c1 : c2;
            else
                C = TangencyScore(c1, *a, *b) < TangencyScore(c2, *a, *b) ? c1 : c2;
        } else if (std::fabs(o) > KernelTol) {
            // The points lie farther apart than the diameter: meet the two tangent lines' offsets.
            Point2D tA;
            Point2D tB;
            if (!NormalizeVector(a->D, &tA) || !NormalizeVector(b->D, &tB))
                return false;
            double I = DotProduct(tA, tB);
            double J = CrossProduct(tA, tB);
            if (std::fabs(J) <= KernelTol)
                return false; // parallel tangents: this iteration cannot place a centre
            // Each offset goes to the fillet's side of its curve, the inside of the corner (the
            // side facing the other point can be the outside once a point has run past the
            // corner's opening on a curving arc).
            double KA = a->side * r;
            double KB = b->side * r;
            double L = (tB.y * V.x - tB.x * V.y + I * KA - KB) / J;
            C = Point2D{a->P.x + L * tA.x - KA * tA.y, a->P.y + L * tA.y + KA * tA.x};
        } else {
            // One diameter apart: average the circles through both points tangent to either curve.
            Point2D ca;
            Point2D cb;
            bool haveA = CircleCentreFromTangent(a->P, a->D, b->P, &ca);
            bool haveB = CircleCentreFromTangent(b->P, b->D, a->P, &cb);
            Point2D M{(a->P.x + b->P.x) / 2.0, (a->P.y + b->P.y) / 2.0};
            if (haveA && haveB)
                C = Point2D{(ca.x + cb.x) / 2.0, (ca.y + cb.y) / 2.0};
            else if (haveA)
                C = ca;
            else if (haveB)
                C = cb;
            else
                C = M;
            NewtonStep(a, C, &ok);
            NewtonStep(b, C, &ok);
            if (!ok)
                return false;
            *centre = M;
            return true;
        }
        convergedA = NewtonStep(a, C, &ok);
        convergedB = NewtonStep(b, C, &ok);
        if (!ok)
            return false;
        if (convergedA && convergedB) {
            *centre = C;
            return true;
        }
    }
    return false;
}

} // namespace

bool FilletCurveEnds(const CurveRecord* a, const CurveRecord* b, double r, CurveParam* paramA, CurveParam* paramB,
                     Point2D* pointA, Point2D* pointB, Point2D* centre)
{
    if (a == nullptr || b == nullptr || !(r > 0.0))
        return false;
    Point2D ends[2][2];
    if (!CurveStartPoint(a, &ends[0][0]) || !CurveEndPoint(a, &ends[0][1]) || !CurveStartPoint(b, &ends[1][0]) ||
        !CurveEndPoint(b, &ends[1][1]))
        return false;
    // The nearest pair of ends; a later pair wins only when strictly nearer.
    const int pairs[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    int chosen = 0;
    double best = Distance2D(ends[0][0], ends[1][0]);
    for (int i = 1; i < 4; ++i) {
        double d = Distance2D(ends[0][pairs[i][0]], ends[1][pairs[i][1]]);
        if (d < best) {
            best = d;
            chosen = i;
        }
    }
    FilletSide A{a, pairs[chosen][0] == 1, pairs[chosen][0] == 1 ? a->end : a->start, {}, {}, {}, 1.0};
    FilletSide B{b, pairs[chosen][1] == 1, pairs[chosen][1] == 1 ? b->end : b->start, {}, {}, {}, 1.0};
    if (!Evaluate(&A) || !Evaluate(&B))
        return false;

    // The first estimate: the tangent points of the fillet between the two end tangents.
    Point2D TA = A.atEnd ? Point2D{-A.D.x, -A.D.y} : A.D;
    Point2D TB = B.atEnd ? Point2D{-B.D.x, -B.D.y} : B.D;
    Point2D V = Minus(B.P, A.P);
    double la = VectorLength(TA);
    double lb = VectorLength(TB);
    double c = CrossProduct(TA, TB);
    if (std::fabs(c) <= KernelTol * la * lb)
        return false;
    // Both tangents point away from the corner, so its tangent points lie r·cot(θ/2) =
    // r·(|TA||TB| + TA·TB)/|TA × TB| from it along each curve (with the difference of the two
    // products the first estimate would sit at r·tan(θ/2) and miss sharp corners by far).
    double k = (la * lb + DotProduct(TA, TB)) * r;
    if (c < 0.0)
        k = -k;
    double moveA = (CrossProduct(V, TB) + k / la) / c;
    double moveB = (CrossProduct(V, TA) + k / lb) / c;
    // The fillet lies inside the corner: on A's side where TB points and on B's side where TA
    // points. Each curve keeps that side (left or right of its travel) through the refinement.
    double inside = c > 0.0 ? 1.0 : -1.0;
    A.side = A.atEnd ? -inside : inside;
    B.side = B.atEnd ? inside : -inside;
    MoveFromEnd(&A, moveA, la);
    MoveFromEnd(&B, moveB, lb);

    Point2D C;
    if (!Refine(&A, &B, r, &C))
        return false;
    if (paramA != nullptr)
        *paramA = A.param;
    if (paramB != nullptr)
        *paramB = B.param;
    if (pointA != nullptr)
        *pointA = A.P;
    if (pointB != nullptr)
        *pointB = B.P;
    if (centre != nullptr)
        *centre = C;
    return true;
}
