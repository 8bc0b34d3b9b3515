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
    bool finite = true;

    void Add(double x, double y)
    {
        if (!std::isfinite(x) || !std::isfinite(y)) {
            finite = false;
            return;
        }
        xmin = std::min(xmin, x);
        xmax = std::max(xmax, x);
        ymin = std::min(ymin, y);
        ymax = std::max(ymax, y);
    }
    bool Empty() const { return xmin > xmax; }
    // At least the diagonal.
    double Spread() const { return Empty() ? 0.0 : (xmax - xmin) + (ymax - ymin); }
};

// The box, widened by reach (world), lies wholly outside the view window.
bool BoxOutside(const ViewWindow& w, const Box& b, double reach)
{
    if (!w.valid || !b.finite || b.Empty() || !(reach >= 0.0) || !std::isfinite(reach)) return false;
    return b.xmax + reach < w.left || b.xmin - reach > w.right || b.ymax + reach < w.bottom ||
           b.ymin - reach > w.top;
}

double Float(const EntityBody& b, int offset) { return BodyFloat(b, offset); }

// A spline through points in this box stays within the reach of SplineReach (SplineBox).
bool CurveChainOutside(const DrawingView& v, const ViewWindow& w, EntitySlot first)
{
    Box box;
    const EntitySlot last = ChainLast(v, first);
    for (EntitySlot s = first; s <= last; ++s) {
        const EntityHeader h = v.EntityHeaders[static_cast<std::size_t>(s)];
        if (HeaderKind(h) != KindCurve) continue;
        const EntityBody& b = v.EntityBodies[static_cast<std::size_t>(s)];
        const int count = SlotItemCount(h);
        for (int i = 0; i < count; ++i) box.Add(Float(b, 4 * i), Float(b, 32 + 4 * i));
    }
    if (!box.finite) return false;
    if (box.Empty()) return true; // no point: the drawer draws nothing
    const WorldExtent wide = SplineBox({box.xmin, box.ymin, box.xmax, box.ymax});
    if (!wide.valid) return false;
    Box widened;
    widened.Add(wide.xmin, wide.ymin);
    widened.Add(wide.xmax, wide.ymax);
    return BoxOutside(w, widened, 0.0);
}

bool HatchChainOutside(const DrawingView& v, const ViewWindow& w, EntitySlot first)
{
    Box box;
    const EntitySlot last = ChainLast(v, first);
    for (EntitySlot s = first; s <= last; ++s) {
        const EntityHeader h = v.EntityHeaders[static_cast<std::size_t>(s)];
        if (HeaderKind(h) != KindHatch) continue;
        const EntityBody& b = v.EntityBodies[static_cast<std::size_t>(s)];
        const int count = SlotItemCount(h);
        for (int i = 0; i < count; ++i) {
            box.Add(Float(b, 4 * i), Float(b, 16 + 4 * i));
            box.Add(Float(b, 32 + 4 * i), Float(b, 48 + 4 * i));
        }
    }
    if (!box.finite) return false;
    return box.Empty() || BoxOutside(w, box, 0.0);
}

// A dimension or note: every stroke its drawer makes lies within `reach` of the box of its defining
// points. The drawers build their lines, heads and texts from those points by steps no longer than
// the points' spread (feet, radii and text points), the scaled sizes, the element's own lengths
// (radii, shelf and extension lengths) and its texts' widths; each is counted here with room to
// spare. False for the kinds whose figure is not bounded so (chamfer dimensions, whose foot is an
// intersection of two lines) and for values that are not finite.
bool DimensionOutside(const DrawingView& v, const ViewWindow& w, EntityHeader h, const EntityBody& b)
{
    const int page = v.CurrentPage >= 0 && v.CurrentPage < 256 ? v.CurrentPage : 0;
    const double k = std::fabs(v.Pages[static_cast<std::size_t>(page)].dimScale);
    const double slant = 1.0 + std::fabs(Settings().SlantFactor);
    double cell = (std::fabs(v.ScaledTextHeight) + 1.6 * k) * slant; // the largest text cell
    const double sizes = std::fabs(v.ScaledArrowWidth) + std::fabs(v.ScaledArrowHeight) + std::fabs(v.ScaledDimOutLen) +
                         std::fabs(v.ScaledDimOverLen) + std::fabs(v.ScaledDimSpace) +
                         std::fabs(v.ScaledDimTextShift);
    Box box;
    double bytes = 0.0; // of all its texts
    double extra = 0.0; // lengths of its own
    auto point = [&](int offset) { box.Add(Float(b, offset), Float(b, offset + 4)); };
    auto texts = [&](std::initializer_list<int> offsets) {
        for (int offset : offsets) bytes += static_cast<double>(GetString(v, BodyInt32(b, offset)).size());
    };
    auto number = [&](double value) {
        if (!std::isfinite(value)) box.finite = false;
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

WorldExtent SplineBox(const WorldExtent& points)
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

ViewWindow VisibleWindow(const DrawingView& v)
{
    ViewWindow w;
    const double s = PixelsPerWorldUnit(v);
    if (!(s > 0.0) || !std::isfinite(s)) return w;
    const double ox = static_cast<double>(v.CentreX + v.OriginX), oy = static_cast<double>(v.CentreY + v.OriginY);
    w.left = (v.ViewRect[0] - kPixelMargin - ox) / s;
    w.right = (v.ViewRect[2] + kPixelMargin - ox) / s;
    w.top = (oy - (v.ViewRect[1] - kPixelMargin)) / s;
    w.bottom = (oy - (v.ViewRect[3] + kPixelMargin)) / s;
    w.valid = std::isfinite(w.left) && std::isfinite(w.right) && std::isfinite(w.top) && std::isfinite(w.bottom);
    return w;
}

bool EntityOutsideView(const DrawingView& v, const ViewWindow& w, EntitySlot first)
{
    if (!w.valid || !ValidSlot(v, first)) return false;
    const EntityHeader h = v.EntityHeaders[static_cast<std::size_t>(first)];
    const EntityBody& b = v.EntityBodies[static_cast<std::size_t>(first)];
    Box box;
    switch (HeaderKind(h)) {
    case KindPoint:
        box.Add(BodyDouble(b, 0), BodyDouble(b, 8));
        return BoxOutside(w, box, 0.0);
    case KindLine:
        box.Add(BodyDouble(b, 0), BodyDouble(b, 8));
        box.Add(BodyDouble(b, 16), BodyDouble(b, 24));
        return BoxOutside(w, box, 0.0);
    case KindCircle:
    case KindArc:
        box.Add(BodyDouble(b, 0), BodyDouble(b, 8));
        return BoxOutside(w, box, std::fabs(BodyDouble(b, 16)));
    case KindEllipse:
        box.Add(BodyDouble(b, 0), BodyDouble(b, 8));
        return BoxOutside(w, box, std::max(std::fabs(BodyDouble(b, 24)), std::fabs(BodyDouble(b, 32))));
    case KindCurve: return CurveChainOutside(v, w, first);
    case KindHatch: return HatchChainOutside(v, w, first);
    default: break;
    }
    const std::uint8_t kind = HeaderKind(h);
    if (IsDimensionKind(kind) || IsAnnotationKind(kind)) return DimensionOutside(v, w, h, b);
    return false;
}
