#pragma once
// What the BMI readers and writers share besides the fields of Bmi.h.
#include "exchange/Bmi.h"

#include <istream>
#include <string>
#include <string_view>

// The code written for a line type: 1 "3", 2 "4", 3 "5", 4 "6", any other "0".
char BmiLineTypeCode(int lineType);
// The line type of a code read: "3", "4", "5", "6" give 1 to 4, anything else 0.
int LineTypeOfBmiCode(char code);
// text padded with blanks to width (a longer text is kept whole).
std::string BmiLeft(std::string_view text, std::size_t width);
// The next whole line without its CR LF or LF; false at the end of the stream.
bool ReadBmiLine(std::istream& in, std::string& line);
// The same; whole tells whether the line end was there (a file cut short ends inside its last line).
bool ReadBmiLine(std::istream& in, std::string& line, bool& whole);

// The import of a file through read: the open failure's warning, the busy cursor, the fitted view
// and the redraw.
void ImportBmiFile(DrawingWindow& window, const std::string& path,
                   BmiReadReport (*read)(DrawingModel&, std::istream&));
// The export of text(window) to path: the overwrite question, the atomic write, the failure's
// warning. True when written.
bool ExportBmiFile(const DrawingWindow& window, const std::string& path, std::string (*text)(const DrawingModel&));
