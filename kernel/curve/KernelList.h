#pragma once
// Doubly linked lists of untyped item pointers. A list owns its nodes, never its items; callers
// keep node handles across operations, so nodes are never reallocated or moved between calls
// except where an operation says so.
//
// A record may keep a hint of the node that holds it (NodeHolds tells whether the hint still
// does): freed nodes are kept for reuse and never go back to the heap, so a stale hint still reads
// a node, whose list and item then tell it is no longer the record's.
#include <cstdint>
#include <memory>

struct KernelList;

struct KernelListNode {
    KernelListNode* prev;
    KernelListNode* next;
    void* item;
    const KernelList* list; // the list holding the node; null once the node is freed
};

struct KernelList {
    KernelListNode* first;
    KernelListNode* last;
    int32_t count;
};

using ItemVisitor = void (*)(void* item);
using ItemVisitorWith = void (*)(void* item, void* user);
using ItemPredicate = bool (*)(void* item);
using ItemPredicateWith = bool (*)(void* item, void* user);
// True when a may stand before b.
using ItemOrder = bool (*)(void* a, void* b);
using ItemOrderWith = bool (*)(void* a, void* b, void* user);
using ItemDistance = double (*)(void* a, void* b);
using ItemMap = void* (*)(void* item);

void FreeList(KernelList* list);
struct KernelListDeleter {
    void operator()(KernelList* list) const { FreeList(list); }
};
// A list whose ownership passes to the function it is given to.
using OwnedList = std::unique_ptr<KernelList, KernelListDeleter>;

// Creation and destruction.
KernelList* NewList();
void ClearList(KernelList* list);
void FreeListAndItems(KernelList* list, ItemVisitor freeItem);
template <class T>
void FreeListAndItems(KernelList* list, void (*freeItem)(T*))
{
    if (list == nullptr)
        return;
    for (KernelListNode* n = list->first; n != nullptr; n = n->next)
        freeItem(static_cast<T*>(n->item));
    FreeList(list);
}
// Frees the header alone (its nodes belong to another list).
void FreeListHeader(KernelList* list);

// Access.
KernelListNode* GetFirstNode(const KernelList* list);
KernelListNode* GetSecondNode(const KernelList* list);
void* GetFirstItem(const KernelList* list);
KernelListNode* GetLastNode(const KernelList* list);
void* GetLastItem(const KernelList* list);
int32_t GetListCount(const KernelList* list);
KernelListNode* GetNextNode(const KernelListNode* node);
KernelListNode* GetPrevNode(const KernelListNode* node);
KernelListNode* GetNextNodeCyclic(const KernelListNode* node, const KernelList* list);
KernelListNode* GetPrevNodeCyclic(const KernelListNode* node, const KernelList* list);
void* GetNodeItem(const KernelListNode* node);

// Insertion: the new node, or null (list unchanged) when no node could be allocated.
KernelListNode* AppendItem(KernelList* list, void* item);
KernelListNode* InsertItemAfter(KernelList* list, KernelListNode* node, void* item);
KernelListNode* InsertItemBefore(KernelList* list, KernelListNode* node, void* item);
KernelListNode* PushItem(KernelList* list, void* item, bool front);
// Before the first item that the new one may stand before; at the end when there is none.
KernelListNode* InsertItemSorted(KernelList* list, void* item, ItemOrder order);

// Removal (nodes are freed, items never).
void RemoveNode(KernelList* list, KernelListNode* node);
void RemoveFirstNode(KernelList* list);
void RemoveLastNode(KernelList* list);
bool RemoveItem(KernelList* list, void* item);
bool RemoveItemWith(KernelList* list, void* item, ItemVisitor function);
void RemoveNodeRange(KernelList* list, KernelListNode* from, KernelListNode* to);
void RemoveNodeRangeWith(KernelList* list, KernelListNode* from, KernelListNode* to, ItemVisitor function);
KernelList* MoveNodeRange(KernelList* list, KernelListNode* from, KernelListNode* to, KernelList* destination);
// Moves the node itself from its list to the end of the destination: the handle stays valid and
// now belongs to the destination (nothing is freed or allocated, so this cannot fail).
void MoveNodeToEndOf(KernelList* list, KernelListNode* node, KernelList* destination);

// Reordering.
void MoveNodeToFront(KernelList* list, KernelListNode* node);
void MoveNodeToBack(KernelList* list, KernelListNode* node);
KernelList* ReverseList(KernelList* list);
KernelList* RotateListToNode(KernelList* list, KernelListNode* node);
void SwapNodeItems(KernelListNode* a, KernelListNode* b);
void SortList(KernelList* list, ItemOrder order);
void SortListWithData(KernelList* list, ItemOrderWith order, void* user);
void OrderListByNearest(KernelList* list, KernelListNode* start, ItemDistance distance, void* reference);
void MoveNearestToNode(KernelList* list, KernelListNode* node, ItemDistance distance, void* reference);
KernelListNode* FindNearestFollowing(KernelList* list, KernelListNode* node, ItemDistance distance);
// Merges the sorted other list into the sorted list. The other list's nodes move; its header is
// left empty and stays with the caller.
KernelList* MergeSortedLists(KernelList* list, KernelList* other, ItemOrder order);

// Whole lists.
KernelList* CopyList(const KernelList* list);
KernelList* MapList(const KernelList* list, ItemMap function);
// Appends the matching items to the destination (created when null). An empty result frees the
// destination, also one the caller handed over, and returns null.
KernelList* FilterList(const KernelList* list, ItemPredicateWith predicate, void* user, OwnedList destination);
KernelList* AppendItemsTo(const KernelList* list, KernelList* destination);
KernelList* AppendItemsFrom(KernelList* list, const KernelList* other);
KernelList* ConcatLists(KernelList* list, KernelList* other);
void ForEachItem(const KernelList* list, ItemVisitor visitor);
template <class T>
void ForEachItem(const KernelList* list, void (*visitor)(T*))
{
    if (list == nullptr)
        return;
    for (KernelListNode* n = list->first; n != nullptr; n = n->next)
        visitor(static_cast<T*>(n->item));
}
void ForEachItemWith(const KernelList* list, ItemVisitorWith visitor, void* user);
bool AllItemsMatch(const KernelList* list, ItemPredicate predicate);
KernelListNode* FindItemNode(const KernelList* list, const void* item);
// True when the node (a record's hint, possibly stale, or null) holds the item in the list.
inline bool NodeHolds(const KernelListNode* node, const KernelList* list, const void* item)
{
    return node != nullptr && node->list == list && list != nullptr && node->item == item;
}
// The node of the item in the list (null when the list does not hold it), through the hint the
// item keeps in its member `node`; when the hint is stale, the list is walked once and the hint of
// every item of the list (all of type T) renewed.
template <class T>
KernelListNode* FindNodeByHint(const KernelList* list, const T* item)
{
    if (NodeHolds(item->node, list, item))
        return item->node;
    KernelListNode* found = nullptr;
    for (KernelListNode* n = list->first; n != nullptr; n = n->next) {
        if (n->item == item && found == nullptr)
            found = n;
        static_cast<const T*>(n->item)->node = n;
    }
    if (found != nullptr)
        item->node = found;
    return found;
}
bool FindItemPair(const KernelList* list, const void* a, const void* b, KernelListNode** nodeA, KernelListNode** nodeB);
