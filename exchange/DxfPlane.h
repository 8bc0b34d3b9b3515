#pragma once
// What every DXF reader of the program (the import, the file preview) does with the plane an
// entity lies in and with the angles of its arcs.
//
// ARC, CIRCLE, TEXT, INSERT and the vertices of a two-dimensional POLYLINE give their points in
// the entity's own coordinates, whose plane the extrusion direction (groups 210, 220, 230; (0, 0, 1)
// when absent) sets by the arbitrary-axis rule: for a normal N, the object x axis is Wy × N when N
// lies within 1/64 of the world's Z axis (else Wz × N) and the y axis N × x. A normal along +Z
// gives the world's own axes; one along -Z gives the x axis (-1, 0, 0) and the y axis (0, 1, 0),
// so the entity lies mirrored in x (how a mirrored arc is stored). A normal off the Z axis tilts
// the plane out of the drawing: such an entity cannot be drawn in two dimensions and is skipped.
#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <set>
#include <utility>
#include <string_view>

struct DxfGroup;

enum class DxfPlane {
    World,    // the object coordinates are the world's
    Mirrored, // the object x axis is the world's -x
    Tilted,   // not parallel to the drawing: the entity is skipped
};

// The extrusion direction of one entity as its groups give it.
struct DxfExtrusion {
    double x = 0, y = 0, z = 1;
    // Takes group 210, 220 or 230: true when the group is one of them, and then value says whether
    // it parsed (a value that does not parse drops the entity, as a coordinate's does).
    std::optional<bool> Take(const DxfGroup& group);
    // The plane by the arbitrary-axis rule. A normal within a millionth of a radian of the Z axis
    // counts as along it; a zero normal counts as (0, 0, 1).
    DxfPlane Plane() const;
};

// A point of the entity's plane in world coordinates.
void DxfToWorld(DxfPlane plane, double& x, double& y);
// A direction angle of the plane (a text's rotation) in world coordinates; halfTurn is 180 for
// degrees and pi for radians.
double DxfAngleToWorld(DxfPlane plane, double angle, double halfTurn);

// The angles of an arc (counter-clockwise from start to end; turn 360 for degrees, 2 pi for
// radians) brought into one turn: the end in (0, turn], the start below it by the arc's span,
// which is the end's lead over the start modulo a turn, a whole turn when they differ by whole
// turns. Equal angles stay equal (an arc of no span), both brought into [0, turn).
void DxfArcInOneTurn(double& start, double& end, double turn);
// An arc of the plane in world coordinates, brought into one turn: a mirrored plane runs it the
// other way round, from the mirror of its end to the mirror of its start.
void DxfArcToWorld(DxfPlane plane, double& start, double& end, double turn);

// TEXT and ATTRIB aligned other than left on the base line (horizontal alignment 72: 1 centre,
// 2 right, 4 middle; vertical 73, of an ATTRIB 74: 1 bottom, 2 middle, 3 top) are placed by their
// alignment point (group 11), not by group 10. ALIGNED (3) and FIT (5), which stretch the text
// between both points, keep group 10, as do values no release writes; the vertical alignment of
// a horizontal one above 2 counts as the base line.
bool DxfTextByAlignmentPoint(int horizontal, int vertical);
// The origin of such a text (the lower-left corner of its first character cell, on the base line;
// the cell has no descent, so the bottom is the base line) from its alignment point (x, y), for a
// text of width and height along angle (radians), in place. Nothing changes for a text placed by
// group 10.
void DxfTextOriginFromAlignment(int horizontal, int vertical, double angle, double width, double height, double& x,
                                double& y);

// The edges of a polyface mesh (POLYLINE flag 64), face record by face record (a VERTEX of flag
// 128 without 64; groups 71-74 the 1-based indices of its corners among the mesh's vertices, 0
// for none, negative where an edge that is not shown starts): edge(u, v), 0-based, from each
// corner to the next and from the last back to the first, for every edge shown and not given
// before (laid keeps the edges of the mesh). An index of no vertex gives no edge.
void DxfPolyfaceEdges(const std::array<int, 4>& face, std::size_t vertexCount,
                      std::set<std::pair<std::size_t, std::size_t>>& laid,
                      const std::function<void(std::size_t, std::size_t)>& edge);
// The edges of a polygon mesh (POLYLINE flag 16) of mCount rows of nCount vertices (groups 71,
// 72; the vertices row by row), closed across its rows (flag 1) or its columns (flag 32): face by
// face, each face from vertex (m, n) to (m + 1, n), (m + 1, n + 1), (m, n + 1) and back, every
// edge once, as DxfPolyfaceEdges gives them. Rows the vertices do not reach give nothing.
void DxfPolygonMeshEdges(int mCount, int nCount, bool closedM, bool closedN, std::size_t vertexCount,
                         std::set<std::pair<std::size_t, std::size_t>>& laid,
                         const std::function<void(std::size_t, std::size_t)>& edge);
