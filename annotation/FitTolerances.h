#pragma once
// The tolerances of the fits the dimension text editor offers: the hole fits H6, H7, H8 and the
// shaft fits h6, h7, h8, m6, p6 of ISO 286-2, by nominal size up to 500 mm, as the texts the
// editor writes (millimetres).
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

// The upper limits of the size rows: 3, 6, 10 ... 400; a size over 400 takes the last row (the
// 400-500 row, used also above 500), 0 and negative sizes the first.
inline constexpr std::array<double, 12> kFitRowLimits{3, 6, 10, 18, 30, 50, 80, 120, 180, 250, 315, 400};
// The row of size x: 0 .. 12.
int FitRow(double x);

// The upper and lower tolerance texts of the fit for size x. The H fits have the lower "-0", the
// h fits the upper "+0".
FitTolerance LookUpFit(FitCode code, double x);
