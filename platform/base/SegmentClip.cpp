/*
 * Clips a segment to an axis-aligned box in two stages: ClipSegmentToBox narrows the parameter
 * range 0..1 to the part inside the box, and ClipSegmentInBox turns that range back into end
 * points that sit exactly on the box's edges; BoxOutcode classifies one point against the box.
 */
#include "platform/base/SegmentClip.h"

#include <algorithm>
#include <cmath>

bool ClipSegmentToBox(double x1, double y1, double x2, double y2, double left, double top, double right,
                      double bottom, double& t0, double& t1)
{
    t0 = 0.0;
    t1 = 1.0;
    const double dx = x2 - x1, dy = y2 - y1;
    // Each pair (p, q) is one edge, in the order left, right, top, bottom. For (-5,0)-(5,0)
    // against 0..10 by -1..1, the left edge gives t = -5 / -10 = 0.5, so t0 becomes 0.5, and the
    // right edge gives 1.5, which leaves t1 at 1.
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x1 - left, right - x1, y1 - top, bottom - y1};
    for (int i = 0; i < 4; ++i) {
        // A segment parallel to this edge is wholly outside when its start lies beyond the edge;
        // otherwise this edge cannot cut it.
        if (p[i] == 0.0) {
            if (q[i] < 0.0) return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0.0) {
            if (t > t1) return false;
            t0 = std::max(t0, t);
        } else {
            if (t < t0) return false;
            t1 = std::min(t1, t);
        }
    }
    return true;
}

bool ClipSegmentInBox(double& x1, double& y1, double& x2, double& y2, double left, double top, double right,
                      double bottom)
{
    if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2)) return false;
    double t0 = 0.0, t1 = 1.0;
    if (!ClipSegmentToBox(x1, y1, x2, y2, left, top, right, bottom, t0, t1)) return false;
    const double ox = x1, oy = y1, dx = x2 - x1, dy = y2 - y1;
    // A cut end lies on the box's edge exactly: along the edge where it crosses it, on the edge's
    // own value across it.
    const auto cut = [&](double t, double& x, double& y) {
        x = ox + t * dx;
        y = oy + t * dy;
        if (dx != 0.0) {
            // This is the quotient ClipSegmentToBox formed for this edge, up to exact sign
            // changes, so a t taken from this edge matches it bit for bit.
            if (t == (left - ox) / dx)
                x = left;
            else if (t == (right - ox) / dx)
                x = right;
        }
        if (dy != 0.0) {
            if (t == (top - oy) / dy)
                y = top;
            else if (t == (bottom - oy) / dy)
                y = bottom;
        }
    };
    double ex = x2, ey = y2;
    if (t1 < 1.0) cut(t1, ex, ey);
    if (t0 > 0.0) cut(t0, x1, y1);
    x2 = ex;
    y2 = ey;
    return true;
}

int BoxOutcode(double x, double y, double left, double top, double right, double bottom)
{
    int code = 0;
    if (x < left)
        code |= 1;
    else if (x > right)
        code |= 2;
    if (y < top)
        code |= 4;
    else if (y > bottom)
        code |= 8;
    return code;
}
