/*
 * Keeps the one contour list the drafting commands share and works on its records: a line runs
 * from (g1, g2) to (g3, g4); an arc lies about (g1, g2) with radius g3 over the counter-clockwise
 * span g4 to g5, its kind telling whether travel starts at g4 or g5. Ends, length and a point held
 * off the ends follow from these fields. Records convert to and from a little-endian byte form,
 * and the list is reversed, split at a point, and tested for holding a point by counting crossings
 * of a vertical segment.
 */
#include "drafting/ContourList.h"

#include "core/CommandState.h"
#include "model/Geometry.h"
#include "platform/base/LittleEndian.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Length of the vertical test segment of the point-in-contour test.
constexpr double kTestSegmentLength = 1000.0;

ContourRecord& Record(int i) { return ContourList().ContourElements[static_cast<std::size_t>(i)]; }

bool IsArc(std::uint8_t kind) { return kind == ContourArcCw || kind == ContourArcCcw; }

// The direction of P seen from the centre C, in [0, 2π).
double AngleFromCentre(double cx, double cy, double px, double py)
{
    return PseudoAngleToAngle(PseudoAngleOfDirection(cx, cy, px, py));
}

// Crossings of the test segment P..T with one record.
int Crossings(const ContourRecord& r, double px, double py, double tx, double ty)
{
    if (r.kind == ContourLine) {
        double x = 0, y = 0;
        if (!IntersectLineLine(r.g1, r.g2, r.g3, r.g4, px, py, tx, ty, &x, &y)) return 0;
        return FootInsideSegment(r.g1, r.g2, r.g3, r.g4, x, y) && FootInsideSegment(px, py, tx, ty, x, y) ? 1 : 0;
    }
    if (!IsArc(r.kind)) return 0;
    double xa = 0, ya = 0, xb = 0, yb = 0;
    if (IntersectLineCircle(px, py, tx, ty, r.g1, r.g2, r.g3, &xa, &ya, &xb, &yb) != 2) return 0; // a tangent counts none
    int n = 0;
    // Each of the two points counts when it lies within the arc's span and on the test segment.
    for (auto [x, y] : {std::pair{xa, ya}, std::pair{xb, yb}})
        if (PseudoAngleInArc(r.g1, r.g2, r.g4, r.g5, x, y) && FootInsideSegment(px, py, tx, ty, x, y)) ++n;
    return n;
}

WorldPoint AtAngle(const ContourRecord& r, double angle)
{
    return {r.g1 + r.g3 * std::cos(angle), r.g2 + r.g3 * std::sin(angle)};
}

} // namespace

ContourListRecord& ContourList() { return CommandState<ContourListRecord>(); }

std::span<const ContourRecord> TracedRecords()
{
    const ContourListRecord& list = ContourList();
    // The count is clamped to 0..ContourCapacity, so a negative count gives an empty span.
    return {list.ContourElements.data(), static_cast<std::size_t>(std::clamp(list.ContourCount, 0, ContourCapacity))};
}

WorldPoint RecordStart(const ContourRecord& r)
{
    if (r.kind == ContourLine) return {r.g1, r.g2};
    // A counter-clockwise arc starts at g4, a clockwise one at g5: about (0, 0) with r = 1 over
    // 0..π/2, that is (1, 0) or (0, 1).
    return AtAngle(r, r.kind == ContourArcCw ? r.g5 : r.g4);
}

WorldPoint RecordEnd(const ContourRecord& r)
{
    if (r.kind == ContourLine) return {r.g3, r.g4};
    return AtAngle(r, r.kind == ContourArcCw ? r.g4 : r.g5);
}

double RecordLength(const ContourRecord& r)
{
    if (r.kind == ContourLine) return PointDistance(r.g1, r.g2, r.g3, r.g4);
    // Any kind but a line is measured as an arc: r = 2 over 0..π gives 2π.
    return r.g3 * std::fabs(r.g5 - r.g4);
}

WorldPoint FootKeptFromEnds(const ContourRecord& r, WorldPoint foot, double least)
{
    const double length = RecordLength(r);
    // Capping least at half the length keeps the two limits from crossing: on a 10-long line with
    // least 3, a foot 1 along moves to 3 and one 8 along to 7.
    least = std::min(least, length / 2);
    if (least <= 0 || (r.kind != ContourLine && !IsArc(r.kind))) return foot;
    const WorldPoint from = RecordStart(r), to = RecordEnd(r);
    double along = 0, ux = 0, uy = 0;
    if (r.kind == ContourLine) {
        UnitDirection(from.x, from.y, to.x, to.y, &ux, &uy);
        along = (foot.x - from.x) * ux + (foot.y - from.y) * uy;
    } else {
        // The turn from the travel start to the foot; past the arc's end, the nearer end counts.
        const double angle = std::atan2(foot.y - r.g2, foot.x - r.g1);
        const double turn = r.kind == ContourArcCcw ? angle - r.g4 : r.g5 - angle;
        // The turn is brought into [0, 2π) and scaled by r: on a unit counter-clockwise arc over
        // 0..π/2, a foot at angle −0.1 gives along ≈ 6.18, which then counts as 0, being nearer
        // the start.
        along = r.g3 * (turn - std::floor(turn / kTwoPi) * kTwoPi);
        if (along > length) along = along - length < r.g3 * kTwoPi - along ? length : 0;
    }
    if (along >= least && along <= length - least) return foot;
    const double d = along < least ? least : length - least;
    if (r.kind == ContourLine) return {from.x + d * ux, from.y + d * uy};
    const double angle = r.kind == ContourArcCcw ? r.g4 + d / r.g3 : r.g5 - d / r.g3;
    return {r.g1 + r.g3 * std::cos(angle), r.g2 + r.g3 * std::sin(angle)};
}

// Kind in byte 0, bytes 1 to 3 left zero, entity at 4, note at 8 and g1 to g5 as doubles at 12 to
// 44.
std::array<std::uint8_t, ContourRecordSize> EncodeContourRecord(const ContourRecord& r)
{
    std::array<std::uint8_t, ContourRecordSize> bytes{};
    bytes[0] = r.kind;
    StoreLittleEndian(bytes.data() + 4, r.entity);
    StoreLittleEndian(bytes.data() + 8, r.note);
    const double g[] = {r.g1, r.g2, r.g3, r.g4, r.g5};
    for (std::size_t i = 0; i < 5; ++i) StoreLittleEndian(bytes.data() + 12 + 8 * i, g[i]);
    return bytes;
}

ContourRecord DecodeContourRecord(const std::uint8_t* bytes)
{
    ContourRecord r;
    r.kind = bytes[0];
    r.entity = LoadLittleEndian<std::int32_t>(bytes + 4);
    r.note = LoadLittleEndian<std::int32_t>(bytes + 8);
    r.g1 = LoadLittleEndian<double>(bytes + 12);
    r.g2 = LoadLittleEndian<double>(bytes + 20);
    r.g3 = LoadLittleEndian<double>(bytes + 28);
    r.g4 = LoadLittleEndian<double>(bytes + 36);
    r.g5 = LoadLittleEndian<double>(bytes + 44);
    return r;
}

void ContourStartPoint(DrawingWindow& window, double& x, double& y)
{
    (void)window;
    const ContourRecord& r = Record(0);
    if (r.kind == ContourLine) {
        x = r.g1;
        y = r.g2;
        return;
    }
    const double angle = r.kind == ContourArcCw ? r.g5 : r.g4;
    x = r.g1 + r.g3 * std::cos(angle);
    y = r.g2 + r.g3 * std::sin(angle);
}

void ReverseContour(DrawingWindow& window)
{
    (void)window;
    const int n = ContourList().ContourCount;
    // First the records trade places end for end, each note staying at its position; then each
    // record is turned to run the other way.
    for (int i = 0, j = n - 1; i < j; ++i, --j) {
        ContourRecord& a = Record(i);
        ContourRecord& b = Record(j);
        std::swap(a.kind, b.kind);
        std::swap(a.entity, b.entity);
        std::swap(a.g1, b.g1);
        std::swap(a.g2, b.g2);
        std::swap(a.g3, b.g3);
        std::swap(a.g4, b.g4);
        std::swap(a.g5, b.g5);
    }
    for (int i = 0; i < n; ++i) Record(i) = ReversedRecord(Record(i));
}

ContourRecord ReversedRecord(ContourRecord record)
{
    // A line swaps its ends; an arc keeps its angles and flips only its kind, which moves its
    // start; other kinds stay as they are.
    if (record.kind == ContourLine) {
        std::swap(record.g1, record.g3);
        std::swap(record.g2, record.g4);
    } else if (record.kind == ContourArcCw) {
        record.kind = ContourArcCcw;
    } else if (record.kind == ContourArcCcw) {
        record.kind = ContourArcCw;
    }
    return record;
}

void SplitContourAtPoint(DrawingWindow& window, double px, double py)
{
    (void)window;
    ContourListRecord& list = ContourList();
    if (list.ContourCount < 1 || list.ContourCount >= ContourCapacity) return;
    ContourRecord& first = Record(0);
    if (first.kind != ContourLine && !IsArc(first.kind)) return;
    ContourRecord& copy = Record(list.ContourCount);
    copy = first;
    ++list.ContourCount;
    // The first record keeps the part from the split point to its end and the appended copy the
    // part from its start to that point, so the run now starts at the split point.
    if (first.kind == ContourLine) {
        double a = 0, b = 0, c = 0;
        LineThroughPoints(first.g1, first.g2, first.g3, first.g4, &a, &b, &c);
        const double w = a * px + b * py + c;
        const double fx = px - w * a, fy = py - w * b;
        first.g1 = fx;
        first.g2 = fy;
        copy.g3 = fx;
        copy.g4 = fy;
        return;
    }
    double angle = 0;
    if (PointDistance(first.g1, first.g2, px, py) < GeometryTolerance) {
        // A point at the centre gives no direction, so the split falls in the middle of the span.
        angle = first.g4 + std::fabs(first.g5 - first.g4) / 2.0;
    } else {
        angle = AngleFromCentre(first.g1, first.g2, px, py);
        // An angle above g5 is taken one turn lower: with g5 = 1, an angle of 6.0 becomes about
        // −0.28.
        if (angle > first.g5) angle -= kTwoPi;
    }
    if (first.kind == ContourArcCw) {
        first.g5 = angle;
        copy.g4 = angle;
    } else {
        first.g4 = angle;
        copy.g5 = angle;
    }
}

int IsPointInContour(DrawingWindow& window, double px, double py)
{
    (void)window;
    const ContourListRecord& list = ContourList();
    const double tx = px, ty = py + kTestSegmentLength;
    int crossings = 0;
    for (int i = 0; i < list.ContourCount && i < ContourCapacity; ++i) crossings += Crossings(Record(i), px, py, tx, ty);
    return crossings % 2;
}
