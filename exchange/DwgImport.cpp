/*
 * Turns a loaded DWG drawing into the drawing model's lines, arcs, circles and notes. ImportDwg
 * first checks that the file opens, has the installed loader read it, and hands the result to
 * ImportDwgDrawing. ImportDwgDrawing runs one Walker over the model-space entities. Each INSERT
 * recurses into its block once per array cell with a composed matrix, and every other entity goes
 * to ConvertDwgEntity with its placement and a line type resolved through the layer and ByBlock
 * rules. ConvertDwgEntity writes that line type into the shared current line type, so
 * ImportDwgDrawing saves it before the walk and restores it after.
 */
#include "exchange/DwgImport.h"

#include "engine/DrawingWindow.h"
#include "engine/ViewCommands.h"
#include "core/Messages.h"
#include "core/Settings.h"
#include "core/Texts.h"
#include "exchange/DxfReader.h"
#include "exchange/ExchangeFiles.h"
#include "model/AddEntity.h"
#include "model/EntityStore.h"
#include "model/Geometry.h"
#include "model/StringTable.h"
#include "platform/base/Sjis.h"
#include "platform/base/UserServices.h"
#include "view/Redraw.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

namespace {

// A point at a mirrored arc's end lies this far from where the unmirrored arc would put it.
constexpr double kMirrorDistance = 0.005;
// Blocks nested deeper are not entered; a walk visits at most this many entities and array cells
// per element the table can hold, a million at least (a drawing whose blocks insert each other
// many times over must not hold the window for ever).
constexpr std::size_t kMaxBlockDepth = 64;
// Stop compares the visit count with max(kMinVisits, kVisitsPerElement × ElementLimit). An
// ElementLimit of 50,000 gives 500,000, so the one-million floor applies; at 200,000 the budget is
// two million.
constexpr long kVisitsPerElement = 10;
constexpr long kMinVisits = 1'000'000;

using Matrix = std::array<double, 12>;

// a then b (row vectors: p · a · b).
Matrix Compose(const Matrix& a, const Matrix& b)
{
    Matrix r{};
    // The layout is 4 × 3 row-major: indexes 0–8 hold the axes (row i starts at 3i) and 9–11 the
    // origin. Each of the result's axis rows is a's row times b's linear part. Its origin row also
    // adds b's origin, so a point is placed by a first and by b second.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 3; ++j) {
            double v = 0;
            for (int k = 0; k < 3; ++k) v += a[static_cast<std::size_t>(3 * i + k)] * b[static_cast<std::size_t>(3 * k + j)];
            if (i == 3) v += b[static_cast<std::size_t>(9 + j)];
            r[static_cast<std::size_t>(3 * i + j)] = v;
        }
    return r;
}

// The arbitrary-axis rule for an extrusion straight down: the entity's own x is negated. A zero
// extrusion counts as straight up; tilted ones are taken as they lie.
bool ExtrudedDown(const DwgEntity& e)
{
    // Only z < 0 with x and y both under 1/64 counts. (0, 0, -1) counts, (0.1, 0, -1) does not,
    // and (0, 0, 0) does not.
    return e.extrusion.z < 0 && std::fabs(e.extrusion.x) < 1.0 / 64 && std::fabs(e.extrusion.y) < 1.0 / 64;
}

// The iteration for the entity's own coordinates.
DwgIteration Own(const DwgEntity& e, DwgIteration it)
{
    // Negating the first row (indexes 0–2, the entity's x axis) flips the entity's own x before
    // the rest of the placement applies.
    if (ExtrudedDown(e))
        for (int j = 0; j < 3; ++j) it.m[static_cast<std::size_t>(j)] = -it.m[static_cast<std::size_t>(j)];
    return it;
}

// The length of the transformed x axis, used as the one scale for radii and heights, so only the x
// row of a non-uniform placement is measured.
double Scale(const DwgIteration& it) { return std::hypot(it.m[0], it.m[1], it.m[2]); }

// The direction from (cx, cy) to (x, y) in degrees, obtained through the pseudo-angle helpers.
double DirectionDegrees(double cx, double cy, double x, double y)
{
    return RadiansToDegrees(PseudoAngleToAngle(PseudoAngleOfDirection(cx, cy, x, y)));
}

// Any NaN or infinity in the list makes the callers add nothing for that element.
bool Finite(std::initializer_list<double> values)
{
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

void Line(DrawingModel& m, const DwgIteration& it, const DwgPoint& a, const DwgPoint& b)
{
    // Only x and y of each end survive the transform; z is used only through the matrix.
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    DwgTransformPoint(it, a.x, a.y, a.z, &x1, &y1);
    DwgTransformPoint(it, b.x, b.y, b.z, &x2, &y2);
    if (Finite({x1, y1, x2, y2})) AddLine(m, false, x1, y1, x2, y2);
}

void Arc(DrawingModel& m, const DwgEntity& e, const DwgIteration& it)
{
    double cx = 0, cy = 0, sx = 0, sy = 0, ex = 0, ey = 0;
    const DwgPoint& c = e.center;
    DwgTransformPoint(it, c.x, c.y, c.z, &cx, &cy);
    // The start and end points are taken on the untransformed circle and then transformed, so
    // their directions from the transformed center show where the arc really lies after rotation
    // or mirroring.
    DwgTransformPoint(it, c.x + e.radius * std::cos(e.startAngle), c.y + e.radius * std::sin(e.startAngle), c.z, &sx, &sy);
    DwgTransformPoint(it, c.x + e.radius * std::cos(e.endAngle), c.y + e.radius * std::sin(e.endAngle), c.z, &ex, &ey);
    const double r = e.radius * Scale(it);
    // a and b are the naive guess, the entity's own angles plus the rotation gathered on the way.
    // This guess holds only when the placement kept the orientation.
    double a = RadiansToDegrees(e.startAngle) + it.rotation, b = RadiansToDegrees(e.endAngle) + it.rotation;
    if (!Finite({cx, cy, sx, sy, ex, ey, r, a, b})) return;
    // Both angles drop by whole turns until the larger is at most 360. For a = 370 and b = 450,
    // turns = ceil(90 / 360) = 1, giving a = 10 and b = 90.
    if (a > 360 || b > 360) {
        const double turns = std::ceil((std::max(a, b) - 360) / 360);
        a -= 360 * turns;
        b -= 360 * turns;
    }
    // An arc crossing 0°, say a = 350 and b = 20, gets a = -10, so b − a is the counter-clockwise
    // sweep of 30.
    if (a > b) a -= 360;
    const double sweep = std::fabs(b - a);
    // d and f are the real directions of the transformed start and end points; f is only used in
    // the orientation test below.
    const double d = DirectionDegrees(cx, cy, sx, sy), f = DirectionDegrees(cx, cy, ex, ey);
    auto on = [&](double degrees, double* x, double* y) {
        *x = cx + r * std::cos(DegreesToRadians(degrees));
        *y = cy + r * std::sin(DegreesToRadians(degrees));
    };
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0, x3 = 0, y3 = 0, x4 = 0, y4 = 0;
    on(d, &x1, &y1);
    on(a, &x2, &y2);
    on(f, &x3, &y3);
    on(b, &x4, &y4);
    // If either transformed end point is kMirrorDistance or more from where the naive angle puts
    // it, the orientation was reversed. The arc is then the counter-clockwise one from d − sweep
    // to d; otherwise it runs from d to d + sweep.
    const bool mirrored = PointDistance(x1, y1, x2, y2) >= kMirrorDistance || PointDistance(x3, y3, x4, y4) >= kMirrorDistance;
    const double start = mirrored ? d - sweep : d, end = mirrored ? d : d + sweep;
    AddArc(m, false, cx, cy, r, DegreesToRadians(start), DegreesToRadians(end));
}

// A note at the insertion point moved down by the height.
void Note(DrawingModel& m, const DwgEntity& e, const DwgIteration& it, const std::string& utf8)
{
    // The text is converted to Shift JIS, cut at the first control character and cut to
    // MaxStringBytes. An empty result adds nothing.
    std::string text = CopyUpToControlChar(Utf8ToSjis(utf8));
    text = std::string(CutSjis(text, MaxStringBytes));
    if (text.empty()) return;
    double x = 0, y = 0;
    DwgTransformPoint(it, e.start.x, e.start.y, e.start.z, &x, &y);
    const double height = e.height * Scale(it);
    // For a downward extrusion the text's own angle becomes π − rotation, matching the negated x
    // axis.
    const double own = ExtrudedDown(e) ? kPi - e.rotation : e.rotation;
    const double angle = DegreesToRadians(RadiansToDegrees(own) + it.rotation);
    if (!Finite({x, y, height, angle})) return;
    // The note body holds x at 0, y at 4, angle at 8, height at 12 and the string index at 16. y
    // is lowered by the scaled height.
    EntityBody body;
    SetBodyFloat(body, 0, static_cast<float>(x));
    SetBodyFloat(body, 4, static_cast<float>(y - height));
    SetBodyFloat(body, 8, static_cast<float>(angle));
    SetBodyFloat(body, 12, static_cast<float>(height));
    SetBodyInt32(body, 16, AddString(m, text));
    AddNote(m, KindNote, false, body);
}

// A case-insensitive ASCII comparison of names of equal length, used for the ByLayer and ByBlock
// keywords.
bool SameName(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
           });
}

// Holds the model, the drawing, the stack of block names being entered and one visit count shared
// by the whole recursive walk. It is built per import and run once.
class Walker {
public:
    Walker(DrawingModel& m, const DwgDrawing& d) : m_(m), d_(d) {}

    // The model space starts with the identity matrix, no inherited line type, and outside any
    // block.
    void Run() { Walk(d_.entities, DwgIteration{}, "", false); }

private:
    // The entity's line type name: its own, its layer's for "" and ByLayer, the inserting
    // entity's for ByBlock.
    std::string LineTypeName(const DwgEntity& e, const std::string& inherited) const
    {
        std::string name = e.lineType;
        if (name.empty() || SameName(name, "ByLayer")) {
            // A layer missing from the table, or one whose own entry is ByLayer or ByBlock, yields
            // an empty name.
            const auto layer = d_.layers.find(e.layer);
            name = layer == d_.layers.end() ? std::string() : layer->second;
            if (SameName(name, "ByLayer") || SameName(name, "ByBlock")) name.clear();
        } else if (SameName(name, "ByBlock")) {
            name = inherited;
        }
        return name;
    }
    // The name is upper-cased in its ASCII letters before the DXF lookup, so the match ignores
    // case.
    static int LineTypeOf(const std::string& name) { return DxfLineTypeOfName(SjisUpperAscii(name)); }

    bool Stop() { return EntityTableFull(m_) || visits_ > std::max(kMinVisits, kVisitsPerElement * m_.ElementLimit); }

    void Walk(const std::vector<DwgEntity>& entities, const DwgIteration& it, const std::string& inherited, bool inBlock)
    {
        for (const DwgEntity& e : entities) {
            if (Stop()) return;
            ++visits_;
            // ATTRIB entries in a list are skipped because attributes are converted through their
            // INSERT's attribs list. ATTDEF is converted only in the model space and is skipped
            // inside a block.
            if (e.type == "ATTRIB" || (inBlock && e.type == "ATTDEF")) continue;
            const std::string name = LineTypeName(e, inherited);
            // The INSERT's own resolved line type becomes the inherited name for ByBlock entities
            // inside its block.
            if (e.type == "INSERT") {
                Insert(e, it, name);
                continue;
            }
            // Each entity gets a copy, so one entity's line type never carries over to the next.
            DwgIteration own = it;
            own.lineType = LineTypeOf(name);
            ConvertDwgEntity(m_, e, own);
        }
    }

    void Insert(const DwgEntity& e, const DwgIteration& parent, const std::string& name)
    {
        // A missing block, a path already 64 deep, or a name already on the path leaves the block
        // unentered. The attributes below are still converted.
        const auto block = d_.blocks.find(e.name);
        const bool enter = block != d_.blocks.end() && path_.size() < kMaxBlockDepth &&
                           std::find(path_.begin(), path_.end(), e.name) == path_.end();
        if (enter) {
            path_.push_back(e.name);
            const double angle = e.rotation, cs = std::cos(angle), sn = std::sin(angle);
            const DwgPoint& base = block->second.basePoint;
            // Counts below 1 are taken as 1, so a plain insert is a single cell.
            const int columns = std::max(1, e.columnCount), rows = std::max(1, e.rowCount);
            for (int row = 0; row < rows && !Stop(); ++row)
                for (int column = 0; column < columns && !Stop(); ++column) {
                    // Each cell costs a visit as well, so a huge array of an empty block still
                    // ends.
                    ++visits_;
                    // Cell offsets turn with the insert. Column 2 at spacing 10 and 90° moves the
                    // insertion by (0, 20).
                    const double ox = column * e.columnSpacing, oy = row * e.rowSpacing;
                    const double ix = e.insertion.x + ox * cs - oy * sn, iy = e.insertion.y + ox * sn + oy * cs;
                    // The rows are the block's x axis (xScale along the rotation), its y axis
                    // (yScale, perpendicular), its z axis (zScale) and an origin that starts at
                    // the insertion z.
                    Matrix local{e.xScale * cs, e.xScale * sn, 0, -e.yScale * sn, e.yScale * cs, 0, 0, 0, e.zScale, 0, 0,
                                 e.insertion.z};
                    // The origin is set so that the base point times the axes plus the origin
                    // equals (ix, iy, insertion z). The block's base point therefore lands on the
                    // cell's insertion point.
                    local[9] = ix - (base.x * local[0] + base.y * local[3] + base.z * local[6]);
                    local[10] = iy - (base.x * local[1] + base.y * local[4] + base.z * local[7]);
                    local[11] -= base.x * local[2] + base.y * local[5] + base.z * local[8];
                    // For a downward extrusion, entries 0, 3, 6 and 9 (the output x of every row)
                    // are negated, mirroring the whole cell in x.
                    if (ExtrudedDown(e))
                        for (int i = 0; i < 4; ++i) local[static_cast<std::size_t>(3 * i)] = -local[static_cast<std::size_t>(3 * i)];
                    DwgIteration child;
                    // The cell's matrix applies first and the parent's second, so nested blocks
                    // compose from the inside out.
                    child.m = Compose(local, parent.m);
                    // The rotation is summed in degrees and only feeds the arc and note angle
                    // guesses. Arc checks its guess against the transformed points.
                    child.rotation = parent.rotation + RadiansToDegrees(angle);
                    Walk(block->second.entities, child, name, true);
                }
            // The name is popped after all cells, so later sibling inserts of the same block are
            // entered again; only a block inside itself is cut.
            path_.pop_back();
        }
        // The attributes are stored where they stand.
        for (const DwgEntity& a : e.attribs) {
            if (Stop()) return;
            DwgIteration own = parent;
            own.lineType = LineTypeOf(LineTypeName(a, name));
            ConvertDwgEntity(m_, a, own);
        }
    }

    DrawingModel& m_;
    const DwgDrawing& d_;
    // The names of the blocks being entered, outermost first.
    std::vector<std::string> path_;
    // Entities and array cells counted so far across every level.
    long visits_ = 0;
};

} // namespace

// Row-vector transform: x, y and z times the three axis rows, plus the origin row. No result z is
// computed.
void DwgTransformPoint(const DwgIteration& it, double x, double y, double z, double* outX, double* outY)
{
    const Matrix& m = it.m;
    *outX = x * m[0] + y * m[3] + z * m[6] + m[9];
    *outY = x * m[1] + y * m[4] + z * m[7] + m[10];
}

void ConvertDwgEntity(DrawingModel& m, const DwgEntity& e, const DwgIteration& iteration)
{
    // The line type goes into the shared settings before any element is added. It is left there
    // for the caller to restore.
    Settings().CurrentLineType = iteration.lineType;
    // The entity's own downward extrusion is applied on top of the placement it was given.
    const DwgIteration it = Own(e, iteration);
    if (e.type == "SOLID") {
        // Fewer than 3 corners add nothing. With 3 corners the fourth is the third. The edges run
        // p1–p2, p2–p4, p4–p3 and p3–p1, and when p4 equals p3 a single p4–p1 closes the triangle.
        if (e.cornerCount < 3) return;
        const DwgPoint& p1 = e.corners[0];
        const DwgPoint& p2 = e.corners[1];
        const DwgPoint& p3 = e.corners[2];
        const DwgPoint& p4 = e.cornerCount > 3 ? e.corners[3] : e.corners[2];
        Line(m, it, p1, p2);
        Line(m, it, p2, p4);
        if (p4.x != p3.x || p4.y != p3.y || p4.z != p3.z) {
            Line(m, it, p4, p3);
            Line(m, it, p3, p1);
        } else {
            Line(m, it, p4, p1);
        }
    } else if (e.type == "LINE") {
        Line(m, it, e.start, e.end);
    } else if (e.type == "ARC") {
        Arc(m, e, it);
    } else if (e.type == "CIRCLE") {
        double cx = 0, cy = 0;
        DwgTransformPoint(it, e.center.x, e.center.y, e.center.z, &cx, &cy);
        const double r = e.radius * Scale(it);
        if (Finite({cx, cy, r})) AddCircle(m, false, cx, cy, r);
    } else if (e.type == "LWPOLYLINE" || e.type == "POLYLINE2D" || e.type == "POLYLINE3D") {
        const std::size_t n = e.vertices.size();
        // Fewer than 2 vertices add nothing. The segments stop once the entity table is full.
        if (n < 2) return;
        for (std::size_t i = 0; i + 1 < n && !EntityTableFull(m); ++i) Line(m, it, e.vertices[i], e.vertices[i + 1]);
        // An LWPOLYLINE is closed by bit 512 of flag, the other polylines by bit 1.
        const bool closed = e.type == "LWPOLYLINE" ? (e.flag & 512) != 0 : (e.flag & 1) != 0;
        if (closed) Line(m, it, e.vertices[n - 1], e.vertices[0]);
    } else if (e.type == "TEXT" || e.type == "ATTRIB") {
        Note(m, e, it, e.text);
    } else if (e.type == "ATTDEF") {
        // An attribute definition shows its text, or its tag when the text is empty.
        Note(m, e, it, e.text.empty() ? e.tag : e.text);
    }
}

void ImportDwgDrawing(DrawingModel& m, const DwgDrawing& drawing)
{
    // Every ConvertDwgEntity call overwrites the shared line type, so it is saved here and
    // restored after the walk.
    const std::int32_t savedLineType = Settings().CurrentLineType;
    Walker(m, drawing).Run();
    Settings().CurrentLineType = savedLineType;
}

void ImportDwg(DrawingWindow& window, const std::string& path)
{
    // The stream only checks that the file opens, with the open-failure message; the loader reads
    // the file by its path.
    std::ifstream probe;
    if (!OpenImportFile(probe, path, kDwgOpenFailedMessage)) return;
    probe.close();
    DwgLoader* loader = CurrentDwgLoader();
    Services().ShowBusy(true);
    // Without an installed loader the result is a failure with a fixed reason, which the warning
    // below shows.
    const DwgLoadResult result = loader ? loader->Load(path) : DwgLoadResult{false, "no DWG reader is installed", {}};
    // The count before the walk shows whether the walk added anything.
    const std::int32_t before = window.EntityCount;
    if (result.ok) ImportDwgDrawing(window, result.drawing);
    Services().ShowBusy(false);
    // A file the reader read past errors in and that gave nothing is as unreadable as one it gave
    // up on: an empty drawing without a word would look like an empty file.
    if (!result.ok || (window.EntityCount == before && !result.error.empty())) {
        ShowWarning(std::string(kDwgReadFailedMessage) + "\n" + path + "\n" + result.error);
        return;
    }
    // Only an import that added something, or one read without errors, fits the view and redraws.
    FitView(window, 0);
    RedrawPage(window, true);
}
