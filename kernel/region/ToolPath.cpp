/*
 * Builds, walks and edits a tool path, which is an ordered list of motions. Each motion is a kind
 * byte plus a payload whose layout the kind selects: a point, a segment with optional ends, a
 * point pair, a point with a value, text, user data, or a loop the motion owns. The New functions
 * create motions, and the Push functions insert them at either end, freeing the motion if the
 * insertion fails. Start and end point queries let AppendLoopPass, JoinToolPaths and
 * FinishToolPath insert retract, position and plunge moves between passes. A PathCursor steps
 * through the motions one at a time, and through the edges of loop motions.
 */
#include "kernel/region/ToolPath.h"

#include <cmath>
#include <cstring>

#include "kernel/curve/CurveRecord.h"
#include "kernel/curve/KernelList.h"
#include "kernel/curve/KernelMemory.h"
#include "kernel/curve/Tolerance.h"
#include "kernel/region/PointLocation.h"
#include "kernel/region/RegionRecords.h"

namespace {

// The payload is zero-filled, so every "given" flag starts at 0 and text starts empty.
template <class T>
T* Payload()
{
    auto* p = static_cast<T*>(KernelAlloc(sizeof(T)));
    if (p != nullptr)
        std::memset(static_cast<void*>(p), 0, sizeof(T));
    return p;
}

// Takes ownership of the payload, which is freed if the wrapper cannot be allocated. A null
// payload gives null.
MotionRecord* Wrap(uint8_t kind, void* payload)
{
    if (payload == nullptr)
        return nullptr;
    auto* m = static_cast<MotionRecord*>(KernelAlloc(sizeof(MotionRecord)));
    if (m == nullptr) {
        KernelFree(payload);
        return nullptr;
    }
    m->kind = kind;
    m->payload = payload;
    return m;
}

// With a null point the payload is still made, with given left at 0.
MotionRecord* PointMotion(uint8_t kind, const Point2D* point)
{
    auto* p = Payload<MotionPoint>();
    if (p != nullptr && point != nullptr) {
        p->point = *point;
        p->given = 1;
    }
    return Wrap(kind, p);
}

// Each end is optional and has its own given flag.
MotionRecord* SegmentMotion(uint8_t kind, const Point2D* first, const Point2D* second)
{
    auto* p = Payload<MotionSegment>();
    if (p != nullptr) {
        if (first != nullptr) {
            p->first = *first;
            p->firstGiven = 1;
        }
        if (second != nullptr) {
            p->second = *second;
            p->secondGiven = 1;
        }
    }
    return Wrap(kind, p);
}

MotionRecord* PairMotion(uint8_t kind, const Point2D& first, const Point2D& second)
{
    auto* p = Payload<MotionPointPair>();
    if (p != nullptr) {
        p->first = first;
        p->second = second;
    }
    return Wrap(kind, p);
}

// The kinds whose payload is a MotionSegment; these are exactly the six kinds built through
// SegmentMotion. ReverseMotion and MotionPointAt cast on this test, so a new segment kind must be
// listed here.
bool IsSegmentKind(uint8_t kind)
{
    return kind == MotionKind2 || kind == MotionKind4 || kind == MotionFeed || kind == MotionPosition || kind == MotionKind8 ||
           kind == MotionKind13;
}

// Takes ownership of the motion. A null motion, from a failed allocation, gives null. A missing
// path or a failed insert frees the motion.
KernelListNode* Push(ToolPath* path, bool front, MotionRecord* motion)
{
    if (motion == nullptr)
        return nullptr;
    if (path == nullptr || path->motions == nullptr) {
        FreeMotion(motion);
        return nullptr;
    }
    KernelListNode* node = PushItem(path->motions, motion, front);
    if (node == nullptr)
        FreeMotion(motion);
    return node;
}

// Compares each axis within KernelEps, a square test rather than a distance test.
bool ToolPathSameXY(const Point2D& p, const Point2D& q)
{
    return std::fabs(p.x - q.x) <= KernelEps && std::fabs(p.y - q.y) <= KernelEps;
}

const MotionRecord* LastMotion(const ToolPath* path)
{
    if (path == nullptr || path->motions == nullptr || path->motions->last == nullptr)
        return nullptr;
    return static_cast<MotionRecord*>(path->motions->last->item);
}

} // namespace

ToolPath* CreateToolPath()
{
    auto* path = static_cast<ToolPath*>(KernelAlloc(sizeof(ToolPath)));
    if (path == nullptr)
        return nullptr;
    path->motions = NewList();
    if (path->motions == nullptr) {
        KernelFree(path);
        return nullptr;
    }
    // The user data is released by FreeToolPath only when both fields are set.
    path->userData = nullptr;
    path->userFree = nullptr;
    return path;
}

void FreeToolPath(ToolPath* path)
{
    if (path == nullptr)
        return;
    FreeListAndItems(path->motions, FreeMotion);
    if (path->userData != nullptr && path->userFree != nullptr)
        path->userFree(path->userData);
    KernelFree(path);
}

MotionRecord* NewPlungeMotion(const Point2D* point)
{
    return PointMotion(MotionPlunge, point);
}

MotionRecord* NewKind1Motion(const Point2D* point)
{
    return PointMotion(MotionEntry, point);
}

MotionRecord* NewRetractMotion(const Point2D* point)
{
    return PointMotion(MotionRetract, point);
}

MotionRecord* NewFeedMoveMotion(const Point2D* first, const Point2D* second)
{
    return SegmentMotion(MotionFeed, first, second);
}

MotionRecord* NewPositionMotion(const Point2D* first, const Point2D* second)
{
    return SegmentMotion(MotionPosition, first, second);
}

MotionRecord* NewKind2Motion(const Point2D* first, const Point2D* second)
{
    return SegmentMotion(MotionKind2, first, second);
}

MotionRecord* NewKind4Motion(const Point2D* first, const Point2D* second)
{
    return SegmentMotion(MotionKind4, first, second);
}

MotionRecord* NewKind8Motion(const Point2D* first, const Point2D* second)
{
    return SegmentMotion(MotionKind8, first, second);
}

MotionRecord* NewKind13Motion(const Point2D* first, const Point2D* second)
{
    return SegmentMotion(MotionKind13, first, second);
}

// The payload is the loop itself, and FreeMotion will free it with the motion. When this
// allocation fails the loop is not freed here; PushLoopMotion does that.
MotionRecord* NewLoopMotion(LoopRecord* loop)
{
    if (loop == nullptr)
        return nullptr;
    auto* m = static_cast<MotionRecord*>(KernelAlloc(sizeof(MotionRecord)));
    if (m == nullptr)
        return nullptr;
    m->kind = MotionLoop;
    m->payload = loop;
    return m;
}

MotionRecord* NewKind14Motion(const Point2D& first, const Point2D& second)
{
    return PairMotion(MotionKind14, first, second);
}

MotionRecord* NewKind15Motion(const Point2D& first, const Point2D& second)
{
    return PairMotion(MotionKind15, first, second);
}

MotionRecord* NewKind16Motion(const Point2D* point, double value)
{
    auto* p = Payload<MotionPointValue>();
    if (p != nullptr) {
        p->value = value;
        if (point != nullptr) {
            p->point = *point;
            p->given = 1;
        }
    }
    return Wrap(MotionKind16, p);
}

// Copies at most one byte fewer than the buffer holds and always ends the text with a terminator.
// Null text leaves it empty.
MotionRecord* NewTextMotion(const char* text, int32_t number)
{
    auto* p = Payload<MotionTextPayload>();
    if (p != nullptr) {
        if (text != nullptr)
            std::strncpy(p->text, text, sizeof p->text - 1);
        p->text[sizeof p->text - 1] = '\0';
        p->number = number;
    }
    return Wrap(MotionText, p);
}

// FreeMotion releases data through free, or with KernelFree when free is null.
MotionRecord* NewUserMotion(int32_t tag, void* data, UserFreeFn free)
{
    auto* p = Payload<MotionUserData>();
    if (p != nullptr) {
        p->tag = tag;
        p->data = data;
        p->free = free;
    }
    return Wrap(MotionUser, p);
}

// The payload is released by kind: a loop motion frees its loop, and a user motion frees its data
// before the payload itself.
void FreeMotion(MotionRecord* motion)
{
    if (motion == nullptr)
        return;
    if (motion->kind == MotionLoop) {
        FreeLoop(static_cast<LoopRecord*>(motion->payload));
    } else if (motion->kind == MotionUser) {
        auto* p = static_cast<MotionUserData*>(motion->payload);
        if (p != nullptr) {
            if (p->free != nullptr)
                p->free(p->data);
            else
                KernelFree(p->data);
        }
        KernelFree(p);
    } else {
        KernelFree(motion->payload);
    }
    KernelFree(motion);
}

KernelListNode* PushPlungeMotion(ToolPath* path, bool front, const Point2D* point)
{
    return Push(path, front, NewPlungeMotion(point));
}

KernelListNode* PushKind1Motion(ToolPath* path, bool front, const Point2D* point)
{
    return Push(path, front, NewKind1Motion(point));
}

KernelListNode* PushRetractMotion(ToolPath* path, bool front, const Point2D* point)
{
    return Push(path, front, NewRetractMotion(point));
}

KernelListNode* PushFeedMoveMotion(ToolPath* path, bool front, const Point2D* first, const Point2D* second)
{
    return Push(path, front, NewFeedMoveMotion(first, second));
}

KernelListNode* PushPositionMotion(ToolPath* path, bool front, const Point2D* first, const Point2D* second)
{
    return Push(path, front, NewPositionMotion(first, second));
}

KernelListNode* PushKind2Motion(ToolPath* path, bool front, const Point2D* first, const Point2D* second)
{
    return Push(path, front, NewKind2Motion(first, second));
}

KernelListNode* PushKind4Motion(ToolPath* path, bool front, const Point2D* first, const Point2D* second)
{
    return Push(path, front, NewKind4Motion(first, second));
}

KernelListNode* PushKind8Motion(ToolPath* path, bool front, const Point2D* first, const Point2D* second)
{
    return Push(path, front, NewKind8Motion(first, second));
}

KernelListNode* PushKind13Motion(ToolPath* path, bool front, const Point2D* first, const Point2D* second)
{
    return Push(path, front, NewKind13Motion(first, second));
}

// The loop is freed when no motion can be made, so the caller gives the loop up in every case.
KernelListNode* PushLoopMotion(ToolPath* path, bool front, LoopRecord* loop)
{
    MotionRecord* m = NewLoopMotion(loop);
    if (m == nullptr) {
        FreeLoop(loop);
        return nullptr;
    }
    return Push(path, front, m);
}

KernelListNode* PushKind14Motion(ToolPath* path, bool front, const Point2D& first, const Point2D& second)
{
    return Push(path, front, NewKind14Motion(first, second));
}

KernelListNode* PushKind15Motion(ToolPath* path, bool front, const Point2D& first, const Point2D& second)
{
    return Push(path, front, NewKind15Motion(first, second));
}

KernelListNode* PushKind16Motion(ToolPath* path, bool front, const Point2D* point, double value)
{
    return Push(path, front, NewKind16Motion(point, value));
}

KernelListNode* PushTextMotion(ToolPath* path, bool front, const char* text, int32_t number)
{
    return Push(path, front, NewTextMotion(text, number));
}

KernelListNode* PushUserMotion(ToolPath* path, bool front, int32_t tag, void* data, UserFreeFn free)
{
    return Push(path, front, NewUserMotion(tag, data, free));
}

// Plunge and entry both become retract, and retract becomes plunge, so reversing an entry twice
// gives a plunge. Segments swap their ends and given flags. Loops are reversed in place. Other
// kinds are left unchanged.
void ReverseMotion(MotionRecord* motion)
{
    if (motion == nullptr)
        return;
    switch (motion->kind) {
    case MotionPlunge:
    case MotionEntry:
        motion->kind = MotionRetract;
        break;
    case MotionRetract:
        motion->kind = MotionPlunge;
        break;
    case MotionLoop:
        ReverseLoop(static_cast<LoopRecord*>(motion->payload));
        break;
    default:
        if (IsSegmentKind(motion->kind)) {
            auto* s = static_cast<MotionSegment*>(motion->payload);
            Point2D p = s->first;
            s->first = s->second;
            s->second = p;
            uint8_t g = s->firstGiven;
            s->firstGiven = s->secondGiven;
            s->secondGiven = g;
        }
        break;
    }
}

void ReverseToolPath(ToolPath* path)
{
    if (path == nullptr || path->motions == nullptr)
        return;
    // The list order is reversed first, then each motion, so that every motion's start and end
    // follow the new order.
    ReverseList(path->motions);
    for (KernelListNode* n = path->motions->first; n != nullptr; n = n->next)
        ReverseMotion(static_cast<MotionRecord*>(n->item));
}

int32_t GetToolPathMotionCount(const ToolPath* path)
{
    return path != nullptr && path->motions != nullptr ? path->motions->count : 0;
}

namespace {

// The point where the motion begins (atEnd false) or ends (atEnd true); a segment missing that
// point falls back on its other one.
int MotionPointAt(const MotionRecord* motion, bool atEnd, Point2D* point)
{
    if (motion == nullptr)
        return 0;
    // Retract motions carry a point but fall to the final return 0, so first and last point
    // lookups pass over them.
    if (motion->kind == MotionPlunge || motion->kind == MotionEntry) {
        auto* p = static_cast<MotionPoint*>(motion->payload);
        if (!p->given)
            return 0;
        *point = p->point;
        return 1;
    }
    if (IsSegmentKind(motion->kind)) {
        auto* s = static_cast<MotionSegment*>(motion->payload);
        if (!s->firstGiven && !s->secondGiven)
            return 0;
        // A missing end falls back on the other one. For example, atEnd with only the first end
        // given yields the first end.
        bool useSecond = atEnd ? s->secondGiven : !s->firstGiven;
        *point = useSecond ? s->second : s->first;
        return 1;
    }
    if (motion->kind == MotionLoop) {
        auto* loop = static_cast<LoopRecord*>(motion->payload);
        return (atEnd ? LoopEndPoint(loop, point) : LoopStartPoint(loop, point)) ? 1 : 0;
    }
    return 0;
}

} // namespace

int MotionStartPoint(const MotionRecord* motion, Point2D* point)
{
    return MotionPointAt(motion, false, point);
}

int MotionEndPoint(const MotionRecord* motion, Point2D* point)
{
    return MotionPointAt(motion, true, point);
}

int GetToolPathFirstPoint(const ToolPath* path, Point2D* point)
{
    if (path == nullptr || path->motions == nullptr)
        return 0;
    // The first motion that yields a start point wins. Text, user, retract and unset motions are
    // passed over.
    for (KernelListNode* n = path->motions->first; n != nullptr; n = n->next)
        if (MotionStartPoint(static_cast<MotionRecord*>(n->item), point))
            return 1;
    return 0;
}

int GetToolPathLastPoint(const ToolPath* path, Point2D* point)
{
    if (path == nullptr || path->motions == nullptr)
        return 0;
    for (KernelListNode* n = path->motions->last; n != nullptr; n = n->prev)
        if (MotionEndPoint(static_cast<MotionRecord*>(n->item), point))
            return 1;
    return 0;
}

PathCursor* NewPathCursor()
{
    auto* c = static_cast<PathCursor*>(KernelAlloc(sizeof(PathCursor)));
    if (c == nullptr)
        return nullptr;
    *c = PathCursor{nullptr, nullptr, 20, nullptr, -1};
    return c;
}

void FreePathCursor(PathCursor* cursor)
{
    KernelFree(cursor);
}

int ResetPathCursor(const ToolPath* path, PathCursor* cursor)
{
    *cursor = PathCursor{nullptr, nullptr, 20, nullptr, -1};
    // Returns 1 when the path has motions, and -4 when it is empty or null.
    return GetToolPathMotionCount(path) > 0 ? 1 : -4;
}

// Needs a non-null path. Within a loop motion, the cursor moves to the next edge first. When the
// edges run out it moves to the next motion, and past the last motion it returns 1. Every other
// call returns 3. Text and user motions leave the payload as it was.
int NextPathStep(const ToolPath* path, PathCursor* cursor)
{
    if (cursor->edge != nullptr)
        cursor->edge = cursor->edge->next;
    if (cursor->edge == nullptr) {
        cursor->motion = cursor->motion == nullptr ? (path->motions != nullptr ? path->motions->first : nullptr) : cursor->motion->next;
        if (cursor->motion == nullptr)
            return 1;
        auto* m = static_cast<MotionRecord*>(cursor->motion->item);
        if (m->kind == MotionLoop) {
            auto* loop = static_cast<LoopRecord*>(m->payload);
            cursor->edge = loop->edges != nullptr ? loop->edges->first : nullptr;
        }
    }
    auto* m = static_cast<MotionRecord*>(cursor->motion->item);
    cursor->step = m->kind;
    if (m->kind == MotionLoop) {
        if (cursor->edge == nullptr)
            return 3;
        auto* edge = static_cast<EdgeRecord*>(cursor->edge->item);
        cursor->payload = edge->curve;
        cursor->direction = edge->direction;
        // A loop edge reports step 10. An arc reports 11 or 12 by its turn, which is negated on a
        // reversed edge. For example, turn 1 on an edge with direction -1 gives 12.
        cursor->step = 10;
        if (edge->curve != nullptr && edge->curve->kind == CurveKindArc) {
            int turn = 0;
            GetArcCurveDirection(edge->curve, &turn);
            if (edge->direction != 1)
                turn = -turn;
            cursor->step = turn == 1 ? 11 : turn == -1 ? 12 : 10;
        }
    } else if (m->kind != MotionText && m->kind != MotionUser) {
        cursor->payload = m->payload;
    }
    return 3;
}

int AppendLoopPass(LoopRecord* loop, const Point2D* point, const LoopPosition* position, ToolPath* path)
{
    // The loop is marked emitted before anything can fail.
    loop->flags |= LoopEmitted;
    if (position != nullptr && RotateClosedLoopStart(loop, position) == 0)
        return 0;
    Point2D entry;
    // The given point is used only together with a position; otherwise the entry is the loop's
    // start.
    if (position != nullptr && point != nullptr)
        entry = *point;
    else if (!LoopStartPoint(loop, &entry))
        return 0;
    Point2D last;
    if (GetToolPathLastPoint(path, &last)) {
        // When the path already ends at the entry, the loop follows on directly. Otherwise the
        // bridge is a retract at the last point, a position move to the entry, and a plunge there.
        if (!ToolPathSameXY(last, entry)) {
            PushRetractMotion(path, false, &last);
            PushPositionMotion(path, false, &last, &entry);
            PushPlungeMotion(path, false, &entry);
        }
    } else {
        // An empty path gets a position move with no start point, then a plunge.
        PushPositionMotion(path, false, nullptr, &entry);
        PushPlungeMotion(path, false, &entry);
    }
    return PushLoopMotion(path, false, loop) != nullptr ? 1 : 0;
}

int JoinToolPaths(ToolPath* path, ToolPath* other)
{
    if (path == nullptr || other == nullptr || other->motions == nullptr)
        return 1;
    Point2D first;
    Point2D last;
    bool hasFirst = GetToolPathFirstPoint(other, &first) != 0;
    bool hasLast = GetToolPathLastPoint(path, &last) != 0;
    // A bridge is added unless both points are known and equal; an unknown end is pushed as an
    // unset point.
    if (!(hasFirst && hasLast && ToolPathSameXY(first, last))) {
        PushRetractMotion(path, false, hasLast ? &last : nullptr);
        PushPositionMotion(path, false, hasLast ? &last : nullptr, hasFirst ? &first : nullptr);
        PushPlungeMotion(path, false, hasFirst ? &first : nullptr);
    }
    // All of other's motions are moved to the end of path; other itself is not freed. The function
    // always returns 1.
    MoveNodeRange(other->motions, nullptr, nullptr, path->motions);
    return 1;
}

int FinishToolPath(ToolPath* path)
{
    Point2D last;
    if (path == nullptr || !GetToolPathLastPoint(path, &last))
        return 1;
    // Nothing is added when there is no last point or the path already ends in a position move.
    // Otherwise a retract is added if one is not already last, followed by a position move from
    // the last point with no end point.
    const MotionRecord* m = LastMotion(path);
    if (m == nullptr || m->kind == MotionPosition)
        return 1;
    if (m->kind != MotionRetract)
        PushRetractMotion(path, false, &last);
    PushPositionMotion(path, false, &last, nullptr);
    return 1;
}
