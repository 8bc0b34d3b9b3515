#pragma once
// The tolerances of the fits the dimension text editor offers: the hole fits H6, H7, H8 and the
// shaft fits h6, h7, h8, m6, p6 of ISO 286-2, by nominal size over 0 up to 500 mm, as the texts
// the editor writes (millimetres). The table has no row for any other size.
#include <array>
#include <optional>
#include <string_view>

enum class FitCode { H6, H7, H8, h6, h7, h8, m6, p6 };
inline constexpr std::array<FitCode, 8> kFitCodes{FitCode::H6, FitCode::H7, FitCode::H8, FitCode::h6,
                                                  FitCode::h7, FitCode::h8, FitCode::m6, FitCode::p6};

// "H6" ... "p6".
std::string_view FitCodeText(FitCode code);

struct FitTolerance {
    std::string_view upper;
    std::string_view lower;
};

// The upper limits of the size rows: each row takes the sizes over the limit before it up to and
// including its own, the first row the sizes over 0.
inline constexpr std::array<double, 13> kFitRowLimits{3, 6, 10, 18, 30, 50, 80, 120, 180, 250, 315, 400, 500};
// The row of size x: 0 .. 12; -1 for 0, a negative size, a size over 500 or one that is no number.
int FitRow(double x);

// The upper and lower tolerance texts of the fit for size x; none where FitRow has no row. The H
// fits have the lower "-0", the h fits the upper "+0".
std::optional<FitTolerance> LookUpFit(FitCode code, double x);
