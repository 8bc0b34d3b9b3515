#pragma once
// The drawing that one drawing window owns: the entity store (three parallel slot arrays), the
// string table, the 256 page records and the page flags. The layouts of the header word, the
// 64-byte body and the page record are file layouts shared with the drawing file, the undo
// journal, the title-frame file and the temporary store.
#include <array>
#include <cstdint>
#include <functional>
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

// EntityState bits.
inline constexpr EntityState StateTrapped = 1u << 0;
inline constexpr EntityState StateShown = 1u << 1;
inline constexpr EntityState StateDeleted = 1u << 2;
inline constexpr EntityState StateContourA = 1u << 3;
inline constexpr EntityState StateContourB = 1u << 4;
inline constexpr EntityState StateWork = 1u << 5;

// 64 bytes of geometry, laid out by kind in little-endian order; read and write it through the
// typed accessors so that the bytes are the same on every machine.
struct EntityBody {
    std::array<std::uint8_t, 64> bytes{};
    friend bool operator==(const EntityBody&, const EntityBody&) = default;
};

// 44 bytes, the body of a kind-255 record of the drawing file.
struct PageRecord {
    std::uint8_t paper = 0;    // 0 A0 .. 4 A4
    std::uint8_t portrait = 0; // 0 landscape, 1 portrait
    std::uint8_t pad[2] = {0, 0};
    double originX = 0.0;
    double originY = 0.0;
    double scale = 1.0;
    double dimScale = 1.0;
    std::int32_t frameName = -1; // string index of the title-frame name
    std::int32_t pageName = -1;  // string index of the page name
};

class DrawingModel {
public:
    DrawingModel(std::int32_t elementLimit, std::int32_t stringLimit);
    virtual ~DrawingModel() = default;

    std::int32_t ElementLimit; // N
    std::int32_t StringLimit;  // M

    // Slot arrays; they grow on demand up to N + 10 slots.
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

    // Called by the add functions after an element was stored, so that the window draws it at
    // once; empty in a headless drawing.
    std::function<void(EntitySlot)> DrawAddedEntity;
};
