#include "cam/NcWords.h"

#include "model/Geometry.h"
#include "engine/NeighbourServices.h"
#include "cam/NcTempFiles.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace {

// The integer count of 0.001 mm: rounded at 0.01 mm for two digits, at 0.001 mm otherwise, in
// 64 bits. A count beyond 10^18 (10^15 mm) is no coordinate the post can write: it is held at
// 2^62 with the value's sign and `writable` is cleared.
long long IntegerNcUnits(double value, int digits, bool& writable)
{
    const bool hundredths = digits == 2;
    const double product = value * (hundredths ? 100.0 : 1000.0);
    const double limit = hundredths ? 1e17 : 1e18;
    if (std::isnan(product)) {
        writable = false;
        return 0;
    }
    if (std::fabs(product) >= limit) {
        writable = false;
        return product > 0 ? 1LL << 62 : -(1LL << 62);
    }
    const long long units = std::llround(product);
    return hundredths ? units * 10 : units;
}

std::string DecimalNcText(double value, int digits)
{
    const int decimals = digits == 2 ? 2 : digits == 4 ? 4 : 3;
    char buffer[400];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    if (ec != std::errc()) return "0.0";
    std::string text(buffer, end);
    // Trailing zeros go, down to one digit after the point.
    while (text.size() >= 2 && text.back() == '0' && text[text.size() - 2] != '.') text.pop_back();
    // A value that rounds to zero is zero, whatever its sign.
    if (text.starts_with('-') && text.find_first_not_of("0.", 1) == std::string::npos) text.erase(0, 1);
    return text;
}

std::string MotionWord(DrawingWindow& w, ModalMark& mark, ModalMark kind, const char* g, double x, double y)
{
    std::string word = mark == kind ? std::string() : std::string(g);
    mark = kind;
    return word + "X" + NcX(w, x) + "Y" + NcY(w, y);
}

} // namespace

std::string NcNumberText(double value, bool decimalPoint, int digits)
{
    bool writable = std::isfinite(value);
    const std::string text =
        decimalPoint ? (writable ? DecimalNcText(value, digits) : "0.0") : std::to_string(IntegerNcUnits(value, digits, writable));
    if (!writable) MarkUnwritableNcNumber();
    return text;
}

std::string FormatNcNumber(DrawingWindow&, double value)
{
    const CamJobState& job = CamState();
    return NcNumberText(value, job.DecimalPointOutput != 0, job.NcDigits);
}

std::string NcX(DrawingWindow& w, double x) { return FormatNcNumber(w, x - CamState().MachiningOriginX); }
std::string NcY(DrawingWindow& w, double y) { return FormatNcNumber(w, y - CamState().MachiningOriginY); }

double SignedArcRadius(DrawingWindow&, double radius, double a, double b)
{
    return std::fabs(a - b) > kPi ? -radius : radius;
}

std::string LineWord(DrawingWindow& w, ModalMark& mark, double x, double y)
{
    return MotionWord(w, mark, ModalMark::Line, "G01", x, y);
}

std::string ArcWord(DrawingWindow& w, ModalMark& mark, bool clockwise, double x, double y, double i, double j)
{
    const ModalMark kind = clockwise ? ModalMark::Clockwise : ModalMark::CounterClockwise;
    return MotionWord(w, mark, kind, clockwise ? "G02" : "G03", x, y) + "I" + FormatNcNumber(w, i) + "J" +
           FormatNcNumber(w, j);
}

std::string ArcRadiusWord(DrawingWindow& w, ModalMark& mark, bool clockwise, double x, double y, double radius,
                          double a, double b)
{
    const ModalMark kind = clockwise ? ModalMark::Clockwise : ModalMark::CounterClockwise;
    return MotionWord(w, mark, kind, clockwise ? "G02" : "G03", x, y) + "R" +
           FormatNcNumber(w, SignedArcRadius(w, radius, a, b));
}

ArcWriting HowArcIsWritten(DrawingWindow& w, const NcArcMove& arc)
{
    if (NcX(w, arc.sx) != NcX(w, arc.ex) || NcY(w, arc.sy) != NcY(w, arc.ey)) return ArcWriting::Arc;
    if (arc.sweep > kPi) return ArcWriting::Arc;
    return FormatNcNumber(w, arc.radius * arc.sweep) == FormatNcNumber(w, 0) ? ArcWriting::Nothing : ArcWriting::Line;
}

std::string ArcMotionWord(DrawingWindow& w, ModalMark& mark, const NcArcMove& arc, bool radiusWord)
{
    switch (HowArcIsWritten(w, arc)) {
    case ArcWriting::Nothing: return {};
    // After a line the tool already stands at the end as printed: the line would only repeat it.
    case ArcWriting::Line: return mark == ModalMark::Line ? std::string() : LineWord(w, mark, arc.ex, arc.ey);
    case ArcWriting::Arc: break;
    }
    const bool wholeCircle = NcX(w, arc.sx) == NcX(w, arc.ex) && NcY(w, arc.sy) == NcY(w, arc.ey);
    if (radiusWord && !wholeCircle)
        return ArcRadiusWord(w, mark, arc.clockwise, arc.ex, arc.ey, arc.radius, 0, arc.sweep);
    return ArcWord(w, mark, arc.clockwise, arc.ex, arc.ey, arc.cx - arc.sx, arc.cy - arc.sy);
}
