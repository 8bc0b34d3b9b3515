#pragma once
// The open contour operation (command 0x0901): an open chain of lines and arcs whose first and
// last elements are lines, the first the lead-in from the start hole and the last the lead-out.
// The user picks the first line (the cut runs from its end that has the click on its left); the
// tracer collects the chain; the NC text runs from the first line's start through the chain with
// compensation switched on on the first line and off on the last. No cut-off program.
class DrawingWindow;

void WireOpenContourCommand(DrawingWindow& window, int event);

// The operation, the traced chain starting at (x, y), into the main program: opening, block B, the
// lead-in, block C, the chain (block D before its last but one record, block E before the last),
// the lead-out, block F (unless ParmEsc) and the key line alone. Leader notes on lines: "<TEXT"
// before the motion, ">TEXT" after it, any other text appended to a plain line motion that then
// draws no track. Returns the length of every record, lead-in and lead-out included; the wire
// stands at the chain's end.
double WriteOpenContourNc(DrawingWindow& window, double x, double y);

inline constexpr const char* kOpenLinePrompt = "開輪郭加工開始直線を選択して下さい。";
inline constexpr const char* kContourClosed = "輪郭が閉じています。";
inline constexpr const char* kTooFewContourElements = "輪郭構成要素が少なすぎます。";
inline constexpr const char* kNotEndingWithLine = "輪郭が直線で終っていません。";
