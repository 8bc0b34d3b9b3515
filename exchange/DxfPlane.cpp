#include "exchange/DxfPlane.h"

#include "exchange/DxfGroups.h"

#include <cmath>

namespace {

// A normal whose part across Z is at most this share of its length lies along Z.
constexpr double kAlongZ = 1e-6;

} // namespace

std::optional<bool> DxfExtrusion::Take(const DxfGroup& group)
{
    double* target = group.code == 210 ? &x : group.code == 220 ? &y : group.code == 230 ? &z : nullptr;
    if (!target) return std::nullopt;
    const std::optional<double> value = DxfReal(group.value);
    if (!value) return false;
    *target = *value;
    return true;
}

DxfPlane DxfExtrusion::Plane() const
{
    const double across = std::hypot(x, y);
    if (across == 0 && z == 0) return DxfPlane::World;
    if (!(across <= kAlongZ * std::fabs(z))) return DxfPlane::Tilted;
    // Along Z the arbitrary-axis rule takes x = Wy × N: (1, 0, 0) for N = (0, 0, 1) and
    // (-1, 0, 0) for (0, 0, -1), with y = N × x = (0, 1, 0) in both.
    return z > 0 ? DxfPlane::World : DxfPlane::Mirrored;
}

void DxfToWorld(DxfPlane plane, double& x, double&)
{
    if (plane == DxfPlane::Mirrored) x = -x;
}

double DxfAngleToWorld(DxfPlane plane, double angle, double halfTurn)
{
    return plane == DxfPlane::Mirrored ? halfTurn - angle : angle;
}

void DxfArcInOneTurn(double& start, double& end, double turn)
{
    double s = std::fmod(start, turn);
    if (s < 0) s += turn;
    if (start == end) {
        start = end = s;
        return;
    }
    double e = std::fmod(end, turn);
    if (e <= 0) e += turn;
    if (s >= e) s -= turn;
    start = s;
    end = e;
}

void DxfArcToWorld(DxfPlane plane, double& start, double& end, double turn)
{
    if (plane == DxfPlane::Mirrored) {
        const double mirroredStart = turn / 2 - end;
        end = turn / 2 - start;
        start = mirroredStart;
    }
    DxfArcInOneTurn(start, end, turn);
}
