/*
 * Implements the rotation, reflection and scaling transformations, and the three step-driven
 * commands that collect their parameters and hand them to RunTransformFrame. Each transformation
 * moves an element's points through MapEntityPoints. It then fixes the kind-specific fields that
 * the point map does not reach (arc angles, symbol and ellipse directions, radii, scales and note
 * heights), read and written at fixed body offsets. The centre and the angle live in the
 * program-wide TransformCommandValues between steps, so the point step and the angle step fill
 * them before Rotate or Scaling reads them.
 */
#include "drafting/TransformCommands.h"

#include "core/CommandState.h"
#include "core/Messages.h"
#include "core/Settings.h"
#include "drafting/CommandSteps.h"
#include "model/EntityPoints.h"
#include "model/Geometry.h"

#include <cmath>

namespace {

// The most copies of one rotation run.
constexpr double kMostTransformCopies = 256.0;
// Rotation angles of this magnitude or more are refused.
constexpr double kFullTurnDegrees = 360.0;
// Scaling factors accepted (by magnitude; 1 is refused).
constexpr double kSmallestFactor = 0.01;
constexpr double kLargestFactor = 100.0;
// Distance of the direction point of a symbol or ellipse from its insertion point or centre.
constexpr double kDirectionReach = 100.0;

// An angle turned by theta, brought back by one turn when it has left -2π..2π.
double TurnedAngle(double angle, double theta)
{
    // Only one turn is added or removed, so the result is kept within -2π..2π only while theta is
    // within one turn. For example, angle 6.0 plus theta 1.0 gives 7.0, which passes 2π (about
    // 6.283) and becomes about 0.717.
    angle += theta;
    if (angle < -kTwoPi)
        angle += kTwoPi;
    else if (angle > kTwoPi)
        angle -= kTwoPi;
    return angle;
}

bool GeometryOnly(std::uint8_t kind) { return IsGeometryKind(kind); }

void Rotate(DrawingWindow& w, int n)
{
    const TransformCommandValues& v = TransformCommandState();
    // The angle is kept in degrees and converted only here; n is the number of copy series, 1 for
    // a change in place.
    RunTransformFrame(w, Rotation(v.centreX, v.centreY, DegreesToRadians(v.degrees)), n);
}

} // namespace

TransformCommandValues& TransformCommandState() { return CommandState<TransformCommandValues>(); }

// ---- Rotation ----

bool Rotation::Takes(std::uint8_t kind) const { return GeometryOnly(kind); }

void Rotation::Apply(EntityHeader header, EntityBody& b, int times) const
{
    // Copy k turns by the angle summed k times; a long series is taken within one turn so that
    // the angles of its arcs, symbols and ellipses stay within -2π..2π.
    double theta = 0.0;
    // The angle is summed `times` times. For example, radians 1.0 and times 7 give 7.0, which fmod
    // reduces to about 0.717.
    for (int i = 0; i < times; ++i) theta += radians_;
    // Only a series copy is reduced. fmod keeps the sign, so a clockwise sum stays negative but
    // within one turn.
    if (times > 1) theta = std::fmod(theta, kTwoPi);
    const double c = std::cos(theta), s = std::sin(theta);
    // Points turn about (cx_, cy_) by the rotation matrix, with cos and sin computed once for each
    // slot.
    MapEntityPoints(header, b, [&](double& x, double& y) {
        const double dx = x - cx_, dy = y - cy_;
        x = cx_ + c * dx - s * dy;
        y = cy_ + s * dx + c * dy;
    });
    switch (HeaderKind(header)) {
    case KindArc: {
        // Offsets 24 and 32 hold the arc's start and end angles. Both shift by the same whole
        // turn, so the sweep end - start never changes. When start drops below -2π both gain 2π;
        // otherwise, when end passes 2π, both lose 2π.
        double start = BodyDouble(b, 24) + theta, end = BodyDouble(b, 32) + theta;
        if (start < -kTwoPi) {
            start += kTwoPi;
            end += kTwoPi;
        } else if (end > kTwoPi) {
            start -= kTwoPi;
            end -= kTwoPi;
        }
        SetBodyDouble(b, 24, start);
        SetBodyDouble(b, 32, end);
        break;
    }
    case KindSymbol:
    case KindEllipse: SetBodyDouble(b, 16, TurnedAngle(BodyDouble(b, 16), theta)); break;
    default: break;
    }
}

// ---- Reflection ----

Reflection::Reflection(double x1, double y1, double x2, double y2)
{
    // A line whose x extent is below GeometryTolerance is treated as vertical and uses only x0_.
    // Otherwise slope m_ and intercept k_ describe y = m x + k, so no division by a near-zero run
    // happens.
    vertical_ = std::fabs(x2 - x1) < GeometryTolerance;
    x0_ = x1;
    if (!vertical_) {
        m_ = (y2 - y1) / (x2 - x1);
        k_ = y1 - m_ * x1;
    }
}

bool Reflection::Takes(std::uint8_t kind) const { return GeometryOnly(kind); }

void Reflection::Image(double& x, double& y) const
{
    if (vertical_) {
        x = 2.0 * x0_ - x;
        return;
    }
    // The reflection across y = m x + k works on y shifted by k, so the line passes through the
    // origin. For example, with m = 1 and k = 0, the point (2, 0) maps to (0, 2).
    const double mm = m_ * m_, yk = y - k_;
    const double nx = ((1.0 - mm) * x + 2.0 * m_ * yk) / (1.0 + mm);
    const double ny = (2.0 * m_ * x + (mm - 1.0) * yk) / (1.0 + mm) + k_;
    x = nx;
    y = ny;
}

void Reflection::Apply(EntityHeader header, EntityBody& b, int) const
{
    const std::uint8_t kind = HeaderKind(header);
    // The direction point of a symbol or ellipse and the start point of an arc, before the centre
    // moves.
    const double px = BodyDouble(b, 0), py = BodyDouble(b, 8);
    double hx = 0, hy = 0;
    if (kind == KindSymbol || kind == KindEllipse) {
        const double phi = BodyDouble(b, 16);
        // A helper point 100 units along direction phi from the insertion point is mirrored with
        // the element. The direction between the two images gives the new direction.
        hx = px + kDirectionReach * std::cos(phi);
        hy = py + kDirectionReach * std::sin(phi);
    } else if (kind == KindArc) {
        PointOnCircleAtPseudoAngle(px, py, BodyDouble(b, 16), AngleToPseudoAngle(BodyDouble(b, 24)), &hx, &hy);
    }
    // MapEntityPoints moves the stored points, so the centre read on the next line is already
    // mirrored. The helper point taken before is mirrored separately below.
    MapEntityPoints(header, b, [&](double& x, double& y) { Image(x, y); });
    const double cx = BodyDouble(b, 0), cy = BodyDouble(b, 8);
    switch (kind) {
    case KindArc: {
        Image(hx, hy);
        // A mirror reverses orientation, so the image of the old start point becomes the new end.
        // The new start is that end minus the original sweep, which keeps the arc's length.
        const double sweep = std::fabs(BodyDouble(b, 32) - BodyDouble(b, 24));
        const double end = PseudoAngleToAngle(PseudoAngleOfDirection(cx, cy, hx, hy));
        SetBodyDouble(b, 24, end - sweep);
        SetBodyDouble(b, 32, end);
        break;
    }
    case KindSymbol:
    case KindEllipse: {
        Image(hx, hy);
        // The direction runs from the mirrored helper point toward the mirrored centre, which
        // turns the mirrored direction by 180°.
        SetBodyDouble(b, 16, PseudoAngleToAngle(PseudoAngleOfDirection(hx, hy, cx, cy)));
        if (kind == KindSymbol) break;
        // The image of the point at parameter t lies at π - t on the mirrored ellipse.
        double start = BodyDouble(b, 40), end = BodyDouble(b, 48);
        if (end - start >= kTwoPi) break; // a whole ellipse keeps 0 and 2π
        double newStart = kPi - end, newEnd = kPi - start;
        NormalizeArcAngles(&newStart, &newEnd);
        SetBodyDouble(b, 40, newStart);
        SetBodyDouble(b, 48, newEnd);
        break;
    }
    default: break;
    }
}

// ---- Scaling ----

bool Scaling::Takes(std::uint8_t kind) const { return GeometryOnly(kind) || kind == KindNote; }

void Scaling::Apply(EntityHeader header, EntityBody& b, int times) const
{
    // The factor is raised to `times`, so the k-th copy of a series is scaled by s^k; for example,
    // s = 2 and times 3 give 8.
    const double s = std::pow(s_, times);
    MapEntityPoints(header, b, [&](double& x, double& y) {
        // This is x' = cx + s (x - cx) written out, so the base point stays fixed and every other
        // point moves along the line from it.
        x = s * x + (1.0 - s) * cx_;
        y = s * y + (1.0 - s) * cy_;
    });
    switch (HeaderKind(header)) {
    case KindCircle:
    case KindArc: SetBodyDouble(b, 16, BodyDouble(b, 16) * s); break;
    case KindSymbol: SetBodyDouble(b, 24, BodyDouble(b, 24) * s); break;
    case KindEllipse:
        SetBodyDouble(b, 24, BodyDouble(b, 24) * s);
        SetBodyDouble(b, 32, BodyDouble(b, 32) * s);
        break;
    // The note height is a float at offset 12. It is widened to double for the product and
    // narrowed back when stored.
    case KindNote: SetBodyFloat(b, 12, static_cast<float>(static_cast<double>(BodyFloat(b, 12)) * s)); break;
    default: break;
    }
}

// ---- The commands ----

void RotateCommand(DrawingWindow& w, int event)
{
    TransformCommandValues& v = TransformCommandState();
    switch (w.CommandStep) {
    case 0:
        AskFor(w, "回転中心座標を入力して下さい。", PickSnapElements, InputPoint);
        w.CommandStep = 1;
        return;
    case 1:
        if (!TakePoint(w, event, v.centreX, v.centreY)) return Beep();
        AskFor(w, "回転角度を入力して下さい。", 0, InputNumber);
        w.CommandStep = 2;
        return;
    case 2:
        if (event != EventStart) return Beep();
        // Magnitudes of 360 or more are refused with a warning. The step stays at 2, so a new
        // angle can be entered.
        if (std::fabs(w.InputValue) >= kFullTurnDegrees) {
            ShowWarning("回転角度が異常です。");
            return;
        }
        v.degrees = w.InputValue;
        // Without copy mode the rotation runs once right away; otherwise a further step asks for
        // the number of copies.
        if (Settings().CopyMode == 0) return Rotate(w, 1);
        AskFor(w, "移動回数を入力して下さい。", 0, InputNumber);
        w.CommandStep = 3;
        return;
    default: break;
    }
    if (event != EventStart) return Beep();
    // The count is truncated toward zero, and the negated range test also refuses NaN. For
    // example, 2.9 gives 2 series, while 0.5 gives 0 and is refused.
    const double n = std::trunc(w.InputValue);
    if (!(n >= 1.0 && n <= kMostTransformCopies)) {
        ShowWarning("移動回数が範囲外");
        return;
    }
    Rotate(w, static_cast<int>(n));
}

void MirrorCommand(DrawingWindow& w, int event)
{
    if (w.CommandStep == 0) {
        AskFor(w, "反転基準直線を選択して下さい。", PickLine, 0);
        w.CommandStep = 1;
        return;
    }
    // The pick must be a valid slot of kind line. Its two endpoints at offsets 0 to 24 define the
    // mirror axis.
    if (event != EventPicked || !ValidSlot(w, w.PickedEntity) || SlotKind(w, w.PickedEntity) != KindLine)
        return Beep();
    const EntityBody& b = SlotBody(w, w.PickedEntity);
    RunTransformFrame(w, Reflection(BodyDouble(b, 0), BodyDouble(b, 8), BodyDouble(b, 16), BodyDouble(b, 24)), 1);
}

void ScaleCommand(DrawingWindow& w, int event)
{
    TransformCommandValues& v = TransformCommandState();
    switch (w.CommandStep) {
    case 0:
        AskFor(w, "スケーリング基準点を入力して下さい。", PickSnapElements, InputPoint);
        NoRepeatValue(w);
        w.CommandStep = 1;
        return;
    case 1:
        if (!TakePoint(w, event, v.centreX, v.centreY)) return Beep();
        AskFor(w, "倍率を入力して下さい。", 0, InputNumber);
        w.CommandStep = 2;
        return;
    default: break;
    }
    if (event != EventStart) return Beep();
    // The sign is dropped, so -2 scales by 2. A factor of 1 is refused, and the negated range test
    // also refuses NaN.
    const double s = std::fabs(w.InputValue);
    if (!(s >= kSmallestFactor && s <= kLargestFactor) || s == 1.0) {
        ShowWarning("倍率が異常です。");
        return;
    }
    RunTransformFrame(w, Scaling(v.centreX, v.centreY, s), 1);
}

void RegisterTransformCommands()
{
    RegisterCommand(0x0707, &RotateCommand);
    RegisterCommand(0x0708, &MirrorCommand);
    RegisterCommand(0x0709, &ScaleCommand);
}
