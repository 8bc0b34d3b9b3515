#pragma once
// Whether the wire can cut a closed outline where it is told to: the straight way in from the
// approach point and the way back keep clear of the outline, and under compensation the wire can
// follow every element (no concave arc it does not fit, no place narrower than it).
//
// The control keeps the wire's radius and its offset in its own registers; the checks take
// kWireClearance for the two together, the distance the compensated wire centre keeps from the
// drawn outline. Without compensation the drawn outline is the wire's path itself: only the ways
// in and out are checked, against crossing the outline.
#include "cam/OutlineChecks.h"
#include "drafting/ContourList.h"
#include "engine/DrawingWindow.h"
#include "view/Transforms.h"

#include <span>
#include <string_view>
#include <vector>

inline constexpr double kWireClearance = 0.15;

// How far the wire centre stands off the drawn outline in this job: kWireClearance with
// compensation (OffsetOutput), 0 without.
double WireOffset();
// The side of the travel the compensation puts the wire on: left under G41.
bool WireOnLeft();

// The wire centre beside a point of the outline: `at` moved by `offset` along the normal of the
// record there, to the wire's side. `end` picks the record's travel end, else its travel start.
WorldPoint WirePlace(const ContourRecord& record, bool end, double offset, bool left);

// True when the straight way between the approach point P and the wire centre W beside the outline
// point `on` keeps clear of the outline: with an offset, no point of it comes nearer than the
// offset and P lies farther than the offset from `on` (the control needs that much to start its
// compensation); without, it meets the outline at `on` only.
bool WireWayClear(std::span<const ContourRecord> outline, WorldPoint p, WorldPoint w, WorldPoint on, double offset);

// Why the compensated wire, `offset` off the outline (closed, or an open chain) on its side, cannot
// follow every element, or None when it can: a concave arc of a radius up to the offset
// (ArcTooSmall); an element beside which the wire can stand nowhere, its offset vanishing (a slit,
// a notch or a step narrower than the wire), or a way between two places where it can stand that
// comes nearer than the offset to the outline (Narrow: the control's compensation would run back
// or into the wall). A sharp corner that turns towards the wire is no fault: the wire leaves its
// tip, as it leaves its own radius in every such corner.
// Pieces beside which the wire cannot stand for the corner they lie in (a fillet smaller than the
// wire, a piece within a corner's cut-back) are left out of what the wire runs, their neighbours
// written meeting (cam/UnreachablePieces.h), where the wire then follows the rest.
enum class WireFault { None, ArcTooSmall, Narrow };
WireFault WirePathFault(std::span<const ContourRecord> outline, bool closed, double offset, bool left,
                        double least = 0);
// The records the compensated wire runs for the outline (the outline itself, or it with the pieces
// it cannot stand beside left out, with those whose set-off keeps less than `least` where they can
// be), the fault of WirePathFault, and whether the first record (of a closed outline: the element
// picked) is one left out.
struct WirePath {
    WireFault fault = WireFault::None;
    std::vector<ContourRecord> records;
    bool firstLeftOut = false;
};
WirePath CompensatedWirePath(std::span<const ContourRecord> outline, bool closed, double offset, bool left,
                             double least = 0);
// The warning for a fault, null for None.
const char* WireFaultText(WireFault fault);

// The drawn elements the wire keeps clear of on its way in and out (DrawnEdgesBeside of `slot` and
// the outline `taken`), less every circle drawn round the approach point P: that is its start hole,
// which the wire passes through.
std::vector<ContourRecord> WireKeepClear(const DrawingWindow& window, EntitySlot slot,
                                         std::span<const ContourRecord> taken, WorldPoint p);

// The wire program's moves through the one gate (cam/ProgramGate.h): from P, moves[0] the straight
// way in (with compensation, the move that switches it on), its moves through `wayInLast` the way
// in and from `wayOutFirst` on the way out (with compensation, the last move ends where it is
// cancelled and, where it `returns`, the wire goes back to P; without, the way back is the last
// move). A wire that does not return stays where the last move ends (its G40 moves nothing), and no
// way back is judged. The moves
// between are the outline, read as printed with the wire beside them. The way in and out keep the
// wire's offset (without compensation: do not cross) from `keepClear`. Null when the program
// passes, else the warning to give: "工具が干渉します。" for a fault of the outline's moves past its
// first two and before its last (no other approach point helps), else "アプローチ位置 が 近すぎます。".
const char* WireGateRefusal(DrawingWindow& window, WorldPoint p, bool returns, std::span<const ContourRecord> moves,
                            int wayInLast, int wayOutFirst, std::span<const ContourRecord> keepClear);

// Whether the compensated wire fits a whole circle cut from inside (`inside`) or outside.
bool WireFitsCircle(double r, double offset, bool inside);

inline constexpr const char* kWireArcTooSmall = "工具半径より小さい円弧があります。";
inline constexpr const char* kWireNarrow = "工具径より狭い箇所があります。";
inline constexpr const char* kWireInterferes = "工具が干渉します。";
inline constexpr const char* kWireApproachTooClose = kApproachPointTooClose;

// Whether a refusal blames the approach point (kWireApproachTooClose), read by its text: a refusal
// made in another unit (the gate's, WireGateRefusal) need not share the pointer.
inline bool BlamesApproach(const char* refusal)
{
    return refusal && std::string_view(refusal) == kWireApproachTooClose;
}
