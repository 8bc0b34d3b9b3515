// Bulge polylines: the body, its queries, evaluation and span operations.
#include "kernel/curve/BulgePolyline.h"

#include <cmath>
#include <cstring>

#include "kernel/curve/AxisExtremum.h"
#include "kernel/curve/BoundingBox.h"
#include "kernel/curve/KernelList.h"
#include "kernel/curve/KernelMemory.h"
#include "kernel/curve/Tolerance.h"

namespace {

// Deep-copies one piece: a new block with the same count and capacity, and a vertex array sized
// for the whole capacity, of which only the doubles holding the first count vertices are copied.
// On a failed allocation nothing is left allocated and null is returned.
BulgePolylinePiece* CopyPiece(const BulgePolylinePiece* piece)
{
    auto* copy = static_cast<BulgePolylinePiece*>(KernelAlloc(sizeof(BulgePolylinePiece)));
    if (copy == nullptr)
        return nullptr;
    copy->count = piece->count;
    copy->capacity = piece->capacity;
    copy->vertices = nullptr;
    // A capacity of zero gives zero doubles, so the copy keeps a null vertex array.
    int32_t doubles = BulgeVertexArrayDoubles(piece->capacity);
    if (doubles > 0) {
        copy->vertices = static_cast<double*>(KernelAlloc(sizeof(double) * static_cast<size_t>(doubles)));
        if (copy->vertices == nullptr) {
            KernelFree(copy);
            return nullptr;
        }
        int32_t used = BulgeVertexArrayDoubles(piece->count);
        if (used > 0 && piece->vertices != nullptr)
            std::memcpy(copy->vertices, piece->vertices, sizeof(double) * static_cast<size_t>(used));
    }
    return copy;
}

// Accepts null, so it can also serve as the item releaser handed to FreeListAndItems.
void FreePiece(BulgePolylinePiece* piece)
{
    if (piece == nullptr)
        return;
    KernelFree(piece->vertices);
    KernelFree(piece);
}

// Vertices are stored with a stride of three doubles (x, y, bulge of the segment that starts
// there), so segment i reads five doubles in a row: its start point, its bulge and the next
// vertex's point.
BulgeArc SegmentOf(const BulgePolyline* body, int32_t i)
{
    const double* v = body->vertices + 3 * static_cast<size_t>(i);
    return BulgeArc{Point2D{v[0], v[1]}, v[2], Point2D{v[3], v[4]}};
}

// Segments are numbered 0 to count - 2; a body with fewer than two vertices has none.
bool HasSegment(const BulgePolyline* body, int32_t i)
{
    return body != nullptr && i >= 0 && i < body->count - 1;
}

int32_t SegmentCount(const BulgePolyline* body)
{
    return body->count - 1;
}

// A segment index for a span end: trunc(x) clamped to the segments that exist.
int32_t ClampedSegment(const BulgePolyline* body, double x)
{
    // Zero, negatives and NaN all fail the test below and give segment 0. Example with four
    // vertices (three segments, last = 2): x = 1.7 gives 1, x = 2.4 or 9 gives 2. The caller must
    // make sure count >= 2, or last is -1.
    double k = std::trunc(x);
    if (!(k > 0.0))
        return 0;
    int32_t last = SegmentCount(body) - 1;
    if (k >= last)
        return last;
    return static_cast<int32_t>(k);
}

// The evaluators take a t before the start as the start and report it: false when t was negative.
bool ClampToStart(double& t)
{
    if (t < 0.0) {
        t = 0.0;
        return false;
    }
    return true;
}

} // namespace

// The last vertex has no bulge slot, hence 3 * capacity - 1. Example: capacity 4 needs 11 doubles.
int32_t BulgeVertexArrayDoubles(int32_t capacity)
{
    return capacity >= 1 ? 3 * capacity - 1 : 0;
}

BulgePolyline* NewBulgePolyline(int32_t capacity, int32_t count)
{
    // count must lie in 0..capacity. A negative capacity is stored as 0. The cap of 2^28 keeps 3 *
    // capacity - 1 within int32_t.
    if (count < 0 || count > (capacity > 0 ? capacity : 0) || capacity > (1 << 28))
        return nullptr;
    auto* body = static_cast<BulgePolyline*>(KernelAlloc(sizeof(BulgePolyline)));
    if (body == nullptr)
        return nullptr;
    body->vertices = nullptr;
    body->count = count;
    body->capacity = capacity > 0 ? capacity : 0;
    body->pieces = nullptr;
    if (capacity >= 1) {
        body->vertices = static_cast<double*>(KernelAlloc(sizeof(double) * static_cast<size_t>(BulgeVertexArrayDoubles(capacity))));
        if (body->vertices == nullptr) {
            KernelFree(body);
            return nullptr;
        }
        // Every coordinate and bulge starts at zero, so unused vertices read as the origin with
        // straight segments.
        std::memset(body->vertices, 0, sizeof(double) * static_cast<size_t>(BulgeVertexArrayDoubles(capacity)));
    }
    return body;
}

BulgePolyline* NewBulgePolylineFromPoints(const Point2D* points, int32_t n)
{
    BulgePolyline* body = NewBulgePolyline(n, n);
    if (body == nullptr)
        return nullptr;
    for (int32_t i = 0; i < n; ++i) {
        double* v = body->vertices + 3 * static_cast<size_t>(i);
        v[0] = points[i].x;
        v[1] = points[i].y;
        // Only vertices with a following segment have a bulge slot; writing v[2] for the last
        // vertex would step past the array. All segments come out straight.
        if (i < n - 1)
            v[2] = 0.0;
    }
    return body;
}

BulgePolyline* CopyBulgePolyline(const BulgePolyline* body)
{
    if (body == nullptr)
        return nullptr;
    // The copy keeps the source capacity, not just its count, so it has the same room to grow.
    BulgePolyline* copy = NewBulgePolyline(body->capacity, body->count);
    if (copy == nullptr)
        return nullptr;
    int32_t used = BulgeVertexArrayDoubles(body->count);
    if (used > 0)
        std::memcpy(copy->vertices, body->vertices, sizeof(double) * static_cast<size_t>(used));
    if (body->pieces != nullptr) {
        copy->pieces = NewList();
        if (copy->pieces == nullptr) {
            // FreeBulgePolyline also releases the pieces already appended, so a partial copy
            // leaves nothing behind.
            FreeBulgePolyline(copy);
            return nullptr;
        }
        for (KernelListNode* n = body->pieces->first; n != nullptr; n = n->next) {
            BulgePolylinePiece* piece = CopyPiece(static_cast<const BulgePolylinePiece*>(n->item));
            if (piece == nullptr || AppendItem(copy->pieces, piece) == nullptr) {
                FreePiece(piece);
                FreeBulgePolyline(copy);
                return nullptr;
            }
        }
    }
    return copy;
}

void FreeBulgePolyline(BulgePolyline* body)
{
    if (body == nullptr)
        return;
    FreeListAndItems(body->pieces, FreePiece);
    KernelFree(body->vertices);
    KernelFree(body);
}

BulgePolyline* ReserveBulgePolylineVertices(BulgePolyline* body, int32_t extra)
{
    if (body == nullptr || extra < 0 || extra > (1 << 28))
        return nullptr;
    if (body->capacity >= body->count + extra)
        return body;
    // Adds ten vertices of slack so that a run of small reservations does not realloc each time.
    // Example: count 5, extra 3, capacity 6 gives capacity 18, that is 53 doubles.
    int32_t capacity = body->count + extra + 10;
    auto* grown = static_cast<double*>(KernelRealloc(body->vertices, sizeof(double) * static_cast<size_t>(BulgeVertexArrayDoubles(capacity))));
    // On failure KernelRealloc's result is dropped and the body keeps its old array and capacity.
    if (grown == nullptr)
        return nullptr;
    // The capacity changes only once the array has really grown.
    body->vertices = grown;
    body->capacity = capacity;
    return body;
}

int32_t BulgePolylineVertexCount(const BulgePolyline* body)
{
    if (body == nullptr)
        return 0;
    int32_t n = body->count;
    for (KernelListNode* node = GetFirstNode(body->pieces); node != nullptr; node = node->next)
        n += static_cast<const BulgePolylinePiece*>(node->item)->count - 1;
    return n;
}

bool GetBulgePolylineVertex(const BulgePolyline* body, int32_t i, Point2D* point, double* bulge)
{
    if (body == nullptr || i < 0 || i >= body->count)
        return false;
    const double* v = body->vertices + 3 * static_cast<size_t>(i);
    if (point != nullptr)
        *point = Point2D{v[0], v[1]};
    // The last vertex has no stored bulge and reports 0.
    if (bulge != nullptr)
        *bulge = i < body->count - 1 ? v[2] : 0.0;
    return true;
}

bool BulgePolylineSegmentAt(const BulgePolyline* body, int32_t i, BulgeArc* segment)
{
    if (!HasSegment(body, i))
        return false;
    *segment = SegmentOf(body, i);
    return true;
}

bool SetBulgePolylineSegment(BulgePolyline* body, int32_t i, const BulgeArc& segment)
{
    if (!HasSegment(body, i))
        return false;
    // v[3] and v[4] are the next vertex's point, so setting segment i also moves the end of
    // segment i and the start of segment i + 1.
    double* v = body->vertices + 3 * static_cast<size_t>(i);
    v[0] = segment.P0.x;
    v[1] = segment.P0.y;
    v[2] = segment.bulge;
    v[3] = segment.P1.x;
    v[4] = segment.P1.y;
    return true;
}

bool GetBulgePolylineSegmentEnds(const BulgePolyline* body, int32_t i, Point2D* start, Point2D* end, double* bulge)
{
    if (!HasSegment(body, i))
        return false;
    BulgeArc arc = SegmentOf(body, i);
    GetBulgeArcEnds(arc, start, end, bulge);
    return true;
}

bool GetBulgePolylineSegmentGeometry(const BulgePolyline* body, int32_t i, Point2D* centre, Point2D* end, double* radius,
                                     double* startAngle, double* sweep, int* direction)
{
    if (!HasSegment(body, i))
        return false;
    return GetBulgeArcGeometry(SegmentOf(body, i), centre, end, radius, startAngle, sweep, direction);
}

bool GetBulgePolylineLastSegment(const BulgePolyline* body, BulgeArc* segment)
{
    if (body == nullptr || body->count < 2)
        return false;
    *segment = SegmentOf(body, body->count - 2);
    return true;
}

bool BulgePolylineFirstPoint(const BulgePolyline* body, Point2D* point)
{
    return GetBulgePolylineVertex(body, 0, point, nullptr);
}

bool BulgePolylineLastPoint(const BulgePolyline* body, Point2D* point)
{
    // The null test must come first because body->count is read to form the index.
    return body != nullptr && GetBulgePolylineVertex(body, body->count - 1, point, nullptr);
}

bool IsBulgePolylineClosed(const BulgePolyline* body)
{
    Point2D first;
    Point2D last;
    // A single vertex is both first and last and counts as closed; an empty body does not.
    if (!BulgePolylineFirstPoint(body, &first) || !BulgePolylineLastPoint(body, &last))
        return false;
    return PointsEqual(first, last);
}

int32_t LocateBulgeSegment(const BulgePolyline* body, double t, double* local)
{
    // A global t is a segment index plus a local parameter. Taking off KernelTol puts a t exactly
    // on a vertex at the end of the earlier segment: with three segments, t = 2.0 gives segment 1
    // with local 1.0, and t = 2.5 gives segment 2 with local 0.5. A t past the end stays on the
    // last segment with local above 1, which runs on around that arc's circle.
    double k = std::trunc(t - KernelTol);
    int32_t segment = 0;
    if (k < 0.0) {
        t = 0.0;
    } else {
        int32_t last = SegmentCount(body) - 1;
        segment = k >= last ? (last > 0 ? last : 0) : static_cast<int32_t>(k);
    }
    *local = t - segment;
    return segment;
}

bool EvaluateBulgePolyline(const BulgePolyline* body, double t, int n, Point2D* out)
{
    if (body == nullptr || body->count < 1 || n < 0)
        return false;
    // A negative t is evaluated at the start. The false result only reports that clamp; the
    // outputs are still written.
    bool ok = ClampToStart(t);
    if (body->count == 1) {
        out[0] = Point2D{body->vertices[0], body->vertices[1]};
        // out must hold n + 1 entries. A lone vertex is a fixed point, so all of its derivatives
        // are zero.
        for (int k = 1; k <= n; ++k)
            out[k] = Point2D{0.0, 0.0};
        return ok;
    }
    double local = 0.0;
    int32_t segment = LocateBulgeSegment(body, t, &local);
    // local is t minus an integer, so derivatives with respect to local equal those with respect
    // to the global t.
    EvaluateBulgeArc(SegmentOf(body, segment), local, n, out);
    return ok;
}

bool BulgePolylinePointAndTangent(const BulgePolyline* body, double t, Point2D* point, Point2D* tangent)
{
    if (body == nullptr || body->count < 1)
        return false;
    bool ok = ClampToStart(t);
    if (body->count == 1) {
        if (point != nullptr)
            *point = Point2D{body->vertices[0], body->vertices[1]};
        if (tangent != nullptr)
            *tangent = Point2D{0.0, 0.0};
        return ok;
    }
    double local = 0.0;
    int32_t segment = LocateBulgeSegment(body, t, &local);
    BulgeArcPointAndDerivative(SegmentOf(body, segment), local, point, tangent);
    return ok;
}

double BulgePolylineCurvature(const BulgePolyline* body, double t)
{
    if (body == nullptr || body->count < 2)
        return 0.0;
    double local = 0.0;
    // Each segment has one constant curvature, so only the segment index matters here.
    int32_t segment = LocateBulgeSegment(body, t < 0.0 ? 0.0 : t, &local);
    return BulgeArcCurvature(SegmentOf(body, segment));
}

double BulgePolylineSpanLength(const BulgePolyline* body, double s, double t)
{
    if (body == nullptr || body->count < 2)
        return 0.0;
    // Sums the partial first segment, the whole middle ones and the partial last one. Example: s =
    // 0.5 and t = 2.25 take segment 0 from 0.5 to 1, all of segment 1, and segment 2 from 0 to
    // 0.25.
    int32_t i = ClampedSegment(body, s);
    int32_t j = ClampedSegment(body, t);
    BulgeArc part;
    if (i == j)
        return BulgeArcLength(*BulgeSubArc(SegmentOf(body, i), s - i, t - i, &part));
    double length = BulgeArcLength(*BulgeSubArc(SegmentOf(body, i), s - i, 1.0, &part));
    for (int32_t k = i + 1; k < j; ++k)
        length += BulgeArcLength(SegmentOf(body, k));
    // When t falls on a vertex (t = j), the zero-length tail is skipped.
    if (t - j > KernelTol)
        length += BulgeArcLength(*BulgeSubArc(SegmentOf(body, j), 0.0, t - j, &part));
    return length;
}

void BulgePolylineSpanBox(const BulgePolyline* body, double s, double t, BoundingBox* box)
{
    if (body == nullptr || body->count < 1)
        return;
    if (body->count == 1) {
        SetBoxToPoint(box, Point2D{body->vertices[0], body->vertices[1]});
        return;
    }
    int32_t i = ClampedSegment(body, s);
    if (ClampedSegment(body, t) == i) {
        BulgeArcSpanBox(SegmentOf(body, i), s - i, t - i, box);
        return;
    }
    // The first segment sets the box; later segments only grow it.
    BulgeArcSpanBox(SegmentOf(body, i), s - i, 1.0, box);
    for (int32_t k = 1; k <= body->count - 2; ++k) {
        // Only segments that overlap [s, t] are added, with the span clipped to that segment's
        // 0..1.
        if (s - k <= 1.0 && t - k >= 0.0)
            GrowBoxByBulgeArcSpan(SegmentOf(body, k), std::fmax(s - k, 0.0), std::fmin(t - k, 1.0), box);
    }
}

// Does nothing when the body has fewer than two vertices.
void GrowBoxByLastSegment(const BulgePolyline* body, BoundingBox* box)
{
    BulgeArc last;
    if (GetBulgePolylineLastSegment(body, &last))
        GrowBoxByBulgeArcSpan(last, 0.0, 1.0, box);
}

int FindBulgePolylineAxisExtrema(const BulgePolyline* body, double s, double t, int axis, KernelList* list)
{
    if (body == nullptr)
        return 0;
    int found = 0;
    for (int32_t k = 0; k < body->count - 1; ++k) {
        BulgeArc arc = SegmentOf(body, k);
        double params[2];
        int n = BulgeArcAxisExtremeParams(arc, axis, params);
        for (int i = 0; i < n; ++i) {
            // Extreme parameters are turned into global ones and kept only within [s, t], widened
            // by KernelTol.
            double g = k + params[i];
            if (g < s - KernelTol || g > t + KernelTol)
                continue;
            auto* last = static_cast<const AxisExtremum*>(GetLastItem(list));
            // An extreme at a vertex is found both at local 1 of one segment and at local 0 of the
            // next, giving the same g; the second copy is dropped against the last entry in the
            // list.
            if (last != nullptr && std::fabs(last->t - g) <= KernelEps)
                continue;
            Point2D d[3];
            EvaluateBulgeArc(arc, params[i], 2, d);
            double value = axis == 0 ? d[0].x : d[0].y;
            double bend = axis == 0 ? d[2].x : d[2].y;
            // A positive second derivative on the axis marks a minimum (-1), anything else 1. On a
            // failed append, -1 is returned with the earlier entries left in the list.
            if (!AppendAxisExtremum(list, g, value, bend > 0.0 ? -1 : 1))
                return -1;
            // The appended entry is tagged with its segment index after it is created.
            static_cast<AxisExtremum*>(GetLastItem(list))->seg = k;
            ++found;
        }
    }
    return found;
}

bool ProjectPointOnBulgePolyline(const BulgePolyline* body, double s, double t, const Point2D& point, double* param,
                                 Point2D* foot)
{
    if (body == nullptr)
        return false;
    bool found = false;
    double best = 0.0;
    for (int32_t k = 0; k < body->count - 1; ++k) {
        double local = 0.0;
        Point2D f;
        // A segment whose projection falls outside its own 0..1 is skipped, as is one whose global
        // parameter falls outside [s, t].
        if (!ProjectPointOnBulgeArc(SegmentOf(body, k), point, &local, &f))
            continue;
        double g = k + local;
        if (g < s - KernelTol || g > t + KernelTol)
            continue;
        double d = Distance2D(f, point);
        // The strict comparison keeps the earlier segment when two feet are equally near. Nothing
        // is written unless some foot is found.
        if (!found || d < best) {
            found = true;
            best = d;
            if (param != nullptr)
                *param = g;
            if (foot != nullptr)
                *foot = f;
        }
    }
    return found;
}

bool ProjectPointOnBulgePolylineWithin(const BulgePolyline* body, double s, double t, const Point2D& point, double limit,
                                       double* param, double* distance)
{
    if (body == nullptr)
        return false;
    bool found = false;
    double best = 0.0;
    for (int32_t k = 0; k < body->count - 1; ++k) {
        double local = 0.0;
        double d = 0.0;
        if (!ProjectPointOnBulgeArcWithin(SegmentOf(body, k), point, limit, &local, &d))
            continue;
        double g = k + local;
        if (g < s - KernelTol || g > t + KernelTol)
            continue;
        // Without a distance output any hit will do, so the first match returns at once instead of
        // searching for the nearest.
        if (distance == nullptr) {
            if (param != nullptr)
                *param = g;
            return true;
        }
        if (!found || d < best) {
            found = true;
            best = d;
            if (param != nullptr)
                *param = g;
            *distance = d;
        }
    }
    return found;
}

BulgePolyline* SubBulgePolyline(const BulgePolyline* body, double s, double t)
{
    if (body == nullptr)
        return nullptr;
    int32_t n = body->count;
    // Clamps the range to the body's parameters 0..count - 1. An empty or reversed-off range
    // yields an empty body, not null.
    double a = std::fmax(s, 0.0);
    double f = std::fmin(t, static_cast<double>(n - 1));
    if (n < 2 || a >= n - 1 || f <= 0.0)
        return NewBulgePolyline(0, 0);
    // l and m are the first and last segments used. The tolerances drop a sliver: a start within
    // KernelTol below a vertex begins on the next segment, and an end on a vertex stays on the
    // earlier one. Example: five vertices with s = 0.5 and t = 3.0 give l = 0 and m = 2.
    auto l = static_cast<int32_t>(std::trunc(a + KernelTol));
    auto m = static_cast<int32_t>(std::trunc(f - KernelTol));
    if (m < 0)
        m = 0;
    if (m > n - 2)
        m = n - 2;
    if (l > m)
        l = m; // a range shorter than the tolerance just below a vertex
    // Segments l..m need m - l + 2 vertices; the example above gives four.
    int32_t count = m - l + 2;
    BulgePolyline* sub = NewBulgePolyline(count, count);
    if (sub == nullptr)
        return nullptr;
    BulgeArc part;
    if (l == m) {
        // When both ends fall in one segment, the result is that sub-arc alone.
        BulgeSubArc(SegmentOf(body, l), a - l, f - l, &part);
        SetBulgePolylineSegment(sub, 0, part);
        return sub;
    }
    BulgeSubArc(SegmentOf(body, l), a - l, 1.0, &part);
    SetBulgePolylineSegment(sub, 0, part);
    // Interior vertices are copied whole, bulges included. This also overwrites the end point
    // written by the first partial segment with the body's exact vertex.
    for (int32_t i = 1; i <= m - l - 1; ++i) {
        const double* v = body->vertices + 3 * static_cast<size_t>(l + i);
        double* w = sub->vertices + 3 * static_cast<size_t>(i);
        w[0] = v[0];
        w[1] = v[1];
        w[2] = v[2];
    }
    // This is written last, and the loop above stops before vertex m - l, so the clipped end point
    // is not overwritten.
    BulgeSubArc(SegmentOf(body, m), 0.0, f - m, &part);
    SetBulgePolylineSegment(sub, m - l, part);
    return sub;
}
