#pragma once
// The drawing that one drawing window owns: the entity store (three parallel slot arrays), the
// string table, the 256 page records, the page flags, the document information and the five
// view memories saved with the drawing. The layouts of the header word, the 64-byte body and the
// page record are file layouts shared with the drawing file, the undo journal, the title-frame
// file and the temporary store.
//
// The slot arrays and the string table grow on demand up to their capacities (N + 10 slots,
// M + 10 texts) instead of being allocated whole when the window opens: N may be 100,000,000.
// Use the functions of EntityStore.h and StringTable.h to append; never resize the vectors
// directly. For every slot below EntityCount the three arrays hold an element.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

using EntitySlot = std::int32_t;
using EntityHeader = std::uint32_t;
using EntityState = std::uint32_t;

enum EntityKind : std::uint8_t {
    KindPoint = 0,
    KindLine = 1,
    KindCircle = 2,
    KindArc = 3,
    KindSymbol = 4,
    KindEllipse = 5,
    KindCurve = 6,
    KindHatch = 7,
    KindLinearDim = 16,
    KindChamferDim = 17,
    KindRadiusDim = 18,
    KindDiameterDim = 19,
    KindAngleDim = 20,
    KindCoordinateDim = 21,
    KindLegacyDim22 = 22,
    KindLegacyDim23 = 23,
    KindLegacyDim24 = 24,
    KindNote = 32,
    KindLeaderNote = 33,
    KindArrow1 = 34,
    KindArrow2 = 35,
    KindArrow3 = 36,
    KindBalloon = 37,
    KindPageRecord = 255,
};

enum LineType : std::uint8_t {
    LineSolid = 0,        // "実線"
    LineDashed = 1,       // "破線"
    LineDotted = 2,       // "点線"
    LineChain = 3,        // "一点鎖線"
    LineDoubleChain = 4,  // "二点鎖線"
    LineThick = 5,        // "太線"
    LineConstruction = 6, // "作図線"
};

// EntityState bits (never stored in any file).
inline constexpr EntityState StateTrapped = 1u << 0;  // selected
inline constexpr EntityState StateShown = 1u << 1;    // visible when last drawn; only such can be picked
inline constexpr EntityState StateDeleted = 1u << 2;
inline constexpr EntityState StateContourA = 1u << 3; // contour tracer marks
inline constexpr EntityState StateContourB = 1u << 4;
inline constexpr EntityState StateWork = 1u << 5;     // transform copies, symbol registration, window trap

// 64 bytes of geometry, laid out by kind in little-endian order; read and write it through the
// typed accessors of EntityStore.h so that the bytes are the same on every machine.
struct EntityBody {
    std::array<std::uint8_t, 64> bytes{};
    friend bool operator==(const EntityBody&, const EntityBody&) = default;
};

// 44 bytes in files (the body of a kind-255 record); EncodePageRecord / DecodePageRecord in
// Pages.h convert field by field.
struct PageRecord {
    std::uint8_t paper = 0;    // 0 A0 .. 4 A4
    std::uint8_t portrait = 0; // 0 landscape, 1 portrait
    std::uint8_t pad[2] = {0, 0};
    double originX = 0.0;      // lower left corner of the paper frame, world millimetres
    double originY = 0.0;
    double scale = 1.0;        // drawing scale
    double dimScale = 1.0;     // factor of dimension and note text heights and arrow sizes
    std::int32_t frameName = -1; // string index of the title-frame name
    std::int32_t pageName = -1;  // string index of the page name
    friend bool operator==(const PageRecord&, const PageRecord&) = default;
};

// The document information saved with the drawing: 1024 bytes in files (EncodeDocumentBlock /
// DecodeDocumentBlock in Pages.h). Texts are Shift-JIS bytes terminated by a NUL inside their
// field; every byte of the block, the reserved ones included, is kept as read so that a drawing
// saves again exactly as it was opened.
struct DocumentBlock {
    std::array<char, 64> Title{};    // at most 63 bytes and a NUL
    std::array<char, 32> Author{};   // at most 31 bytes and a NUL
    double Created = 0.0;            // days since 1899-12-30; 0 = not set
    double Updated = 0.0;            // days since 1899-12-30; 0 = not set
    std::array<char, 512> Memo{};    // at most 511 bytes and a NUL, lines separated by CR LF
    std::array<std::uint8_t, 400> Reserved{};
    friend bool operator==(const DocumentBlock&, const DocumentBlock&) = default;
};

// One of the five view memories, saved with the drawing (24 bytes each in files).
struct ViewSlot {
    double originX = 0.0;
    double originY = 0.0;
    double scale = 1.0;
    friend bool operator==(const ViewSlot&, const ViewSlot&) = default;
};
using ViewBlock = std::array<ViewSlot, 5>;

class DrawingModel {
public:
    // elementLimit is N, stringLimit M (Settings().ElementLimit and .StringLimit in the
    // program). Allocates no slot yet: the arrays grow on demand. The drawing starts as a new
    // window does (NewDrawingDefaults, Pages.h).
    DrawingModel(std::int32_t elementLimit, std::int32_t stringLimit);
    virtual ~DrawingModel() = default;
    DrawingModel(const DrawingModel&) = delete;
    DrawingModel& operator=(const DrawingModel&) = delete;

    std::int32_t ElementLimit; // N
    std::int32_t StringLimit;  // M

    // Slot arrays; they grow on demand up to N + 10 slots (ReserveSlots, EntityStore.h).
    std::vector<EntityHeader> EntityHeaders;
    std::vector<EntityBody> EntityBodies;
    std::vector<EntityState> EntityStates;
    std::int32_t EntityCount = 0;

    std::vector<std::string> Strings; // Shift-JIS bytes, at most M + 10 entries
    std::int32_t StringCount = 0;

    std::array<PageRecord, 256> Pages{};
    std::array<std::uint8_t, 256> PageUsed{};
    std::array<std::uint8_t, 256> PageShown{};
    std::int32_t CurrentPage = 0;

    DocumentBlock Document{};
    ViewBlock Views{};

    // Hooks that the view layer overrides; the model itself draws nothing.

    // Called by the add functions, when their draw flag is set, after the new element has been
    // stored (EntityCount already counts it): draw slot in copy mode in the colour of an added
    // element of its class, and return whether it was visible (the add function stores that as
    // StateShown). The headless model draws nothing and answers false.
    virtual bool DrawAddedEntity(EntitySlot slot)
    {
        (void)slot;
        return false;
    }

    // Called by InitPage (Pages.h) with 1.0: recompute the window's scale-dependent dimension
    // sizes for the factor. The headless model has none.
    virtual void RecomputeScaledSizes(double factor) { (void)factor; }
};
