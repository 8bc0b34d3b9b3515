#pragma once
// TZRLine, the patterned-line pen of printing: straight lines, circles and arcs on a canvas with
// the program's own dash patterns, independent of the device's pen styles. A pattern is a cycle
// of dash and gap lengths in hundredths of an inch, turned into device units with the pen's
// pixels per inch; the dash phase carries over from one LineTo to the next (a chord polyline
// continues its pattern), MoveTo restarts it.
#include "platform/base/Canvas.h"

#include <array>
#include <cstdint>
#include <span>

enum TLStyle : std::uint8_t { lsCustom = 0, lsSolid = 1, lsDot = 2, lsDash = 3, lsDashDot = 4, lsDashDotDot = 5 };

// The base lengths of the predefined styles, hundredths of an inch.
struct TZRLinePattern {
    std::int32_t DashOn = 24;
    std::int32_t DashOff = 8;
    std::int32_t DotOn = 4;
    std::int32_t DotOff = 4;
    std::int32_t ChainLong = 16;
    std::int32_t ChainGap = 8;
    std::int32_t ChainShort = 4;
    std::int32_t DoubleChainLong = 12;
    std::int32_t DoubleChainGap = 4;
    std::int32_t DoubleChainShort = 4;
};

class TZRLine {
public:
    static constexpr int MaxSegments = 100;

    TZRLine();

    // The surface drawn on (not owned); must be set before any drawing call.
    Canvas* canvas = nullptr;
    // Horizontal pixels per inch of the device the lengths are scaled for.
    int PixelsPerInch = 96;

    // Copies the ten base lengths; they take effect at the next SetStyle.
    void SetLinePattern(const TZRLinePattern& pattern) { LinePattern = pattern; }
    // Stores the style; the predefined patterns rebuild the cycle from LinePattern. The phase is
    // kept.
    void SetStyle(TLStyle style);
    // The pen width in device units (at least 1), in force from the next MoveTo.
    void SetWidth(std::int32_t width) { LinePenWidth = width < 1 ? 1 : width; }
    // A custom cycle in hundredths of an inch: the values up to the first 0 after the first
    // value, at most 100, an odd last value dropped. Neither the style nor the phase changes.
    void SetPattern(std::span<const std::int32_t> values);

    void MoveTo(std::int32_t x, std::int32_t y);
    void LineTo(std::int32_t x, std::int32_t y);
    void Circle(std::int32_t x, std::int32_t y, std::int32_t r);
    void Arc(std::int32_t x, std::int32_t y, std::int32_t r, double a1, double a2);

    // The state, readable for the tests and the owner.
    std::array<std::int32_t, MaxSegments + 1> Pattern{}; // entries 1..SegmentCount, device units
    std::int32_t PatternLength = 40;
    std::int32_t CurrentSegment = 1;
    std::int32_t SegmentPosition = 1;
    std::int32_t SegmentCount = 2;
    TLStyle Style = lsCustom;
    std::int32_t LinePenWidth = 1;
    TZRLinePattern LinePattern;

    // A length in hundredths of an inch in device units: Round(L × PixelsPerInch / 100), the
    // factor held in single precision, halves to even.
    std::int32_t Scaled(std::int32_t hundredths) const;

private:
    void SetCycle(std::initializer_list<std::int32_t> hundredths);
    void Segment(bool draw, double x, double y);
};
