#pragma once
// The DWG import: the drawing the platform's DWG loader reads is walked from the model space down
// through its block references, each entity with the matrix and the rotation that place it, and
// solids, lines, arcs, circles, polylines, texts and attributes become the drawing's own lines,
// arcs, circles and notes. Ellipses, splines, hatchings, dimensions, points, multi-line texts and
// shapes are passed over; polyline bulges are ignored.
#include "model/DrawingModel.h"
#include "platform/base/DwgLoader.h"

#include <array>
#include <string>

class DrawingWindow;

inline constexpr const char* kDwgOpenFailedMessage = "ＤＷＧファイルオープンできません";
inline constexpr const char* kDwgReadFailedMessage = "ＤＷＧファイルが読み込めません。";

// Where the walk stands: a 4 × 3 matrix (rows: x axis, y axis, z axis, origin) that takes an
// entity's coordinates to the drawing's, and the rotation (degrees) gathered on the way.
struct DwgIteration {
    std::array<double, 12> m{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    double rotation = 0;
    int lineType = 0; // the line type the entity is added with
};

// A point through the matrix (x and y of the result).
void DwgTransformPoint(const DwgIteration& it, double x, double y, double z, double* outX, double* outY);

// One entity as the drawing's own elements, with the iteration's line type.
void ConvertDwgEntity(DrawingModel& m, const DwgEntity& entity, const DwgIteration& it);

// The walk over the drawing: the model space with the identity, block references laid down once
// per row and column (a block already on the path is not entered again), their attributes with the
// parent's matrix. Keeps the current line type as it was.
void ImportDwgDrawing(DrawingModel& m, const DwgDrawing& drawing);

// The import of one file: "ＤＷＧファイルオープンできません" when it does not open;
// "ＤＷＧファイルが読み込めません。", the file and the loader's reason when it cannot be read (nothing added),
// or when the loader read past errors and the walk added no element; else the walk, the fitted
// view and the redraw. The caller refreshes the page list.
void ImportDwg(DrawingWindow& window, const std::string& path);
