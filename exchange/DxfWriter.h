#pragma once
// The DXF export: the drawing of a window written as an ASCII DXF file that other CAD programs
// read. A HEADER naming the release (R12, so that every reader takes the code page) and the
// Japanese code page, five line types, one layer per page written, and only LINE, CIRCLE, ARC,
// ELLIPSE, TEXT and POINT entities: placed symbols, curves, hatchings, dimensions, notes, arrows
// and balloons are broken down into them, and the page's title frame is written with it. Texts
// are the drawing's own Shift-JIS bytes, their control characters written as blanks.
//
// One output stream: group codes right-aligned in three characters, reals with twelve decimals
// whatever the locale, every line ended by CR LF.
#include "exchange/ExchangeFiles.h"
#include "model/DrawingModel.h"

#include <string>
#include <string_view>
#include <vector>

class DrawingWindow;

// The five boxes of the output options dialog, one record for the whole run.
struct DxfOutOptions {
    bool DrawCheck = true;     // "図形要素を出力する": points, lines, circles, arcs, symbols, ellipses, curves, hatchings
    bool DimCheck = true;      // "寸法線を出力する": dimensions
    bool TextCheck = true;     // "注記を出力する": notes, leader notes, arrows, balloons
    bool TitleCheck = true;    // "図枠を出力する": the title frame of each page written
    bool AllPageCheck = false; // "全ページを出力する": every used page instead of the current one
};
DxfOutOptions& DxfOutOptionState();

inline constexpr const char* kDxfNothingCheckedMessage = "どれかは必ずチェックして下さい。";

// What the entity writers write into: the file's text, the layer of the page being written, the
// dimension scale k of the window's current page and the dimension sizes taken from the DIM
// settings times k at the start of the write.
struct DxfWriter {
    DxfWriter(const DrawingModel& model, const DxfOutOptions& options);

    const DrawingModel& model;
    DxfOutOptions options;
    std::string out;
    std::string layer; // as written: control bytes blank, characters other programs refuse "_"
    double k = 1;      // dimension scale
    double L = 0, H = 0, E = 0, O = 0, G = 0, S = 0, C = 0; // arrow length, half width, run-out,
                                                            // overshoot, gap, text shift, pitch

    // One group: the code right-aligned in three characters, then the value line.
    void Group(int code, std::string_view value);
    // A real with twelve decimals.
    void Real(int code, double value);
    // The line of a value written as it stands ("  0", "SECTION" ...).
    void Line(std::string_view text);
};

// The DXF name of a line type: 1 HIDDEN, 2 DOT, 3 DASHDOT, 4 DIVIDE, anything else CONTINUOUS.
std::string_view DxfLineTypeName(int lineType);
// A layer name as written: control bytes blank; < > / \ " : ; ? * = and ` replaced by "_",
// character by character (the trail byte of a double-byte character is never touched).
std::string DxfLayerName(std::string_view pageName);
// The layer of a page: its name as written, or for a page without a name its number ("3"), which
// the reader takes back to that page.
std::string DxfPageLayer(const DrawingModel& model, int page);
// The layers of the pages written, in their order: each page's layer, and where that name is
// taken already by an earlier page (without regard to case, as the reader matches names; two
// names that differ only in a character written as "_"), the name followed by "_2", "_3" ... up
// to the first that is free.
std::vector<std::string> DxfPageLayers(const DrawingModel& model, const std::vector<int>& pages);

// ---- the entity writers (radians in, degrees out) ----
void WriteDxfLine(DxfWriter& w, int lineType, double x1, double y1, double x2, double y2);
void WriteDxfCircle(DxfWriter& w, int lineType, double cx, double cy, double r);
void WriteDxfArc(DxfWriter& w, int lineType, double cx, double cy, double r, double start, double end);
// The ellipse body (centre, rotation, first and second semi-axis, start, end); the longer axis is
// written as the major axis, with the parameters turned by a quarter when it is the second one.
void WriteDxfEllipse(DxfWriter& w, int lineType, const EntityBody& body);
// A TEXT of height × k; an empty text writes nothing.
void WriteDxfText(DxfWriter& w, std::string_view text, double x, double y, double angle, double height);
void WriteDxfPoint(DxfWriter& w, double x, double y);

// ---- the breakdowns ----
// The lines, circles and arcs of a symbol file placed at (x, y), turned and scaled; nothing for a
// missing or foreign file.
void WriteDxfSymbol(DxfWriter& w, std::string_view name, double x, double y, double angle, double scale);
// The chain's points through a natural cubic spline, six lines per span; returns the chain's last
// slot.
EntitySlot WriteDxfCurve(DxfWriter& w, EntitySlot first);
// The segments of a hatching chain; returns the chain's last slot.
EntitySlot WriteDxfHatch(DxfWriter& w, EntitySlot first);
// The title frame (when chosen) and the elements of one page, on the layer w.layer.
void WriteDxfEntities(DxfWriter& w, int page);
// The dimension, note, arrow and balloon writers by kind (DxfDimensions.cpp); nothing for
// another kind.
void WriteDxfDimensionOrNote(DxfWriter& w, EntityHeader header, const EntityBody& body);

// The whole file of a drawing with these options.
std::string DxfFileText(const DrawingModel& model, const DxfOutOptions& options);

// The export of the window to path with DxfOutOptionState(): "上書きしますか！" first when the file
// exists (No writes nothing); the file is written under a temporary name and renamed; a failure
// gives "ＤＸＦファイルオープンできません" and leaves the old file as it was. True when written.
bool WriteDxf(DrawingWindow& window, const std::string& path);
