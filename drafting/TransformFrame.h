#pragma once
// The frame that the transform commands (move, rotate, mirror, scale) share: the trapped
// elements of the current page are changed in place (CopyMode 0) or left as they are while
// transformed copies are appended (CopyMode 1), n series of copies in one run. Each command gives
// the frame its transformation; the frame checks the selection and the capacity, writes the undo
// records, draws the results and restarts the command.
#include "engine/DrawingWindow.h"
#include "model/DrawingModel.h"
#include "model/EntityPoints.h" // TranslateEntityBody

#include <cstdint>

// A transformation of the entity bodies.
class EntityTransform {
public:
    virtual ~EntityTransform() = default;
    // The element kinds the command acts on.
    virtual bool Takes(std::uint8_t kind) const = 0;
    // Applies the transformation `times` times (1 for a change in place, k for the k-th series of
    // a copy run) to the body of one slot; header is the slot's (its kind, and the count of a
    // curve or hatch slot).
    virtual void Apply(EntityHeader header, EntityBody& body, int times) const = 0;
    // The mirror's form of the frame: each element is erased (or, copying, released and redrawn)
    // just before its own turn in one pass over the slots, and a chain's copy is trapped on its
    // first new slot only. A one-pass transformation makes one copy (n = 1).
    virtual bool OnePass() const { return false; }
};

// The translation by d: every point of every kind moves by times × d (bodies of floats get the
// result rounded to single precision); angles, radii, lengths, measured values and texts stay.
class Translation final : public EntityTransform {
public:
    Translation(double dx, double dy) : dx_(dx), dy_(dy) {}
    bool Takes(std::uint8_t) const override { return true; }
    void Apply(EntityHeader header, EntityBody& body, int times) const override;

private:
    double dx_, dy_;
};

// The number of slots of the trapped elements of the current page that the transformation takes
// (a chain counts its slots).
std::int64_t TrappedSlotCount(const DrawingWindow& window, const EntityTransform& transform);

// Runs the frame with the transformation and the repeat count n (1..256; 1 when not asked), by
// CopyMode, then restarts the command:
// - nothing trapped: "トラップ要素がありません。";
// - without copying, every trapped element is recorded (operation 12, every slot of a chain),
//   erased, changed in place and drawn in red; it stays trapped;
// - with copying, when EntityCount + n × the slot count would reach ElementLimit:
//   "総要素量を超過します。" and nothing changes; else for k = 1..n a copy of each trapped element
//   transformed k times is appended (operation 10 for each new slot) with its own texts, then
//   every work mark is cleared, the trapped elements are released and marked as sources, and the
//   copies are drawn; only the copies of the last series are trapped.
// The undo records are written whole before the drawing changes: when the journal cannot take them
// the drawing stays as it was (the journal reports it). A change to many elements is shown by one
// redraw of the page.
void RunTransformFrame(DrawingWindow& window, const EntityTransform& transform, int n);
