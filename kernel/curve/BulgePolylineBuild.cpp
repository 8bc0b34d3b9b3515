// Bulge polylines: building vertex by vertex, transforms and the text dump.
#include <cmath>

#include "kernel/curve/BulgePolyline.h"
#include "kernel/curve/KernelDebug.h"
#include "kernel/curve/Transform2D.h"

namespace {

// Vertex i starts at double 3·i, and the product is formed in size_t. The last vertex's third
// double lies past the 3c - 1 doubles of a full array, so callers never write a bulge there.
double* VertexOf(BulgePolyline* body, int32_t i)
{
    return body->vertices + 3 * static_cast<size_t>(i);
}

// The point starts at the origin, so the value is defined whatever BulgePolylineLastPoint writes
// when it fails. The appends check for a last vertex before they call this.
Point2D LastVertex(const BulgePolyline* body)
{
    Point2D p{0.0, 0.0};
    BulgePolylineLastPoint(body, &p);
    return p;
}

// Fails exactly when GetBulgePolylineLastSegment does, and then the tangent is not written. The
// tangent-based appends below need this to succeed.
bool LastSegmentEndTangent(const BulgePolyline* body, Point2D* tangent)
{
    BulgeArc last;
    if (!GetBulgePolylineLastSegment(body, &last))
        return false;
    BulgeArcEndTangent(last, tangent);
    return true;
}

// Each vertex's x and y are copied into a Point2D, passed to f, and written back; bulges are left
// alone. That suits translation, rotation and scaling, including a negative k, which is a
// half-turn about the centre and keeps the sense of every arc.
template <class F>
void ForEachVertex(BulgePolyline* body, F f)
{
    if (body == nullptr)
        return;
    for (int32_t i = 0; i < body->count; ++i) {
        double* v = VertexOf(body, i);
        Point2D p{v[0], v[1]};
        f(&p);
        v[0] = p.x;
        v[1] = p.y;
    }
}

// Only the count - 1 segment bulges exist. A sense-reversing map turns each counter-clockwise arc
// clockwise, so each bulge changes sign.
void NegateBulges(BulgePolyline* body)
{
    for (int32_t i = 0; i + 1 < body->count; ++i)
        VertexOf(body, i)[2] = -VertexOf(body, i)[2];
}

} // namespace

// The bulge belongs to the segment that ends at the new point, so it goes into the slot of the
// vertex that was last until now. For the first vertex there is no such segment and the bulge is
// dropped. The new vertex's own slot is left unwritten until the next append.
BulgePolyline* AppendBulgeVertex(BulgePolyline* body, const Point2D& point, double bulge)
{
    if (ReserveBulgePolylineVertices(body, 1) == nullptr)
        return nullptr;
    if (body->count >= 1)
        VertexOf(body, body->count - 1)[2] = bulge;
    double* v = VertexOf(body, body->count);
    v[0] = point.x;
    v[1] = point.y;
    ++body->count;
    return body;
}

// Only P1 and the bulge are used; the arc's P0 is taken to be the current last vertex and is not
// compared. A null arc returns the body unchanged, not null.
BulgePolyline* AppendBulgeArc(BulgePolyline* body, const BulgeArc* arc)
{
    if (arc == nullptr)
        return body;
    return AppendBulgeVertex(body, arc->P1, arc->bulge);
}

BulgePolyline* AppendLinePoint(BulgePolyline* body, const Point2D& point)
{
    return AppendBulgeVertex(body, point, 0.0);
}

BulgePolyline* AppendArcThroughPoint(BulgePolyline* body, const Point2D& middle, const Point2D& point)
{
    if (body == nullptr || body->count < 1)
        return nullptr;
    BulgeArc arc;
    MakeBulgeArcThroughPoints(LastVertex(body), middle, point, &arc);
    return AppendBulgeArc(body, &arc);
}

BulgePolyline* AppendArcWithStartTangent(BulgePolyline* body, const Point2D& point, const Point2D& tangent)
{
    if (body == nullptr || body->count < 1)
        return nullptr;
    BulgeArc arc;
    MakeBulgeArcFromStartTangent(LastVertex(body), tangent, point, &arc); // degenerate: bulge 0
    return AppendBulgeArc(body, &arc);
}

BulgePolyline* AppendTangentArc(BulgePolyline* body, const Point2D& point)
{
    Point2D tangent;
    if (!LastSegmentEndTangent(body, &tangent))
        return nullptr;
    return AppendArcWithStartTangent(body, point, tangent);
}

// Projects the point onto the line through the last vertex along the end tangent T. For example,
// last (0,0), T (2,0), point (3,5): tt = 4, k = 6/4 = 1.5, foot (3,0). With a zero tangent the
// foot is the last vertex itself.
BulgePolyline* AppendTangentLine(BulgePolyline* body, const Point2D& point)
{
    Point2D T;
    if (!LastSegmentEndTangent(body, &T))
        return nullptr;
    Point2D last = LastVertex(body);
    double tt = VectorLengthSquared(T);
    Point2D foot = last;
    if (tt > 0.0) {
        double k = ((point.x - last.x) * T.x + (point.y - last.y) * T.y) / tt;
        foot = Point2D{last.x + k * T.x, last.y + k * T.y};
    }
    return AppendLinePoint(body, foot);
}

// Both senses about the centre are built. The one whose unit start tangent has the larger dot
// product with the last segment's end tangent is kept, and a tie goes to the clockwise arc. A
// start tangent that cannot be normalised counts as zero.
BulgePolyline* AppendArcAboutCentre(BulgePolyline* body, const Point2D& centre, const Point2D& point)
{
    Point2D T;
    if (!LastSegmentEndTangent(body, &T))
        return nullptr;
    Point2D last = LastVertex(body);
    BulgeArc ccw;
    BulgeArc cw;
    MakeBulgeArcFromCentre(last, point, centre, 1, &ccw);
    MakeBulgeArcFromCentre(last, point, centre, -1, &cw);
    // The sense whose start continues the last segment's end tangent more smoothly.
    Point2D s1;
    Point2D s2;
    BulgeArcStartTangent(ccw, &s1);
    BulgeArcStartTangent(cw, &s2);
    if (!NormalizeVector(s1, &s1))
        s1 = Point2D{0.0, 0.0};
    if (!NormalizeVector(s2, &s2))
        s2 = Point2D{0.0, 0.0};
    const BulgeArc& chosen = DotProduct(s2, T) >= DotProduct(s1, T) ? cw : ccw;
    return AppendBulgeArc(body, &chosen);
}

// With exactly one segment, if its first vertex touches a or b, that segment is reversed so the
// touching end becomes the last vertex. Then a→b is added when the last vertex is near a, or b→a
// with the bulge negated when it is near b. Null when neither end is near.
BulgePolyline* AppendSegmentMatchingEnd(BulgePolyline* body, const Point2D& a, const Point2D& b, double bulge, double limit)
{
    if (body == nullptr || body->count < 1)
        return nullptr;
    if (body->count == 2) {
        Point2D first{body->vertices[0], body->vertices[1]};
        if (Distance2D(first, a) <= limit || Distance2D(first, b) <= limit) {
            BulgeArc only;
            BulgePolylineSegmentAt(body, 0, &only);
            ReverseBulgeArc(only, &only);
            SetBulgePolylineSegment(body, 0, only);
        }
    }
    Point2D last = LastVertex(body);
    if (Distance2D(last, a) <= limit)
        return AppendBulgeVertex(body, b, bulge);
    if (Distance2D(last, b) <= limit)
        return AppendBulgeVertex(body, a, -bulge);
    return nullptr;
}

// At least one vertex always remains, and no memory is released. The bulge slot of the new last
// vertex keeps its old value but no longer belongs to any segment.
BulgePolyline* RemoveLastVertex(BulgePolyline* body)
{
    if (body == nullptr || body->count < 2)
        return nullptr;
    --body->count;
    return body;
}

// Adds a straight segment back to vertex 0 even when the last vertex already equals it.
BulgePolyline* CloseBulgePolyline(BulgePolyline* body)
{
    Point2D first;
    if (!BulgePolylineFirstPoint(body, &first))
        return nullptr;
    return AppendLinePoint(body, first);
}

// Only x and y change; the bulge of segment 0 is kept.
void SetFirstVertex(BulgePolyline* body, const Point2D& point)
{
    if (body == nullptr || body->count < 1)
        return;
    body->vertices[0] = point.x;
    body->vertices[1] = point.y;
}

void TranslateBulgePolyline(BulgePolyline* body, const Point2D& v)
{
    ForEachVertex(body, [&](Point2D* p) { AddVectors(*p, v, p); });
}

void ScaleBulgePolyline(BulgePolyline* body, const Point2D& centre, double k)
{
    // p' = k·p + (1 - k)·centre. For example, centre (1,1), k = 2, p (2,3) gives (3,5).
    ForEachVertex(body, [&](Point2D* p) { *p = Point2D{k * p->x + (1.0 - k) * centre.x, k * p->y + (1.0 - k) * centre.y}; });
}

void RotateBulgePolyline(BulgePolyline* body, const Point2D& centre, double cosA, double sinA)
{
    ForEachVertex(body, [&](Point2D* p) { RotatePointAboutCosSin(*p, centre, cosA, sinA, p); });
}

void MirrorBulgePolyline(BulgePolyline* body, const Point2D& point, const Point2D& unitNormal)
{
    if (body == nullptr)
        return;
    ForEachVertex(body, [&](Point2D* p) { MirrorPointAcrossLine(*p, point, unitNormal, p); });
    NegateBulges(body);
}

void TransformBulgePolyline(BulgePolyline* body, const AffineTransform2D& t)
{
    if (body == nullptr)
        return;
    ForEachVertex(body, [&](Point2D* p) { TransformPoint(*p, t, p); });
    if (!IsOrientationPreserving(t))
        NegateBulges(body);
}

// A header, then one line per vertex with its bulge. The last vertex, which has no bulge, is
// printed without a trailing newline. An empty polyline prints only the header.
void PrintBulgePolyline(const BulgePolyline* body, std::FILE* stream)
{
    PrintDebugTab(stream);
    PrintDebugText(stream, "Points:\t\t\t\tBulge:");
    PrintDebugNewline(stream);
    PrintDebugNewline(stream);
    if (body == nullptr || body->count < 1)
        return;
    for (int32_t i = 0; i + 1 < body->count; ++i) {
        Point2D p;
        double bulge = 0.0;
        GetBulgePolylineVertex(body, i, &p, &bulge);
        PrintDebugPoint(stream, p);
        PrintDebugTabs(stream, 2);
        PrintDebugDouble(stream, bulge);
        PrintDebugNewline(stream);
    }
    Point2D last;
    BulgePolylineLastPoint(body, &last);
    PrintDebugPoint(stream, last);
}
