#pragma once
// The measurement commands of tool group 8 (buttons Calc1 to Calc5): the data of one picked
// element, the distance between two elements, and the perimeter, area and centroid of a traced
// contour. Each shows its result in the report window (ShowReport, engine/EngineScreen.h);
// only the centroid changes the drawing, with a point at the centroid.
//
// Report numbers never depend on the locale: "." is the decimal point, and the perimeter and area
// carry "," every three digits of the integer part.
#include "engine/DrawingWindow.h"

#include <string>

// "%.5f" with the trailing zeros cut and a bare point removed: 1.41421, 10, -10.
std::string FormatReportNumber(double value);
// "%.5f" with "," every three digits of the integer part: 1,234.50000.
std::string FormatReportThousands(double value);
// The name of a line type (UTF-8): 0 "実線" .. 6 "作図線"; any other value "実線".
std::string LineTypeName(int lineType);
// The page number as decimal text.
std::string PageNumberText(int page);
// The area between a chord and its arc of angle θ (radians) and radius r: (θ − sin θ)·r²/2.
double CircularSegmentArea(double theta, double r);

// The signed area of the closed ContourList: the polygon of the records' travel ends plus the
// circular segments of the arcs (added for counter-clockwise, subtracted for clockwise ones);
// positive when the contour runs counter-clockwise.
double ContourSignedArea();

void AnalyseElementCommand(DrawingWindow& window, int event);   // 0x0800
void MeasureDistanceCommand(DrawingWindow& window, int event);  // 0x0801
void MeasurePerimeterCommand(DrawingWindow& window, int event); // 0x0802
void MeasureAreaCommand(DrawingWindow& window, int event);      // 0x0803
void MeasureCentroidCommand(DrawingWindow& window, int event);  // 0x0804

void RegisterMeasureCommands();
