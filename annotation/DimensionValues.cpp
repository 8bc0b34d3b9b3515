#include "annotation/DimensionValues.h"

#include "core/Numbers.h"
#include "core/Settings.h"
#include "model/EntityStore.h"
#include "model/Geometry.h"
#include "view/TextDrawing.h"

#include <algorithm>
#include <cmath>
#include <limits>

std::string FormatDimensionValue(double value, bool trim)
{
    const SettingsBlock& cfg = Settings();
    const double v = value * cfg.OutputScale;
    // Out-of-range settings are clamped, e.g. 7 decimals becomes 4 and -1 becomes 0.
    const int decimals = std::clamp(cfg.DimensionDecimals, 0, 4);
    std::string text;
    // Adding or subtracting 0.5 before trunc rounds halves away from zero: 2.5 gives 3, -2.5 gives
    // -3.
    if (decimals == 0)
        text = FormatFixed(std::trunc(v >= 0 ? v + 0.5 : v - 0.5), 0);
    else
        text = FormatFixed(v, decimals);
    // A value that rounds to zero is shown as zero, never as "-0" or "-0.00".
    if (!text.empty() && text[0] == '-' && text.find_first_of("123456789") == std::string::npos) text.erase(0, 1);
    if (trim) TrimTrailingZeros(text);
    return text;
}

double ShownDimensionValue(double value)
{
    double shown = 0;
    // With OutputScale 1 and 2 decimals, 1.234 formats as "1.23" and reads back as 1.23.
    return StrictReal(FormatDimensionValue(value, false), shown) ? shown : std::numeric_limits<double>::quiet_NaN();
}

// Ties go to a: a=1, b=3, c=2 gives 1.
double NearerValue(double a, double b, double c) { return std::fabs(b - c) >= std::fabs(a - c) ? a : b; }

std::int32_t AbsInt(std::int32_t n)
{
    // Negating the minimum would overflow, so it maps to the maximum.
    if (n == std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::max();
    return n < 0 ? -n : n;
}

void DimensionLineEnds(const EntityBody& body, double& x1, double& y1, double& x2, double& y2)
{
    const double p0x = BodyFloat(body, 0), p0y = BodyFloat(body, 4);
    const double p1x = BodyFloat(body, 8), p1y = BodyFloat(body, 12);
    const double p2x = BodyFloat(body, 16), p2y = BodyFloat(body, 20);
    const double dx = BodyFloat(body, 24), dy = BodyFloat(body, 28);
    // A second point of the dimension line, and the line's ends at the two extension lines.
    const double qx = p0x + 100.0 * dy, qy = p0y - 100.0 * dx;
    // q lies 100 units from the placement across the extension direction, so the line through q
    // and the placement is the dimension line. Each measured point is moved along the extension
    // direction by its signed distance from that line.
    const double d1 = LinePointSignedDistance(qx, qy, p0x, p0y, p1x, p1y);
    const double d2 = LinePointSignedDistance(qx, qy, p0x, p0y, p2x, p2y);
    x1 = p1x + d1 * dx;
    y1 = p1y + d1 * dy;
    x2 = p2x + d2 * dx;
    y2 = p2y + d2 * dy;
}

void CentreDimensionText(const DrawingModel& m, EntityBody& body, std::string_view valueText)
{
    double f1x = 0, f1y = 0, f2x = 0, f2y = 0;
    DimensionLineEnds(body, f1x, f1y, f2x, f2y);
    double ux = 0, uy = 0;
    const double length = UnitDirection(f1x, f1y, f2x, f2y, &ux, &uy);
    const double mx = f1x + length / 2.0 * ux, my = f1y + length / 2.0 * uy;
    double theta = PseudoAngleToAngle(PseudoAngleOfDirection(f1x, f1y, f2x, f2y));
    // An angle over 90° up to 270° is turned by 180°: a line running right to left (180°) gives
    // 0°, so the text reads left to right.
    if (theta > kHalfPi && theta <= kThreeHalfPi) theta -= kPi;
    // The page index is clamped to 0..255 before indexing Pages.
    const std::size_t page = static_cast<std::size_t>(std::clamp(m.CurrentPage, 0, 255));
    const double h = 3.2 * m.Pages[page].dimScale;
    const double half = StrokeTextLength(valueText) * h / 2.0;
    // The text starts half its length before the middle along theta, so it ends half its length
    // after it.
    SetBodyFloat(body, 0, static_cast<float>(mx - std::cos(theta) * half) + 0.0f); // never -0
    SetBodyFloat(body, 4, static_cast<float>(my - std::sin(theta) * half) + 0.0f);
}
