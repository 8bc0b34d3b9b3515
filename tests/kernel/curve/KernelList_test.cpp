/*
 * Tests a doubly linked list of untyped item pointers, the object pool and the kernel allocator.
 * Items are addresses of slots in a fixed int array, so each value read back names the item that
 * was stored. The Items helper walks the list in both directions and checks the walks, the count
 * and the end links against each other before the order is compared. The fixture frees only `list`
 * in TearDown, so each test frees any other list it makes. The pool tests count destructor calls
 * through a shared counter.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/curve/KernelList.h"
#include "kernel/curve/KernelMemory.h"
#include "kernel/curve/ObjectPool.h"

// The failed-take test asks the allocator for an impossible block; under AddressSanitizer that
// must come back as null, not end the program.
extern "C" const char* __asan_default_options()
{
    return "allocator_may_return_null=1";
}

namespace {

// Slot i holds i, so V(I(i)) == i; one test changes items[7] for a moment and must put 7 back for
// the tests after it.
int items[8] = {0, 1, 2, 3, 4, 5, 6, 7};
void* I(int i) { return &items[i]; }
int V(void* item) { return *static_cast<int*>(item); }

// Values are appended in the order given; an empty initializer still returns a new, empty list
// that the caller must free.
KernelList* ListOf(std::initializer_list<int> values)
{
    KernelList* list = NewList();
    for (int v : values)
        AppendItem(list, I(v));
    return list;
}

// The items in order, checked against the links both ways and the count.
std::vector<int> Items(const KernelList* list)
{
    std::vector<int> forward;
    for (KernelListNode* n = GetFirstNode(list); n != nullptr; n = GetNextNode(n))
        forward.push_back(V(n->item));
    std::vector<int> backward;
    for (KernelListNode* n = GetLastNode(list); n != nullptr; n = GetPrevNode(n))
        backward.insert(backward.begin(), V(n->item));
    EXPECT_EQ(forward, backward);
    EXPECT_EQ(static_cast<int>(forward.size()), GetListCount(list));
    // The end links are checked only when there is a first node, which also covers a null list.
    if (list != nullptr && list->first != nullptr) {
        EXPECT_EQ(list->first->prev, nullptr);
        EXPECT_EQ(list->last->next, nullptr);
    }
    return forward;
}

using Ints = std::vector<int>;

struct ListFixture : ::testing::Test {
    KernelList* list = nullptr;
    // Only the fixture's list is freed here; lists made any other way in a test are freed inside
    // that test.
    void TearDown() override { FreeList(list); }
};

TEST_F(ListFixture, AppendAndRemoveKeepEndsAndCount)
{
    list = NewList();
    KernelListNode* n = AppendItem(list, I(1));
    EXPECT_EQ(list->first, n);
    EXPECT_EQ(list->last, n);
    EXPECT_EQ(list->count, 1);
    RemoveNode(list, n);
    EXPECT_EQ(list->first, nullptr);
    EXPECT_EQ(list->last, nullptr);
    EXPECT_EQ(list->count, 0);
    RemoveFirstNode(list); // empty: no effect
    // The remove calls are expected to accept a null list as well as an empty one.
    RemoveLastNode(nullptr);
}

TEST_F(ListFixture, InsertionAtNullNodes)
{
    list = NewList();
    InsertItemAfter(list, nullptr, I(2)); // empty list: an append
    InsertItemBefore(list, nullptr, I(3)); // always the end
    InsertItemAfter(list, nullptr, I(1)); // the front
    // The flag picks the end: true pushes at the front and false at the back.
    PushItem(list, I(0), true);
    PushItem(list, I(4), false);
    // Trace: [2], then [2,3] (before null appends), [1,2,3] (after null puts it first), [0,1,2,3],
    // [0,1,2,3,4], then 5 goes before the node holding 1.
    InsertItemBefore(list, list->first->next, I(5));
    EXPECT_EQ(Items(list), (Ints{0, 5, 1, 2, 3, 4}));
}

TEST_F(ListFixture, CyclicNeighboursAndAccess)
{
    list = ListOf({1, 2, 3});
    EXPECT_EQ(GetNextNodeCyclic(list->last, list), list->first);
    EXPECT_EQ(GetPrevNodeCyclic(list->first, list), list->last);
    EXPECT_EQ(V(GetFirstItem(list)), 1);
    EXPECT_EQ(V(GetNodeItem(GetSecondNode(list))), 2);
    EXPECT_EQ(V(GetLastItem(list)), 3);
    EXPECT_EQ(GetFirstNode(nullptr), nullptr);
    EXPECT_EQ(GetListCount(nullptr), 0);
    EXPECT_EQ(GetNodeItem(nullptr), nullptr);
}

TEST_F(ListFixture, RotateReverseAndMoves)
{
    list = ListOf({0, 1, 2, 3});
    // Rotating to the third node makes it first and keeps the cyclic order, so {0,1,2,3} becomes
    // {2,3,0,1}.
    RotateListToNode(list, list->first->next->next);
    EXPECT_EQ(Items(list), (Ints{2, 3, 0, 1}));
    EXPECT_EQ(RotateListToNode(list, nullptr), nullptr);
    ReverseList(list);
    EXPECT_EQ(Items(list), (Ints{1, 0, 3, 2}));
    // Trace from {1,0,3,2}: moving the last node (2) to the front gives {2,1,0,3}; moving the
    // second node (1) to the back gives {2,0,3,1}.
    MoveNodeToFront(list, list->last);
    MoveNodeToBack(list, list->first->next);
    EXPECT_EQ(Items(list), (Ints{2, 0, 3, 1}));
}

TEST_F(ListFixture, RangesRunToTheEndWhenTheStopIsNotMet)
{
    list = ListOf({0, 1, 2, 3, 4});
    // The range ends before the stop node, so the node holding 4 stays in the source and {1,2,3}
    // goes to the new list.
    KernelList* moved = MoveNodeRange(list, list->first->next, list->last, nullptr);
    EXPECT_EQ(Items(moved), (Ints{1, 2, 3}));
    EXPECT_EQ(Items(list), (Ints{0, 4}));
    std::vector<int> visited;
    // The stop node belongs to another list and is never reached, so removal runs from item 2 to
    // the end and the callback adds 2 and 3 to items[7].
    RemoveNodeRangeWith(moved, moved->first->next, list->first /* never met */, [](void* item) { items[7] += V(item); });
    EXPECT_EQ(Items(moved), (Ints{1}));
    EXPECT_EQ(items[7], 7 + 2 + 3);
    items[7] = 7;
    FreeList(moved);
}

TEST_F(ListFixture, RemoveItemFindsTheFirstOccurrence)
{
    list = ListOf({1, 2, 1});
    // Items are matched by pointer, and only the first of the two nodes holding item 1 is removed.
    EXPECT_TRUE(RemoveItem(list, I(1)));
    EXPECT_EQ(Items(list), (Ints{2, 1}));
    EXPECT_FALSE(RemoveItem(list, I(5)));
    KernelListNode* a = nullptr;
    KernelListNode* b = nullptr;
    // Both items are in {2,1}, yet the result is false because the node holding the second item
    // comes first; both out-pointers are still set.
    EXPECT_FALSE(FindItemPair(list, I(1), I(2), &a, &b)); // the first met holds item 2
    EXPECT_EQ(a, list->last);
    EXPECT_EQ(b, list->first);
    EXPECT_TRUE(FindItemPair(list, I(2), I(2), &a, &b));
}

// Only the tens digit is compared, so 10 and 11, and 21 and 22, count as equal.
bool LessOrEqual(void* a, void* b) { return V(a) / 10 <= V(b) / 10; }

TEST_F(ListFixture, SortSwapsItemsAndKeepsEqualsInOrder)
{
    // The items point into this local array rather than into items.
    int values[] = {21, 10, 22, 11, 5};
    list = NewList();
    for (int& v : values)
        AppendItem(list, &v);
    KernelListNode* firstNode = list->first;
    SortList(list, LessOrEqual);
    std::vector<int> sorted;
    for (KernelListNode* n = list->first; n != nullptr; n = n->next)
        sorted.push_back(V(n->item));
    EXPECT_EQ(sorted, (Ints{5, 10, 11, 21, 22}));
    EXPECT_EQ(list->first, firstNode); // nodes stay where they were; items move
}

bool Less(void* a, void* b) { return V(a) < V(b); }

TEST_F(ListFixture, MergeMovesTheNodesAndEmptiesTheOtherHeader)
{
    list = ListOf({1, 3, 5});
    KernelList* other = ListOf({0, 2, 3, 6, 7});
    // The nodes of other are spliced into list in sorted order; equal items from both lists are
    // kept. other is left as an empty header that still has to be freed.
    MergeSortedLists(list, other, Less);
    EXPECT_EQ(Items(list), (Ints{0, 1, 2, 3, 3, 5, 6, 7}));
    EXPECT_EQ(other->first, nullptr);
    EXPECT_EQ(other->count, 0);
    FreeList(other); // safe: the nodes belong to the list now
}

bool IsOdd(void* item, void*) { return V(item) % 2 == 1; }

TEST_F(ListFixture, FilterFreesAnEmptyDestinationEvenTheCallers)
{
    list = ListOf({0, 2, 4});
    KernelList* destination = ListOf({});
    // No item is odd, so the result is null, and the destination passed in through OwnedList is
    // freed by FilterList; the test does not free it again.
    EXPECT_EQ(FilterList(list, IsOdd, nullptr, OwnedList(destination)), nullptr); // no leak under ASan
    EXPECT_EQ(FilterList(nullptr, IsOdd, nullptr, nullptr), nullptr);
}

TEST_F(ListFixture, WholeListOperations)
{
    list = ListOf({1, 2, 3});
    KernelList* odd = FilterList(list, IsOdd, nullptr, nullptr);
    EXPECT_EQ(Items(odd), (Ints{1, 3}));
    KernelList* copy = CopyList(list);
    // Concatenating moves the nodes out of odd, leaving it with a count of 0 but still allocated.
    ConcatLists(copy, odd);
    EXPECT_EQ(Items(copy), (Ints{1, 2, 3, 1, 3}));
    EXPECT_EQ(GetListCount(odd), 0);
    // Appending a list to itself adds its five items once, giving 10.
    AppendItemsFrom(copy, copy);
    EXPECT_EQ(GetListCount(copy), 10);
    KernelList* mapped = MapList(list, [](void* item) -> void* { return I(V(item) + 1); });
    EXPECT_EQ(Items(mapped), (Ints{2, 3, 4}));
    // A null list counts as matching every predicate.
    EXPECT_TRUE(AllItemsMatch(nullptr, [](void*) { return false; }));
    EXPECT_FALSE(AllItemsMatch(list, [](void* item) { return V(item) < 3; }));
    EXPECT_EQ(MapList(nullptr, nullptr), nullptr);
    // Copying a null list gives an empty list, not null, so it is freed with the others.
    KernelList* empty = CopyList(nullptr);
    EXPECT_EQ(GetListCount(empty), 0);
    for (KernelList* l : {odd, copy, mapped, empty})
        FreeList(l);
}

std::string visits;

TEST_F(ListFixture, FreeListAndItemsVisitsInOrderBeforeFreeing)
{
    visits.clear();
    int* a = static_cast<int*>(KernelAlloc(sizeof(int)));
    int* b = static_cast<int*>(KernelAlloc(sizeof(int)));
    *a = 1;
    *b = 2;
    KernelList* owned = NewList();
    AppendItem(owned, a);
    AppendItem(owned, b);
    // The unary plus turns the lambda into a plain function pointer; the string "12" shows that
    // items are visited from first to last before the list is freed.
    FreeListAndItems(owned, +[](int* item) {
        visits += std::to_string(*item);
        KernelFree(item);
    });
    EXPECT_EQ(visits, "12");
    FreeListAndItems(nullptr, KernelFree);
}

double Gap(void* a, void* b) { return std::abs(V(a) - V(b)); }

TEST_F(ListFixture, NearestOrdering)
{
    list = ListOf({7, 1, 5, 2});
    // Starting from item 0, each next item is the nearest one remaining: 1, then 2, 5 and 7.
    OrderListByNearest(list, list->first, Gap, I(0));
    EXPECT_EQ(Items(list), (Ints{1, 2, 5, 7}));
    KernelList* two = ListOf({7, 1});
    OrderListByNearest(two, two->first, Gap, I(6)); // only the nearest-first exchange
    EXPECT_EQ(Items(two), (Ints{7, 1}));
    OrderListByNearest(two, nullptr, Gap, nullptr); // no reference: nothing
    EXPECT_EQ(Items(two), (Ints{7, 1}));
    FreeList(two);
}

int destroyed = 0;

TEST(ObjectPool, LiveCountsOnlySuccessfulTakesAndCapacityZeroFreesAtOnce)
{
    // With a capacity of zero, a freed block is destroyed at once and no cache is set up.
    ObjectPool pool{16, [](void*) { ++destroyed; }, 0, 0, nullptr, 0};
    void* a = PoolAlloc(&pool);
    void* b = PoolAlloc(&pool);
    EXPECT_EQ(PoolLiveCount(&pool), 2);
    PoolFree(&pool, a);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(pool.cache, nullptr);
    PoolFree(&pool, nullptr);
    PoolFree(&pool, b);
    EXPECT_EQ(PoolLiveCount(&pool), 0);

    // This request cannot be met, so PoolAlloc returns null (the ASan option at the top allows
    // that) and the live count stays at 0.
    ObjectPool huge{static_cast<size_t>(-1) / 2, nullptr, 0, 0, nullptr, 0};
    EXPECT_EQ(PoolAlloc(&huge), nullptr);
    EXPECT_EQ(PoolLiveCount(&huge), 0);
}

TEST(ObjectPool, ACacheReusesBlocksAndIsReleasedWithTheLastOne)
{
    destroyed = 0;
    ObjectPool pool{16, [](void*) { ++destroyed; }, 0, 0, nullptr, 0};
    // With capacity 2, freed blocks are parked in a cache and handed out again.
    SetPoolCapacity(&pool, 2);
    void* a = PoolAlloc(&pool);
    void* b = PoolAlloc(&pool);
    PoolFree(&pool, a); // parked
    EXPECT_EQ(PoolAlloc(&pool), a);
    PoolFree(&pool, a);
    PoolFree(&pool, b); // the last: cache released, the parked block destroyed again
    EXPECT_EQ(pool.cache, nullptr);
    // destroyed reaches 4: one call for each PoolFree of a, a and b, plus one more for a when the
    // cache is released.
    EXPECT_EQ(destroyed, 4);
}

TEST(KernelMemory, ZeroSizeAndNull)
{
    // A zero-size request still returns a block; writing byte 31 shows that 32 bytes are usable.
    auto* block = static_cast<unsigned char*>(KernelAlloc(0));
    ASSERT_NE(block, nullptr);
    block[31] = 1; // 32 usable bytes
    KernelFree(block);
    KernelFree(nullptr);
}

} // namespace
