#pragma once
// The taper-angle calculator (TAnglCalcDlg): the wire's inclination for a cut of work height T
// whose tops lie O apart and whose bottoms C apart.
#include <optional>
#include <string>
#include <string_view>

// 90 - degrees(asin(T / sqrt(T² + (O - C)²))), from the three edit texts; nothing unless each is
// a number (blanks around it allowed) within -32000..32000 and T is not 0.
std::optional<double> TaperAngle(std::string_view t, std::string_view o, std::string_view c);

struct TaperCaptionTexts {
    std::string degrees;        // "0.57293870°"
    std::string degreesMinutes; // "0°34′22.6″"
};
// The captions of the two result buttons (UTF-8). Degrees and minutes are whole (truncated);
// the seconds have one decimal, and seconds that would show as 60.0 carry into the minutes.
TaperCaptionTexts TaperCaptions(double angle);
