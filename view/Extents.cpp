#include "view/Extents.h"

#include "core/Settings.h"
#include "model/EntityStore.h"
#include "model/StringTable.h"
#include "view/DrawingView.h"
#include "view/Transforms.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Pixels a drawer may set beyond the screen points of its figure: a mark reaches one pixel past its
// point, the dot of a point two, a two-pixel pen one more; a few more cover the rounding of the
// transform far from the origin.
constexpr double kPixelMargin = 6.0;

struct Box {
    double xmin = std::numeric_limits<double>::infinity(), xmax = -std::numeric_limits<double>::infinity();
    double ymin = std::numeric_limits<double>::infinity(), ymax = -std::numeric_limits<double>::infinity();
    // x - x is 0 for a finite x and NaN otherwise: the sum stays 0 while every value added is
    // finite. Added without a branch, so that the loops over points run straight.
    double check = 0.0;

    void Add(double x, double y)
    {
        check += (x - x) + (y - y);
        xmin = std::min(xmin, x);
        xmax = std::max(xmax, x);
        ymin = std::min(ymin, y);
        ymax = std::max(ymax, y);
    }
    bool Finite() const { return check == 0.0; }
    bool Empty() const { return xmin > xmax; }
    // At least the diagonal.
    double Spread() const { return Empty() ? 0.0 : (xmax - xmin) + (ymax - ymin); }
};

// The box, widened by reach (world), lies wholly outside the view window.
bool BoxOutside(const ViewWindow& w, const Box& b, double reach)
{
    if (!w.valid || !b.Finite() || b.Empty() || !(reach >= 0.0) || !std::isfinite(reach)) return false;
    return b.xmax + reach < w.left || b.xmin - reach > w.right || b.ymax + reach < w.bottom ||
           b.ymin - reach > w.top;
}

// The box of two points, widened by reach (world), lies wholly outside the view window: as
// BoxOutside, in fewer steps for the elements of one or two points.
bool SpanOutside(const ViewWindow& w, double x1, double y1, double x2, double y2, double reach)
{
    const double check = ((x1 - x1) + (y1 - y1)) + ((x2 - x2) + (y2 - y2)) + (reach - reach);
    if (!(check == 0.0) || !(reach >= 0.0)) return false;
    // Or-ed as numbers: the four tests are taken at once rather than one after another.
    const int outside = int{std::max(x1, x2) + reach < w.left} | int{std::min(x1, x2) - reach > w.right} |
                        int{std::max(y1, y2) + reach < w.bottom} | int{std::min(y1, y2) - reach > w.top};
    return outside != 0;
}

float Float(const EntityBody& b, int offset) { return BodyFloat(b, offset); }

// Four floats that the compiler keeps in one vector register: a slot's points are folded into the
// running box of its chain four at a time, with no branch and no chain of dependent steps from
// point to point.
typedef float Quad __attribute__((vector_size(16)));
typedef std::int32_t QuadLanes __attribute__((vector_size(16)));

// The four floats of a body from offset at.
Quad QuadAt(const EntityBody& b, int at)
{
    return Quad{Float(b, at), Float(b, at + 4), Float(b, at + 8), Float(b, at + 12)};
}
Quad Lower(Quad a, Quad b) { return b < a ? b : a; }
Quad Upper(Quad a, Quad b) { return b > a ? b : a; }

struct QuadBox {
    Quad xmin{}, xmax{}, ymin{}, ymax{}, check{};
    bool filled = false;

    // The points of two quads (x0, y0) and (x1, y1): the first n0 and n1 lanes of them; the
    // lanes past those take the first point (n0 is at least 1).
    void Add(Quad x0, Quad y0, int n0, Quad x1, Quad y1, int n1)
    {
        const QuadLanes lane = {0, 1, 2, 3};
        const Quad firstX = Quad{} + x0[0], firstY = Quad{} + y0[0];
        const QuadLanes keep0 = lane < n0, keep1 = lane < n1;
        x0 = keep0 ? x0 : firstX;
        y0 = keep0 ? y0 : firstY;
        x1 = keep1 ? x1 : firstX;
        y1 = keep1 ? y1 : firstY;
        const Quad c = ((x0 - x0) + (y0 - y0)) + ((x1 - x1) + (y1 - y1));
        const Quad xlo = Lower(x0, x1), xhi = Upper(x0, x1), ylo = Lower(y0, y1), yhi = Upper(y0, y1);
        if (!filled) {
            xmin = xlo, xmax = xhi, ymin = ylo, ymax = yhi, check = c;
            filled = true;
            return;
        }
        check += c;
        xmin = Lower(xmin, xlo);
        xmax = Upper(xmax, xhi);
        ymin = Lower(ymin, ylo);
        ymax = Upper(ymax, yhi);
    }
    Box Folded() const
    {
        Box box;
        if (!filled) return box;
        auto least = [](Quad q) { return std::min(std::min(q[0], q[1]), std::min(q[2], q[3])); };
        auto most = [](Quad q) { return std::max(std::max(q[0], q[1]), std::max(q[2], q[3])); };
        // A lane holds a value that is not finite only where check is not 0.
        box.xmin = least(xmin), box.ymin = least(ymin), box.xmax = most(xmax), box.ymax = most(ymax);
        box.check = (check[0] + check[1]) + (check[2] + check[3]);
        return box;
    }
};

// The box of the points of the chain's slots of this kind (curve points or hatch segment ends),
// walked as ChainLast walks it.
Box ChainBox(const DrawingView& v, EntitySlot first, std::uint8_t kind)
{
    QuadBox quads;
    for (EntitySlot s = first; s < v.EntityCount; ++s) {
        const EntityHeader h = v.EntityHeaders[static_cast<std::size_t>(s)];
        const int count = HeaderKind(h) == kind ? SlotItemCount(h) : 0;
        if (count > 0) {
            const EntityBody& b = v.EntityBodies[static_cast<std::size_t>(s)];
            if (kind == KindCurve) // points 0-3 and 4-7
                quads.Add(QuadAt(b, 0), QuadAt(b, 32), count, QuadAt(b, 16), QuadAt(b, 48), count - 4);
            else // the segments' starts and ends
                quads.Add(QuadAt(b, 0), QuadAt(b, 16), count, QuadAt(b, 32), QuadAt(b, 48), count);
        }
        if (!ChainContinues(h)) break;
    }
    return quads.Folded();
}

// SplineBox, here where the redraw can have it inline.
WorldExtent SplineWidened(const WorldExtent& points)
{
    // Each span of the natural spline is the Bezier curve with the control points Qi, Qi + Di/3,
    // Qi+1 - Di+1/3, Qi+1 and lies in their box. The tangent system is diagonally dominant (a
    // margin of at least 1 in every row), so |Di| <= the largest |right-hand side| <= 3 R, R being
    // the spread of the points in that axis: the spline stays within R of the points' box. The box
    // is widened further by far more than the single-precision solve and evaluation can move a
    // point.
    WorldExtent out = points;
    const double xreach = std::max(std::fabs(points.xmin), std::fabs(points.xmax));
    const double yreach = std::max(std::fabs(points.ymin), std::fabs(points.ymax));
    const double rx = points.xmax - points.xmin, ry = points.ymax - points.ymin;
    // Values near the single-precision limit may overflow in the solve.
    if (!(xreach + 3.0 * rx < 1e30) || !(yreach + 3.0 * ry < 1e30)) {
        out.valid = false;
        return out;
    }
    const double xm = rx + (xreach + 3.0 * rx) * 1e-3 + 1e-6;
    const double ym = ry + (yreach + 3.0 * ry) * 1e-3 + 1e-6;
    out.xmin -= xm;
    out.xmax += xm;
    out.ymin -= ym;
    out.ymax += ym;
    return out;
}

// A spline through points in this box stays within the reach of SplineReach (SplineBox).
bool CurveChainOutside(const DrawingView& v, const ViewWindow& w, EntitySlot first)
{
    const Box box = ChainBox(v, first, KindCurve);
    if (!box.Finite()) return false;
    if (box.Empty()) return true; // no point: the drawer draws nothing
    const WorldExtent wide = SplineWidened({box.xmin, box.ymin, box.xmax, box.ymax});
    // A valid box has finite sides.
    return wide.valid && (wide.xmax < w.left || wide.xmin > w.right || wide.ymax < w.bottom || wide.ymin > w.top);
}

bool HatchChainOutside(const DrawingView& v, const ViewWindow& w, EntitySlot first)
{
    const Box box = ChainBox(v, first, KindHatch);
    if (!box.Finite()) return false;
    return box.Empty() || BoxOutside(w, box, 0.0);
}

// A dimension or note: every stroke its drawer makes lies within `reach` of the box of its defining
// points. The drawers build their lines, heads and texts from those points by steps no longer than
// the points' spread (feet, radii and text points), the scaled sizes, the element's own lengths
// (radii, shelf and extension lengths) and its texts' widths; each is counted here with room to
// spare. False for the kinds whose figure is not bounded so (chamfer dimensions, whose foot is an
// intersection of two lines) and for values that are not finite.
// Kept out of line, so that the elements of the other kinds are judged in few steps.
[[gnu::noinline]] bool DimensionOutside(const DrawingView& v, const ViewWindow& w, EntityHeader h, const EntityBody& b)
{
    const double k = w.dimScale, slant = w.slant, sizes = w.dimSizes;
    double cell = w.textCell;
    Box box;
    double bytes = 0.0; // of all its texts
    double extra = 0.0; // lengths of its own
    auto point = [&](int offset) { box.Add(Float(b, offset), Float(b, offset + 4)); };
    auto texts = [&](std::initializer_list<int> offsets) {
        for (int offset : offsets) bytes += static_cast<double>(GetString(v, BodyInt32(b, offset)).size());
    };
    auto number = [&](double value) {
        box.check += value - value;
    };
    auto length = [&](double value) {
        number(value);
        extra += std::fabs(value);
    };
    switch (HeaderKind(h)) {
    case KindLinearDim: {
        point(0);
        point(8);
        point(16);
        const double ux = Float(b, 24), uy = Float(b, 28);
        const double n2 = ux * ux + uy * uy;
        if (!(n2 > 0.98 && n2 < 1.02)) return false; // the feet follow the direction's length
        texts({40, 44, 48});
        break;
    }
    case KindRadiusDim:
        point(0);
        point(8);
        length(Float(b, 16));
        length(Float(b, 20));
        length(1.0);
        texts({32, 36, 40});
        break;
    case KindDiameterDim:
        point(0);
        point(8);
        length(3.0 * Float(b, 16));
        texts({32, 36, 40});
        break;
    case KindAngleDim:
        point(0);
        point(8);
        number(Float(b, 16)); // the angles only turn the figure
        number(Float(b, 20));
        length(Float(b, 24));
        length(Float(b, 28));
        length(0.1);
        texts({40, 44, 48});
        break;
    case KindCoordinateDim:
        point(0);
        point(8);
        texts({16, 20});
        break;
    case KindLegacyDim22:
        point(0);
        point(8);
        point(16);
        length(Float(b, 24) * k);
        texts({36, 40, 44});
        break;
    case KindLegacyDim23:
        box.Add(Float(b, 8), Float(b, 4));
        box.Add(Float(b, 8), Float(b, 12));
        texts({36, 40, 44});
        break;
    case KindLegacyDim24:
        box.Add(Float(b, 0), Float(b, 12));
        box.Add(Float(b, 8), Float(b, 12));
        texts({36, 40, 44});
        break;
    case KindNote:
        point(0);
        number(Float(b, 8));
        cell = std::max(cell, std::fabs(static_cast<double>(Float(b, 12))) * k * slant);
        texts({16});
        break;
    case KindLeaderNote:
        point(0);
        point(8);
        texts({16});
        break;
    case KindArrow3:
        point(24);
        [[fallthrough]];
    case KindArrow2:
        point(16);
        [[fallthrough]];
    case KindArrow1:
        point(0);
        point(8);
        break;
    case KindBalloon:
        point(0);
        point(8);
        length(16.0 * Float(b, 16));
        texts({20, 24});
        break;
    default:
        return false;
    }
    const double reach = 4.0 * box.Spread() + extra + 3.0 * sizes + 3.0 * (bytes + 4.0) * cell + 10.0 * k;
    return BoxOutside(w, box, reach);
}

} // namespace

WorldExtent SplineBox(const WorldExtent& points) { return SplineWidened(points); }

ViewWindow VisibleWindow(const DrawingView& v)
{
    return PixelWindow(v, v.ViewRect[0], v.ViewRect[1], v.ViewRect[2], v.ViewRect[3]);
}

ViewWindow PixelWindow(const DrawingView& v, double left, double top, double right, double bottom)
{
    ViewWindow w;
    const ScreenMapping map(v);
    const double s = map.s, ox = map.ox, oy = map.oy;
    if (!(s > 0.0) || !std::isfinite(s)) return w;
    w.left = (left - kPixelMargin - ox) / s;
    w.right = (right + kPixelMargin - ox) / s;
    w.top = (oy - (top - kPixelMargin)) / s;
    w.bottom = (oy - (bottom + kPixelMargin)) / s;
    w.valid = std::isfinite(w.left) && std::isfinite(w.right) && std::isfinite(w.top) && std::isfinite(w.bottom);

    const int page = v.CurrentPage >= 0 && v.CurrentPage < 256 ? v.CurrentPage : 0;
    w.dimScale = std::fabs(v.Pages[static_cast<std::size_t>(page)].dimScale);
    w.slant = 1.0 + std::fabs(Settings().SlantFactor);
    w.textCell = (std::fabs(v.ScaledTextHeight) + 1.6 * w.dimScale) * w.slant;
    w.dimSizes = std::fabs(v.ScaledArrowWidth) + std::fabs(v.ScaledArrowHeight) + std::fabs(v.ScaledDimOutLen) +
                 std::fabs(v.ScaledDimOverLen) + std::fabs(v.ScaledDimSpace) + std::fabs(v.ScaledDimTextShift);
    return w;
}

bool EntityOutsideView(const DrawingView& v, const ViewWindow& w, EntitySlot first)
{
    if (!w.valid || !ValidSlot(v, first)) return false;
    const EntityHeader h = v.EntityHeaders[static_cast<std::size_t>(first)];
    const EntityBody& b = v.EntityBodies[static_cast<std::size_t>(first)];
    // The elements of one or two points: the box of (x1, y1) and (x2, y2) widened by reach.
    double x1 = BodyDouble(b, 0), y1 = BodyDouble(b, 8), x2 = x1, y2 = y1, reach = 0.0;
    switch (HeaderKind(h)) {
    case KindPoint: break;
    case KindLine:
        x2 = BodyDouble(b, 16);
        y2 = BodyDouble(b, 24);
        break;
    case KindCircle:
    case KindArc: reach = std::fabs(BodyDouble(b, 16)); break;
    case KindEllipse: reach = std::max(std::fabs(BodyDouble(b, 24)), std::fabs(BodyDouble(b, 32))); break;
    case KindCurve: return CurveChainOutside(v, w, first);
    case KindHatch: return HatchChainOutside(v, w, first);
    default: {
        const std::uint8_t kind = HeaderKind(h);
        return (IsDimensionKind(kind) || IsAnnotationKind(kind)) && DimensionOutside(v, w, h, b);
    }
    }
    return SpanOutside(w, x1, y1, x2, y2, reach);
}
