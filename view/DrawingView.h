#pragma once
// The view half of a drawing window: the drawing it shows plus the pan, scale, clip rectangle,
// scale-dependent sizes, the canvas the drawers paint on, and the pick state (the element chosen
// by the last pick, the candidates offered for choice and the candidate solutions on display).
#include "model/DrawingModel.h"
#include "platform/base/Canvas.h"

#include <array>
#include <cstdint>
#include <functional>

// Pixels per millimetre at scale 1: 1 / 0.28.
inline constexpr double PixelsPerMillimetre = 3.5714285714285711;

// Pick masks of a command step (which kinds a pick may choose).
inline constexpr std::int32_t PickPoint = 0x01;
inline constexpr std::int32_t PickLine = 0x02;
inline constexpr std::int32_t PickCircle = 0x04;
inline constexpr std::int32_t PickArc = 0x08;
inline constexpr std::int32_t PickSymbol = 0x10;
inline constexpr std::int32_t PickEllipse = 0x20;
inline constexpr std::int32_t PickCurve = 0x40;
inline constexpr std::int32_t PickHatch = 0x80;
inline constexpr std::int32_t PickDimension = 0x100;
inline constexpr std::int32_t PickAnnotation = 0x200;
inline constexpr std::int32_t PickCurrentPageOnly = 0x1000;
inline constexpr std::int32_t PickRawPoint = 0x8000;

// Most candidates a pick keeps, most candidate solutions on display.
inline constexpr int MaxCandidates = 128;
inline constexpr int MaxSolutions = 8;

// A candidate solution offered for choice: kind 1 a line (x1, y1)-(x2, y2) in d1..d4, kind 2 a
// circle with centre (d1, d2) and radius d3.
struct CandidateSolution {
    std::uint8_t kind = 0;
    double d1 = 0, d2 = 0, d3 = 0, d4 = 0;
};

// A rectangle of the window in pixels: left and top included, right and bottom excluded; empty
// when it holds no pixel.
struct ScreenBox {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool Empty() const { return right <= left || bottom <= top; }
    // Grows to hold other as well.
    void Add(const ScreenBox& other)
    {
        if (other.Empty()) return;
        if (Empty()) {
            *this = other;
            return;
        }
        left = left < other.left ? left : other.left;
        top = top < other.top ? top : other.top;
        right = right > other.right ? right : other.right;
        bottom = bottom > other.bottom ? bottom : other.bottom;
    }
};

// Cursor numbers of the screen cursor.
inline constexpr int CursorDefault = 0;
inline constexpr int CursorHelp = -20;

class DrawingView : public DrawingModel {
public:
    DrawingView(std::int32_t elementLimit, std::int32_t stringLimit);

    Canvas* canvas = nullptr; // the surface the drawers paint on

    // ---- view -----------------------------------------------------------------------------
    // Pixel origins and every sum formed with them are 64-bit, so that a deep zoom far from the
    // world origin never wraps.
    std::int64_t OriginX = 0, OriginY = 0; // pan offset in pixels
    std::int32_t CentreX = 0, CentreY = 0; // half the client width and height, truncated
    double ViewScale = 1.0;                // 1.0 shows 0.28 mm per pixel
    double GridPitch = 10.0;               // millimetres
    std::array<double, 4> ViewRect{0, 0, 0, 0}; // left, top, right, bottom in pixels: the clip window
    std::uint8_t ShowGrid = 0;
    std::uint8_t ShowMarks = 1; // reference marks of ellipses, curves, dimensions and notes
    // Every element drawn in full, without the level-of-detail shortcuts: the page redraw then
    // draws even the elements that lie wholly outside the view, and curves, arcs, ellipses and
    // stroke texts get every segment whatever their size on screen. The shortcuts keep the
    // picture (each pixel within one pixel of the full picture's); the full picture is the
    // reference the tests compare them with.
    bool FullDetail = false;

    // Sizes that follow the current page's dimension scale (UpdateScaledSizes), millimetres.
    double ScaledArrowWidth = 0;
    double ScaledArrowHeight = 0;
    double ScaledDimOutLen = 0;
    double ScaledDimOverLen = 0;
    double ScaledDimSpace = 0;
    double ScaledDimTextShift = 0;
    double ScaledTextHeight = 0;

    // The local origin (a local-coordinate function or a CAM job's machining origin).
    std::uint8_t LocalOriginOn = 0;
    double LocalOriginX = 0, LocalOriginY = 0;

    // ---- rubber bands (view/RubberBands.h) --------------------------------------------------
    // The band of the running command step (DragKinds: 0 none, 1..12), the band of the running
    // interrupting function (3 = box) and the step's band kept while an interrupting function
    // runs.
    std::int32_t DragKind = 0;
    std::int32_t InterruptDragKind = 0;
    std::int32_t SuspendedDragKind = 0;
    double ConstructionAngle = 0.0; // direction (radians) of the construction lines and their band

    // ---- picking ----------------------------------------------------------------------------
    // Set by the command engine for the running step, read and set by the pick functions.
    std::int32_t PickMask = 0;
    std::int32_t PickedEntity = -1;
    std::int32_t EditedEntity = -1;     // the element a command is moving: left out of picking
    double InputX = 0, InputY = 0;      // the last input point

    std::array<std::int32_t, MaxCandidates> Candidates{};
    std::int32_t CandidatesOffered = 0;
    std::int32_t LastCandidate = -1;
    std::int32_t CurrentCandidate = 0;
    std::array<CandidateSolution, MaxSolutions> Solutions{};
    std::int32_t SolutionCount = 0;
    double PickBox[4] = {0, 0, 0, 0}; // left, top, right, bottom (world, y up) of the last pick

    // ---- erasing (view/Redraw.h) ------------------------------------------------------------
    // While an erase batch is open (EraseBatchDepth above 0) the boxes of the erased elements
    // gather in ErasedBox, to be painted again in one pass when the batch closes.
    int EraseBatchDepth = 0;
    ScreenBox ErasedBox;

    // The screen cursor (CursorDefault, CursorHelp ...); CursorChanged, when set, shows it.
    int ScreenCursor = CursorDefault;
    std::function<void(int)> CursorChanged;
    // Holds a pick's highlight for the given milliseconds without processing input (BusyWait by
    // default; tests put a recorder here).
    std::function<void(int)> FlashWait;
    // The Shift key as carried by the input being delivered: the window's routing sets it for
    // the time a mouse press is handled, so that the snap functions (which take the midpoint or
    // the centre with Shift) read the state of that very click, in a window as in a headless run.
    bool ShiftHeld = false;

    // The model's hooks: draw an element just added, recompute the sizes for a new page.
    bool DrawAddedEntity(EntitySlot slot) override;
    void RecomputeScaledSizes(double factor) override;

    // What the drawing window above the view adds to the picture; the bare view has none.
    // The page redraw calls DrawJobOverlays after the local-origin mark and before the rubber
    // band: the overlays of a running CAM job and the collected input points.
    virtual void DrawJobOverlays() {}
    // With the caller's pen: the outline of the current milling tool swept from (x1, y1) to
    // (x2, y2) (the tool-stroke band, the collected points' tool path).
    virtual void DrawToolSweep(double x1, double y1, double x2, double y2)
    {
        (void)x1, (void)y1, (void)x2, (void)y2;
    }
};

// Sets the client size: ViewRect (0, 0, width, height) and the centre (half the size, truncated).
void SetClientSize(DrawingView& view, int width, int height);
// Changes the screen cursor and tells the window.
void SetScreenCursor(DrawingView& view, int cursor);
