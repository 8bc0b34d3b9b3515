#pragma once
// Tool paths: ordered motions that say where the tool goes down, what it cuts and where it goes
// up. The milling side walks a path once, in order, and turns each motion into NC blocks.
#include <cstdint>

#include "kernel/curve/Vector2D.h"

struct KernelList;
struct KernelListNode;
struct LoopPosition;
struct LoopRecord;

using UserFreeFn = void (*)(void* data);

struct ToolPath {
    KernelList* motions; // MotionRecord, owned
    void* userData;
    UserFreeFn userFree;
};

enum : uint8_t {
    MotionPlunge = 0,
    MotionEntry = 1,
    MotionKind2 = 2,
    MotionRetract = 3,
    MotionKind4 = 4,
    MotionFeed = 5,
    MotionLoop = 6,
    MotionPosition = 7,
    MotionKind8 = 8,
    MotionKind13 = 13,
    MotionKind14 = 14,
    MotionKind15 = 15,
    MotionKind16 = 16,
    MotionText = 17,
    MotionUser = 18
};

struct MotionRecord {
    uint8_t kind;
    void* payload; // owned
};

struct MotionPoint {
    Point2D point;
    uint8_t given;
};

struct MotionSegment {
    Point2D first;
    Point2D second;
    uint8_t firstGiven;
    uint8_t secondGiven;
};

struct MotionPointPair {
    Point2D first;
    Point2D second;
};

struct MotionPointValue {
    Point2D point;
    double value;
    uint8_t given;
};

struct MotionTextPayload {
    char text[128]; // at most 127 bytes and a NUL
    int32_t number;
};

struct MotionUserData {
    int32_t tag;
    void* data;
    UserFreeFn free;
};

ToolPath* CreateToolPath();
void FreeToolPath(ToolPath* path);

MotionRecord* NewPlungeMotion(const Point2D* point);
MotionRecord* NewKind1Motion(const Point2D* point);
MotionRecord* NewRetractMotion(const Point2D* point);
MotionRecord* NewFeedMoveMotion(const Point2D* first, const Point2D* second);
MotionRecord* NewPositionMotion(const Point2D* first, const Point2D* second);
MotionRecord* NewKind2Motion(const Point2D* first, const Point2D* second);
MotionRecord* NewKind4Motion(const Point2D* first, const Point2D* second);
MotionRecord* NewKind8Motion(const Point2D* first, const Point2D* second);
MotionRecord* NewKind13Motion(const Point2D* first, const Point2D* second);
// Takes the loop.
MotionRecord* NewLoopMotion(LoopRecord* loop);
MotionRecord* NewKind14Motion(const Point2D& first, const Point2D& second);
MotionRecord* NewKind15Motion(const Point2D& first, const Point2D& second);
MotionRecord* NewKind16Motion(const Point2D* point, double value);
// Copies at most 127 bytes of the text.
MotionRecord* NewTextMotion(const char* text, int32_t number);
MotionRecord* NewUserMotion(int32_t tag, void* data, UserFreeFn free);
void FreeMotion(MotionRecord* motion);

KernelListNode* PushPlungeMotion(ToolPath* path, bool front, const Point2D* point);
KernelListNode* PushKind1Motion(ToolPath* path, bool front, const Point2D* point);
KernelListNode* PushRetractMotion(ToolPath* path, bool front, const Point2D* point);
KernelListNode* PushFeedMoveMotion(ToolPath* path, bool front, const Point2D* first, const Point2D* second);
KernelListNode* PushPositionMotion(ToolPath* path, bool front, const Point2D* first, const Point2D* second);
KernelListNode* PushKind2Motion(ToolPath* path, bool front, const Point2D* first, const Point2D* second);
KernelListNode* PushKind4Motion(ToolPath* path, bool front, const Point2D* first, const Point2D* second);
KernelListNode* PushKind8Motion(ToolPath* path, bool front, const Point2D* first, const Point2D* second);
KernelListNode* PushKind13Motion(ToolPath* path, bool front, const Point2D* first, const Point2D* second);
// The loop is the path's once pushed (freed when it cannot be).
KernelListNode* PushLoopMotion(ToolPath* path, bool front, LoopRecord* loop);
KernelListNode* PushKind14Motion(ToolPath* path, bool front, const Point2D& first, const Point2D& second);
KernelListNode* PushKind15Motion(ToolPath* path, bool front, const Point2D& first, const Point2D& second);
KernelListNode* PushKind16Motion(ToolPath* path, bool front, const Point2D* point, double value);
KernelListNode* PushTextMotion(ToolPath* path, bool front, const char* text, int32_t number);
KernelListNode* PushUserMotion(ToolPath* path, bool front, int32_t tag, void* data, UserFreeFn free);

void ReverseToolPath(ToolPath* path);
void ReverseMotion(MotionRecord* motion);
int32_t GetToolPathMotionCount(const ToolPath* path);
int GetToolPathFirstPoint(const ToolPath* path, Point2D* point);
int GetToolPathLastPoint(const ToolPath* path, Point2D* point);
int MotionStartPoint(const MotionRecord* motion, Point2D* point);
int MotionEndPoint(const MotionRecord* motion, Point2D* point);

// Walks a path motion by motion and, inside loops, edge by edge.
struct PathCursor {
    KernelListNode* motion;
    KernelListNode* edge;
    uint8_t step; // the motion kind; 10 line, 11 counter-clockwise arc, 12 clockwise arc (as travelled)
    void* payload;
    int32_t direction;
};
PathCursor* NewPathCursor();
void FreePathCursor(PathCursor* cursor);
int ResetPathCursor(const ToolPath* path, PathCursor* cursor);
// 3 when a step was produced, 1 at the end.
int NextPathStep(const ToolPath* path, PathCursor* cursor);

// Loop flag: the loop was put into a path.
constexpr uint32_t LoopEmitted = 0x4;

int AppendLoopPass(LoopRecord* loop, const Point2D* point, const LoopPosition* position, ToolPath* path);
int JoinToolPaths(ToolPath* path, ToolPath* other);
int FinishToolPath(ToolPath* path);
