/*
 * Holds the geometry rules that the DXF readers share for planes, arcs, texts and meshes.
 * DxfExtrusion gathers groups 210-230 one at a time, and Plane sorts the normal into world,
 * mirrored or tilted. DxfToWorld, DxfAngleToWorld and DxfArcToWorld change values only in the
 * mirrored case, and DxfArcToWorld always finishes with DxfArcInOneTurn. The text helpers move an
 * alignment point back to the text origin. DxfPolygonMeshEdges builds each quad face and passes it
 * to DxfPolyfaceEdges, so both mesh kinds share the laid set that keeps each edge once.
 */
#include "exchange/DxfPlane.h"

#include "exchange/DxfGroups.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// A normal whose part across Z is at most this share of its length lies along Z.
constexpr double kAlongZ = 1e-6;

} // namespace

std::optional<bool> DxfExtrusion::Take(const DxfGroup& group)
{
    // Any other code gives no value, so the caller can hand every group here first and go on when
    // nothing is returned.
    double* target = group.code == 210 ? &x : group.code == 220 ? &y : group.code == 230 ? &z : nullptr;
    if (!target) return std::nullopt;
    const std::optional<double> value = DxfReal(group.value);
    // A recognised group with an unreadable value returns false and leaves the component
    // unchanged.
    if (!value) return false;
    *target = *value;
    return true;
}

DxfPlane DxfExtrusion::Plane() const
{
    const double across = std::hypot(x, y);
    // A zero normal is treated as (0, 0, 1).
    if (across == 0 && z == 0) return DxfPlane::World;
    // The test is negated, so any comparison that fails counts as tilted, not only a false one.
    // For example, N = (1e-7, 0, 1) gives across 1e-7, which is at most 1e-6, so it is not tilted.
    if (!(across <= kAlongZ * std::fabs(z))) return DxfPlane::Tilted;
    // Along Z the arbitrary-axis rule takes x = Wy × N: (1, 0, 0) for N = (0, 0, 1) and
    // (-1, 0, 0) for (0, 0, -1), with y = N × x = (0, 1, 0) in both.
    return z > 0 ? DxfPlane::World : DxfPlane::Mirrored;
}

void DxfToWorld(DxfPlane plane, double& x, double&)
{
    // Only x changes: the mirrored plane shares the world's y axis.
    if (plane == DxfPlane::Mirrored) x = -x;
}

double DxfAngleToWorld(DxfPlane plane, double angle, double halfTurn)
{
    // Mirroring in x reflects a direction about the y axis, so with degrees 30 becomes 150.
    return plane == DxfPlane::Mirrored ? halfTurn - angle : angle;
}

void DxfArcInOneTurn(double& start, double& end, double turn)
{
    // fmod keeps the sign of its input, so a negative remainder is lifted by one turn, for example
    // -90 to 270.
    double s = std::fmod(start, turn);
    if (s < 0) s += turn;
    if (start == end) {
        start = end = s;
        return;
    }
    double e = std::fmod(end, turn);
    // The end lands in (0, turn], so 360 stays 360 and the pair 0 to 360 remains a full circle.
    if (e <= 0) e += turn;
    // An arc that crosses zero gets a negative start. For example, 350 to 10 becomes -10 to 10.
    if (s >= e) s -= turn;
    start = s;
    end = e;
}

void DxfArcToWorld(DxfPlane plane, double& start, double& end, double turn)
{
    if (plane == DxfPlane::Mirrored) {
        // The ends swap as well as mirror, so the arc still runs counter-clockwise. With degrees,
        // 0 to 90 becomes 90 to 180.
        const double mirroredStart = turn / 2 - end;
        end = turn / 2 - start;
        start = mirroredStart;
    }
    DxfArcInOneTurn(start, end, turn);
}

bool DxfTextByAlignmentPoint(int horizontal, int vertical)
{
    // Middle (4) uses the alignment point whatever the vertical value is.
    if (horizontal == 4) return true;
    return horizontal >= 0 && horizontal <= 2 && vertical >= 0 && vertical <= 3 && (horizontal != 0 || vertical != 0);
}

void DxfTextOriginFromAlignment(int horizontal, int vertical, double angle, double width, double height, double& x,
                                double& y)
{
    if (!DxfTextByAlignmentPoint(horizontal, vertical)) return;
    // The values are indexed by vertical: base line and bottom shift nothing across, middle shifts
    // half the height, and top shifts the full height.
    static constexpr double kAcross[] = {0.0, 0.0, 0.5, 1.0};
    // Centre (1) and right (2) shift half and all of the width; middle shifts half of each. For
    // example, right-aligned at angle 0 with width 30 moves x back by 30.
    const double along = (horizontal == 4 ? 0.5 : 0.5 * horizontal) * width;
    const double across = (horizontal == 4 ? 0.5 : kAcross[vertical]) * height;
    // The offset is rotated by the angle before it is taken off the alignment point.
    x -= along * std::cos(angle) - across * std::sin(angle);
    y -= along * std::sin(angle) + across * std::cos(angle);
}

void DxfPolyfaceEdges(const std::array<int, 4>& face, std::size_t vertexCount,
                      std::set<std::pair<std::size_t, std::size_t>>& laid,
                      const std::function<void(std::size_t, std::size_t)>& edge)
{
    // Zero indices are dropped, so the corners close up. The face {1, -2, 3, 0} gives the corners
    // 1, -2, 3.
    std::array<long long, 4> corner{};
    std::size_t n = 0;
    for (int index : face)
        if (index != 0) corner[n++] = index;
    const auto count = static_cast<long long>(vertexCount);
    // A face with fewer than two corners gives no edge.
    for (std::size_t i = 0; i < n && n > 1; ++i) {
        const long long from = corner[i], a = std::llabs(from), b = std::llabs(corner[(i + 1) % n]);
        // For {1, -2, 3}, the edge starting at -2 is hidden, so only 1-2 and 3-1 remain, given as
        // (0, 1) and (2, 0).
        if (from < 0 || a > count || b > count) continue;
        const auto u = static_cast<std::size_t>(a - 1), v = static_cast<std::size_t>(b - 1);
        // The pair is stored smaller index first, so u-v and v-u count as one edge; a corner
        // repeated next to itself gives none.
        if (u != v && laid.insert({std::min(u, v), std::max(u, v)}).second) edge(u, v);
    }
}

void DxfPolygonMeshEdges(int mCount, int nCount, bool closedM, bool closedN, std::size_t vertexCount,
                         std::set<std::pair<std::size_t, std::size_t>>& laid,
                         const std::function<void(std::size_t, std::size_t)>& edge)
{
    if (mCount < 1 || nCount < 1) return;
    const long long n = nCount;
    // rows is the number of rows the vertices at least partly reach. For example, with n = 3 and 7
    // vertices, that is three rows.
    const long long rows = std::min<long long>(mCount, (static_cast<long long>(vertexCount) + n - 1) / n);
    // An open direction has one face fewer than its vertex count; a closed one adds the face that
    // wraps back to row or column 0.
    const long long mRange = mCount - (closedM ? 0 : 1), nRange = n - (closedN ? 0 : 1);
    // No face reaches past the vertices given, however many the counts promise.
    const long long columns = std::min<long long>(nRange, static_cast<long long>(vertexCount));
    for (long long r = 0; r < std::min(mRange, rows); ++r)
        for (long long c = 0; c < columns; ++c) {
            const long long r1 = (r + 1) % mCount, c1 = (c + 1) % n;
            auto index = [&](long long row, long long column) {
                const long long i = row * n + column + 1; // 1-based
                return i <= static_cast<long long>(vertexCount) ? static_cast<int>(i) : 0;
            };
            const std::array<int, 4> face{index(r, c), index(r1, c), index(r1, c1), index(r, c1)};
            // A face with any corner beyond the vertices given is skipped whole. For example, with
            // m = 2, n = 3, open and 6 vertices, the faces are {1, 4, 5, 2} and {2, 5, 6, 3}, and
            // their shared edge 2-5 is laid once.
            if (std::find(face.begin(), face.end(), 0) != face.end()) continue;
            DxfPolyfaceEdges(face, vertexCount, laid, edge);
        }
}
