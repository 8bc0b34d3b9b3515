#pragma once
// Reading a DWG file: the loader hands back the drawing as plain records (the layers with their
// line types, the model space's entities, the blocks with their base points and entities). The
// program installs the loader of the platform layer (a helper process), tests install their own;
// without one, loading fails.
#include <map>
#include <string>
#include <vector>

struct DwgPoint {
    double x = 0, y = 0, z = 0;
};

// One entity with the fields the import reads; a field the entity does not have keeps its default.
// Angles are radians.
struct DwgEntity {
    std::string type;     // "LINE", "ARC", "CIRCLE", "SOLID", "LWPOLYLINE", "POLYLINE2D", "POLYLINE3D",
                          // "TEXT", "ATTRIB", "ATTDEF", "INSERT", ...
    std::string layer;
    std::string lineType; // "" or "ByLayer": the layer's; "ByBlock": the inserting entity's
    DwgPoint extrusion{0, 0, 1};
    DwgPoint start, end;  // LINE; TEXT, ATTRIB, ATTDEF: start is the insertion point
    DwgPoint center;      // ARC, CIRCLE
    double radius = 0, startAngle = 0, endAngle = 0;
    DwgPoint corners[4];  // SOLID
    int cornerCount = 0;
    std::vector<DwgPoint> vertices; // the polylines
    int flag = 0;
    std::string text, tag;          // TEXT, ATTRIB, ATTDEF
    double height = 0, rotation = 0;
    std::string name;               // INSERT: the block
    DwgPoint insertion;
    double xScale = 1, yScale = 1, zScale = 1;
    int columnCount = 1, rowCount = 1;
    double columnSpacing = 0, rowSpacing = 0;
    std::vector<DwgEntity> attribs; // INSERT: its attributes, stored where they stand
};

struct DwgBlock {
    DwgPoint basePoint;
    std::vector<DwgEntity> entities;
};

struct DwgDrawing {
    std::map<std::string, std::string> layers; // name, line type
    std::vector<DwgEntity> entities;
    std::map<std::string, DwgBlock> blocks;
};

struct DwgLoadResult {
    bool ok = false;
    // Not ok: one line saying why. Ok: the errors the reader met and read past (a damaged file
    // may then hold nothing), or empty when it met none.
    std::string error;
    DwgDrawing drawing;
};

class DwgLoader {
public:
    virtual ~DwgLoader() = default;
    virtual DwgLoadResult Load(const std::string& path) = 0;
};

// The loader in force, or nullptr.
DwgLoader* CurrentDwgLoader();
// Installs l (not owned); nullptr removes it.
void SetDwgLoader(DwgLoader* l);
