/*
 * Gives polar angles and turns between a bulge arc's bulge, sweep and parameter in closed form;
 * SweepAtParam reports its angle through PolarAngle.
 */
#include "kernel/curve/AngleFormulas.h"

#include <cmath>

#include "kernel/curve/Tolerance.h"

double PolarAngle(double y, double x)
{
    // Axis cases come back exact rather than from atan2: (0, -3) gives 3π/2, and the origin gives
    // 0.
    if (std::fabs(x) <= KernelEps) {
        if (std::fabs(y) <= KernelEps)
            return 0.0;
        return y > 0.0 ? KernelHalfPi : KernelThreeHalfPi;
    }
    if (std::fabs(y) <= KernelEps)
        return x > 0.0 ? 0.0 : KernelPi;
    double a = std::atan2(y, x);
    // atan2 yields (-π, π]; a result more negative than the tolerance is wrapped, so (-1, -1)
    // gives 5π/4.
    if (a < -KernelTol)
        a += KernelTwoPi;
    return a;
}

double SweepFromBulge(double b)
{
    return 4.0 * std::atan(b);
}

double HalfAngleTangent(double x)
{
    // Works from the tangent, with no atan call: x = 1 gives 1/(√2 + 1) ≈ 0.4142, the tangent of
    // 22.5°.
    return x / (std::sqrt(x * x + 1.0) + 1.0);
}

double SubArcBulge(double b, double s, double t)
{
    double d = 2.0 * s - 1.0;
    double g = 2.0 * t - 1.0;
    double b2 = b * b;
    // With s = 0 and t = 1, d = -1 and g = 1, so the value reduces to 2b / 2 = b, the whole arc's
    // bulge.
    return b * (g - d) / (std::sqrt((d * d * b2 + 1.0) * (g * g * b2 + 1.0)) + d * g * b2 + 1.0);
}

double ParamAtSweepAngle(double theta, double b)
{
    double sh = std::sin(theta / 2.0);
    double ch = std::cos(theta / 2.0);
    return (b * b + 1.0) * sh / (2.0 * b * (b * sh + ch));
}

double SweepAtParam(double t, double b)
{
    double b2 = b * b;
    double u = 1.0 - 2.0 * t;
    double g = (b2 * u * u + 1.0) * (b2 + 1.0);
    double y = (1.0 + u * b2) * 4.0 * t * b / g;
    double x = 1.0 - 8.0 * t * t * b2 / g;
    return PolarAngle(y, x);
}
