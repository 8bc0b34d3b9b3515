// The preview's own reading of ASCII DXF files, over the program's one group-pair reader: layer
// colours and line types, block definitions expanded at their INSERTs with scale (a MINSERT in
// every cell of its grid) and at their DIMENSIONs, and points, lines, circles, arcs, texts,
// solids, polylines, meshes, hatchings and splines of model space, up to 0/EOF. Arcs, the planes
// of entities, texts placed by their alignment point, the edges of meshes and the escapes of texts
// follow the rules of the import (DxfPlane.h, DxfEscapes.h); block and layer names match without
// regard to case.
#include "exchange/CADPanel.h"

#include "exchange/DxfEscapes.h"
#include "exchange/DxfGroups.h"
#include "exchange/DxfPlane.h"
#include "model/Geometry.h"
#include "model/StringTable.h"
#include "platform/base/FileHead.h"
#include "platform/base/Sjis.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <fstream>
#include <numbers>
#include <optional>
#include <set>

namespace {

// Marks a line style the entity has not given; Resolve replaces it with the style of the entity's
// layer, or with the no-entry default.
constexpr int kStyleNotGiven = 5;

// Carries the line reported in ReadDXFFrom's result: Next gives the group's own line, while Real,
// Integer and the extrusion check give g.line + 1.
struct SyntaxError {
    int line;
};

// One LAYER entry of the TABLES section. All entries are kept in reading order, duplicates too, so
// a later entry of the same name is the one Resolve finds.
struct TDxfLayer {
    int LineStyle = 0;
    TColor Color = 0;
    std::string Name; // as names are matched (DxfNameKey)
};

// One element of a block definition (or of an entity about to be added).
struct TBlocks {
    // Emit switches on these kinds; hatch vertices and spline points come in runs, each run ending
    // at the element marked Last.
    enum : std::uint8_t { Point = 0, Line = 1, Circle = 2, Arc = 3, Solid = 5, HatchVertex = 6, SplinePoint = 7, TextItem = 14 };
    std::uint8_t Kind = Point;
    int LineStyle = kStyleNotGiven;
    TColor Color = 0;
    std::string BlockName, Text; // the block's name as names are matched (DxfNameKey)
    // The numbers by kind: point x, y; line x1, y1, x2, y2; circle x, y, radius; arc x, y, radius,
    // then start and end in radians; text x, y, angle in radians, height; solid its four corners
    // in outline order; hatch vertex and spline point x, y.
    std::array<double, 8> R{};
    bool Last = false;   // hatch vertex, spline point: the last of its figure
    bool Closed = false; // spline point: the spline is closed
};

double Radians(double degrees) { return degrees * std::numbers::pi / 180.0; }

// The working values of one entity while its groups are read.
struct EntityValues {
    std::string name;
    int style = kStyleNotGiven;
    int colour = -1; // a TColor once given
    std::string layer;
    std::string text;
    std::array<double, 8> xy{};     // 10, 20, 11, 21, 12, 22, 13, 23
    // Scales 41 and 42 start at 1 so an INSERT without them keeps its size; spacings 44 and 45
    // start at 0, which Insert takes as a single column or row.
    double g40 = 0, g41 = 1, g42 = 1, g44 = 0, g45 = 0, g50 = 0, g51 = 0;
    int g70 = 0;
    std::array<int, 4> g71{}; // 71-74: a face record's corners, a text's alignments, an INSERT's rows (71)
    bool g11 = false;         // a text's alignment point given
    std::string g2;
    DxfExtrusion extrusion;
    bool paperSpace = false;
    // Hatch and spline points.
    std::vector<std::array<double, 2>> points;
    // The x of a hatch's 10 or a spline's 11, held until the 20 or 21 that completes the point.
    double pendingX = 0;
    // A hatch's first 10/20 pair is passed over, not collected; collecting turns off at the
    // hatch's 97, so pairs after that group give no vertices.
    bool firstPairPassed = false, collecting = true;
};

// Reads one stream in a single pass. The layers, block elements and polyline state met earlier
// serve the sections after them, so an INSERT in an ENTITIES section that comes before BLOCKS
// finds no elements, and entities read before TABLES resolve as if their layer had no entry.
class PreviewDxfReader {
public:
    PreviewDxfReader(CADPanel& panel, std::istream& in) : panel_(panel), in_(in) {}

    // A group 2 naming a section starts its reader wherever it appears outside a section; each
    // reader returns at its ENDSEC or at 0/EOF.
    void Run()
    {
        DxfGroup g;
        while (Next(g)) {
            // The group after $ACADVER is read here; when it isn't a group 1 it still goes through
            // the checks below.
            if (g.code == 9 && DxfName(g.value) == "$ACADVER") {
                if (!Next(g)) break;
                if (g.code == 1) utf8_ = DxfUtf8Release(g.value);
            }
            // ended_ is set by a section reader that met 0/EOF, so the read stops as soon as that
            // reader returns.
            if (ended_ || (g.code == 0 && DxfName(g.value) == "EOF")) return; // nothing after it is read
            if (g.code != 2) continue;
            const std::string_view name = DxfName(g.value);
            if (name == "TABLES")
                ReadTables();
            else if (name == "BLOCKS")
                ReadSection(true);
            else if (name == "ENTITIES")
                ReadSection(false);
        }
    }

private:
    // Every group read goes through here, so a group whose code can't be read ends the whole read
    // at its line.
    bool Next(DxfGroup& g)
    {
        if (!in_.Next(g)) return false;
        if (g.code == DxfNoCode) throw SyntaxError{g.line};
        return true;
    }
    // A value that doesn't parse as a number ends the read, reported one line past the group's
    // own.
    static double Real(const DxfGroup& g)
    {
        const std::optional<double> v = DxfReal(g.value);
        if (!v) throw SyntaxError{g.line + 1};
        return *v;
    }
    static int Integer(const DxfGroup& g)
    {
        const std::optional<int> v = DxfInteger(g.value);
        if (!v) throw SyntaxError{g.line + 1};
        return *v;
    }

    // Keeps LAYER entries only, each ending at the next group 0 of any name; groups of other
    // tables, and an entry still open when the stream runs out, are left out.
    void ReadTables()
    {
        DxfGroup g;
        std::optional<TDxfLayer> entry;
        while (Next(g)) {
            if (g.code == 0) {
                if (entry) layers_.push_back(*entry);
                entry.reset();
                const std::string_view name = DxfName(g.value);
                if (name == "ENDSEC") return;
                if (name == "EOF") {
                    ended_ = true;
                    return;
                }
                if (name == "LAYER") entry.emplace();
                continue;
            }
            if (!entry) continue;
            if (g.code == 2) entry->Name = DxfNameKey(g.value); // as names are matched
            if (g.code == 6) entry->LineStyle = DxfLineStyle(g.value);
            // A colour number outside 0-255 gives TColor{255} from DxfPaletteColor.
            if (g.code == 62) entry->Color = DxfPaletteColor(Integer(g));
        }
    }

    // The style and colour still to resolve taken from the entity's layer entry (the last of
    // that name); without an entry they become solid and black.
    void Resolve(const std::string& layer, int& style, int& colour) const
    {
        const TDxfLayer* found = nullptr;
        const std::string key = DxfNameKey(layer);
        for (const TDxfLayer& l : layers_)
            if (l.Name == key) found = &l;
        if (style == kStyleNotGiven) style = found ? found->LineStyle : 0;
        if (colour < 0) colour = found ? static_cast<int>(found->Color) : 0;
    }

    // Whether the entity reads the group (the block reader also reads 6 of every entity).
    static bool Reads(std::string_view e, int code, bool inBlock)
    {
        static constexpr std::string_view known[] = {"POINT", "LINE",     "CIRCLE", "ARC",    "TEXT",   "ATTRIB",
                                                     "SOLID", "POLYLINE", "HATCH",  "SPLINE", "INSERT", "DIMENSION"};
        // An entity outside the list reads nothing, except VERTEX, which takes its point and its
        // flags and face corners 70-74.
        if (std::find(std::begin(known), std::end(known), e) == std::end(known))
            return e == "VERTEX" && (code == 10 || code == 20 || (code >= 70 && code <= 74));
        if (code == 210 || code == 220 || code == 230) // the plane of the entities read in their own coordinates
            return e == "CIRCLE" || e == "ARC" || e == "TEXT" || e == "ATTRIB" || e == "POLYLINE" || e == "INSERT" ||
                   e == "DIMENSION";
        // A DIMENSION reads only its block name, its layer and the point 12/22 by which Insert
        // moves the block; its colour and style are not read.
        if (e == "DIMENSION") return code == 2 || code == 8 || code == 12 || code == 22;
        // An INSERT takes its layer, which its block's elements are drawn on, but not its colour,
        // since those elements keep their own.
        if (code == 8 || code == 62) return e != "INSERT" || code == 8;
        // Inside a block every entity keeps its 6, so its elements carry their own line type;
        // outside, POINT, TEXT, ATTRIB and INSERT ignore it.
        if (code == 6) return inBlock || e == "LINE" || e == "CIRCLE" || e == "ARC" || e == "SOLID" ||
                              e == "POLYLINE" || e == "HATCH" || e == "SPLINE";
        if (e == "POINT") return code == 10 || code == 20;
        if (e == "LINE") return code == 10 || code == 20 || code == 11 || code == 21;
        if (e == "CIRCLE") return code == 10 || code == 20 || code == 40;
        if (e == "ARC") return code == 10 || code == 20 || code == 40 || code == 50 || code == 51;
        if (e == "TEXT" || e == "ATTRIB")
            return code == 1 || code == 10 || code == 20 || code == 11 || code == 21 || code == 40 || code == 50 ||
                   code == 70 || (code >= 72 && code <= 74);
        if (e == "SOLID") return (code >= 10 && code <= 13) || (code >= 20 && code <= 23);
        if (e == "POLYLINE") return code == 70 || code == 71 || code == 72;
        if (e == "VERTEX") return code == 10 || code == 20;
        if (e == "HATCH") return code == 10 || code == 20 || code == 72 || code == 97;
        // A SPLINE is drawn through its fit points 11/21; its 10/20 points are not read.
        if (e == "SPLINE") return code == 11 || code == 21 || code == 70;
        if (e == "INSERT")
            return code == 2 || code == 10 || code == 20 || code == 41 || code == 42 || code == 44 || code == 45 ||
                   code == 50 || code == 70 || code == 71;
        return false;
    }

    // Stores one group in v. A non-zero 67 outside a block marks the entity as paper space, after
    // which no group is stored and ItemsOf or ReadSection drop the entity.
    void Take(EntityValues& v, const DxfGroup& g, bool inBlock)
    {
        const std::string_view e = v.name;
        if (g.code == 67 && !inBlock) {
            if (Integer(g) != 0) v.paperSpace = true;
            return;
        }
        if (v.paperSpace || !Reads(e, g.code, inBlock)) return;
        switch (g.code) {
        case 1: // what the import keeps of a text; 2007 and later write UTF-8, earlier releases escapes
            v.text = CutSjis(DecodeDxfEscapes(utf8_ ? Utf8ToSjis(g.value) : g.value), MaxStringBytes);
            break;
        // The block an INSERT or DIMENSION names.
        case 2: v.g2 = g.value; break;
        case 6: // BYLAYER leaves the layer's to resolve
            if (DxfNameKey(g.value) != "BYLAYER") v.style = DxfLineStyle(g.value);
            break;
        case 8: v.layer = g.value; break;
        case 62: v.colour = static_cast<int>(DxfPaletteColor(Integer(g))); break;
        case 70: v.g70 = Integer(g); break;
        case 210:
        case 220:
        case 230:
            // A value the extrusion doesn't accept is reported on the value's line.
            if (!*v.extrusion.Take(g)) throw SyntaxError{g.line + 1};
            break;
        case 71:
        case 72:
        case 73:
        // Codes 71-74 go to g71[0]-g71[3]; e.g. 73 lands in g71[2].
        case 74: v.g71[static_cast<std::size_t>(g.code - 71)] = Integer(g); break;
        case 97:
            // A hatch's 97 is read only to check that it is an integer; it stops the collection of
            // vertices, so the pairs after it are not points of the figure.
            Integer(g);
            v.collecting = false;
            break;
        case 40: v.g40 = Real(g); break;
        case 41: v.g41 = Real(g); break;
        case 42: v.g42 = Real(g); break;
        case 44: v.g44 = Real(g); break;
        case 45: v.g45 = Real(g); break;
        case 50: v.g50 = Real(g); break;
        case 51: v.g51 = Real(g); break;
        // Only coordinates reach here, codes 10-13 and 20-23, since every other code Reads lets
        // through has its own case.
        default: {
            const double value = Real(g);
            if (e == "HATCH") {
                if (g.code == 10) v.pendingX = value;
                if (g.code == 20) {
                    if (!v.firstPairPassed)
                        v.firstPairPassed = true;
                    else if (v.collecting)
                        v.points.push_back({v.pendingX, value});
                }
                return;
            }
            if (e == "SPLINE") {
                if (g.code == 11) v.pendingX = value;
                if (g.code == 21) v.points.push_back({v.pendingX, value});
                return;
            }
            // x codes go to the even slots and y codes to the odd ones: 12 gives (12 − 10)·2 = 4
            // and 22 gives (22 − 20)·2 + 1 = 5.
            const int slot = g.code < 20 ? (g.code - 10) * 2 : (g.code - 20) * 2 + 1;
            if (slot >= 0 && slot < 8) v.xy[static_cast<std::size_t>(slot)] = value;
            // A lone 11 or 21 counts as the alignment point given, the missing half staying 0.
            if (g.code == 11 || g.code == 21) v.g11 = true;
        }
        }
    }

    // The elements of a finished entity (POLYLINE and VERTEX work through the polyline state).
    void ItemsOf(EntityValues& v, std::vector<TBlocks>& out)
    {
        const std::string_view e = v.name;
        // Each element starts with the entity's style and colour, which ordinary entities resolve
        // before any item is made; the reference returned holds only until the next push_back into
        // out.
        auto item = [&](std::uint8_t kind) -> TBlocks& {
            TBlocks b;
            b.Kind = kind;
            b.LineStyle = v.style;
            b.Color = static_cast<TColor>(v.colour);
            out.push_back(b);
            return out.back();
        };
        if (v.paperSpace) {
            if (e == "POLYLINE") poly_.active = false; // its vertices with it
            return;
        }
        if (e == "POLYLINE") {
            // A new polyline drops the state of the one before it, with its mesh vertices and the
            // edges already laid down.
            poly_ = Polyline{};
            poly_.active = true;
            // Flag 64 marks a polyface and 16 without 64 a polygon mesh; for a mesh, bit 1 closes
            // it along M and bit 32 along N, and 71 and 72 give its M and N counts.
            poly_.polyface = (v.g70 & 64) != 0;
            poly_.polygonMesh = (v.g70 & (16 | 64)) == 16;
            poly_.closed = v.g70 > 0 && !poly_.polyface && !poly_.polygonMesh;
            poly_.closedM = (v.g70 & 1) != 0;
            poly_.closedN = (v.g70 & 32) != 0;
            poly_.mCount = v.g71[0];
            poly_.nCount = v.g71[1];
            // The vertices of a two-dimensional polyline lie in its plane.
            poly_.plane = (v.g70 & (8 | 16 | 64)) == 0 ? v.extrusion.Plane() : DxfPlane::World;
            poly_.style = v.style;
            poly_.colour = v.colour;
            poly_.layer = v.layer;
            // Resolved once here from the polyline's own layer; the styles, colours and layers of
            // its VERTEX entities are not used.
            Resolve(poly_.layer, poly_.style, poly_.colour);
            return;
        }
        // A VERTEX or SEQEND with no active polyline, such as one after a paper-space POLYLINE,
        // gives nothing.
        if (e == "VERTEX" || e == "SEQEND") {
            if (!poly_.active) return;
            // A polyline off the drawing's plane is followed to its SEQEND without giving
            // elements.
            if (poly_.plane == DxfPlane::Tilted) {
                poly_.active = e == "VERTEX";
                return;
            }
            if (poly_.polyface || poly_.polygonMesh) { // its vertices, then the edges of its faces
                poly_.active = e == "VERTEX";
                layerOfItems_ = poly_.layer;
                auto edge = [&](std::size_t a, std::size_t b) {
                    TBlocks& l = item(TBlocks::Line);
                    l.LineStyle = poly_.style;
                    l.Color = static_cast<TColor>(poly_.colour);
                    l.R = {poly_.mesh[a][0], poly_.mesh[a][1], poly_.mesh[b][0], poly_.mesh[b][1]};
                };
                // At SEQEND a polygon mesh draws the edges of its M×N grid over the vertices
                // stored; a polyface has drawn its edges face by face as its face records came.
                if (e != "VERTEX") {
                    if (poly_.polygonMesh)
                        DxfPolygonMeshEdges(poly_.mCount, poly_.nCount, poly_.closedM, poly_.closedN, poly_.mesh.size(),
                                            poly_.edges, edge);
                    return;
                }
                // A vertex with 128 and without 64 is a face record whose corners 71-74 refer to
                // the vertices before it; every other vertex, and each vertex of a polygon mesh,
                // is stored as a point, in the world plane set above for meshes.
                if (poly_.polygonMesh || (v.g70 & 128) == 0 || (v.g70 & 64) != 0)
                    poly_.mesh.push_back({v.xy[0], v.xy[1]});
                else
                    DxfPolyfaceEdges(v.g71, poly_.mesh.size(), poly_.edges, edge);
                return;
            }
            // At SEQEND the first vertex, already in world coordinates, is taken for the closing
            // segment; only a VERTEX's point is turned to world.
            double x = e == "VERTEX" ? v.xy[0] : poly_.firstX, y = e == "VERTEX" ? v.xy[1] : poly_.firstY;
            if (e == "VERTEX") DxfToWorld(poly_.plane, x, y);
            // Each vertex after the first draws a line from the last one, and SEQEND closes a
            // closed polyline: vertices A, B, C give A-B, B-C and then C-A; a single vertex gives
            // no line.
            const bool line = e == "VERTEX" ? poly_.vertices > 0 : poly_.closed && poly_.vertices > 0;
            if (line) {
                TBlocks& b = item(TBlocks::Line);
                b.LineStyle = poly_.style;
                b.Color = static_cast<TColor>(poly_.colour);
                b.R = {poly_.lastX, poly_.lastY, x, y};
            }
            if (e == "VERTEX") {
                if (poly_.vertices++ == 0) {
                    poly_.firstX = x;
                    poly_.firstY = y;
                }
                poly_.lastX = x;
                poly_.lastY = y;
            } else {
                poly_.active = false;
            }
            layerOfItems_ = poly_.layer;
            return;
        }
        // Every other entity resolves against its own layer.
        Resolve(v.layer, v.style, v.colour);
        layerOfItems_ = v.layer;
        // Circles, arcs and texts in world coordinates; off the drawing's plane they are left out.
        const DxfPlane plane = v.extrusion.Plane();
        if (plane == DxfPlane::Tilted) return;
        // Only these four read a plane; the other entities are used as read.
        if (e == "CIRCLE" || e == "ARC" || e == "TEXT" || e == "ATTRIB") DxfToWorld(plane, v.xy[0], v.xy[1]);
        if (e == "POINT") {
            item(TBlocks::Point).R = {v.xy[0], v.xy[1]};
        } else if (e == "LINE") {
            item(TBlocks::Line).R = {v.xy[0], v.xy[1], v.xy[2], v.xy[3]};
        } else if (e == "CIRCLE") {
            item(TBlocks::Circle).R = {v.xy[0], v.xy[1], v.g40};
        } else if (e == "ARC") {
            double start = v.g50, end = v.g51;
            // DxfArcToWorld works in degrees here, with 360 as the full turn; the angles are
            // stored in radians, so Emit passes 2π when it turns them for a tilted INSERT.
            DxfArcToWorld(plane, start, end, 360.0);
            item(TBlocks::Arc).R = {v.xy[0], v.xy[1], v.g40, Radians(start), Radians(end)};
        } else if (e == "TEXT" || e == "ATTRIB") {
            if (e == "ATTRIB" && (v.g70 & 1) != 0) return; // invisible
            // Placed by its alignment point for a text as wide as the preview writes it.
            const int horizontal = v.g71[1], vertical = v.g71[e == "ATTRIB" ? 3 : 2];
            const double angle = Radians(DxfAngleToWorld(plane, v.g50, 180.0));
            double x = v.xy[0], y = v.xy[1];
            if (DxfTextByAlignmentPoint(horizontal, vertical)) {
                // Without 11/21 the alignment point is the insertion point 10/20, already turned
                // to world above.
                if (v.g11) {
                    x = v.xy[2], y = v.xy[3];
                    DxfToWorld(plane, x, y);
                }
                // The width is the text's byte count times half its height: 6 bytes at height 2.5
                // give 7.5.
                DxfTextOriginFromAlignment(horizontal, vertical, angle, static_cast<double>(v.text.size()) * v.g40 / 2,
                                           v.g40, x, y);
            }
            TBlocks& b = item(TBlocks::TextItem);
            b.R = {x, y, angle, v.g40};
            b.Text = v.text;
        } else if (e == "SOLID") {
            // The fourth corner (13/23) goes before the third (12/22), so the four run round the
            // outline.
            item(TBlocks::Solid).R = {v.xy[0], v.xy[1], v.xy[2], v.xy[3], v.xy[6], v.xy[7], v.xy[4], v.xy[5]};
        } else if (e == "HATCH" || e == "SPLINE") {
            const bool spline = e == "SPLINE";
            std::vector<std::array<double, 2>>& p = v.points;
            // A spline whose last fit point repeats its first drops the repeat; every point
            // carries the closed flag, which Emit reads from the last.
            if (spline && p.size() > 1 && p.front() == p.back()) p.pop_back();
            for (const auto& pt : p) {
                TBlocks& b = item(spline ? TBlocks::SplinePoint : TBlocks::HatchVertex);
                b.R = {pt[0], pt[1]};
                b.Closed = spline && (v.g70 & 1) != 0;
            }
            // Only the last point ends a figure, so all of a hatch's collected vertices form one
            // figure.
            if (!p.empty()) out.back().Last = true;
        }
    }

    // Adds elements, each point mapped by (x·sx + dx, y·sy + dy) in the plane, on the layer.
    void Emit(const std::vector<TBlocks>& items, double sx, double sy, double dx, double dy, const std::string& layer,
              DxfPlane plane = DxfPlane::World)
    {
        TArrayDPoint figure;
        // Scale and offset come before the turn to world, so an INSERT's plane turns the placed
        // block, while a DIMENSION's World plane leaves it where it was moved.
        auto P = [&](double x, double y) {
            TDPoint p{x * sx + dx, y * sy + dy};
            DxfToWorld(plane, p.X, p.Y);
            return p;
        };
        for (const TBlocks& b : items) {
            const TColor c = b.Color;
            const int s = b.LineStyle;
            const auto& r = b.R;
            const TDPoint p = P(r[0], r[1]);
            switch (b.Kind) {
            case TBlocks::Point: panel_.AddPoint(p.X, p.Y, c, layer); break;
            case TBlocks::Line: {
                const TDPoint q = P(r[2], r[3]);
                panel_.AddLine(p.X, p.Y, q.X, q.Y, s, 1, c, layer);
                break;
            }
            case TBlocks::Circle: panel_.AddCircle(p.X, p.Y, r[2], s, 1, c, layer); break;
            case TBlocks::Arc: {
                double start = r[3], end = r[4];
                if (plane != DxfPlane::World) DxfArcToWorld(plane, start, end, 2 * std::numbers::pi);
                panel_.AddArc(p.X, p.Y, r[2], start, end, s, 1, c, layer);
                break;
            }
            case TBlocks::TextItem:
                panel_.AddText(p.X, p.Y, DxfAngleToWorld(plane, r[2], std::numbers::pi), r[3], c, b.Text, layer);
                break;
            case TBlocks::Solid: {
                const TDPoint q[] = {P(r[2], r[3]), P(r[4], r[5]), P(r[6], r[7])};
                panel_.AddSolid(p.X, p.Y, q[0].X, q[0].Y, q[1].X, q[1].Y, q[2].X, q[2].Y, c, layer);
                break;
            }
            case TBlocks::HatchVertex:
            case TBlocks::SplinePoint:
                // Points gather across elements until one marked Last; the figure then goes to the
                // panel and starts empty for the next.
                figure.push_back(p);
                if (!b.Last) break;
                if (b.Kind == TBlocks::HatchVertex)
                    panel_.AddHatch(figure, c, layer);
                else
                    panel_.AddSpline(figure, b.Closed, s, 1, c, layer);
                figure.clear();
                break;
            default: break;
            }
        }
    }

    // The ENTITIES section, or the BLOCKS section with its definitions, up to ENDSEC.
    void ReadSection(bool blocks)
    {
        DxfGroup g;
        // have tells whether g holds a group not yet handled; the inner loop leaves the next
        // entity's 0 in g, so the outer loop starts from it without another read.
        bool have = Next(g);
        std::string blockName;
        double baseX = 0, baseY = 0;
        bool inBlock = false;
        while (have) {
            // Groups before the first 0 of the section are passed over.
            if (g.code != 0) {
                have = Next(g);
                continue;
            }
            EntityValues v;
            v.name = std::string(DxfName(g.value));
            if (v.name == "ENDSEC") return;
            if (v.name == "EOF") {
                ended_ = true;
                return;
            }
            // The entity's groups up to the next code 0.
            while ((have = Next(g)) && g.code != 0) {
                // A BLOCK's own groups give its name and base point; Reads lists no BLOCK, so Take
                // would keep none of them.
                if (blocks && v.name == "BLOCK") {
                    if (g.code == 2) v.g2 = g.value;
                    if (g.code == 10) v.xy[0] = Real(g);
                    if (g.code == 20) v.xy[1] = Real(g);
                    continue;
                }
                Take(v, g, inBlock);
            }
            // Every element up to ENDBLK is stored relative to this base point.
            if (blocks && v.name == "BLOCK") {
                blockName = v.g2;
                baseX = v.xy[0];
                baseY = v.xy[1];
                inBlock = true;
                continue;
            }
            if (blocks && v.name == "ENDBLK") {
                inBlock = false;
                continue;
            }
            // In the BLOCKS section only entities between a BLOCK and its ENDBLK are kept.
            if (blocks && !inBlock) continue;
            // INSERT and DIMENSION are expanded only in ENTITIES; inside a block definition
            // ItemsOf gives them no elements, so nested blocks are not drawn.
            if (!blocks && (v.name == "INSERT" || v.name == "DIMENSION")) {
                if (!v.paperSpace) Insert(v);
                continue;
            }
            items_.clear();
            ItemsOf(v, items_);
            if (!blocks) {
                // Model-space elements go straight to the panel, unscaled, on the layer ItemsOf
                // chose, which for vertices is that of their polyline.
                Emit(items_, 1, 1, 0, 0, layerOfItems_);
                continue;
            }
            // Block elements keep no layer of their own; Insert draws them on the layer of the
            // INSERT or DIMENSION.
            for (TBlocks& b : items_) {
                b.BlockName = DxfNameKey(blockName); // as names are matched
                ToBlockBase(b, baseX, baseY);
                blocks_.push_back(b);
            }
        }
    }

    // The items of the block an INSERT names, scaled, at every cell of its grid (a MINSERT's
    // columns 70 and rows 71, spaced by 44 and 45 along the rotation 50; cells that fall on one
    // place once), or those of a DIMENSION's block as they stand, moved by its group 12.
    void Insert(const EntityValues& v)
    {
        const DxfPlane plane = v.extrusion.Plane();
        if (plane == DxfPlane::Tilted) return;
        const std::string key = DxfNameKey(v.g2);
        // Elements of every definition with that name are gathered, so two BLOCKs of one name are
        // drawn together.
        for (const TBlocks& b : blocks_)
            if (b.BlockName == key) insertItems_.push_back(b);
        if (v.name == "DIMENSION") {
            // A DIMENSION's block is moved by 12/22, held in xy[4] and xy[5] and turned to world,
            // without scale.
            double x = v.xy[4], y = v.xy[5];
            DxfToWorld(plane, x, y);
            Emit(insertItems_, 1, 1, x, y, v.layer);
        } else {
            // E.g. 70 = 3 and 71 = 2 with spacings 10 and 5 give six cells at column offsets 0, 10
            // and 20 and row offsets 0 and 5; with 44 = 0 the same 70 gives one column.
            const int columns = v.g44 == 0 ? 1 : std::max(v.g70, 1), rows = v.g45 == 0 ? 1 : std::max(v.g71[0], 1);
            const double a = Radians(v.g50), c = std::cos(a), s = std::sin(a);
            // A grid larger than the store ends where the store could hold no more.
            std::size_t items = 0;
            // items adds each cell's elements and one more; once it passes kPreviewMaxRecords no
            // further cell starts, e.g. with 4 elements every cell adds 5.
            for (int row = 0; row < rows && items <= kPreviewMaxRecords; ++row)
                for (int column = 0; column < columns && items <= kPreviewMaxRecords; ++column) {
                    items += insertItems_.size() + 1;
                    // The cell's offset (u, w) is turned by the rotation 50 and added to the
                    // insertion point 10/20.
                    const double u = column * v.g44, w = row * v.g45;
                    Emit(insertItems_, v.g41, v.g42, v.xy[0] + u * c - w * s, v.xy[1] + u * s + w * c, v.layer, plane);
                }
        }
        insertItems_.clear();
    }

    // Moves an element so the block's base point becomes the origin; except for lines and solids,
    // R[2] onward (radii, angles, heights) stays as it is.
    static void ToBlockBase(TBlocks& b, double bx, double by)
    {
        auto& r = b.R;
        switch (b.Kind) {
        case TBlocks::Line:
            r[2] -= bx;
            r[3] -= by;
            // A line moves its second point here and its first with the other kinds below.
            [[fallthrough]];
        case TBlocks::Point:
        case TBlocks::Circle:
        case TBlocks::Arc:
        case TBlocks::TextItem:
        case TBlocks::HatchVertex:
        case TBlocks::SplinePoint:
            r[0] -= bx;
            r[1] -= by;
            break;
        case TBlocks::Solid:
            for (std::size_t i = 0; i < 8; i += 2) {
                r[i] -= bx;
                r[i + 1] -= by;
            }
            break;
        default: break;
        }
    }

    // The POLYLINE being read, carried from its header across its VERTEX entities to SEQEND.
    struct Polyline {
        bool active = false, closed = false, polyface = false, polygonMesh = false, closedM = false, closedN = false;
        int mCount = 0, nCount = 0;
        std::vector<std::array<double, 2>> mesh;              // a polyface's vertices
        std::set<std::pair<std::size_t, std::size_t>> edges; // and its edges laid down
        // Resolved against the polyline's layer when its header ends.
        int style = kStyleNotGiven, colour = -1;
        std::string layer;
        DxfPlane plane = DxfPlane::World;
        // The vertices drawn so far; the first and last are kept for the next segment and for
        // closing.
        int vertices = 0;
        double firstX = 0, firstY = 0, lastX = 0, lastY = 0;
    };

    CADPanel& panel_;
    // Reads the groups from the stream given to the constructor.
    DxfGroupReader in_;
    std::vector<TDxfLayer> layers_;
    bool utf8_ = false;  // the texts are UTF-8 (from "$ACADVER")
    bool ended_ = false; // the end of the file (0/EOF) was met inside a section
    // blocks_ holds every block element read so far, items_ those of one entity, insertItems_
    // those of the block being inserted.
    std::vector<TBlocks> blocks_, items_, insertItems_;
    // The layer of the elements ItemsOf gave last, set by it before those elements are emitted.
    std::string layerOfItems_;
    Polyline poly_;
};

} // namespace

// Builds the 256 colours once, on the first call, and looks n up in them; a number outside 0-255
// gives TColor{255}.
TColor DxfPaletteColor(int n)
{
    static const std::array<TColor, 256> palette = [] {
        std::array<TColor, 256> p{};
        const TColor first[10] = {RGBColor(255, 255, 255), RGBColor(255, 0, 0),   RGBColor(255, 255, 0),
                                  RGBColor(0, 255, 0),     RGBColor(0, 255, 255), RGBColor(0, 0, 255),
                                  RGBColor(255, 0, 255),   RGBColor(0, 0, 0),     RGBColor(128, 128, 128),
                                  RGBColor(192, 192, 192)};
        for (int i = 0; i < 10; ++i) p[static_cast<std::size_t>(i)] = first[i];
        static const double values[5] = {255, 204, 153, 127, 76};
        // Colours 10-249 come ten to a hue: k = n/10 − 1 steps the hue by 15 degrees, j/2 picks
        // the value and an odd j halves the saturation, then the usual HSV-to-RGB step applies;
        // e.g. n = 11 gives hue 0, value 255 and saturation 0.5, so (255, 127, 127) after
        // truncation.
        for (int n = 10; n <= 249; ++n) {
            const int k = n / 10 - 1, j = n % 10;
            const double v = values[j / 2], s = j % 2 == 0 ? 1.0 : 0.5;
            const double h = 15.0 * k / 60.0;
            const int sector = static_cast<int>(h) % 6;
            const double f = h - std::floor(h);
            const double pp = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
            double r = 0, g = 0, b = 0;
            switch (sector) {
            case 0: r = v, g = t, b = pp; break;
            case 1: r = q, g = v, b = pp; break;
            case 2: r = pp, g = v, b = t; break;
            case 3: r = pp, g = q, b = v; break;
            case 4: r = t, g = pp, b = v; break;
            default: r = v, g = pp, b = q; break;
            }
            p[static_cast<std::size_t>(n)] = RGBColor(static_cast<int>(r), static_cast<int>(g), static_cast<int>(b));
        }
        // Entries 250-255 are greys rising to white.
        const int greys[6] = {51, 91, 132, 173, 214, 255};
        for (int i = 0; i < 6; ++i) p[static_cast<std::size_t>(250 + i)] = RGBColor(greys[i], greys[i], greys[i]);
        return p;
    }();
    return n >= 0 && n <= 255 ? palette[static_cast<std::size_t>(n)] : TColor{255};
}

// Matches substrings of the upper-cased name, the first hit winning, so longer names are tried
// before their parts: "DASHDOTDOT" before "DASHDOT", and "DASHDOT" before "DOT"; an empty or
// unmatched name gives psSolid.
int DxfLineStyle(const std::string& lineTypeName)
{
    std::string u = lineTypeName;
    for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    auto has = [&](const char* s) { return u.find(s) != std::string::npos; };
    if (has("SOLID") || has("CONTINUOUS")) return psSolid;
    if (has("HIDDEN") || has("DASHED")) return psDash;
    if (has("DASHDOTDOT")) return psDashDotDot;
    if (has("DASHDOT") || has("CENTER")) return psDashDot;
    if (has("DOT")) return psDot;
    if (has("DIVIDE")) return psDashDot;
    return psSolid;
}

std::string CADPanel::ReadDXF(const std::string& fileName)
{
    std::ifstream in;
    // Only a regular file is opened; anything else gives the not-found text.
    if (IsRegularFile(fileName)) in.open(fileName, std::ios::binary);
    if (!in.is_open()) return fileName + "Is Not Found...";
    return ReadDXFFrom(in);
}

std::string CADPanel::ReadDXFFrom(std::istream& in)
{
    // Cleared first. On a syntax error or lack of memory the elements added before it stay, and
    // the result names the line, 0 for memory; success gives an empty result.
    Clear();
    try {
        PreviewDxfReader(*this, in).Run();
    } catch (const SyntaxError& e) {
        return "DXF Syntax Error Line is : " + std::to_string(e.line);
    } catch (const std::bad_alloc&) {
        return "DXF Syntax Error Line is : 0";
    }
    return {};
}
