// The preview's records: adders with their refusal of degenerate input, the pools, accessors.
#include "exchange/CADPanel.h"

#include "model/Geometry.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <numbers>

namespace {

// Appends to a pool, doubling its room when it is full (so that a file's records are added in
// linear time) but never beyond limit entries; false when the pool is full or cannot grow (the
// record or point is then simply not added).
template <typename T> bool Append(std::vector<T>& pool, T value, std::size_t limit)
{
    // Checked before any growth, so a pool never holds more than limit entries and a refused value
    // leaves it untouched.
    if (pool.size() >= limit) return false;
    try {
        // Room grows to min(limit, max(1024, 2 × size)). For example, an empty pool reserves 1024,
        // a full pool of 1024 reserves 2048, and near the limit the reserve is capped at limit, so
        // the final step may add less than double.
        if (pool.size() == pool.capacity()) pool.reserve(std::min(limit, std::max<std::size_t>(1024, pool.size() * 2)));
        pool.push_back(std::move(value));
        return true;
    } catch (const std::bad_alloc&) {
        // A failed reserve or push_back leaves the vector as it was, so the caller sees an
        // unchanged pool and a false result.
        return false;
    }
}

// The comparison is exact, with no tolerance. Points that differ in the last bit count as
// different.
bool SamePoint(const TDPoint& a, const TDPoint& b) { return a.X == b.X && a.Y == b.Y; }

// True when any two consecutive points are equal. The last point is not compared with the first,
// so a closed outline that repeats its start is accepted. Empty and one-point arrays give false.
bool RepeatsNeighbour(const TArrayDPoint& points)
{
    for (std::size_t i = 1; i < points.size(); ++i)
        if (SamePoint(points[i - 1], points[i])) return true;
    return false;
}

} // namespace

// The table holds 20 names, and the bound below is written as 20 rather than taken from the table,
// so both must change together. Negative or larger kinds give an empty string.
const char* EntitieName(int kind)
{
    static const char* const names[] = {"etPoint", "etLine",   "etCircle", "etArc",    "etElps",
                                        "etSolid", "etHatch",  "etSpln",   "etDim",    "etDimPie",
                                        "etDimR",  "etDimRin", "etDimA",   "etDimCf",  "etText",
                                        "etArrow", "etSecAr1", "etSecAr2", "etSecAr3", "etBaln"};
    return kind >= 0 && kind < 20 ? names[kind] : "";
}

CADPanel::CADPanel() { SetDimScale(1.0); }

// Returns the new record's index, or -1 when the record pool is at kPreviewMaxRecords or cannot
// grow. The record is default-constructed; Add fills it in afterwards.
std::int32_t CADPanel::AddDBase()
{
    if (!Append(FDrawBase, TDrawBase{}, kPreviewMaxRecords)) return -1;
    return static_cast<std::int32_t>(FDrawBase.size() - 1);
}

// Returns the point's index for use as P1–P4, or -1 when the point pool is full or cannot grow.
std::int32_t CADPanel::CreatePoint(double x, double y)
{
    if (!Append(FPoints, TDPoint{x, y}, kPreviewMaxPoints)) return -1;
    return static_cast<std::int32_t>(FPoints.size() - 1);
}

// Copies the first high + 1 points into a new list, counted against the same kPreviewMaxPoints
// budget through FListPoints. Returns the list index or -1.
std::int32_t CADPanel::CreateMultiPoint(const TArrayDPoint& points, int high)
{
    TArrayDPoint list;
    // The count is clamped to the array. With 5 points, high 2 gives n = 3 and high 10 gives n =
    // 5. A negative high gives an empty list, which is still stored.
    const std::size_t n = high < 0 ? 0 : std::min(points.size(), static_cast<std::size_t>(high) + 1);
    // Written as a subtraction so the test cannot overflow. FListPoints never passes
    // kPreviewMaxPoints because it only grows by counts admitted here.
    if (n > kPreviewMaxPoints - FListPoints) return -1;
    try {
        list.assign(points.begin(), points.begin() + static_cast<std::ptrdiff_t>(n));
    } catch (const std::bad_alloc&) {
        return -1;
    }
    // If the list cannot be stored, it is destroyed here and FListPoints stays as it was.
    if (!Append(FPointLists, std::move(list), kPreviewMaxRecords)) return -1;
    // Updated only after the list is in the pool, so the budget counts stored lists only.
    FListPoints += n;
    return static_cast<std::int32_t>(FPointLists.size() - 1);
}

// An index that names no point, such as the -1 of an unused P2–P4, yields the default point from
// Pt.
void CADPanel::GetPoint(std::int32_t index, TDPoint& point) const { point = Pt(index); }

void CADPanel::GetPoint(std::int32_t index, double& x, double& y) const
{
    const TDPoint p = Pt(index);
    x = p.X;
    y = p.Y;
}

// Bounds-checked lookup. Readers never index FPoints directly, so a stale or -1 index gives
// TDPoint{} rather than reading outside the pool.
TDPoint CADPanel::Pt(std::int32_t index) const
{
    return index >= 0 && static_cast<std::size_t>(index) < FPoints.size() ? FPoints[static_cast<std::size_t>(index)]
                                                                          : TDPoint{};
}

// Layers are deduplicated by a linear search, so a name added again returns its first index. Each
// call costs time in proportion to the number of layers.
std::int32_t CADPanel::AddLayer(const std::string& name)
{
    const auto it = std::find(FLayers.begin(), FLayers.end(), name);
    if (it != FLayers.end()) return static_cast<std::int32_t>(it - FLayers.begin());
    // When the layer pool is full, the record falls back to layer 0.
    if (!Append(FLayers, name, kPreviewMaxRecords)) return 0;
    return static_cast<std::int32_t>(FLayers.size() - 1);
}

// An out-of-range index gives an empty name.
std::string CADPanel::QueryLayer(std::int32_t index) const
{
    return index >= 0 && static_cast<std::size_t>(index) < FLayers.size() ? FLayers[static_cast<std::size_t>(index)]
                                                                           : std::string();
}

// The three record pools release their memory. The layer list is only emptied and keeps its
// capacity. FListPoints is reset so the point-list budget starts again.
void CADPanel::Clear()
{
    FDrawBase.clear();
    FDrawBase.shrink_to_fit();
    FPoints.clear();
    FPoints.shrink_to_fit();
    FPointLists.clear();
    FPointLists.shrink_to_fit();
    FListPoints = 0;
    FLayers.clear();
}

// A record of the kind with its points; the record and its points are added whole or not at all.
template <typename Fill>
void CADPanel::Add(TEntitie kind, int penStyle, int penWidth, TColor color, const std::string& layer,
                   std::span<const TDPoint> points, Fill fill)
{
    // Pool sizes are taken before anything is appended so that a failure can truncate back to
    // them. The record index then equals records.
    const std::size_t records = FDrawBase.size(), pointCount = FPoints.size();
    const std::int32_t index = AddDBase();
    if (index < 0) return;
    std::int32_t ids[4] = {-1, -1, -1, -1};
    // At most four points are stored, in P1–P4. Extra points are ignored and missing ones leave
    // -1.
    for (std::size_t i = 0; i < points.size() && i < 4; ++i) {
        ids[i] = CreatePoint(points[i].X, points[i].Y);
        if (ids[i] < 0) {
            // Truncating both pools removes the record and any points already added for it. No
            // point list exists yet at this step.
            FDrawBase.resize(records);
            FPoints.resize(pointCount);
            return;
        }
    }
    // The reference stays valid through fill only because fill appends to FPointLists, never to
    // FDrawBase. A fill that added records could reallocate the pool under r.
    TDrawBase& r = FDrawBase[static_cast<std::size_t>(index)];
    r.Kind = kind;
    r.PenStyle = static_cast<std::int16_t>(penStyle);
    r.PenWidth = static_cast<std::int16_t>(penWidth);
    r.Color = color;
    // The layer is registered before fill runs, so a rejected record can still leave its layer
    // name in FLayers.
    r.Layer = AddLayer(layer);
    r.P1 = ids[0];
    r.P2 = ids[1];
    r.P3 = ids[2];
    r.P4 = ids[3];
    // When fill refuses, the record and its points are removed. A layer added above remains, and a
    // failed CreateMultiPoint has stored no list.
    if (!fill(r)) {
        FDrawBase.resize(records);
        FPoints.resize(pointCount);
    }
}

void CADPanel::AddPoint(double x, double y, TColor color, const std::string& layer)
{
    const TDPoint p[] = {{x, y}};
    Add(etPoint, 0, 0, color, layer, p, [](TDrawBase&) { return true; });
}

void CADPanel::AddLine(double x1, double y1, double x2, double y2, int penStyle, int penWidth, TColor color,
                       const std::string& layer)
{
    // The negated test also rejects a NaN length. A line from (0,0) to (0,0) has length 0 and is
    // not added.
    if (!(std::hypot(x2 - x1, y2 - y1) >= GeometryTolerance)) return;
    const TDPoint p[] = {{x1, y1}, {x2, y2}};
    Add(etLine, penStyle, penWidth, color, layer, p, [](TDrawBase&) { return true; });
}

void CADPanel::AddCircle(double cx, double cy, double radius, int penStyle, int penWidth, TColor color,
                         const std::string& layer)
{
    // Rejects radii below GeometryTolerance, negative radii and NaN.
    if (!(radius >= GeometryTolerance)) return;
    const TDPoint p[] = {{cx, cy}};
    Add(etCircle, penStyle, penWidth, color, layer, p, [&](TDrawBase& r) {
        r.V[0] = radius;
        return true;
    });
}

void CADPanel::AddArc(double cx, double cy, double radius, double startAngle, double endAngle, int penStyle,
                      int penWidth, TColor color, const std::string& layer)
{
    if (!(radius >= GeometryTolerance)) return;
    // An arc that crosses angle 0 is moved down by a full turn. Start 4.712 (3π/2) with end 1.571
    // (π/2) becomes start -1.571, so start ≤ end is kept in the record.
    if (startAngle > endAngle) startAngle -= 2 * std::numbers::pi;
    // A start still above the end was more than a full turn past it, and the arc is dropped.
    if (startAngle > endAngle) return;
    const TDPoint p[] = {{cx, cy}};
    Add(etArc, penStyle, penWidth, color, layer, p, [&](TDrawBase& r) {
        r.V[0] = radius;
        r.V[1] = startAngle;
        r.V[2] = endAngle;
        return true;
    });
}

void CADPanel::AddElps(double cx, double cy, double rotation, double majorRadius, double minorRadius,
                       double startAngle, double endAngle, int penStyle, int penWidth, TColor color,
                       const std::string& layer)
{
    // Unlike arcs, ellipse angles are not wrapped: any start greater than its end drops the
    // ellipse.
    if (!(majorRadius >= GeometryTolerance) || !(minorRadius >= GeometryTolerance) || startAngle > endAngle) return;
    const TDPoint p[] = {{cx, cy}};
    Add(etElps, penStyle, penWidth, color, layer, p, [&](TDrawBase& r) {
        r.V[0] = rotation;
        r.V[1] = majorRadius;
        r.V[2] = minorRadius;
        r.V[3] = startAngle;
        r.V[4] = endAngle;
        return true;
    });
}

void CADPanel::AddSolid(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4,
                        TColor color, const std::string& layer)
{
    const TDPoint p[] = {{x1, y1}, {x2, y2}, {x3, y3}, {x4, y4}};
    // Only the first with the second and the second with the third corner are compared. The third
    // and fourth may coincide.
    if (SamePoint(p[0], p[1]) || SamePoint(p[1], p[2])) return;
    Add(etSolid, 0, 0, color, layer, p, [](TDrawBase&) { return true; });
}

void CADPanel::AddHatch(const TArrayDPoint& points, TColor color, const std::string& layer)
{
    // An empty array passes this test and is stored as a hatch with an empty point list. Passing
    // no fixed points leaves P1–P4 at -1.
    if (RepeatsNeighbour(points)) return;
    Add(etHatch, 0, 0, color, layer, {}, [&](TDrawBase& r) {
        // A high of size − 1 keeps every point. When the list is refused, the lambda returns false
        // and Add removes the hatch record.
        r.List = CreateMultiPoint(points, static_cast<int>(points.size()) - 1);
        return r.List >= 0;
    });
}

void CADPanel::AddSpline(const TArrayDPoint& points, bool closed, int penStyle, int penWidth, TColor color,
                         const std::string& layer)
{
    (void)penWidth;
    if (RepeatsNeighbour(points)) return;
    Add(etSpln, penStyle, 0, color, layer, {}, [&](TDrawBase& r) {
        r.List = CreateMultiPoint(points, static_cast<int>(points.size()) - 1);
        // Stored as 0 or 1; ReadSpline turns it back into a bool.
        r.Closed = closed ? 1 : 0;
        return r.List >= 0;
    });
}

void CADPanel::AddDim(double x1, double y1, double x2, double y2, double x3, double y3, double angle, int arrow1,
                      int arrow2, TColor color, const std::string& text, const std::string& layer)
{
    const TDPoint p[] = {{x1, y1}, {x2, y2}, {x3, y3}};
    // Dimensions are stored without any degeneracy check.
    Add(etDim, 0, 0, color, layer, p, [&](TDrawBase& r) {
        r.V[0] = angle;
        // Arrow codes are narrowed to 8 bits, so 256 is stored as 0 and 257 as 1.
        r.Arrow1 = static_cast<std::uint8_t>(arrow1);
        r.Arrow2 = static_cast<std::uint8_t>(arrow2);
        r.Text = text;
        return true;
    });
}

void CADPanel::AddDimPie(double x1, double y1, double x2, double y2, double radius, int arrow1, int arrow2,
                         TColor color, const std::string& text, const std::string& layer)
{
    const TDPoint p[] = {{x1, y1}, {x2, y2}};
    Add(etDimPie, 0, 0, color, layer, p, [&](TDrawBase& r) {
        r.V[0] = radius;
        r.Arrow1 = static_cast<std::uint8_t>(arrow1);
        r.Arrow2 = static_cast<std::uint8_t>(arrow2);
        r.Text = text;
        return true;
    });
}

void CADPanel::AddDimR(double x1, double y1, double x2, double y2, double radius, double shortened, int arrow,
                       TColor color, const std::string& text, const std::string& layer)
{
    const TDPoint p[] = {{x1, y1}, {x2, y2}};
    Add(etDimR, 0, 0, color, layer, p, [&](TDrawBase& r) {
        r.V[0] = radius;
        r.V[1] = shortened;
        r.Arrow1 = static_cast<std::uint8_t>(arrow);
        r.Text = text;
        return true;
    });
}

void CADPanel::AddDimRin(double x1, double y1, double x2, double y2, double radius, double shortened, int arrow,
                         TColor color, const std::string& text, const std::string& layer)
{
    const TDPoint p[] = {{x1, y1}, {x2, y2}};
    Add(etDimRin, 0, 0, color, layer, p, [&](TDrawBase& r) {
        r.V[0] = radius;
        r.V[1] = shortened;
        r.Arrow1 = static_cast<std::uint8_t>(arrow);
        r.Text = text;
        return true;
    });
}

void CADPanel::AddDimA(double x1, double y1, double x2, double y2, double startAngle, double endAngle, double ext1,
                       double ext2, int arrow1, int arrow2, TColor color, const std::string& text,
                       const std::string& layer)
{
    const TDPoint p[] = {{x1, y1}, {x2, y2}};
    Add(etDimA, 0, 0, color, layer, p, [&](TDrawBase& r) {
        r.V[0] = startAngle;
        r.V[1] = endAngle;
        r.V[2] = ext1;
        r.V[3] = ext2;
        r.Arrow1 = static_cast<std::uint8_t>(arrow1);
        r.Arrow2 = static_cast<std::uint8_t>(arrow2);
        r.Text = text;
        return true;
    });
}

void CADPanel::AddDimCf(double x1, double y1, double x2, double y2, double x3, double y3, int arrow, TColor color,
                        const std::string& text, const std::string& layer)
{
    const TDPoint p[] = {{x1, y1}, {x2, y2}, {x3, y3}};
    Add(etDimCf, 0, 0, color, layer, p, [&](TDrawBase& r) {
        // This kind sets V[0] and the second arrow to 0 explicitly rather than keeping the
        // record's defaults.
        r.V[0] = 0.0;
        r.Arrow1 = static_cast<std::uint8_t>(arrow);
        r.Arrow2 = 0;
        r.Text = text;
        return true;
    });
}

void CADPanel::AddText(double x, double y, double angle, double height, TColor color, const std::string& text,
                       const std::string& layer)
{
    const TDPoint p[] = {{x, y}};
    Add(etText, 0, 0, color, layer, p, [&](TDrawBase& r) {
        r.V[0] = angle;
        r.V[1] = height;
        r.Text = text;
        return true;
    });
}

void CADPanel::AddTxArrow(double x1, double y1, double x2, double y2, int arrow, TColor color,
                          const std::string& text, const std::string& layer)
{
    const TDPoint p[] = {{x1, y1}, {x2, y2}};
    Add(etArrow, 0, 0, color, layer, p, [&](TDrawBase& r) {
        // Arrow records keep only the first arrow and, for this kind, the text.
        r.Arrow1 = static_cast<std::uint8_t>(arrow);
        r.Text = text;
        return true;
    });
}

void CADPanel::AddSecAr1(double x1, double y1, double x2, double y2, int arrow, TColor color,
                         const std::string& layer)
{
    const TDPoint p[] = {{x1, y1}, {x2, y2}};
    Add(etSecAr1, 0, 0, color, layer, p, [&](TDrawBase& r) {
        r.Arrow1 = static_cast<std::uint8_t>(arrow);
        return true;
    });
}

void CADPanel::AddSecAr2(double x1, double y1, double x2, double y2, double x3, double y3, int arrow, TColor color,
                         const std::string& layer)
{
    const TDPoint p[] = {{x1, y1}, {x2, y2}, {x3, y3}};
    Add(etSecAr2, 0, 0, color, layer, p, [&](TDrawBase& r) {
        r.Arrow1 = static_cast<std::uint8_t>(arrow);
        return true;
    });
}

void CADPanel::AddSecAr3(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4,
                         int arrow, TColor color, const std::string& layer)
{
    const TDPoint p[] = {{x1, y1}, {x2, y2}, {x3, y3}, {x4, y4}};
    Add(etSecAr3, 0, 0, color, layer, p, [&](TDrawBase& r) {
        r.Arrow1 = static_cast<std::uint8_t>(arrow);
        return true;
    });
}

void CADPanel::AddBaln(double x1, double y1, double x2, double y2, double radius, int arrow, TColor color,
                       const std::string& text, const std::string& layer)
{
    const TDPoint p[] = {{x1, y1}, {x2, y2}};
    Add(etBaln, 0, 0, color, layer, p, [&](TDrawBase& r) {
        // V[0] holds the radius, read back by ReadBaln.
        r.V[0] = radius;
        r.Arrow1 = static_cast<std::uint8_t>(arrow);
        r.Text = text;
        return true;
    });
}

// ---- accessors ------------------------------------------------------------------------------

namespace {
// Shared range test used by every reader against RecordLength().
bool Valid(std::int32_t i, std::int32_t count) { return i >= 0 && i < count; }
} // namespace

// Returns false only for a bad index. The colour is widened to int and the layer index is turned
// back into its name.
bool CADPanel::ReadHeader(std::int32_t i, int& kind, int& penStyle, int& penWidth, int& color,
                          std::string& layer) const
{
    // Readers check the index, not the record's kind. A reader applied to a record of another kind
    // returns whatever that record's fields hold.
    if (!Valid(i, RecordLength())) return false;
    const TDrawBase& r = Record(i);
    kind = r.Kind;
    penStyle = r.PenStyle;
    penWidth = r.PenWidth;
    color = static_cast<int>(r.Color);
    layer = QueryLayer(r.Layer);
    return true;
}

bool CADPanel::ReadPoint(std::int32_t i, double& x, double& y) const
{
    if (!Valid(i, RecordLength())) return false;
    // A P1 of -1 or outside the point pool reads as the default point via Pt.
    GetPoint(Record(i).P1, x, y);
    return true;
}

bool CADPanel::ReadLine(std::int32_t i, double& x1, double& y1, double& x2, double& y2) const
{
    if (!Valid(i, RecordLength())) return false;
    GetPoint(Record(i).P1, x1, y1);
    GetPoint(Record(i).P2, x2, y2);
    return true;
}

bool CADPanel::ReadCircle(std::int32_t i, double& cx, double& cy, double& radius) const
{
    if (!Valid(i, RecordLength())) return false;
    GetPoint(Record(i).P1, cx, cy);
    radius = Record(i).V[0];
    return true;
}

bool CADPanel::ReadArc(std::int32_t i, double& cx, double& cy, double& radius, double& start, double& end) const
{
    if (!Valid(i, RecordLength())) return false;
    const TDrawBase& r = Record(i);
    GetPoint(r.P1, cx, cy);
    radius = r.V[0];
    start = r.V[1];
    end = r.V[2];
    return true;
}

bool CADPanel::ReadElps(std::int32_t i, double& cx, double& cy, double& rotation, double& major, double& minor,
                        double& start, double& end) const
{
    if (!Valid(i, RecordLength())) return false;
    const TDrawBase& r = Record(i);
    GetPoint(r.P1, cx, cy);
    rotation = r.V[0];
    major = r.V[1];
    minor = r.V[2];
    start = r.V[3];
    end = r.V[4];
    return true;
}

bool CADPanel::ReadSolid(std::int32_t i, double& x1, double& y1, double& x2, double& y2, double& x3, double& y3,
                         double& x4, double& y4) const
{
    if (!Valid(i, RecordLength())) return false;
    const TDrawBase& r = Record(i);
    GetPoint(r.P1, x1, y1);
    GetPoint(r.P2, x2, y2);
    GetPoint(r.P3, x3, y3);
    GetPoint(r.P4, x4, y4);
    return true;
}

bool CADPanel::ReadHatch(std::int32_t i, TArrayDPoint& points) const
{
    if (!Valid(i, RecordLength())) return false;
    const std::int32_t list = Record(i).List;
    // A list index outside the pool gives an empty array, and the call still reports success.
    points = list >= 0 && static_cast<std::size_t>(list) < FPointLists.size() ? PointList(list) : TArrayDPoint{};
    return true;
}

bool CADPanel::ReadSpline(std::int32_t i, TArrayDPoint& points, bool& closed) const
{
    // Points come from the same List field as a hatch; only the closed flag is added.
    if (!ReadHatch(i, points)) return false;
    closed = Record(i).Closed != 0;
    return true;
}

bool CADPanel::ReadDim(std::int32_t i, double& x1, double& y1, double& x2, double& y2, double& x3, double& y3,
                       double& angle, int& arrow1, int& arrow2, std::string& text) const
{
    if (!Valid(i, RecordLength())) return false;
    const TDrawBase& r = Record(i);
    GetPoint(r.P1, x1, y1);
    GetPoint(r.P2, x2, y2);
    GetPoint(r.P3, x3, y3);
    angle = r.V[0];
    arrow1 = r.Arrow1;
    arrow2 = r.Arrow2;
    text = r.Text;
    return true;
}

bool CADPanel::ReadDimPie(std::int32_t i, double& x1, double& y1, double& x2, double& y2, double& radius,
                          int& arrow1, int& arrow2, std::string& text) const
{
    if (!Valid(i, RecordLength())) return false;
    const TDrawBase& r = Record(i);
    GetPoint(r.P1, x1, y1);
    GetPoint(r.P2, x2, y2);
    radius = r.V[0];
    arrow1 = r.Arrow1;
    arrow2 = r.Arrow2;
    text = r.Text;
    return true;
}

bool CADPanel::ReadDimR(std::int32_t i, double& x1, double& y1, double& x2, double& y2, double& radius,
                        double& shortened, int& arrow, std::string& text) const
{
    if (!Valid(i, RecordLength())) return false;
    const TDrawBase& r = Record(i);
    GetPoint(r.P1, x1, y1);
    GetPoint(r.P2, x2, y2);
    radius = r.V[0];
    shortened = r.V[1];
    arrow = r.Arrow1;
    text = r.Text;
    return true;
}

bool CADPanel::ReadDimRin(std::int32_t i, double& x1, double& y1, double& x2, double& y2, double& radius,
                          double& shortened, int& arrow, std::string& text) const
{
    // Radius and inner-radius dimensions share a field layout, so one reader serves both.
    return ReadDimR(i, x1, y1, x2, y2, radius, shortened, arrow, text);
}

bool CADPanel::ReadDimA(std::int32_t i, double& x1, double& y1, double& x2, double& y2, double& start, double& end,
                        double& ext1, double& ext2, int& arrow1, int& arrow2, std::string& text) const
{
    if (!Valid(i, RecordLength())) return false;
    const TDrawBase& r = Record(i);
    GetPoint(r.P1, x1, y1);
    GetPoint(r.P2, x2, y2);
    start = r.V[0];
    end = r.V[1];
    ext1 = r.V[2];
    ext2 = r.V[3];
    arrow1 = r.Arrow1;
    arrow2 = r.Arrow2;
    text = r.Text;
    return true;
}

bool CADPanel::ReadDimCf(std::int32_t i, double& x1, double& y1, double& x2, double& y2, double& x3, double& y3,
                         int& arrow, std::string& text) const
{
    if (!Valid(i, RecordLength())) return false;
    const TDrawBase& r = Record(i);
    GetPoint(r.P1, x1, y1);
    GetPoint(r.P2, x2, y2);
    GetPoint(r.P3, x3, y3);
    arrow = r.Arrow1;
    text = r.Text;
    return true;
}

bool CADPanel::ReadText(std::int32_t i, double& x, double& y, double& angle, double& height,
                        std::string& text) const
{
    if (!Valid(i, RecordLength())) return false;
    const TDrawBase& r = Record(i);
    GetPoint(r.P1, x, y);
    angle = r.V[0];
    height = r.V[1];
    text = r.Text;
    return true;
}

bool CADPanel::ReadTxArrow(std::int32_t i, double& x1, double& y1, double& x2, double& y2, int& arrow,
                           std::string& text) const
{
    if (!Valid(i, RecordLength())) return false;
    const TDrawBase& r = Record(i);
    GetPoint(r.P1, x1, y1);
    GetPoint(r.P2, x2, y2);
    arrow = r.Arrow1;
    text = r.Text;
    return true;
}

bool CADPanel::ReadSecAr1(std::int32_t i, double& x1, double& y1, double& x2, double& y2, int& arrow,
                          std::string& text) const
{
    // Section-arrow records never set Text, so text comes back as the record's default.
    return ReadTxArrow(i, x1, y1, x2, y2, arrow, text);
}

bool CADPanel::ReadSecAr2(std::int32_t i, double& x1, double& y1, double& x2, double& y2, double& x3, double& y3,
                          int& arrow, std::string& text) const
{
    if (!ReadTxArrow(i, x1, y1, x2, y2, arrow, text)) return false;
    // ReadTxArrow has already validated i, so Record(i) is in range here.
    GetPoint(Record(i).P3, x3, y3);
    return true;
}

bool CADPanel::ReadSecAr3(std::int32_t i, double& x1, double& y1, double& x2, double& y2, double& x3, double& y3,
                          double& x4, double& y4, int& arrow, std::string& text) const
{
    if (!ReadSecAr2(i, x1, y1, x2, y2, x3, y3, arrow, text)) return false;
    // Builds on ReadSecAr2, which reads the first three points.
    GetPoint(Record(i).P4, x4, y4);
    return true;
}

bool CADPanel::ReadBaln(std::int32_t i, double& x1, double& y1, double& x2, double& y2, double& radius, int& arrow,
                        std::string& text) const
{
    if (!Valid(i, RecordLength())) return false;
    const TDrawBase& r = Record(i);
    GetPoint(r.P1, x1, y1);
    GetPoint(r.P2, x2, y2);
    radius = r.V[0];
    arrow = r.Arrow1;
    text = r.Text;
    return true;
}
