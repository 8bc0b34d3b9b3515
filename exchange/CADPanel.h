#pragma once
// The file preview of the open and save dialogs, without a window: a small drawing model of its
// own (records over a pool of points, point lists and layer names), the readers that fill it from
// drawings (*.DG4), symbols (*.ZRS) and DXF files, the view (scale, pan, clip rectangle) and the
// drawing of every record on a Canvas. The widget TCADPanel (exchange/forms/CADPanelWidget.h) hosts one and forwards its
// paint, resize and mouse events.
//
// Units: records are in drawing millimetres and radians; the view in pixels, y down. Colours are
// TColor values (0x00BBGGRR) as the records keep them.
#include "platform/base/Canvas.h"

#include <cstdint>
#include <istream>
#include <span>
#include <string>
#include <vector>

struct TDPoint {
    double X = 0.0, Y = 0.0;
};
using TArrayDPoint = std::vector<TDPoint>;

enum TEntitie : std::uint8_t {
    etPoint,
    etLine,
    etCircle,
    etArc,
    etElps,
    etSolid,
    etHatch,
    etSpln,
    etDim,
    etDimPie,
    etDimR,
    etDimRin,
    etDimA,
    etDimCf,
    etText,
    etArrow,
    etSecAr1,
    etSecAr2,
    etSecAr3,
    etBaln,
};
// "etLine" ... for a kind; "" outside the enumeration.
const char* EntitieName(int kind);

using TColor = std::uint32_t;
constexpr TColor RGBColor(int r, int g, int b)
{
    return static_cast<TColor>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr Rgb RgbOf(TColor c)
{
    return Rgb{static_cast<std::uint8_t>(c & 0xFF), static_cast<std::uint8_t>((c >> 8) & 0xFF),
               static_cast<std::uint8_t>((c >> 16) & 0xFF)};
}

// Pen styles of the records (the low byte is used when drawing).
enum : std::int16_t { psSolid = 0, psDash = 1, psDot = 2, psDashDot = 3, psDashDotDot = 4 };

// One drawn item. P1..P4 index the point pool, List the point-list pool; V holds the kind's reals
// in the order of its fields:
//   etCircle Radius; etArc Radius, StartAngle, EndAngle; etElps Rotation, MajorRadius,
//   MinorRadius, StartAngle, EndAngle; etDim Angle; etDimPie Radius; etDimR, etDimRin Radius,
//   Shortened; etDimA StartAngle, EndAngle, Ext1, Ext2; etDimCf Angle (0); etText Angle, Height;
//   etBaln Radius.
struct TDrawBase {
    std::uint8_t Kind = etPoint;
    std::int16_t PenStyle = 0;
    std::int16_t PenWidth = 0;
    TColor Color = 0;
    std::int32_t Layer = 0;
    std::string Text;
    std::int32_t P1 = -1, P2 = -1, P3 = -1, P4 = -1;
    std::int32_t List = -1;
    double V[5] = {0, 0, 0, 0, 0};
    std::uint8_t Closed = 0;
    std::uint8_t Arrow1 = 0, Arrow2 = 0; // etDimR, etDimRin, etDimCf, arrows, balloon: Arrow1
};

// What the preview holds at most, so that the open dialog's memory stays bounded (a few hundred MB
// at the very most) whatever the file: a larger file previews its first part.
inline constexpr std::size_t kPreviewMaxRecords = std::size_t{1} << 20; // records, lists, layers
inline constexpr std::size_t kPreviewMaxPoints = std::size_t{1} << 22;  // points, and points of all lists

// The DXF colour palette: TColor of a DXF colour number; 255 (pure red) outside 0..255.
TColor DxfPaletteColor(int number);
// The pen style of a DXF line-type name (searched in the upper-cased name, first match winning).
int DxfLineStyle(const std::string& lineTypeName);
// The colour of a drawing pen 0..15 in the preview (pen 7 is white).
TColor PreviewPenColor(int pen);

// A pixel coordinate for the canvas: rounded half away from zero, far values held inside the
// canvas's integer range, NaN 0.
int PreviewPixel(double v);

// Mouse buttons of the panel's events.
enum class PanelButton { Left, Middle, Right };

// Sizes of the panel's dimension drawing, all from the dimension scale DS.
struct DimMetrics {
    double FDimScale = 1.0, FExtGap = 1.0, FExtOver = 5.0, FRunOut = 5.0, FCharWidth = 1.6, FTextLift = 0.5,
           FArrowHalfWidth = 0.5, FArrowLength = 2.5;
};

class CADPanel {
public:
    CADPanel();

    // ---- store --------------------------------------------------------------------------
    void AddPoint(double x, double y, TColor color, const std::string& layer);
    void AddLine(double x1, double y1, double x2, double y2, int penStyle, int penWidth, TColor color,
                 const std::string& layer);
    void AddCircle(double cx, double cy, double radius, int penStyle, int penWidth, TColor color,
                   const std::string& layer);
    void AddArc(double cx, double cy, double radius, double startAngle, double endAngle, int penStyle, int penWidth,
                TColor color, const std::string& layer);
    void AddElps(double cx, double cy, double rotation, double majorRadius, double minorRadius, double startAngle,
                 double endAngle, int penStyle, int penWidth, TColor color, const std::string& layer);
    void AddSolid(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4,
                  TColor color, const std::string& layer);
    void AddHatch(const TArrayDPoint& points, TColor color, const std::string& layer);
    void AddSpline(const TArrayDPoint& points, bool closed, int penStyle, int penWidth, TColor color,
                   const std::string& layer);
    void AddDim(double x1, double y1, double x2, double y2, double x3, double y3, double angle, int arrow1,
                int arrow2, TColor color, const std::string& text, const std::string& layer);
    void AddDimPie(double x1, double y1, double x2, double y2, double radius, int arrow1, int arrow2, TColor color,
                   const std::string& text, const std::string& layer);
    void AddDimR(double x1, double y1, double x2, double y2, double radius, double shortened, int arrow,
                 TColor color, const std::string& text, const std::string& layer);
    void AddDimRin(double x1, double y1, double x2, double y2, double radius, double shortened, int arrow,
                   TColor color, const std::string& text, const std::string& layer);
    void AddDimA(double x1, double y1, double x2, double y2, double startAngle, double endAngle, double ext1,
                 double ext2, int arrow1, int arrow2, TColor color, const std::string& text, const std::string& layer);
    void AddDimCf(double x1, double y1, double x2, double y2, double x3, double y3, int arrow, TColor color,
                  const std::string& text, const std::string& layer);
    void AddText(double x, double y, double angle, double height, TColor color, const std::string& text,
                 const std::string& layer);
    void AddTxArrow(double x1, double y1, double x2, double y2, int arrow, TColor color, const std::string& text,
                    const std::string& layer);
    void AddSecAr1(double x1, double y1, double x2, double y2, int arrow, TColor color, const std::string& layer);
    void AddSecAr2(double x1, double y1, double x2, double y2, double x3, double y3, int arrow, TColor color,
                   const std::string& layer);
    void AddSecAr3(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4, int arrow,
                   TColor color, const std::string& layer);
    void AddBaln(double x1, double y1, double x2, double y2, double radius, int arrow, TColor color,
                 const std::string& text, const std::string& layer);

    // A new record (its index), or -1 when the store cannot grow or holds kPreviewMaxRecords
    // (nothing is added).
    std::int32_t AddDBase();
    // A new point (its index), or -1 when the pool cannot grow or holds kPreviewMaxPoints.
    std::int32_t CreatePoint(double x, double y);
    // A new list of points[0..high] (its index), or -1 when the pool cannot grow or the lists
    // would hold more than kPreviewMaxPoints points.
    std::int32_t CreateMultiPoint(const TArrayDPoint& points, int high);
    void GetPoint(std::int32_t index, TDPoint& point) const;
    void GetPoint(std::int32_t index, double& x, double& y) const;
    std::int32_t AddLayer(const std::string& name);
    std::string QueryLayer(std::int32_t index) const;
    const std::vector<std::string>& GetLayerList() const { return FLayers; }
    std::int32_t RecordLength() const { return static_cast<std::int32_t>(FDrawBase.size()); }
    void Clear();

    const TDrawBase& Record(std::int32_t index) const { return FDrawBase[static_cast<std::size_t>(index)]; }
    const TArrayDPoint& PointList(std::int32_t list) const { return FPointLists[static_cast<std::size_t>(list)]; }

    // Accessors: false, writing nothing, for an index not below RecordLength; the kind is not checked.
    bool ReadHeader(std::int32_t i, int& kind, int& penStyle, int& penWidth, int& color, std::string& layer) const;
    bool ReadPoint(std::int32_t i, double& x, double& y) const;
    bool ReadLine(std::int32_t i, double& x1, double& y1, double& x2, double& y2) const;
    bool ReadCircle(std::int32_t i, double& cx, double& cy, double& radius) const;
    bool ReadArc(std::int32_t i, double& cx, double& cy, double& radius, double& start, double& end) const;
    bool ReadElps(std::int32_t i, double& cx, double& cy, double& rotation, double& major, double& minor,
                  double& start, double& end) const;
    bool ReadSolid(std::int32_t i, double& x1, double& y1, double& x2, double& y2, double& x3, double& y3,
                   double& x4, double& y4) const;
    bool ReadHatch(std::int32_t i, TArrayDPoint& points) const;
    bool ReadSpline(std::int32_t i, TArrayDPoint& points, bool& closed) const;
    bool ReadDim(std::int32_t i, double& x1, double& y1, double& x2, double& y2, double& x3, double& y3,
                 double& angle, int& arrow1, int& arrow2, std::string& text) const;
    bool ReadDimPie(std::int32_t i, double& x1, double& y1, double& x2, double& y2, double& radius, int& arrow1,
                    int& arrow2, std::string& text) const;
    bool ReadDimR(std::int32_t i, double& x1, double& y1, double& x2, double& y2, double& radius, double& shortened,
                  int& arrow, std::string& text) const;
    bool ReadDimRin(std::int32_t i, double& x1, double& y1, double& x2, double& y2, double& radius,
                    double& shortened, int& arrow, std::string& text) const;
    bool ReadDimA(std::int32_t i, double& x1, double& y1, double& x2, double& y2, double& start, double& end,
                  double& ext1, double& ext2, int& arrow1, int& arrow2, std::string& text) const;
    bool ReadDimCf(std::int32_t i, double& x1, double& y1, double& x2, double& y2, double& x3, double& y3, int& arrow,
                   std::string& text) const;
    bool ReadText(std::int32_t i, double& x, double& y, double& angle, double& height, std::string& text) const;
    bool ReadTxArrow(std::int32_t i, double& x1, double& y1, double& x2, double& y2, int& arrow,
                     std::string& text) const;
    bool ReadSecAr1(std::int32_t i, double& x1, double& y1, double& x2, double& y2, int& arrow,
                    std::string& text) const;
    bool ReadSecAr2(std::int32_t i, double& x1, double& y1, double& x2, double& y2, double& x3, double& y3,
                    int& arrow, std::string& text) const;
    bool ReadSecAr3(std::int32_t i, double& x1, double& y1, double& x2, double& y2, double& x3, double& y3,
                    double& x4, double& y4, int& arrow, std::string& text) const;
    bool ReadBaln(std::int32_t i, double& x1, double& y1, double& x2, double& y2, double& radius, int& arrow,
                  std::string& text) const;

    // ---- readers ------------------------------------------------------------------------
    // Each returns "" on success, else what went wrong. The caller empties the store first
    // (ReadDXF and ReadZRS empty it themselves) and fits and paints afterwards.
    std::string ReadDG4(const std::string& fileName, bool firstPageOnly);
    std::string ReadDG4FromMemory(std::span<const std::uint8_t> bytes, const std::string& fileName,
                                  bool firstPageOnly);
    std::string ReadZRS(const std::string& fileName);
    std::string ReadZRSFromMemory(std::span<const std::uint8_t> bytes);
    std::string ReadDXF(const std::string& fileName);
    std::string ReadDXFFrom(std::istream& in);

    // ---- view ---------------------------------------------------------------------------
    double FScale = 1.0; // Scale; k = FScale / 0.28 pixels per millimetre
    std::int32_t FCenterX = 0, FCenterY = 2;
    std::int32_t FOffsetX = 0, FOffsetY = 0;
    double FClipLeft = 0, FClipTop = 0, FClipRight = 0, FClipBottom = 0;
    double FGridPitch = 10.0;
    bool MouseAction = true;
    bool ShowGrid = true;
    TColor GridColor = 0xC0C0C0;
    TColor Color = 0xF0F0F0; // the panel's background
    std::int32_t BevelWidth = 1;
    int ClientWidth = 0, ClientHeight = 0;
    std::string Hint;

    double Scale() const { return FScale; }
    void SetScale(double scale) { FScale = scale; }
    double DimScale() const { return FDim.FDimScale; }
    void SetDimScale(double ds);
    const DimMetrics& Metrics() const { return FDim; }

    void DispPos(double x, double y, double& X, double& Y) const;
    void RealPos(int X, int Y, double& x, double& y) const;
    void GridPos(int X, int Y, double& x, double& y) const;
    int Bit4(double X, double Y) const;

    // ---- panel --------------------------------------------------------------------------
    // Paints background, grid and every record onto the canvas (the client area at (0, 0)).
    void Paint(Canvas& canvas);
    // The client area changed size: clip rectangle, centre, and with MouseAction false a refit.
    void Resize(int clientWidth, int clientHeight);
    // False (a beep) for a scale outside 0.00001..10000; else the point under the centre stays.
    bool ScaleCalc(double newScale);
    void AutoScale();
    // Mouse events in client pixels. MouseMove returns true when the panel must be painted.
    bool MouseMove(int X, int Y, bool middleHeld);
    void MouseDown(PanelButton button, int X, int Y);
    void MouseUp(PanelButton button);
    bool Panning() const { return FPanning; }
    // One wheel notification at the client point (inside tells whether it lies in the client
    // area); returns true when the view changed (the caller paints).
    bool DoMouseWheel(int wheelDelta, int X, int Y, bool inside);

private:
    // ---- drawing: pixel primitives clipped to the clip rectangle, geometry in drawing units --
    void DrawPoint(Canvas& c, double X, double Y);
    void DrawLine(Canvas& c, double X1, double Y1, double X2, double Y2);
    void DrawPoly(Canvas& c, bool first, double X, double Y);
    void DrawCircle(Canvas& c, double X, double Y, double R);
    void DrawArc(Canvas& c, double X, double Y, double R, double start, double end);
    void DispPoint(Canvas& c, double x, double y);
    void DispLine(Canvas& c, double x1, double y1, double x2, double y2);
    void DispCircle(Canvas& c, double cx, double cy, double r);
    void DispArc(Canvas& c, double cx, double cy, double r, double start, double end);
    void DispElps(Canvas& c, double cx, double cy, double rotation, double a, double b, double start, double end);
    void DispSolid(Canvas& c, const TDPoint (&corners)[4]);
    void DispHatch(Canvas& c, std::int32_t record);
    void DispSpline(Canvas& c, std::int32_t record, bool closed);
    void DispText(Canvas& c, double x, double y, double angle, double height, const std::string& text);
    void DispArrow(Canvas& c, double x1, double y1, double x2, double y2, int type);
    // The angle of the direction from point 1 to point 2, turned by half a turn when it points
    // left or straight down so that a text along it reads (false then).
    static bool DimVector(double x1, double y1, double x2, double y2, double& angle);
    double DispDblArrow(Canvas& c, double x1, double y1, double x2, double y2, double tx, double ty, double gap,
                        int arrow1, int arrow2);
    void DispArcArrow(Canvas& c, double cx, double cy, double start, double end, double tx, double ty, double gap,
                      int arrow1, int arrow2);
    // Draws record i as Paint does (pen style and colour set first).
    void DrawRecord(Canvas& c, std::int32_t i);

    template <typename Fill> void Add(TEntitie kind, int penStyle, int penWidth, TColor color,
                                      const std::string& layer, std::span<const TDPoint> points, Fill fill);
    void PaintGrid(Canvas& c);
    void DrawHead(Canvas& c, double tx, double ty, double ux, double uy, int type, double strokeAngle);
    void DispDim(Canvas& c, const TDrawBase& r);
    void DispDimPie(Canvas& c, const TDrawBase& r);
    void DispDimR(Canvas& c, const TDrawBase& r);
    void DispDimRin(Canvas& c, const TDrawBase& r);
    void DispDimAngl(Canvas& c, const TDrawBase& r);
    void DispDimCf(Canvas& c, const TDrawBase& r);
    void DispTxArrow(Canvas& c, const TDrawBase& r);
    void DispSecAr(Canvas& c, const TDrawBase& r, int lines);
    void DispBaln(Canvas& c, const TDrawBase& r);
    double TextWidth(const std::string& text) const;
    TDPoint Pt(std::int32_t index) const;
    void SetPenStyle(Canvas& c, int style);

    std::vector<TDrawBase> FDrawBase;
    std::vector<TDPoint> FPoints;
    std::vector<TArrayDPoint> FPointLists;
    std::size_t FListPoints = 0; // the points of all lists
    std::vector<std::string> FLayers;
    DimMetrics FDim;
    // Drawing state of one paint.
    Rgb FPenColor{}, FFontColor{};
    PenStyle FPenStyle = PenStyle::Solid;
    double FLastX = 0, FLastY = 0; // the polyline pen's last point
    // Mouse state.
    int FMouseX = 0, FMouseY = 0;
    bool FPanning = false;
    bool FWheelGate = false;
};
