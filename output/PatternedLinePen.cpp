/*
 * Draws dashed lines on a canvas by splitting each LineTo into pieces taken in turn from a cycle
 * of lengths: odd entries of Pattern are drawn and even entries are skipped, with entry 0 unused.
 * SetStyle and SetPattern fill the cycle and recompute PatternLength. MoveTo sets a solid device
 * pen and restarts the phase. LineTo uses up the cycle and keeps CurrentSegment and
 * SegmentPosition for the next call. Circle and Arc are polylines of one-degree chords built from
 * MoveTo and LineTo, so each starts a fresh phase.
 */
#include "output/PatternedLinePen.h"

#include <cmath>

namespace {

// One degree in radians; the step of Circle and Arc.
constexpr double DegreeStep = 3.141592653589793 / 180.0;

// Follows the current floating-point rounding mode; under the default, 2.5 gives 2 and 3.5 gives
// 4.
std::int32_t Rounded(double v) { return static_cast<std::int32_t>(std::lrint(v)); } // halves to even

} // namespace

// Entries 1 and 2 are device units, not scaled hundredths, and match the defaults SegmentCount 2
// and PatternLength 40, so a fresh custom-style pen dashes 20 on, 20 off.
TZRLine::TZRLine()
{
    Pattern[1] = 20;
    Pattern[2] = 20;
    SetWidth(1);
}

std::int32_t TZRLine::Scaled(std::int32_t hundredths) const
{
    // At 96 pixels per inch the factor is 0.96, so 24 hundredths becomes 23.04, giving 23.
    const float f = static_cast<float>(PixelsPerInch) / 100.0f;
    return static_cast<std::int32_t>(std::lrint(static_cast<float>(hundredths) * f));
}

void TZRLine::SetCycle(std::initializer_list<std::int32_t> hundredths)
{
    // Entries are written from index 1 through the pre-increment; entries past the new count keep
    // stale values. PatternLength is left to the caller, which is SetStyle.
    SegmentCount = 0;
    for (std::int32_t v : hundredths) Pattern[static_cast<std::size_t>(++SegmentCount)] = Scaled(v);
}

void TZRLine::SetStyle(TLStyle style)
{
    Style = style;
    const TZRLinePattern& p = LinePattern;
    switch (style) {
    case lsDot: SetCycle({p.DotOn, p.DotOff}); break;
    case lsDash: SetCycle({p.DashOn, p.DashOff}); break;
    case lsDashDot: SetCycle({p.ChainLong, p.ChainGap, p.ChainShort, p.ChainGap}); break;
    case lsDashDotDot:
        SetCycle({p.DoubleChainLong, p.DoubleChainGap, p.DoubleChainShort, p.DoubleChainGap, p.DoubleChainShort,
                  p.DoubleChainGap});
        break;
    default: break; // solid and custom keep the cycle
    }
    // The length is recomputed for every style, including solid and custom, from whatever cycle is
    // now held. For lsDash at 96 ppi this gives 23 + 8 = 31.
    PatternLength = 0;
    for (std::int32_t i = 1; i <= SegmentCount; ++i) PatternLength += Pattern[static_cast<std::size_t>(i)];
}

void TZRLine::SetPattern(std::span<const std::int32_t> values)
{
    std::int32_t taken = 0;
    // Index 0 of the array is never written, and the MaxSegments bound keeps writes within entries
    // 1..100.
    for (std::size_t i = 0; i < values.size() && taken < MaxSegments; ++i) {
        if (i > 0 && values[i] == 0) break;
        Pattern[static_cast<std::size_t>(++taken)] = Scaled(values[i]);
    }
    // An odd count loses its last entry: 5 values taken give 4. An empty span gives 0, which
    // LineTo then draws solid.
    SegmentCount = taken - taken % 2;
    PatternLength = 0;
    for (std::int32_t i = 1; i <= SegmentCount; ++i) PatternLength += Pattern[static_cast<std::size_t>(i)];
}

void TZRLine::MoveTo(std::int32_t x, std::int32_t y)
{
    canvas->MoveTo(x, y);
    // The device pen is always solid, because the gaps are made here by moving the pen, not by the
    // device's pen style.
    canvas->SetPen(canvas->PenColour(), PenStyle::Solid, LinePenWidth);
    CurrentSegment = 1;
    SegmentPosition = 1;
}

void TZRLine::Segment(bool draw, double x, double y)
{
    // Odd cycle entries draw and even ones only move, so the pen's position always follows the
    // pattern.
    if (draw)
        canvas->LineTo(Rounded(x), Rounded(y));
    else
        canvas->MoveTo(Rounded(x), Rounded(y));
}

void TZRLine::LineTo(std::int32_t x, std::int32_t y)
{
    // A cycle of no length (only a custom pattern of a first 0 makes one) draws solid, as the
    // solid style does.
    if (Style == lsSolid || SegmentCount < 2 || PatternLength <= 0) {
        canvas->LineTo(x, y);
        return;
    }
    const CanvasPoint from = canvas->PenPosition();
    const double x0 = from.x, y0 = from.y;
    double len = std::hypot(x - x0, y - y0);
    // A zero-length line changes neither the canvas nor the phase.
    if (len == 0.0) return;
    const double ux = (x - x0) / len, uy = (y - y0) / len;
    double px = x0, py = y0;
    auto entry = [this](std::int32_t i) { return Pattern[static_cast<std::size_t>(i)]; };

    // The rest of a started cycle.
    if (CurrentSegment > 1 || SegmentPosition > 1) {
        for (std::int32_t i = CurrentSegment; i <= SegmentCount; ++i) {
            const double rest = entry(i) - SegmentPosition + 1;
            // The line ends inside this segment: it is drawn or moved to the target, and the phase
            // advances by the rounded length while staying in segment i.
            if (rest > len) {
                Segment(i % 2 == 1, x, y);
                SegmentPosition += Rounded(len);
                CurrentSegment = i;
                return;
            }
            px += rest * ux;
            py += rest * uy;
            Segment(i % 2 == 1, px, py);
            len -= rest;
            // The next segment is entered at its first position. If every segment finishes here,
            // the whole cycles below start again from segment 1.
            SegmentPosition = 1;
        }
    }

    // Whole cycles.
    const auto cycles = static_cast<std::int64_t>(len / PatternLength);
    for (std::int64_t n = 0; n < cycles; ++n) {
        for (std::int32_t i = 1; i <= SegmentCount; ++i) {
            px += entry(i) * ux;
            py += entry(i) * uy;
            Segment(i % 2 == 1, px, py);
        }
    }
    len -= static_cast<double>(PatternLength) * static_cast<double>(cycles);

    // The rest of the line.
    for (std::int32_t i = 1; i <= SegmentCount; ++i) {
        if (entry(i) > len) {
            Segment(i % 2 == 1, x, y);
            SegmentPosition = Rounded(len) + 1;
            CurrentSegment = i;
            return;
        }
        px += entry(i) * ux;
        py += entry(i) * uy;
        Segment(i % 2 == 1, px, py);
        len -= entry(i);
    }
    // Reached only when the leftover used up every entry; the next line then starts a fresh cycle.
    CurrentSegment = 1;
    SegmentPosition = 1;
}

void TZRLine::Circle(std::int32_t x, std::int32_t y, std::int32_t r)
{
    // Starts at angle 0, the rightmost point. Angles grow with y decreasing, so on a y-down canvas
    // the circle runs counterclockwise.
    MoveTo(x + r, y);
    for (int i = 1; i <= 360; ++i) {
        const double a = i * DegreeStep;
        // Truncation toward zero; at i = 360 the chord ends back on (x + r, y) and closes the
        // circle.
        LineTo(x + static_cast<std::int32_t>(std::trunc(r * std::cos(a))),
               y - static_cast<std::int32_t>(std::trunc(r * std::sin(a))));
    }
}

void TZRLine::Arc(std::int32_t x, std::int32_t y, std::int32_t r, double a1, double a2)
{
    MoveTo(x + static_cast<std::int32_t>(std::trunc(r * std::cos(a1))),
           y - static_cast<std::int32_t>(std::trunc(r * std::sin(a1))));
    double a = a1;
    // A sweep longer than a turn is cut to one turn; a2 at or below a1 gives a single chord to the
    // a2 point.
    if (a2 - a1 > 2 * 3.141592653589793) a2 = a1 + 2 * 3.141592653589793; // one turn at most
    do {
        a += DegreeStep;
        // The last step is clamped onto a2, so the arc ends exactly there; 0 to π/2 takes about 90
        // chords.
        if (a > a2) a = a2;
        LineTo(x + static_cast<std::int32_t>(std::trunc(r * std::cos(a))),
               y - static_cast<std::int32_t>(std::trunc(r * std::sin(a))));
    } while (a < a2);
}
