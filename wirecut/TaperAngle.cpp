/*
 * Turns the three edit texts into the wire's taper angle and formats it for the two result
 * buttons, as decimal degrees and as degrees, minutes and seconds.
 */
#include "wirecut/TaperAngle.h"

#include "core/Numbers.h"
#include "model/Geometry.h"

#include <charconv>
#include <cmath>

namespace {

std::optional<double> SmallNumber(std::string_view text)
{
    double v = 0;
    if (!StrictReal(text, v) || v < -32000.0 || v > 32000.0) return std::nullopt;
    return v;
}

std::string Fixed(double v, int decimals)
{
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
    return std::string(buf, r.ptr);
}

} // namespace

std::optional<double> TaperAngle(std::string_view t, std::string_view o, std::string_view c)
{
    const auto T = SmallNumber(t), O = SmallNumber(o), C = SmallNumber(c);
    // T = 10 with O - C = 0.1 gives 90 - 89.4271 = 0.5729°, and equal O and C give 0. Rejecting T
    // = 0 also keeps the square root above zero.
    if (!T || !O || !C || *T == 0) return std::nullopt;
    const double d = *T * *T + (*O - *C) * (*O - *C);
    return 90.0 - RadiansToDegrees(std::asin(*T / std::sqrt(d)));
}

TaperCaptionTexts TaperCaptions(double angle)
{
    TaperCaptionTexts texts;
    texts.degrees = Fixed(angle, 8) + "°";
    long long degrees = static_cast<long long>(std::trunc(angle));
    const double fraction = angle - static_cast<double>(degrees);
    long long minutes = static_cast<long long>(std::trunc(fraction * 60.0));
    std::string seconds = Fixed((fraction * 60.0 - static_cast<double>(minutes)) * 60.0, 1);
    // Rounding to one decimal can show 59.96 seconds as "60.0". It then becomes 0.0 and carries
    // one minute, and 60 minutes carry one degree, each step taking the sign of the angle.
    if (seconds == "60.0" || seconds == "-60.0") {
        const int step = seconds.front() == '-' ? -1 : 1;
        seconds = "0.0";
        minutes += step;
        if (minutes == 60 * step) {
            minutes = 0;
            degrees += step;
        }
    }
    texts.degreesMinutes = std::to_string(degrees) + "°" + std::to_string(minutes) + "′" + seconds + "″";
    return texts;
}
