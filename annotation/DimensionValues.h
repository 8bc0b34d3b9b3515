#pragma once
// The value texts of dimensions and the rules every dimension command shares for them: the number
// formatted by OutputScale and DimensionDecimals, the nearer of two values, and the centring of a
// linear dimension's value text on its dimension line.
#include "model/DrawingModel.h"

#include <cstdint>
#include <string>
#include <string_view>

// The text of a length: value × OutputScale with DimensionDecimals decimals (0 rounds halves away
// from zero; 1..4 as printf's "%.Nf"), without blanks; trimmed (TrimTrailingZeros) when trim is
// set. A text whose digits are all zero carries no minus sign. Angles are passed divided by
// OutputScale so that they come out unscaled.
std::string FormatDimensionValue(double value, bool trim);
// The number the value text of a length shows (FormatDimensionValue read back): value scaled by
// OutputScale and rounded to DimensionDecimals, the size a reader of the drawing takes. NaN when
// the text is no finite number.
double ShownDimensionValue(double value);

// Of a and b the one nearer to c: a when |b - c| >= |a - c|, else b.
double NearerValue(double a, double b, double c);

// |n|; the most negative value gives the largest one.
std::int32_t AbsInt(std::int32_t n);

// The ends of a linear dimension's dimension line (kind-16 body): the measured points carried along
// the extension lines onto the line through the placement point.
void DimensionLineEnds(const EntityBody& body, double& x1, double& y1, double& x2, double& y2);

// Moves the placement point (offsets 0/4) of a linear dimension body (kind 16) so that its value
// text, valueText (Shift-JIS), stands centred on the middle of the dimension line, reading left to
// right. The text height is 3.2 × the current page's dimension scale.
void CentreDimensionText(const DrawingModel& drawing, EntityBody& body, std::string_view valueText);
