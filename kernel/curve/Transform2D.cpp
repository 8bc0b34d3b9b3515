/*
 * Builds, combines and applies affine maps held as the six coefficients a to f. The Make and Set
 * functions overwrite every coefficient. ComposeTransforms writes through a temporary so its
 * output may be either input, which AppendTransform and PrependTransform rely on.
 * FitAffineTransform gets a map from point correspondences by least squares through Solve3x3.
 */
#include "kernel/curve/Transform2D.h"

#include <cmath>

#include "kernel/curve/KernelMemory.h"
#include "kernel/curve/NumericSolvers.h"
#include "kernel/curve/Tolerance.h"
#include "kernel/curve/Vector2D.h"

AffineTransform2D* NewTransform()
{
    auto* t = static_cast<AffineTransform2D*>(KernelAlloc(sizeof(AffineTransform2D)));
    // A null from KernelAlloc is passed straight back; otherwise the new record starts as the
    // identity.
    if (t != nullptr)
        SetIdentityTransform(t);
    return t;
}

void SetIdentityTransform(AffineTransform2D* t)
{
    *t = AffineTransform2D{1.0, 0.0, 0.0, 0.0, 1.0, 0.0};
}

void FreeTransform(AffineTransform2D* t)
{
    KernelFree(t);
}

void CopyTransform(const AffineTransform2D& t, AffineTransform2D* out)
{
    *out = t;
}

Point2D* TransformPoint(const Point2D& p, const AffineTransform2D& t, Point2D* out)
{
    return MakePoint(t.a * p.x + t.b * p.y + t.c, t.d * p.x + t.e * p.y + t.f, out);
}

Point2D* TransformVector(const Point2D& v, const AffineTransform2D& t, Point2D* out)
{
    return MakePoint(t.a * v.x + t.b * v.y, t.d * v.x + t.e * v.y, out);
}

Point2D* GetTransformTranslation(const AffineTransform2D& t, Point2D* out)
{
    return MakePoint(t.c, t.f, out);
}

double TransformDeterminant(const AffineTransform2D& t)
{
    return t.a * t.e - t.b * t.d;
}

bool IsOrientationPreserving(const AffineTransform2D& t)
{
    return TransformDeterminant(t) > 0.0;
}

bool IsSimilarityTransform(const AffineTransform2D& t)
{
    double c1 = t.a * t.a + t.d * t.d;
    double c2 = t.b * t.b + t.e * t.e;
    double s = c1 + c2;
    // Both tests scale with s, the sum of squared column lengths: a rotation scaled by 2 gives c1
    // = c2 = 4 and a zero dot product, while the shear a = b = e = 1, d = 0 gives c1 = 1, c2 = 2
    // and fails.
    return std::fabs(c1 - c2) <= s * KernelTol && std::fabs(t.a * t.b + t.d * t.e) <= s * KernelTol;
}

void ComposeTransforms(const AffineTransform2D& m, const AffineTransform2D& n, AffineTransform2D* out)
{
    AffineTransform2D r;
    r.a = n.a * m.a + n.b * m.d;
    r.b = n.a * m.b + n.b * m.e;
    r.c = n.a * m.c + n.b * m.f + n.c;
    r.d = n.d * m.a + n.e * m.d;
    r.e = n.d * m.b + n.e * m.e;
    r.f = n.d * m.c + n.e * m.f + n.f;
    *out = r;
}

void AppendTransform(AffineTransform2D* t, const AffineTransform2D& n)
{
    ComposeTransforms(*t, n, t);
}

void PrependTransform(const AffineTransform2D& m, AffineTransform2D* t)
{
    ComposeTransforms(m, *t, t);
}

void MakeTranslationTransform(const Point2D& v, AffineTransform2D* out)
{
    *out = AffineTransform2D{1.0, 0.0, v.x, 0.0, 1.0, v.y};
}

void MakeRotationTransformCosSin(const Point2D& centre, double c, double s, AffineTransform2D* out)
{
    *out = AffineTransform2D{c, -s, centre.x - c * centre.x + s * centre.y, s, c, centre.y - s * centre.x - c * centre.y};
}

void MakeRotationTransform(const Point2D& centre, double angle, AffineTransform2D* out)
{
    MakeRotationTransformCosSin(centre, std::cos(angle), std::sin(angle), out);
}

void MakeScalingTransform(const Point2D& centre, double sx, double sy, AffineTransform2D* out)
{
    *out = AffineTransform2D{sx, 0.0, (1.0 - sx) * centre.x, 0.0, sy, (1.0 - sy) * centre.y};
}

bool FitAffineTransform(const Point2D* points, const Point2D* targets, int n, int shift, AffineTransform2D* out)
{
    if (n <= 0)
        return false;
    double sxx = 0, sxy = 0, syy = 0, sx = 0, sy = 0, su = 0, sv = 0, sxu = 0, syu = 0, sxv = 0, syv = 0;
    for (int i = 0; i < n; ++i) {
        const Point2D& p = points[i];
        // Wraps negative shifts too: with n = 4, shift = −1 and i = 0, (−1 % 4 + 4) % 4 gives 3.
        int j = ((i + shift) % n + n) % n;
        const Point2D& q = targets[j];
        sxx += p.x * p.x;
        sxy += p.x * p.y;
        syy += p.y * p.y;
        sx += p.x;
        sy += p.y;
        su += q.x;
        sv += q.y;
        sxu += p.x * q.x;
        syu += p.y * q.x;
        sxv += p.x * q.y;
        syv += p.y * q.y;
    }
    // These are the normal equations of the least-squares fit. One matrix serves both rows: r1
    // gives a, b, c from the x targets and r2 gives d, e, f from the y targets. Points all on one
    // line make the matrix singular.
    const double m[9] = {sxx, sxy, sx, sxy, syy, sy, sx, sy, static_cast<double>(n)};
    const double r1[3] = {sxu, syu, su};
    const double r2[3] = {sxv, syv, sv};
    double row1[3];
    double row2[3];
    if (!Solve3x3(m, r1, row1) || !Solve3x3(m, r2, row2))
        return false;
    *out = AffineTransform2D{row1[0], row1[1], row1[2], row2[0], row2[1], row2[2]};
    return true;
}
