#include "milling/PocketElements.h"

#include "core/CommandState.h"
#include "model/Geometry.h"

#include <cstddef>

PocketElementList& ThePocketElements() { return CommandState<PocketElementList>(); }

bool AppendPocketElement(const ContourRecord& record)
{
    PocketElementList& list = ThePocketElements();
    if (list.PocketElementCount < 0 || list.PocketElementCount >= kPocketLimit) {
        list.PocketElementCount = 0;
        return false;
    }
    list.PocketElements[static_cast<std::size_t>(list.PocketElementCount++)] = record;
    if (list.PocketElementCount >= kPocketLimit) {
        list.PocketElementCount = 0;
        return false;
    }
    return true;
}

bool AppendPocketCircle(double cx, double cy, double r)
{
    return AppendPocketElement({ContourArcCcw, -1, -1, cx, cy, r, 0, kPi}) &&
           AppendPocketElement({ContourArcCcw, -1, -1, cx, cy, r, kPi, 2 * kPi});
}

bool AppendPocketContour()
{
    const ContourListRecord& contour = ContourList();
    for (int i = 0; i < contour.ContourCount && i < ContourCapacity; ++i)
        if (!AppendPocketElement(contour.ContourElements[static_cast<std::size_t>(i)])) return false;
    return true;
}

bool HasDuplicatePocketElements()
{
    const PocketElementList& list = ThePocketElements();
    const auto isArc = [](const ContourRecord& r) { return r.kind == ContourArcCw || r.kind == ContourArcCcw; };
    for (int i = 0; i < list.PocketElementCount; ++i) {
        const ContourRecord& a = list.PocketElements[static_cast<std::size_t>(i)];
        for (int j = i + 1; j < list.PocketElementCount; ++j) {
            const ContourRecord& b = list.PocketElements[static_cast<std::size_t>(j)];
            const bool lines = a.kind == ContourLine && b.kind == ContourLine;
            if (!lines && !(isArc(a) && isArc(b))) continue;
            if (a.g1 == b.g1 && a.g2 == b.g2 && a.g3 == b.g3 && a.g4 == b.g4 && (lines || a.g5 == b.g5)) return true;
        }
    }
    return false;
}
