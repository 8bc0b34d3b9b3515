#include "drafting/TransformFrame.h"

#include "core/Messages.h"
#include "core/Settings.h"
#include "drafting/CommandSteps.h"
#include "drafting/TrapMarks.h"
#include "model/EntityCopy.h"
#include "model/EntityStore.h"
#include "model/UndoJournal.h"
#include "view/Colours.h"
#include "view/DrawEntity.h"

#include <vector>

namespace {

void MoveDoublePoint(EntityBody& b, int at, double dx, double dy)
{
    SetBodyDouble(b, at, BodyDouble(b, at) + dx);
    SetBodyDouble(b, at + 8, BodyDouble(b, at + 8) + dy);
}

void MoveFloatPoint(EntityBody& b, int atX, int atY, double dx, double dy)
{
    SetBodyFloat(b, atX, static_cast<float>(static_cast<double>(BodyFloat(b, atX)) + dx));
    SetBodyFloat(b, atY, static_cast<float>(static_cast<double>(BodyFloat(b, atY)) + dy));
}

// Float points stored one after the other: x at 8i, y at 8i + 4.
void MoveFloatPoints(EntityBody& b, int count, double dx, double dy)
{
    for (int i = 0; i < count; ++i) MoveFloatPoint(b, 8 * i, 8 * i + 4, dx, dy);
}

EntityState& StateOf(DrawingWindow& w, EntitySlot s) { return w.EntityStates[static_cast<std::size_t>(s)]; }

// Draws the element that starts at first and keeps on first whether it was visible.
void DrawAndKeepShown(DrawingWindow& w, EntitySlot first, Rgb colour)
{
    if (DrawEntity(w, first, colour))
        StateOf(w, first) |= StateShown;
    else
        StateOf(w, first) &= ~StateShown;
}

void ChangeInPlace(DrawingWindow& w, const EntityTransform& t)
{
    ForEachTrappedElement(w, [&](EntitySlot first, EntitySlot) {
        if (t.Takes(HeaderKind(w.EntityHeaders[static_cast<std::size_t>(first)]))) EraseElement(w, first);
    });
    UndoStep undo(w);
    ForEachTrappedElement(w, [&](EntitySlot first, EntitySlot last) {
        if (!t.Takes(HeaderKind(w.EntityHeaders[static_cast<std::size_t>(first)]))) return;
        for (EntitySlot s = first; s <= last; ++s) {
            undo.Push(UndoChangedMany, s);
            t.Apply(w.EntityHeaders[static_cast<std::size_t>(s)], w.EntityBodies[static_cast<std::size_t>(s)], 1);
        }
        DrawAndKeepShown(w, first, Colour::Red);
    });
    undo.End();
}

void CopyRun(DrawingWindow& w, const EntityTransform& t, int n)
{
    // The work mark is left on other slots by earlier runs, hatching, range delete and symbol
    // registration: clear it everywhere, so that only this run's sources carry it.
    for (EntitySlot s = 0; s < w.EntityCount; ++s) StateOf(w, s) &= ~StateWork;
    struct Source {
        EntitySlot first, last;
    };
    std::vector<Source> sources;
    ForEachTrappedElement(w, [&](EntitySlot first, EntitySlot last) {
        if (!t.Takes(HeaderKind(w.EntityHeaders[static_cast<std::size_t>(first)]))) return;
        for (EntitySlot s = first; s <= last; ++s) StateOf(w, s) &= ~(StateTrapped | StateWork);
        DrawEntity(w, first, EntityColor(w, first));
        StateOf(w, first) |= StateWork;
        sources.push_back({first, last});
    });
    UndoStep undo(w);
    for (int k = 1; k <= n; ++k) {
        const EntityState trap = k == n ? StateTrapped : 0;
        for (const auto [first, last] : sources) {
            const EntitySlot copyFirst = w.EntityCount;
            for (EntitySlot s = first; s <= last; ++s) {
                const std::size_t from = static_cast<std::size_t>(s);
                const std::size_t to = static_cast<std::size_t>(w.EntityCount);
                const EntityHeader header = w.EntityHeaders[from];
                EntityBody body = w.EntityBodies[from];
                t.Apply(header, body, k);
                w.EntityHeaders[to] = header;
                CopyEntityRecord(w, s, w.EntityBodies[to], body);
                w.EntityStates[to] = trap;
                ++w.EntityCount;
            }
            const EntityHeader h = w.EntityHeaders[static_cast<std::size_t>(copyFirst)];
            const Rgb colour = trap ? Colour::Red : AddedEntityColor(HeaderKind(h), HeaderLineType(h));
            const EntityState shown = DrawEntity(w, copyFirst, colour) ? StateShown : 0;
            for (EntitySlot s = copyFirst; s < w.EntityCount; ++s) {
                StateOf(w, s) |= shown;
                undo.Push(UndoAddedMany, s);
            }
        }
    }
    undo.End();
}

} // namespace

void TranslateEntityBody(EntityHeader header, EntityBody& b, double dx, double dy)
{
    switch (HeaderKind(header)) {
    case KindPoint:
    case KindCircle:
    case KindArc:
    case KindSymbol:
    case KindEllipse: MoveDoublePoint(b, 0, dx, dy); break;
    case KindLine:
        MoveDoublePoint(b, 0, dx, dy);
        MoveDoublePoint(b, 16, dx, dy);
        break;
    case KindCurve:
        for (int i = 0; i < SlotItemCount(header); ++i) MoveFloatPoint(b, 4 * i, 32 + 4 * i, dx, dy);
        break;
    case KindHatch:
        for (int i = 0; i < SlotItemCount(header); ++i) {
            MoveFloatPoint(b, 4 * i, 16 + 4 * i, dx, dy);
            MoveFloatPoint(b, 32 + 4 * i, 48 + 4 * i, dx, dy);
        }
        break;
    case KindLinearDim:
    case KindChamferDim:
    case KindLegacyDim22:
    case KindLegacyDim23:
    case KindLegacyDim24: MoveFloatPoints(b, 3, dx, dy); break;
    case KindRadiusDim:
    case KindDiameterDim:
    case KindAngleDim:
    case KindCoordinateDim:
    case KindLeaderNote:
    case KindBalloon: MoveFloatPoints(b, 2, dx, dy); break;
    case KindNote: MoveFloatPoints(b, 1, dx, dy); break;
    case KindArrow1:
    case KindArrow2:
    case KindArrow3: MoveFloatPoints(b, 4, dx, dy); break;
    default: break;
    }
}

void Translation::Apply(EntityHeader header, EntityBody& body, int times) const
{
    TranslateEntityBody(header, body, dx_ * times, dy_ * times);
}

std::int64_t TrappedSlotCount(const DrawingWindow& w, const EntityTransform& t)
{
    std::int64_t count = 0;
    ForEachTrappedElement(w, [&](EntitySlot first, EntitySlot last) {
        if (t.Takes(HeaderKind(w.EntityHeaders[static_cast<std::size_t>(first)]))) count += last - first + 1;
    });
    return count;
}

void RunTransformFrame(DrawingWindow& w, const EntityTransform& t, int n)
{
    const std::int64_t slots = TrappedSlotCount(w, t);
    if (slots == 0) {
        ShowWarning("トラップ要素がありません。");
        return Restart(w);
    }
    if (Settings().CopyMode == 0) {
        ChangeInPlace(w, t);
        return Restart(w);
    }
    const std::int64_t end = static_cast<std::int64_t>(w.EntityCount) + static_cast<std::int64_t>(n) * slots;
    if (end >= w.ElementLimit || !ReserveSlots(w, end)) {
        ShowWarning("総要素量を超過します。");
        return Restart(w);
    }
    CopyRun(w, t, n);
    Restart(w);
}
