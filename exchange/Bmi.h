#pragma once
// MicroCADAM BMI exchange: the single-precision card file (*.BMI, 80-column cards with numbers in
// fixed 12-column fields) and the double-precision keyword file (*.BMW, a keyword per record and
// attribute lines with "%+1.15E" values). The readers add what they know to the model's current
// page and skip everything else; the writers write the current page.
//
// Cards and lines end with CR LF; readers accept CR LF and LF. Numbers are formatted and read
// without the locale. Texts are the drawing's own Shift-JIS bytes.
#include "model/DrawingModel.h"

#include <istream>
#include <optional>
#include <string>
#include <string_view>

class DrawingWindow;

inline constexpr const char* kBmiOpenFailedMessage = "ＢＭＩファイルオープンできません";
inline constexpr const char* kBmiDoubleGivenMessage = "倍精度フォーマットです\n読込みを中止します。";
inline constexpr const char* kBmiSingleGivenMessage = "単精度フォーマットです\n読込みを中止します。";
inline constexpr const char* kBmiDoubleMarker = "BMI DOUBLE DATA FORMAT";

// ---- fields ----

// The 12-column number field: sign or blank, ".", six digits, "E", exponent sign, two digits.
// 25.4 " .254000E+02", 0.5 " .500000E-00", 0 " .000000E+00", -1.5 "-.150000E+01". A magnitude
// below the smallest field is written as 0, one above the largest as ±.999999E+99; a value that is
// no number as 0.
std::string FormatBmiField(double value);
// Whether the field cannot hold the value's size (10^99 or more once rounded to six digits), so
// that FormatBmiField writes the largest number it holds in its place.
bool BmiFieldClamps(double value);
// A number as scanf's "%E" reads it from the front of text: blanks skipped, an optional sign,
// digits with an optional point (".254000E+02" included), an optional exponent; at most width
// characters after the blanks. Nothing when no digit is there.
std::optional<double> ParseBmiNumber(std::string_view text, std::size_t width = std::string_view::npos);
// The 12-column field starting at the 1-based column of a card (cut where the card ends).
std::optional<double> BmiFieldAt(std::string_view card, int column);
// An integer as scanf's "%d" reads it from columns first..last (1-based): blanks skipped, one
// sign, digits. Nothing when no digit follows the sign ("--5") or the value lies beyond int.
std::optional<int> BmiIntegerAt(std::string_view card, int first, int last);

// The double-precision value: "%+1.15E" with a three-digit exponent (23 characters):
// 25.4 "+2.540000000000000E+001". A value that is no number is written as 0.
std::string FormatBmwReal(double value);

// ---- single precision ----

// What a read met, besides what it added.
struct BmiReadReport {
    bool otherFormat = false;     // the file is of the other precision (the message was shown)
    bool capacityReached = false; // the entity table filled
    bool endsEarly = false;       // the file ends before its "FLEN" line: the record it ends
                                  // inside was left out
};
// A file cut short: what was complete is kept, the record it ends inside is left out.
inline constexpr const char* kBmiEndsEarlyMessage = "ＢＭＩファイルが途中で終わっています。\n読み込めた部分だけを読み込みました。";

// Reads cards into the model's current page: points, lines, circles, arcs, ellipses, splines,
// dimensions and notes. The current line type is set per record and restored at the end.
BmiReadReport ReadBmiSingleStream(DrawingModel& m, std::istream& in);
// The import of one file: "ＢＭＩファイルオープンできません" when it does not open; the view fitted
// and the page redrawn after the read. The caller refreshes the page list.
void ReadBmiSingle(DrawingWindow& window, const std::string& path);

// The cards of the model's current page, each ended by CR LF. A number field holds six significant
// digits, so far from the origin (or for very short elements) two points of an element can come
// out as one: when notWrittenApart is given it receives how many elements were written so that
// the reader cannot take them back as they are: a line whose ends come out closer than the
// shortest line the drawing keeps (0.0001), an arc whose start angle comes out not below its end,
// a part of an ellipse whose two ends come out as one point, a curve with two successive
// points written as one, and any element with a value too large for its field (BmiFieldClamps;
// lines, circles and arcs of symbols counted one by one).
std::string BmiSingleFileText(const DrawingModel& m, int* notWrittenApart = nullptr);
// The warning of an export in which that many elements could not be written apart.
std::string BmiDigitsMessage(int notWrittenApart);
// The export: "上書きしますか！" when the file exists (No writes nothing), written under a temporary
// name and renamed; a failure warns "ＢＭＩファイルオープンできません". Written with elements
// that could not be written apart, it warns with BmiDigitsMessage. True when written.
bool WriteBmiSingle(DrawingWindow& window, const std::string& path);

// ---- double precision ----

BmiReadReport ReadBmiDoubleStream(DrawingModel& m, std::istream& in);
void ReadBmiDouble(DrawingWindow& window, const std::string& path);
std::string BmiDoubleFileText(const DrawingModel& m);
bool WriteBmiDouble(DrawingWindow& window, const std::string& path);
