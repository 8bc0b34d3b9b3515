#pragma once
// 2x3 affine transforms: x' = a·x + b·y + c, y' = d·x + e·y + f.

struct Point2D;

struct AffineTransform2D {
    double a, b, c, d, e, f;
};

AffineTransform2D* NewTransform();
void SetIdentityTransform(AffineTransform2D* t);
void FreeTransform(AffineTransform2D* t);
void CopyTransform(const AffineTransform2D& t, AffineTransform2D* out);
Point2D* TransformPoint(const Point2D& p, const AffineTransform2D& t, Point2D* out);
Point2D* TransformVector(const Point2D& v, const AffineTransform2D& t, Point2D* out);
Point2D* GetTransformTranslation(const AffineTransform2D& t, Point2D* out);
double TransformDeterminant(const AffineTransform2D& t);
bool IsOrientationPreserving(const AffineTransform2D& t);
// Equal column lengths and orthogonal columns: arcs stay arcs.
bool IsSimilarityTransform(const AffineTransform2D& t);
// out applies m first and n second.
void ComposeTransforms(const AffineTransform2D& m, const AffineTransform2D& n, AffineTransform2D* out);
// t := apply t, then n.
void AppendTransform(AffineTransform2D* t, const AffineTransform2D& n);
// t := apply m, then t.
void PrependTransform(const AffineTransform2D& m, AffineTransform2D* t);
void MakeTranslationTransform(const Point2D& v, AffineTransform2D* out);
void MakeRotationTransformCosSin(const Point2D& centre, double cosA, double sinA, AffineTransform2D* out);
void MakeRotationTransform(const Point2D& centre, double angle, AffineTransform2D* out);
void MakeScalingTransform(const Point2D& centre, double sx, double sy, AffineTransform2D* out);
// Least-squares fit mapping points[i] onto targets[(i + shift) mod n].
bool FitAffineTransform(const Point2D* points, const Point2D* targets, int n, int shift, AffineTransform2D* out);
