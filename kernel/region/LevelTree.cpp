#include "kernel/region/LevelTree.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "kernel/curve/CurveBuild.h"
#include "kernel/curve/CurveRecord.h"
#include "kernel/curve/KernelList.h"
#include "kernel/curve/KernelMemory.h"
#include "kernel/curve/Tolerance.h"
#include "kernel/region/LoopClipping.h"
#include "kernel/region/LoopQueries.h"
#include "kernel/region/PathParams.h"
#include "kernel/region/PointLocation.h"
#include "kernel/region/RayQueries.h"
#include "kernel/region/RecordLists.h"
#include "kernel/region/RegionBoolean.h"
#include "kernel/region/RegionOffset.h"
#include "kernel/region/ToolPath.h"

namespace {

// Every node of the subtree, parents before their children.
std::vector<LevelNode*> Subtree(LevelNode* top)
{
    std::vector<LevelNode*> order;
    std::vector<LevelNode*> stack{top};
    while (!stack.empty()) {
        LevelNode* node = stack.back();
        stack.pop_back();
        order.push_back(node);
        std::vector<LevelNode*> children = ItemsOf<LevelNode>(node->children);
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            stack.push_back(*it);
    }
    return order;
}

LevelNode* NewLevelNode(LevelNode* parent)
{
    auto* node = static_cast<LevelNode*>(KernelAlloc(sizeof(LevelNode)));
    if (node == nullptr)
        return nullptr;
    node->loops = NewList();
    if (node->loops == nullptr) {
        KernelFree(node);
        return nullptr;
    }
    node->children = nullptr;
    node->remnants = nullptr;
    node->parent = parent;
    node->startLoop = nullptr;
    node->linkPoint = Point2D{0.0, 0.0};
    node->hasLinkPoint = 0;
    return node;
}

LoopRecord* InnermostLoop(const LevelNode* node)
{
    return node->loops != nullptr ? static_cast<LoopRecord*>(GetLastItem(node->loops)) : nullptr;
}

LoopRecord* OutermostLoop(const LevelNode* node)
{
    return node->loops != nullptr ? static_cast<LoopRecord*>(GetFirstItem(node->loops)) : nullptr;
}

// A level joins the node; its next outer level is the node's last loop (for the node's first
// loop, the parent's innermost loop).
bool AddLoopToNode(LevelNode* node, LoopRecord* loop)
{
    if (loop == nullptr)
        return false;
    LoopRecord* outer = InnermostLoop(node);
    if (outer == nullptr && node->parent != nullptr)
        outer = InnermostLoop(node->parent);
    if (AppendItem(node->loops, loop) == nullptr) {
        FreeLoop(loop);
        return false;
    }
    loop->levelNode = node;
    loop->outerLevel = outer;
    loop->region = nullptr;
    return true;
}

bool AddChildNode(LevelNode* parent, LevelNode* child)
{
    if (parent->children == nullptr)
        parent->children = NewList();
    if (parent->children == nullptr || AppendItem(parent->children, child) == nullptr)
        return false;
    child->parent = parent;
    if (LoopRecord* first = OutermostLoop(child))
        first->outerLevel = InnermostLoop(parent);
    return true;
}

LoopRecord* CopyLevel(const LoopRecord* loop)
{
    LoopRecord* copy = CopyLoopRange(loop, nullptr, nullptr);
    if (copy != nullptr)
        copy->closed = loop->closed;
    return copy;
}

void FreeRegions(KernelList* regions)
{
    FreeListAndItems(regions, FreeRegion);
}

// The next level of a region: its outer loop offset by -d and its islands grown by d (with
// `grow`; otherwise kept as they are), what they cover cut away.
KernelList* OffsetLevel(RegionRecord* region, double d, bool grow)
{
    KernelList* next = grow ? OffsetRegionList(region, -d, nullptr, nullptr) : OffsetRegionOuter(region, -d, nullptr, nullptr);
    if (next == nullptr)
        return nullptr;
    for (KernelListNode* n = next->first; n != nullptr;) {
        KernelListNode* following = n->next;
        auto* r = static_cast<RegionRecord*>(n->item);
        LoopRecord* outer = GetRegionOuterLoop(r);
        if (outer == nullptr || !outer->closed) {
            RemoveNode(next, n);
            FreeRegion(r);
        }
        n = following;
    }
    return next;
}

// The least area a region keeps when its outer loop moves in by d and its islands stay or grow
// by d: a stretch of the outline sweeps no more than its length times d, an inward turn of angle
// a (a concave corner or arc) a further a d² / 2 beyond that, and an island takes its area (grown,
// no more than that, its length times d and pi d²). Only an area below this means that a
// stretch of the level was lost.
double LeastLevelArea(const RegionRecord* region, double d, bool grow, double* outline)
{
    LoopRecord* outer = GetRegionOuterLoop(region);
    OutlineMeasures m;
    AddLoopOutlineMeasures(outer, &m);
    *outline = m.length;
    double least = std::fabs(LoopSignedArea(outer)) - m.length * d - 0.5 * d * d * (m.inwardArcTurn + m.inwardCornerTurn);
    for (LoopRecord* island : LoopsOf(region->loops)) {
        if (island == outer)
            continue;
        OutlineMeasures grown;
        AddLoopOutlineMeasures(island, &grown);
        least -= std::fabs(LoopSignedArea(island)) + (grow ? grown.length * d + M_PI * d * d : 0.0);
    }
    return least;
}

double LevelArea(const KernelList* regions)
{
    double area = 0.0;
    for (KernelListNode* n = regions->first; n != nullptr; n = n->next)
        area += RegionSignedArea(static_cast<RegionRecord*>(n->item));
    return area;
}

// The next level by d. Where offset pieces meet at glancing angles an offset can lose a stretch
// of its outline; a level whose area falls below what the region must keep is made again a
// little closer (never further than d), or in two half steps. False when the level stays lost.
bool NextLevel(RegionRecord* region, double d, bool grow, KernelList** next)
{
    double outline = 0.0;
    double least = LeastLevelArea(region, d, grow, &outline);
    double slack = 10.0 * KernelEps * outline;
    for (int attempt = 0; attempt < 4; ++attempt) {
        KernelList* level = nullptr;
        if (attempt < 3) {
            level = OffsetLevel(region, d * (1.0 - 0.003 * attempt), grow);
        } else if (KernelList* half = OffsetLevel(region, 0.5 * d, grow); half != nullptr) {
            level = NewList();
            for (KernelListNode* n = half->first; n != nullptr && level != nullptr; n = n->next) {
                KernelList* part = OffsetLevel(static_cast<RegionRecord*>(n->item), 0.5 * d, grow);
                if (part != nullptr)
                    ConcatLists(level, part);
                FreeList(part);
            }
            FreeRegions(half);
        }
        if (level != nullptr && (least <= slack || LevelArea(level) >= least - slack)) {
            *next = level;
            return true;
        }
        FreeRegions(level);
    }
    *next = nullptr;
    return false;
}

bool HasThinCorner(const LoopRecord* loop, double s, double r)
{
    if (loop == nullptr || loop->edges == nullptr)
        return false;
    for (KernelListNode* n = loop->edges->first; n != nullptr; n = n->next) {
        KernelListNode* m = n->next != nullptr ? n->next : loop->edges->first;
        Point2D t1;
        Point2D t2;
        if (EdgeEndTangent(static_cast<EdgeRecord*>(n->item), &t1) && EdgeStartTangent(static_cast<EdgeRecord*>(m->item), &t2) &&
            IsThinCorner(t1, t2, s, r))
            return true;
    }
    return false;
}

// The corner point between the two nearest edges of the offset loop: their common vertex, or the
// crossing of the line through P along t1 - t2 with the edges between them nearest to P.
bool FindCornerPoint(const LoopRecord* offset, const LoopPosition& a, const LoopPosition& b, const Point2D& p, const Point2D& t1,
                     const Point2D& t2, Point2D* corner)
{
    if (NextEdge(a.edge) == b.edge)
        return EdgeEndPoint(a.edge, corner);
    if (NextEdge(b.edge) == a.edge)
        return EdgeEndPoint(b.edge, corner);
    Point2D dir{t1.x - t2.x, t1.y - t2.y};
    if (!NormalizeVector(dir, &dir))
        return false;
    CurveRecord* line = NewLineCurve(Point2D{p.x - 1e6 * dir.x, p.y - 1e6 * dir.y}, Point2D{p.x + 1e6 * dir.x, p.y + 1e6 * dir.y});
    if (line == nullptr)
        return false;
    OwnedList hits(NewList());
    HitsWithLoopEdges(offset, line, false, hits.get());
    bool found = false;
    double best = 0.0;
    for (KernelListNode* n = hits->first; n != nullptr; n = n->next) {
        auto* h = static_cast<RayHit*>(n->item);
        double d = Distance2D(h->hit.pt, p);
        if (!found || d < best) {
            *corner = h->hit.pt;
            best = d;
            found = true;
        }
        FreeRayHit(h);
    }
    FreeCurve(line);
    return found;
}

// The thin corners of the next level are covered when the current level shrunk by the tool
// radius passes the two points beside each; their edges then carry the excursion point.
bool CornersCovered(LoopRecord* next, LoopRecord* current, double s, double r)
{
    OwnedList shrunk(OffsetLoop(current, -r, nullptr, nullptr));
    if (shrunk == nullptr || shrunk->count != 1) {
        FreeListAndItems(shrunk.release(), FreeLoop);
        return false;
    }
    auto* offset = static_cast<LoopRecord*>(shrunk->first->item);
    bool covered = true;
    for (KernelListNode* n = next->edges->first; n != nullptr && covered; n = n->next) {
        auto* e = static_cast<EdgeRecord*>(n->item);
        auto* f = static_cast<EdgeRecord*>((n->next != nullptr ? n->next : next->edges->first)->item);
        Point2D p;
        Point2D t1;
        Point2D t2;
        if (!EdgeEndPointAndTangent(e, &p, &t1) || !EdgeStartTangent(f, &t2) || !IsThinCorner(t1, t2, s, r))
            continue;
        NormalizeVector(t1, &t1);
        NormalizeVector(t2, &t2);
        Point2D q1{p.x + (s - r) * t1.y, p.y - (s - r) * t1.x};
        Point2D q2{p.x + (s - r) * t2.y, p.y - (s - r) * t2.x};
        LoopPosition a;
        LoopPosition b;
        Point2D f1;
        Point2D f2;
        if (!NearestPointOnLoop(offset, q1, true, &a, &f1) || !NearestPointOnLoop(offset, q2, true, &b, &f2) ||
            std::fabs(f1.x - q1.x) > KernelEps || std::fabs(f1.y - q1.y) > KernelEps || std::fabs(f2.x - q2.x) > KernelEps ||
            std::fabs(f2.y - q2.y) > KernelEps) {
            covered = false;
            break;
        }
        Point2D corner;
        if (FindCornerPoint(offset, a, b, p, t1, t2, &corner)) {
            e->cornerClass = 4;
            e->excursion = corner;
        }
    }
    FreeListAndItems(shrunk.release(), FreeLoop);
    return covered;
}

// The next level by the tool radius, or by 0.9 of it and so on while above half the radius.
// False when a level was lost.
bool OffsetLevelByRadius(RegionRecord* region, double s, double r, KernelList** out)
{
    double d = r;
    *out = nullptr;
    while (true) {
        KernelList* next = nullptr;
        if (!NextLevel(region, d, true, &next))
            return false;
        if (next->count > 0 || s <= KernelEps) {
            *out = next;
            return true;
        }
        FreeRegions(next);
        d *= 0.9;
        if (d <= 0.5 * r)
            return true;
    }
}

// The next levels grown by the tool radius.
KernelList* GrownLevels(const KernelList* next, double r)
{
    KernelList* grown = NewList();
    if (grown == nullptr)
        return nullptr;
    for (KernelListNode* n = next->first; n != nullptr; n = n->next)
        OffsetRegionList(static_cast<RegionRecord*>(n->item), r, nullptr, grown);
    return grown;
}

// The parts of the region's island loops outside the grown levels join the node's remnants.
void AddIslandParts(LevelNode* node, const RegionRecord* region, const KernelList* grown, int32_t options)
{
    LoopRecord* outer = GetRegionOuterLoop(region);
    for (LoopRecord* island : LoopsOf(region->loops)) {
        if (island == outer)
            continue;
        LoopRecord* copy = CopyLevel(island);
        if (copy == nullptr)
            continue;
        OwnedList parts(ClipLoopOutsideRegions(copy, grown, nullptr));
        FreeLoop(copy);
        if (parts == nullptr)
            continue;
        if (node->remnants == nullptr)
            node->remnants = NewList();
        for (LoopRecord* part : LoopsOf(parts.get())) {
            if (options & 2) {
                ClipLoopInsideLoop(part, outer, node->remnants);
                ClearLoopLinks(part);
                FreeLoop(part);
            } else if (node->remnants == nullptr || AppendItem(node->remnants, part) == nullptr) {
                FreeLoop(part);
            }
        }
        FreeList(parts.release());
    }
}

void AddIslandRemnants(LevelNode* node, const RegionRecord* region, const KernelList* next, double r, int32_t options)
{
    if (region->loops == nullptr || region->loops->count < 2)
        return;
    OwnedList grown(GrownLevels(next, r));
    if (grown == nullptr)
        return;
    AddIslandParts(node, region, grown.get(), options);
    FreeRegions(grown.release());
}

// Whether the next levels hold the island (a copy of it, the same loop where it stays whole).
bool IslandOfNextLevel(const LoopRecord* island, const KernelList* next)
{
    const BoundingBox& b = island->box;
    for (KernelListNode* n = next->first; n != nullptr; n = n->next) {
        auto* r = static_cast<RegionRecord*>(n->item);
        LoopRecord* outer = GetRegionOuterLoop(r);
        for (LoopRecord* loop : LoopsOf(r->loops)) {
            const BoundingBox& c = loop->box;
            if (loop != outer && loop->edges != nullptr && island->edges != nullptr && loop->edges->count == island->edges->count &&
                std::fabs(b.xmin - c.xmin) <= KernelEps && std::fabs(b.ymin - c.ymin) <= KernelEps &&
                std::fabs(b.xmax - c.xmax) <= KernelEps && std::fabs(b.ymax - c.ymax) <= KernelEps)
                return true;
        }
    }
    return false;
}

// The islands of the region grow by a step-over into the next levels, or run into their
// outlines, which then follow only a stretch of them: every island of a level is cut whole, as a
// remnant of the node, so that the passes follow each island's offsets all round; one that the
// next levels keep as it is waits for them. (With remnants asked for, its parts that the next
// levels do not reach are remnants already.)
void AddLevelIslands(LevelNode* node, const RegionRecord* region, const KernelList* next)
{
    LoopRecord* outer = GetRegionOuterLoop(region);
    for (LoopRecord* island : LoopsOf(region->loops)) {
        if (island == outer || IslandOfNextLevel(island, next))
            continue;
        LoopRecord* copy = CopyLevel(island);
        if (copy == nullptr)
            continue;
        // Cut the same way round as the levels (turned against the outline, as a hole).
        if (LoopOrientation(copy) == LoopOrientation(outer))
            ReverseLoop(copy);
        if (node->remnants == nullptr)
            node->remnants = NewList();
        if (node->remnants == nullptr || AppendItem(node->remnants, copy) == nullptr)
            FreeLoop(copy);
    }
}

// False when the remnants could not be told (a difference failed): the levels are then no path.
bool AddRemnantsSplit(LevelNode* node, RegionRecord* region, const KernelList* next, double r, int32_t options)
{
    OwnedList grown(GrownLevels(next, r));
    if (grown == nullptr)
        return true;
    OwnedList shrunk(OffsetRegionList(region, -r, nullptr, nullptr));
    if (shrunk != nullptr) {
        for (KernelListNode* n = shrunk->first; n != nullptr; n = n->next) {
            OwnedList rest(SubtractRegions(static_cast<RegionRecord*>(n->item), grown.get(), nullptr));
            if (rest == nullptr) {
                FreeRegions(shrunk.release());
                FreeRegions(grown.release());
                return false;
            }
            for (KernelListNode* m = rest->first; m != nullptr; m = m->next) {
                LevelNode* child = NewLevelNode(node);
                LoopRecord* outer = GetRegionOuterLoop(static_cast<RegionRecord*>(m->item));
                if (child == nullptr)
                    continue;
                if (outer == nullptr || !AddLoopToNode(child, CopyLevel(outer)) || !AddChildNode(node, child))
                    FreeLevelTree(child);
            }
            FreeRegions(rest.release());
        }
        FreeRegions(shrunk.release());
    }
    AddIslandParts(node, region, grown.get(), options);
    FreeRegions(grown.release());
    return true;
}

struct BuildTask {
    LevelNode* node;
    RegionRecord* region; // owned by the task
};

// The levels of one node from its region: offsets one step-over apart while exactly one region
// comes out; a split makes child nodes, to be built as further tasks.
bool OffsetLevels(BuildTask task, double s, double r, int32_t options, std::vector<BuildTask>& pending)
{
    LevelNode* node = task.node;
    RegionRecord* region = task.region;
    while (true) {
        KernelList* next = nullptr;
        if (!NextLevel(region, s, true, &next)) {
            FreeRegion(region);
            return false;
        }
        // Where the islands grown leave nothing, the outline still moves in between them and the
        // wall: the islands are kept as they are for that level.
        if (next->count == 0 && region->loops != nullptr && region->loops->count > 1) {
            FreeList(next);
            if (!NextLevel(region, s, false, &next)) {
                FreeRegion(region);
                return false;
            }
        }
        bool thin = false;
        if (options != 0)
            for (KernelListNode* n = next->first; n != nullptr && !thin; n = n->next)
                thin = HasThinCorner(GetRegionOuterLoop(static_cast<RegionRecord*>(n->item)), s, r);
        if (next->count == 1 && thin &&
            !CornersCovered(GetRegionOuterLoop(static_cast<RegionRecord*>(next->first->item)), GetRegionOuterLoop(region), s, r)) {
            FreeRegions(next);
            if (!OffsetLevelByRadius(region, s, r, &next)) {
                FreeRegion(region);
                return false;
            }
            if (next == nullptr)
                break;
        }
        if (options == 0 && next->count > 0)
            AddLevelIslands(node, region, next);
        if (next->count == 1) {
            auto* following = static_cast<RegionRecord*>(next->first->item);
            RemoveFirstNode(next);
            FreeList(next);
            if (options != 0) {
                OwnedList one(NewList());
                if (one != nullptr && AppendItem(one.get(), following) != nullptr) {
                    AddIslandRemnants(node, region, one.get(), r, options);
                    RemoveFirstNode(one.get());
                }
            }
            if (!AddLoopToNode(node, CopyLevel(GetRegionOuterLoop(following)))) {
                FreeRegion(following);
                FreeRegion(region);
                return false;
            }
            FreeRegion(region);
            region = following;
            continue;
        }
        if (next->count > 1) {
            if (options != 0 && !AddRemnantsSplit(node, region, next, r, options)) {
                FreeRegions(next);
                FreeRegion(region);
                return false;
            }
            while (next->count > 0) {
                auto* piece = static_cast<RegionRecord*>(next->first->item);
                RemoveFirstNode(next);
                LevelNode* child = NewLevelNode(node);
                if (child == nullptr || !AddLoopToNode(child, CopyLevel(GetRegionOuterLoop(piece))) || !AddChildNode(node, child)) {
                    FreeLevelTree(child);
                    FreeRegion(piece);
                    FreeRegions(next);
                    FreeRegion(region);
                    return false;
                }
                pending.push_back(BuildTask{child, piece});
            }
            FreeList(next);
            FreeRegion(region);
            return true;
        }
        // Nothing left: the islands close the stretch.
        FreeList(next);
        std::vector<LoopRecord*> loops = LoopsOf(region->loops);
        if (loops.size() == 2) {
            AddLoopToNode(node, CopyLevel(loops[1]));
        } else {
            for (size_t i = 1; i < loops.size(); ++i) {
                LevelNode* child = NewLevelNode(node);
                if (child == nullptr)
                    continue;
                if (!AddLoopToNode(child, CopyLevel(loops[i])) || !AddChildNode(node, child))
                    FreeLevelTree(child);
            }
        }
        break;
    }
    FreeRegion(region);
    return true;
}

// ---- The start split ----------------------------------------------------------------------

LevelNode* FindStartNode(LevelNode* root, const Point2D& p)
{
    std::vector<std::pair<LevelNode*, size_t>> stack;
    // Depth first: a node whose first loop holds the point is searched among its children first.
    LevelNode* node = root;
    while (true) {
        LoopRecord* first = OutermostLoop(node);
        int code = first != nullptr ? PointInLoop(first, p) : PointOutside;
        if (code == PointOnBoundary)
            return node;
        if (code == PointInside) {
            LevelNode* found = nullptr;
            for (LevelNode* child : ItemsOf<LevelNode>(node->children)) {
                LoopRecord* cf = OutermostLoop(child);
                int cc = cf != nullptr ? PointInLoop(cf, p) : PointOutside;
                if (cc == PointInside || cc == PointOnBoundary) {
                    found = child;
                    break;
                }
            }
            if (found == nullptr)
                return node;
            node = found;
            continue;
        }
        return nullptr;
    }
}

// Moves the node's loops from the given index inwards into a new only child that takes over the
// node's children.
LevelNode* SplitNodeAt(LevelNode* node, size_t index)
{
    LevelNode* child = NewLevelNode(node);
    if (child == nullptr)
        return nullptr;
    KernelListNode* n = node->loops->first;
    for (size_t i = 0; i < index && n != nullptr; ++i)
        n = n->next;
    while (n != nullptr) {
        KernelListNode* following = n->next;
        auto* loop = static_cast<LoopRecord*>(n->item);
        RemoveNode(node->loops, n);
        AppendItem(child->loops, loop);
        loop->levelNode = child;
        n = following;
    }
    child->children = node->children;
    for (LevelNode* grandchild : ItemsOf<LevelNode>(child->children))
        grandchild->parent = child;
    node->children = nullptr;
    child->remnants = nullptr;
    if (!AddChildNode(node, child)) {
        FreeLevelTree(child);
        return nullptr;
    }
    return child;
}

void SplitTreeAtStart(LevelNode* root, const Point2D& p, double s)
{
    LevelNode* node = FindStartNode(root, p);
    if (node == nullptr)
        return;
    std::vector<LoopRecord*> loops = LoopsOf(node->loops);
    size_t split = loops.size();
    for (size_t i = 0; i < loops.size(); ++i) {
        int code = PointInLoop(loops[i], p);
        bool through = code == PointOnBoundary && i + 1 < loops.size() && DistanceToLoop(loops[i + 1], p) > s + KernelEps;
        if (code == PointOutside || code == PointUndecided || through) {
            split = i;
            break;
        }
    }
    if (split > 0 && split < loops.size())
        SplitNodeAt(node, split);
    root->startLoop = InnermostLoop(node);
}

// ---- Entries and links ----------------------------------------------------------------------

// The loop starts at the middle of its marked edge (mark 2) whose middle is nearest to the point
// (the first marked edge without a point).
bool RotateLoopToMarkedEdge(LoopRecord* loop, const Point2D* p)
{
    EdgeRecord* best = nullptr;
    double bestDistance = 0.0;
    for (KernelListNode* n = loop->edges->first; n != nullptr; n = n->next) {
        auto* e = static_cast<EdgeRecord*>(n->item);
        if ((e->flags & EdgeMark2) == 0)
            continue;
        if (p == nullptr) {
            best = e;
            break;
        }
        Point2D m;
        if (!EdgeMidPoint(e, &m))
            continue;
        double d = Distance2D(m, *p);
        if (best == nullptr || d < bestDistance) {
            best = e;
            bestDistance = d;
        }
    }
    return best != nullptr && RotateLoopStartToEdgeMiddle(loop, best, nullptr) != 0;
}

// The innermost loop's entry: on a marked edge, else at a fraction of an edge whose nearest
// point on the next outer loop lies within the step-over.
void ChooseLoopEntry(LoopRecord* loop, const Point2D* incoming, double s)
{
    if (FindLoopEdgeWithFlags(loop, EdgeMark2) != nullptr) {
        if (incoming != nullptr) {
            LoopPosition at;
            Point2D q;
            if (NearestPointOnMarkedEdges(loop, *incoming, EdgeMark2, true, &at, &q) && Distance2D(q, *incoming) <= s &&
                RotateClosedLoopStart(loop, &at) != 0)
                return;
            RotateLoopToMarkedEdge(loop, incoming);
            return;
        }
        EdgeRecord* last = nullptr;
        for (KernelListNode* n = loop->edges->first; n != nullptr; n = n->next)
            if (static_cast<EdgeRecord*>(n->item)->flags & EdgeMark2)
                last = static_cast<EdgeRecord*>(n->item);
        RotateLoopStartToEdgeMiddle(loop, last, nullptr);
        return;
    }
    LoopRecord* outer = loop->outerLevel;
    if (outer == nullptr)
        return;
    for (int k = 2; k <= 10; ++k) {
        for (EdgeRecord* e : [&] {
                 std::vector<EdgeRecord*> v;
                 for (KernelListNode* n = loop->edges->first; n != nullptr; n = n->next)
                     v.push_back(static_cast<EdgeRecord*>(n->item));
                 return v;
             }()) {
            if (e->curve == nullptr || IsEdgeSpanCollapsed(e))
                continue;
            double t = EdgeRunningStart(e).t + (EdgeRunningEnd(e).t - EdgeRunningStart(e).t) / k;
            LoopPosition at;
            MakeEdgePosition(e, t, &at);
            Point2D p;
            if (!EdgePointAt(e, at.param, &p))
                continue;
            if (DistanceToLoop(outer, p) <= s + KernelEps) {
                RotateClosedLoopStart(loop, &at);
                return;
            }
        }
    }
}

// The outer loop starts at its point nearest to the inner loop's start; the distance.
double RotateOuterToInner(LoopRecord* outer, const LoopRecord* inner, Point2D* point)
{
    Point2D s;
    if (!LoopStartPoint(inner, &s))
        return HUGE_VAL;
    Point2D q;
    if (RotateLoopStartToNearest(outer, s, true, &q) == 0)
        return HUGE_VAL;
    if (point != nullptr)
        *point = q;
    return Distance2D(s, q);
}

void SetLinkPoint(LevelNode* node)
{
    if (node->parent == nullptr)
        return;
    LoopRecord* parentInner = InnermostLoop(node->parent);
    LoopRecord* first = OutermostLoop(node);
    Point2D s;
    Point2D q;
    if (parentInner != nullptr && first != nullptr && LoopStartPoint(first, &s) && NearestPointOnLoop(parentInner, s, true, nullptr, &q)) {
        node->linkPoint = q;
        node->hasLinkPoint = 1;
    } else if (first != nullptr && LoopStartPoint(first, &s)) {
        node->linkPoint = s;
        node->hasLinkPoint = 1;
    }
}

// The chain from the start loop outwards: every next outer loop starts next to the inner one.
void LinkStartChain(LoopRecord* e)
{
    while (LoopRecord* f = e->outerLevel) {
        f->flags |= LoopEntryChosen;
        Point2D q;
        RotateOuterToInner(f, e, &q);
        if (e->levelNode != f->levelNode && e->levelNode != nullptr) {
            e->levelNode->linkPoint = q;
            e->levelNode->hasLinkPoint = 1;
        }
        e = f;
    }
}

// The levels of one node, from its innermost loop outwards: the innermost loop's entry (near the
// given point when there is one), then every outer level starting next to the inner one; where a
// level lies too far from the next inner one, the node is split there.
void LinkNodeLevels(LevelNode* node, const Point2D* incoming, double s)
{
    LoopRecord* inner = InnermostLoop(node);
    if (inner == nullptr || (inner->flags & LoopEntryChosen) != 0)
        return;
    if (incoming == nullptr || RotateLoopStartToNearest(inner, *incoming, true, nullptr) == 0)
        ChooseLoopEntry(inner, incoming, s);
    inner->flags |= LoopEntryChosen;
    std::vector<LoopRecord*> loops = LoopsOf(node->loops);
    for (size_t k = loops.size() - 1; k-- > 0;) {
        LoopRecord* outer = loops[k];
        if (outer->flags & LoopEntryChosen)
            break;
        outer->flags |= LoopEntryChosen;
        Point2D q;
        double d = RotateOuterToInner(outer, loops[k + 1], &q);
        if (d > s + KernelEps) {
            LevelNode* child = SplitNodeAt(node, k + 1);
            if (child != nullptr) {
                child->linkPoint = q;
                child->hasLinkPoint = 1;
            }
        }
    }
    if (!node->hasLinkPoint)
        SetLinkPoint(node);
}

// The last loop of the deepest last descendant: where the tool is after cutting the subtree.
LoopRecord* DeepestLastLoop(LevelNode* node)
{
    while (node->children != nullptr && node->children->count > 0)
        node = static_cast<LevelNode*>(node->children->last->item);
    return InnermostLoop(node);
}

// Children in the order they are cut: the one nearest to the node's innermost start first, then
// each next one nearest to where the previous one ended.
void OrderChildren(LevelNode* node, bool firstFixed)
{
    std::vector<LevelNode*> rest = ItemsOf<LevelNode>(node->children);
    if (rest.size() < 2)
        return;
    std::vector<LevelNode*> ordered;
    Point2D from;
    LoopRecord* inner = InnermostLoop(node);
    if (!(inner != nullptr && LoopStartPoint(inner, &from)))
        from = node->linkPoint;
    auto takeNearest = [&](const Point2D& p) {
        size_t best = 0;
        for (size_t i = 1; i < rest.size(); ++i)
            if (Distance2D(rest[i]->linkPoint, p) < Distance2D(rest[best]->linkPoint, p))
                best = i;
        LevelNode* next = rest[best];
        rest.erase(rest.begin() + static_cast<long>(best));
        ordered.push_back(next);
        return next;
    };
    LevelNode* previous;
    if (firstFixed) {
        previous = rest.front();
        rest.erase(rest.begin());
        ordered.push_back(previous);
    } else {
        previous = takeNearest(from);
    }
    while (!rest.empty()) {
        LoopRecord* end = DeepestLastLoop(previous);
        if (end == nullptr || !LoopStartPoint(end, &from))
            from = previous->linkPoint;
        previous = takeNearest(from);
    }
    KernelListNode* n = node->children->first;
    for (LevelNode* child : ordered) {
        n->item = child;
        n = n->next;
    }
}

// Children first: a node's levels are linked from the link point of its first child, so that
// the cut can run from a child out through its parent without a jump.
void LinkSubtrees(LevelNode* root, double s)
{
    std::vector<LevelNode*> order = Subtree(root);
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        LevelNode* node = *it;
        if (node->children == nullptr || node->children->count == 0) {
            LinkNodeLevels(node, nullptr, s);
            continue;
        }
        bool chosen = InnermostLoop(node) != nullptr && (InnermostLoop(node)->flags & LoopEntryChosen) != 0;
        OrderChildren(node, chosen);
        auto* first = static_cast<LevelNode*>(node->children->first->item);
        LinkNodeLevels(node, first->hasLinkPoint ? &first->linkPoint : nullptr, s);
    }
    for (LevelNode* node : Subtree(root))
        if (!node->hasLinkPoint)
            SetLinkPoint(node);
}

void PrepareLevelStarts(LevelNode* root, const Point2D* start, double s)
{
    LoopRecord* entry = root->startLoop;
    if (entry != nullptr) {
        bool rotated = start != nullptr && RotateLoopStartToNearest(entry, *start, true, nullptr) != 0;
        if (!rotated && !IsLoopSmoothClosed(entry))
            RotateLoopToMarkedEdge(entry, start);
    } else {
        // A leaf whose last loop can start on a marked edge; its branch moves to the front.
        for (LevelNode* node : Subtree(root)) {
            if (node->children != nullptr && node->children->count > 0)
                continue;
            LoopRecord* last = InnermostLoop(node);
            if (last == nullptr || !RotateLoopToMarkedEdge(last, start))
                continue;
            entry = last;
            for (LevelNode* n = node; n->parent != nullptr; n = n->parent)
                MoveNodeToFront(n->parent->children, FindItemNode(n->parent->children, n));
            break;
        }
    }
    if (entry != nullptr) {
        entry->flags |= LoopEntryChosen;
        LinkStartChain(entry);
    }
    LinkSubtrees(root, s);
}

// ---- Emission -------------------------------------------------------------------------------

bool LastPoint(const ToolPath* path, Point2D* p)
{
    return GetToolPathLastPoint(path, p) != 0;
}

// Whether the tool may stand at p: in the region or on its boundary (always without a region).
bool PointInPocket(const RegionRecord* within, const Point2D& p)
{
    if (within == nullptr)
        return true;
    int code = PointInRegion(within, p);
    return code == PointInside || code == PointOnBoundary;
}

// Whether the straight move from a to b keeps in the region, its boundary counted in: the move is
// cut where it meets the region's edges and the middle of every piece is located. A move between
// two points of the region may still cross an island's band or a bay of the wall.
bool MoveInPocket(const RegionRecord* within, const Point2D& a, const Point2D& b)
{
    if (within == nullptr)
        return true;
    Point2D d{b.x - a.x, b.y - a.y};
    double length2 = d.x * d.x + d.y * d.y;
    std::vector<double> cuts{0.0, 1.0};
    if (length2 > KernelEps * KernelEps) {
        CurveRecord* line = NewLineCurve(a, b);
        OwnedList hits(NewList());
        if (line == nullptr || hits == nullptr) {
            FreeCurve(line);
            return false;
        }
        HitsWithLoops(within->loops, line, false, hits.get());
        for (const RayHit* h : ItemsOf<RayHit>(hits.get()))
            cuts.push_back(std::clamp(((h->hit.pt.x - a.x) * d.x + (h->hit.pt.y - a.y) * d.y) / length2, 0.0, 1.0));
        FreeRayHitList(hits.release());
        FreeCurve(line);
    }
    std::sort(cuts.begin(), cuts.end());
    double length = std::sqrt(length2);
    for (size_t i = 1; i < cuts.size(); ++i) {
        if ((cuts[i] - cuts[i - 1]) * length <= KernelEps && i + 1 < cuts.size())
            continue;
        double u = 0.5 * (cuts[i - 1] + cuts[i]);
        if (!PointInPocket(within, Point2D{a.x + u * d.x, a.y + u * d.y}))
            return false;
    }
    return true;
}

void PushCopy(ToolPath* path, const LoopRecord* loop)
{
    LoopRecord* copy = CopyLevel(loop);
    if (copy != nullptr)
        PushLoopMotion(path, false, copy);
}

void AppendLoopWithExcursions(ToolPath* path, LoopRecord* loop, double s, double linkDistance)
{
    if (linkDistance >= s - KernelEps || loop->outerLevel == nullptr) {
        PushCopy(path, loop);
        return;
    }
    bool anyExcursion = false;
    for (KernelListNode* n = loop->edges->first; n != nullptr; n = n->next)
        anyExcursion = anyExcursion || static_cast<EdgeRecord*>(n->item)->cornerClass == 4;
    if (!anyExcursion) {
        PushCopy(path, loop);
        return;
    }
    KernelList* piece = NewList();
    for (KernelListNode* n = loop->edges->first; n != nullptr && piece != nullptr; n = n->next) {
        auto* e = static_cast<EdgeRecord*>(n->item);
        EdgeRecord* copy = CopyEdge(e);
        if (copy != nullptr && AppendItem(piece, copy) == nullptr)
            FreeEdge(copy);
        if (e->cornerClass != 4)
            continue;
        Point2D end;
        EdgeEndPoint(e, &end);
        Point2D out = e->excursion;
        CurveRecord* line = PointsEqual(end, out) ? nullptr : NewLineCurve(end, out);
        if (line != nullptr) {
            EdgeRecord* spur = NewEdge(nullptr, line, 1);
            if (spur == nullptr || AppendItem(piece, spur) == nullptr) {
                if (spur == nullptr)
                    FreeCurve(line);
                FreeEdge(spur);
            }
        }
        LoopRecord* part = NewLoop(nullptr, piece);
        piece = NewList();
        if (part != nullptr)
            PushLoopMotion(path, false, part);
        if (line != nullptr)
            PushFeedMoveMotion(path, false, &out, &end);
    }
    if (piece != nullptr && piece->count > 0) {
        LoopRecord* part = NewLoop(nullptr, piece);
        if (part != nullptr)
            PushLoopMotion(path, false, part);
    } else {
        FreeList(piece);
    }
}

void EmitLoop(ToolPath* path, LoopRecord* loop, double s, double linkDistance, int side, const RegionRecord* within)
{
    Point2D start;
    Point2D tangent;
    if (LoopStartPointAndTangent(loop, &start, &tangent))
        LinkToPoint(start, &tangent, s, side, false, within, path);
    AppendLoopWithExcursions(path, loop, s, linkDistance);
    loop->flags |= LoopEmitted;
}

void EmitRemnant(const KernelList* nodeLoops, const LoopRecord* remnant, double linkDistance, const RegionRecord* within,
                 ToolPath* path)
{
    Point2D last;
    if (LastPoint(path, &last))
        PushRetractMotion(path, false, &last);
    Point2D s;
    if (!LoopStartPoint(remnant, &s))
        return;
    Point2D d = s;
    LoopPosition at;
    if (NearestLoopOfList(nodeLoops, s, true, &at, &d) == nullptr || Distance2D(d, s) > linkDistance)
        LoopStartOffsetPoint(remnant, -linkDistance, &d);
    // An entry in the wall or another island's band, or a lead across one, is not used: the tool
    // goes down on the remnant itself.
    if (!PointInPocket(within, d) || !MoveInPocket(within, d, s))
        d = s;
    PushPositionMotion(path, false, LastPoint(path, &last) ? &last : nullptr, &d);
    PushKind1Motion(path, false, &d);
    if (std::fabs(d.x - s.x) > KernelEps || std::fabs(d.y - s.y) > KernelEps)
        PushFeedMoveMotion(path, false, &d, &s);
    PushCopy(path, remnant);
}

void EmitNodeLoops(LevelNode* node, bool isRoot, double s, double linkDistance, const RegionRecord* within, ToolPath* path)
{
    LoopRecord* first = OutermostLoop(node);
    if (!isRoot && first != nullptr && (first->flags & LoopEmitted) == 0 && node->hasLinkPoint)
        LinkToPoint(node->linkPoint, nullptr, s, 0, true, within, path);
    for (LoopRecord* loop : LoopsOf(node->loops)) {
        if (loop->flags & LoopEmitted)
            break;
        EmitLoop(path, loop, s, linkDistance, 0, within);
    }
}

void EmitSubtree(LevelNode* top, bool topIsRoot, double s, double linkDistance, const RegionRecord* within, ToolPath* path);

void EmitChildrenAndRemnants(LevelNode* node, double s, double linkDistance, const RegionRecord* within, ToolPath* path)
{
    std::vector<LevelNode*> children = ItemsOf<LevelNode>(node->children);
    while (!children.empty()) {
        Point2D last{0, 0};
        LastPoint(path, &last);
        size_t best = 0;
        for (size_t i = 1; i < children.size(); ++i)
            if (Distance2D(children[i]->linkPoint, last) < Distance2D(children[best]->linkPoint, last))
                best = i;
        LevelNode* child = children[best];
        children.erase(children.begin() + static_cast<long>(best));
        EmitSubtree(child, false, s, linkDistance, within, path);
    }
    std::vector<LoopRecord*> remnants = LoopsOf(node->remnants);
    while (!remnants.empty()) {
        Point2D last{0, 0};
        LastPoint(path, &last);
        size_t best = 0;
        double bestDistance = HUGE_VAL;
        for (size_t i = 0; i < remnants.size(); ++i) {
            Point2D p;
            if (LoopStartPoint(remnants[i], &p) && Distance2D(p, last) < bestDistance) {
                best = i;
                bestDistance = Distance2D(p, last);
            }
        }
        EmitRemnant(node->loops, remnants[best], linkDistance, within, path);
        remnants.erase(remnants.begin() + static_cast<long>(best));
    }
}

void EmitSubtree(LevelNode* top, bool topIsRoot, double s, double linkDistance, const RegionRecord* within, ToolPath* path)
{
    std::vector<std::pair<LevelNode*, bool>> stack{{top, topIsRoot}};
    while (!stack.empty()) {
        auto [node, isRoot] = stack.back();
        stack.pop_back();
        EmitNodeLoops(node, isRoot, s, linkDistance, within, path);
        if (node->remnants != nullptr && node->remnants->count > 0) {
            EmitChildrenAndRemnants(node, s, linkDistance, within, path);
            continue;
        }
        std::vector<LevelNode*> children = ItemsOf<LevelNode>(node->children);
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            stack.push_back({*it, false});
    }
}

} // namespace

bool IsThinCorner(const Point2D& t1, const Point2D& t2, double stepOver, double toolRadius)
{
    Point2D a;
    Point2D b;
    if (!NormalizeVector(t1, &a) || !NormalizeVector(t2, &b))
        return false;
    double c = CrossProduct(a, b);
    double d = DotProduct(a, b);
    if (c <= -KernelTol || (std::fabs(c) < KernelTol && d > 0.0))
        return false;
    return stepOver / (std::sqrt((d + 1.0) / 2.0) + 1.0) > toolRadius;
}

LevelNode* BuildLevelTree(const RegionRecord* region, double stepOver, double toolRadius, const Point2D* start, int chainFlag,
                          int32_t options)
{
    (void)chainFlag;
    if (region == nullptr || GetRegionOuterLoop(region) == nullptr || !(std::isfinite(stepOver) && stepOver > KernelEps))
        return nullptr;
    RegionRecord* work = CopyRegion(region);
    if (work == nullptr)
        return nullptr;
    LevelNode* root = NewLevelNode(nullptr);
    if (root == nullptr || !AddLoopToNode(root, CopyLevel(GetRegionOuterLoop(work)))) {
        FreeLevelTree(root);
        FreeRegion(work);
        return nullptr;
    }
    std::vector<BuildTask> pending{BuildTask{root, work}};
    bool ok = true;
    while (!pending.empty()) {
        BuildTask task = pending.back();
        pending.pop_back();
        if (!ok) {
            FreeRegion(task.region);
            continue;
        }
        ok = OffsetLevels(task, stepOver, toolRadius, options, pending);
    }
    if (!ok) {
        FreeLevelTree(root);
        return nullptr;
    }
    if (start != nullptr)
        SplitTreeAtStart(root, *start, stepOver);
    SetTreeLoopFlags(root, 0);
    PrepareLevelStarts(root, start, stepOver);
    return root;
}

void FreeLevelTree(LevelNode* root)
{
    if (root == nullptr)
        return;
    for (LevelNode* node : Subtree(root)) {
        FreeListAndItems(node->loops, FreeLoop);
        FreeListAndItems(node->remnants, FreeLoop);
        FreeList(node->children);
        KernelFree(node);
    }
}

void FreeLevelTreeShells(LevelNode* root)
{
    if (root == nullptr)
        return;
    for (LevelNode* node : Subtree(root)) {
        FreeList(node->loops);
        FreeList(node->remnants);
        FreeList(node->children);
        KernelFree(node);
    }
}

LevelNode* DeepestFirstChild(LevelNode* node)
{
    while (node != nullptr && node->children != nullptr && node->children->count > 0)
        node = static_cast<LevelNode*>(node->children->first->item);
    return node;
}

bool StartLoopEntryPoint(const LevelNode* node, Point2D* point)
{
    if (node->startLoop != nullptr)
        return LoopStartPoint(node->startLoop, point);
    LevelNode* deepest = DeepestFirstChild(const_cast<LevelNode*>(node));
    LoopRecord* last = deepest != nullptr ? InnermostLoop(deepest) : nullptr;
    return last != nullptr && LoopStartPoint(last, point);
}

bool RootEntryPoint(const LevelNode* root, Point2D* point)
{
    LoopRecord* first = OutermostLoop(root);
    return first != nullptr && LoopStartPoint(first, point);
}

void SetTreeLoopFlags(LevelNode* node, uint32_t bits)
{
    if (node == nullptr)
        return;
    for (LevelNode* n : Subtree(node))
        for (LoopRecord* loop : LoopsOf(n->loops))
            loop->flags = bits == 0 ? 0 : loop->flags | bits;
}

void LinkToPoint(const Point2D& target, const Point2D* direction, double distance, int side, bool force,
                 const RegionRecord* within, ToolPath* path)
{
    Point2D last;
    if (!LastPoint(path, &last)) {
        PushPlungeMotion(path, false, &target);
        return;
    }
    double d = Distance2D(last, target);
    Point2D u{0, 0};
    bool haveDirection = direction != nullptr && NormalizeVector(*direction, &u);
    // A feed across an island's band or a bay of the wall would cut into it: up and across
    // instead.
    if (!force && (d <= distance + KernelEps || !haveDirection) && MoveInPocket(within, last, target)) {
        if (d > KernelEps)
            PushFeedMoveMotion(path, false, &last, &target);
        return;
    }
    if (!force && haveDirection) {
        double c = side == 1 ? distance : -distance;
        Point2D lead{target.x + c * u.y, target.y - c * u.x};
        // A lead-in point in the wall or an island, or a lead across one, is not used.
        if (within == nullptr || (PointInRegion(within, lead) == PointInside && MoveInPocket(within, lead, target))) {
            PushRetractMotion(path, false, &last);
            PushPositionMotion(path, false, &last, &lead);
            PushKind1Motion(path, false, &lead);
            PushFeedMoveMotion(path, false, &lead, &target);
            return;
        }
    }
    if (d > KernelEps) {
        PushRetractMotion(path, false, &last);
        PushPositionMotion(path, false, &last, &target);
        PushKind1Motion(path, false, &target);
    }
}

int EmitLevelTree(LevelNode* root, double stepOver, double linkDistance, const RegionRecord* within, ToolPath* path)
{
    if (root == nullptr || path == nullptr)
        return 0;
    int before = GetToolPathMotionCount(path);
    if (root->startLoop != nullptr) {
        // The start chain from the start loop outwards to the root, every loop reversed.
        for (LevelNode* node = root->startLoop->levelNode; node != nullptr; node = node->parent) {
            std::vector<LoopRecord*> loops = LoopsOf(node->loops);
            size_t from = loops.size();
            if (node == root->startLoop->levelNode)
                from = static_cast<size_t>(std::find(loops.begin(), loops.end(), root->startLoop) - loops.begin()) + 1;
            for (size_t k = from; k-- > 0;) {
                if (loops[k]->flags & LoopEmitted)
                    continue;
                ReverseLoop(loops[k]);
                EmitLoop(path, loops[k], stepOver, linkDistance, 1, within);
            }
        }
    }
    EmitSubtree(root, true, stepOver, linkDistance, within, path);
    return GetToolPathMotionCount(path) > before ? 1 : 0;
}

int EmitLevelTreeForParams(LevelNode* root, const PathParams* params, const RegionRecord* within, ToolPath* path)
{
    double link = IsPathLinkByRadius(params) ? params->ToolRadius : params->StepOver;
    return EmitLevelTree(root, params->StepOver, link, within, path);
}
