/*
 * Fit tolerance lookup: FitRow finds the size row by scanning kFitRowLimits, and LookUpFit reads
 * that row of kTable and pairs the code's stored texts. The H fits pair with "-0", the h fits with
 * "+0", and m6 and p6 use both of their own texts. All texts are string literals, so the returned
 * views stay valid.
 */
#include "annotation/FitTolerances.h"

#include <cstddef>

namespace {

// The table takes one row per size limit; row i holds the texts for the sizes that FitRow maps to
// i.
constexpr std::size_t kRows = kFitRowLimits.size();

// Per row: H6, H7, H8 upper (the h fits' lower are the same numbers negated), m6 upper and lower,
// p6 upper and lower.
struct FitRowTexts {
    std::string_view h6, h7, h8, m6Upper, m6Lower, p6Upper, p6Lower;
    // The h fits' lower limits are stored as texts of their own; they are not derived from the
    // first three.
    std::string_view h6Lower, h7Lower, h8Lower;
};

// Fields follow the declaration order: H6, H7, H8, m6 upper and lower, p6 upper and lower, then
// the h6, h7 and h8 lowers.
constexpr std::array<FitRowTexts, kRows> kTable{{
    {"+0.006", "+0.01", "+0.014", "+0.008", "+0.002", "+0.012", "+0.006", "-0.006", "-0.01", "-0.014"},
    {"+0.008", "+0.012", "+0.018", "+0.012", "+0.004", "+0.020", "+0.012", "-0.008", "-0.012", "-0.018"},
    {"+0.009", "+0.015", "+0.022", "+0.015", "+0.006", "+0.024", "+0.015", "-0.009", "-0.015", "-0.022"},
    {"+0.011", "+0.018", "+0.027", "+0.018", "+0.007", "+0.029", "+0.018", "-0.011", "-0.018", "-0.027"},
    {"+0.013", "+0.021", "+0.033", "+0.021", "+0.008", "+0.035", "+0.022", "-0.013", "-0.021", "-0.033"},
    {"+0.016", "+0.025", "+0.039", "+0.025", "+0.009", "+0.042", "+0.026", "-0.016", "-0.025", "-0.039"},
    {"+0.019", "+0.030", "+0.046", "+0.030", "+0.011", "+0.051", "+0.032", "-0.019", "-0.030", "-0.046"},
    {"+0.022", "+0.035", "+0.054", "+0.035", "+0.013", "+0.059", "+0.037", "-0.022", "-0.035", "-0.054"},
    {"+0.025", "+0.040", "+0.063", "+0.040", "+0.015", "+0.068", "+0.043", "-0.025", "-0.040", "-0.063"},
    {"+0.029", "+0.046", "+0.072", "+0.046", "+0.017", "+0.079", "+0.050", "-0.029", "-0.046", "-0.072"},
    {"+0.032", "+0.052", "+0.081", "+0.052", "+0.020", "+0.088", "+0.056", "-0.032", "-0.052", "-0.081"},
    {"+0.036", "+0.057", "+0.089", "+0.057", "+0.021", "+0.098", "+0.062", "-0.036", "-0.057", "-0.089"},
    {"+0.040", "+0.063", "+0.097", "+0.063", "+0.023", "+0.108", "+0.068", "-0.040", "-0.063", "-0.097"},
}};

} // namespace

std::string_view FitCodeText(FitCode code)
{
    switch (code) {
    case FitCode::H6: return "H6";
    case FitCode::H7: return "H7";
    case FitCode::H8: return "H8";
    case FitCode::h6: return "h6";
    case FitCode::h7: return "h7";
    case FitCode::h8: return "h8";
    case FitCode::m6: return "m6";
    case FitCode::p6: return "p6";
    }
    // Reached only for a value outside the eight enumerators.
    return "";
}

int FitRow(double x)
{
    // A NaN fails every comparison, so !(x > 0) catches it along with 0 and negative sizes.
    if (!(x > 0)) return -1; // 0, negative, not a number
    // The first limit not below x wins: 10 gives row 2, because each limit is inclusive, and 10.5
    // gives row 3.
    for (std::size_t i = 0; i < kFitRowLimits.size(); ++i)
        if (x <= kFitRowLimits[i]) return static_cast<int>(i);
    return -1; // over 500
}

std::optional<FitTolerance> LookUpFit(FitCode code, double x)
{
    const int row = FitRow(x);
    if (row < 0) return std::nullopt;
    const FitRowTexts& r = kTable[static_cast<std::size_t>(row)];
    switch (code) {
    // For example, H7 at size 25 reads row 4 and gives "+0.021" and "-0".
    case FitCode::H6: return FitTolerance{r.h6, "-0"};
    case FitCode::H7: return FitTolerance{r.h7, "-0"};
    case FitCode::H8: return FitTolerance{r.h8, "-0"};
    case FitCode::h6: return FitTolerance{"+0", r.h6Lower};
    case FitCode::h7: return FitTolerance{"+0", r.h7Lower};
    case FitCode::h8: return FitTolerance{"+0", r.h8Lower};
    case FitCode::m6: return FitTolerance{r.m6Upper, r.m6Lower};
    case FitCode::p6: return FitTolerance{r.p6Upper, r.p6Lower};
    }
    // Reached only for a code outside the enumerators.
    return std::nullopt;
}
