#include "kernel/region/ConvexOffset.h"

#include <cmath>

#include "kernel/curve/ArcGeometry.h"
#include "kernel/curve/KernelList.h"
#include "kernel/curve/Tolerance.h"
#include "kernel/region/OffsetOptions.h"

namespace {

// The side of the axis a direction lies on: its angle in [0, pi) or in [pi, 2 pi).
bool Upper(const Point2D& t)
{
    return t.y > 0.0 || (t.y == 0.0 && t.x > 0.0);
}

double Cross(const Point2D& a, const Point2D& b)
{
    return a.x * b.y - a.y * b.x;
}

double Dot(const Point2D& a, const Point2D& b)
{
    return a.x * b.x + a.y * b.y;
}

double Square(const Point2D& a)
{
    return a.x * a.x + a.y * a.y;
}

// Walks the directions of the loop's tangent in running order and counts how often it passes the
// direction of the x axis turning left; false when one step is not a left turn of less than a half
// turn (or a straight joint turning right by no more than the rounding).
struct TurnCount {
    Point2D last{0, 0};
    Point2D first{0, 0};
    bool started = false;
    int passes = 0;

    void Step(const Point2D& t)
    {
        if (!started) {
            first = t;
            started = true;
        } else if (!Upper(last) && Upper(t)) {
            ++passes;
        }
        last = t;
    }
};

// The joint from a tangent t1 to t2 (neither normalised) is one the offset core treats as a left
// turn with a corner (class 1) or as straight (class 2), with no doubt about which: the unit cross
// product c lies clear of the class limit KernelTol. A straight joint may turn right by no more
// than a rounding step that moves the offset by a fraction of KernelEps; a corner must be long
// enough at the distance d to keep the edges on either side of it apart.
bool ConvexJoint(const Point2D& t1, const Point2D& t2, double d)
{
    double c = Cross(t1, t2);
    double dot = Dot(t1, t2);
    double norms = Square(t1) * Square(t2); // |t1|^2 |t2|^2, so that c^2 / norms is the unit cross squared
    double c2 = c * c;
    double tol = KernelTol;
    bool straight = c2 < 0.0625 * tol * tol * norms && dot > 0.0;
    if (straight)
        return c >= 0.0 || c2 * d * d < 0.01 * KernelEps * KernelEps * norms;
    if (c <= 0.0 || c2 < 16.0 * tol * tol * norms)
        return false;
    // A corner: its arc is d times the turn long (more than d times the unit cross).
    return c2 * d * d > 1e4 * KernelEps * KernelEps * norms;
}

bool Finite(const Point2D& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y);
}

} // namespace

bool OffsetIsRawChain(const LoopRecord* loop, double d, const OffsetOptions* options)
{
    if (loop == nullptr || !loop->closed || loop->edges == nullptr || loop->edges->count == 0 || !(d > 0.0))
        return false;
    if (options != nullptr && options->overrides != nullptr)
        return false;
    // Far from the origin the rounding of the joints outgrows the tolerances that the general path
    // uses to recognise them as joints.
    const BoundingBox& box = loop->box;
    double reach = std::fmax(std::fmax(std::fabs(box.xmin), std::fabs(box.xmax)), std::fmax(std::fabs(box.ymin), std::fabs(box.ymax))) + d;
    if (!(reach <= 1e4))
        return false;
    // Edges shorter than this could let the offsets of their two neighbours meet.
    double shortest = 100.0 * KernelEps;
    double gap = KernelEps;
    bool single = loop->edges->count == 1;
    TurnCount turns;
    Point2D firstStart{0, 0};
    Point2D lastEnd{0, 0};
    Point2D lastTangent{0, 0};
    bool started = false;
    for (KernelListNode* n = loop->edges->first; n != nullptr; n = n->next) {
        const auto* e = static_cast<const EdgeRecord*>(n->item);
        if (e->curve == nullptr || (e->curve->kind != CurveKindLine && e->curve->kind != CurveKindArc))
            return false;
        Point2D p;
        Point2D q;
        Point2D ts;
        Point2D te;
        if (!EdgeStartPointAndTangent(e, &p, &ts) || !EdgeEndPointAndTangent(e, &q, &te))
            return false;
        if (!Finite(p) || !Finite(q) || !Finite(ts) || !Finite(te) || !(Square(ts) > 0.0) || !(Square(te) > 0.0))
            return false;
        Point2D chord{q.x - p.x, q.y - p.y};
        if (!single && !(Square(chord) > shortest * shortest))
            return false;
        if (started) {
            Point2D step{p.x - lastEnd.x, p.y - lastEnd.y};
            if (Square(step) > gap * gap || !ConvexJoint(lastTangent, ts, d))
                return false;
        } else {
            firstStart = p;
        }
        turns.Step(ts);
        if (e->curve->kind == CurveKindArc) {
            // Bending left, followed in eight steps of less than a quarter turn each.
            const auto* arc = static_cast<const ArcGeometry*>(e->curve->geometry);
            if (arc == nullptr || arc->zeroRadius)
                return false;
            double s = EdgeRunningStart(e).t;
            double u = EdgeRunningEnd(e).t;
            Point2D before = ts;
            for (int i = 1; i <= 8; ++i) {
                Point2D t = te;
                if (i < 8) {
                    double at = s + (u - s) * i / 8.0;
                    CurveParam param{at, static_cast<int32_t>(std::trunc(at))};
                    FixEdgeParamSegment(e, &param);
                    if (!EdgeTangentAt(e, param, &t) || !Finite(t))
                        return false;
                }
                if (!(Cross(before, t) > 0.0) || !(Dot(before, t) > 0.0))
                    return false;
                turns.Step(t);
                before = t;
            }
        } else {
            turns.Step(te);
        }
        lastEnd = q;
        lastTangent = te;
        started = true;
    }
    Point2D step{firstStart.x - lastEnd.x, firstStart.y - lastEnd.y};
    if (Square(step) > gap * gap || !ConvexJoint(lastTangent, turns.first, d))
        return false;
    turns.Step(turns.first);
    return turns.passes == 1;
}
