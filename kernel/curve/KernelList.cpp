/*
 * Keeps doubly linked lists of untyped item pointers whose nodes come from, and go back to, the
 * list-node shelf of the kept blocks, so a freed node's memory stays a node with a null list.
 * Single insertions pass through NewNode and LinkBefore, and single removals through Unlink and
 * FreeNode; together they keep first, last, count and each node's list field in step. The moves to
 * the front, back or another list, and the concatenation and merge, relink existing nodes and
 * allocate nothing. Sorting, nearest ordering and item swaps permute items among fixed nodes, so a
 * caller's node handle stays valid but may then hold another item. Items are never freed here
 * except through a visitor the caller passes.
 */
#include "kernel/curve/KernelList.h"

#include <algorithm>
#include <vector>

#include "kernel/curve/KernelMemory.h"

// Nodes live on a shelf of their own and are never handed back to the heap, so a hint to a freed
// node still reads a node: one with no list. Its links stay poisoned under the address sanitizer
// until it is taken again, so a node used after it was freed is still caught.
static KernelListNode* NewNode(void* item)
{
    // Null when memory is exhausted; each caller then returns null and leaves its list unchanged.
    // The ListNodes shelf keeps nodes apart from records of the same size class.
    auto* node = static_cast<KernelListNode*>(TakeKeptBlock(sizeof(KernelListNode), KeptShelf::ListNodes));
    if (node != nullptr) {
        node->prev = nullptr;
        node->next = nullptr;
        node->item = item;
        node->list = nullptr;
    }
    return node;
}

static void FreeNode(KernelListNode* node)
{
    // A null list is what makes NodeHolds reject a stale hint. Only the first two pointers (prev
    // and next) are poisoned, so under the address sanitizer a hint check may still read item and
    // list, while a walk through a freed node's links is caught.
    node->list = nullptr;
    GiveKeptBlock(node, sizeof(KernelListNode), KeptShelf::ListNodes, 2 * sizeof(KernelListNode*));
}

// Unlinks a node without freeing it.
static void Unlink(KernelList* list, KernelListNode* node)
{
    // The node must belong to this list; a null prev or next marks it as first or last, and the
    // list's ends move with it.
    if (node->prev != nullptr)
        node->prev->next = node->next;
    else
        list->first = node->next;
    if (node->next != nullptr)
        node->next->prev = node->prev;
    else
        list->last = node->prev;
    // Clearing the links leaves the node free to be linked into any list, as MoveNodeToEndOf and
    // MoveNodeToFront do right after.
    node->prev = nullptr;
    node->next = nullptr;
    node->list = nullptr;
    --list->count;
}

// Links a free node before `before` (at the end when null).
static void LinkBefore(KernelList* list, KernelListNode* before, KernelListNode* node)
{
    // `before` must be null or a node of this list. Example: on an empty list with a null
    // `before`, prev stays null, first and last both become the node, and count goes to 1.
    node->list = list;
    if (before == nullptr) {
        node->prev = list->last;
        node->next = nullptr;
        if (list->last != nullptr)
            list->last->next = node;
        else
            list->first = node;
        list->last = node;
    } else {
        node->next = before;
        node->prev = before->prev;
        if (before->prev != nullptr)
            before->prev->next = node;
        else
            list->first = node;
        before->prev = node;
    }
    ++list->count;
}

KernelList* NewList()
{
    auto* list = static_cast<KernelList*>(KernelAlloc(sizeof(KernelList)));
    if (list != nullptr) {
        list->first = nullptr;
        list->last = nullptr;
        list->count = 0;
    }
    return list;
}

void ClearList(KernelList* list)
{
    // Each next is read before FreeNode, because under the address sanitizer a freed node's links
    // are poisoned. The header survives and the items are not touched.
    KernelListNode* node = list->first;
    while (node != nullptr) {
        KernelListNode* next = node->next;
        FreeNode(node);
        node = next;
    }
    list->first = nullptr;
    list->last = nullptr;
    list->count = 0;
}

void FreeList(KernelList* list)
{
    if (list == nullptr)
        return;
    ClearList(list);
    KernelFree(list);
}

void FreeListAndItems(KernelList* list, ItemVisitor freeItem)
{
    if (list == nullptr)
        return;
    // The visitor sees every item before any node is freed, so it must not remove nodes from this
    // list.
    for (KernelListNode* n = list->first; n != nullptr; n = n->next)
        freeItem(n->item);
    FreeList(list);
}

void FreeListHeader(KernelList* list)
{
    // Only the header goes; its former nodes are not walked or freed.
    KernelFree(list);
}

KernelListNode* GetFirstNode(const KernelList* list)
{
    return list != nullptr ? list->first : nullptr;
}

KernelListNode* GetSecondNode(const KernelList* list)
{
    // Null on an empty list and on one with a single node.
    return list != nullptr && list->first != nullptr ? list->first->next : nullptr;
}

void* GetFirstItem(const KernelList* list)
{
    return GetNodeItem(GetFirstNode(list));
}

KernelListNode* GetLastNode(const KernelList* list)
{
    return list != nullptr ? list->last : nullptr;
}

void* GetLastItem(const KernelList* list)
{
    return GetNodeItem(GetLastNode(list));
}

int32_t GetListCount(const KernelList* list)
{
    return list != nullptr ? list->count : 0;
}

KernelListNode* GetNextNode(const KernelListNode* node)
{
    return node != nullptr ? node->next : nullptr;
}

KernelListNode* GetPrevNode(const KernelListNode* node)
{
    return node != nullptr ? node->prev : nullptr;
}

KernelListNode* GetNextNodeCyclic(const KernelListNode* node, const KernelList* list)
{
    // Neither pointer may be null. From the last node this wraps to the first, and on a one-node
    // list it returns the node itself.
    return node->next != nullptr ? node->next : list->first;
}

KernelListNode* GetPrevNodeCyclic(const KernelListNode* node, const KernelList* list)
{
    return node->prev != nullptr ? node->prev : list->last;
}

void* GetNodeItem(const KernelListNode* node)
{
    return node != nullptr ? node->item : nullptr;
}

KernelListNode* AppendItem(KernelList* list, void* item)
{
    KernelListNode* node = NewNode(item);
    if (node != nullptr)
        LinkBefore(list, nullptr, node);
    return node;
}

KernelListNode* InsertItemAfter(KernelList* list, KernelListNode* node, void* item)
{
    KernelListNode* added = NewNode(item);
    // A null node means "after nothing", that is, before the first node; on an empty list that is
    // null, so the new node becomes the only one.
    if (added != nullptr)
        LinkBefore(list, node != nullptr ? node->next : list->first, added);
    return added;
}

KernelListNode* InsertItemBefore(KernelList* list, KernelListNode* node, void* item)
{
    KernelListNode* added = NewNode(item);
    if (added != nullptr)
        LinkBefore(list, node, added);
    return added;
}

KernelListNode* PushItem(KernelList* list, void* item, bool front)
{
    return front ? InsertItemAfter(list, nullptr, item) : AppendItem(list, item);
}

KernelListNode* InsertItemSorted(KernelList* list, void* item, ItemOrder order)
{
    // Linear scan. Example with order "a < b" on 1 3 3 5, inserting 3: the first node it may
    // precede is 5, so it goes after both existing 3s. With "a <= b" it would go before the first
    // 3.
    for (KernelListNode* n = list->first; n != nullptr; n = n->next)
        if (order(item, n->item))
            return InsertItemBefore(list, n, item);
    return AppendItem(list, item);
}

void RemoveNode(KernelList* list, KernelListNode* node)
{
    // A null list or node does nothing; otherwise the node must belong to this list.
    if (list == nullptr || node == nullptr)
        return;
    Unlink(list, node);
    FreeNode(node);
}

void RemoveFirstNode(KernelList* list)
{
    if (list != nullptr)
        RemoveNode(list, list->first);
}

void RemoveLastNode(KernelList* list)
{
    if (list != nullptr)
        RemoveNode(list, list->last);
}

bool RemoveItem(KernelList* list, void* item)
{
    // Only the first node holding the pointer goes; duplicates remain.
    KernelListNode* node = FindItemNode(list, item);
    if (node == nullptr)
        return false;
    RemoveNode(list, node);
    return true;
}

bool RemoveItemWith(KernelList* list, void* item, ItemVisitor function)
{
    // The visitor runs before the lookup, whether or not the list holds the item.
    function(item);
    return RemoveItem(list, item);
}

void RemoveNodeRangeWith(KernelList* list, KernelListNode* from, KernelListNode* to, ItemVisitor function)
{
    if (list == nullptr)
        return;
    // A null `from` starts at the first node. `to` is excluded, and a null `to` runs to the end; a
    // `to` not after `from` also runs to the end. The next node is saved because RemoveNode frees
    // the current one.
    KernelListNode* node = from != nullptr ? from : list->first;
    while (node != nullptr && node != to) {
        KernelListNode* next = node->next;
        if (function != nullptr)
            function(node->item);
        RemoveNode(list, node);
        node = next;
    }
}

void RemoveNodeRange(KernelList* list, KernelListNode* from, KernelListNode* to)
{
    RemoveNodeRangeWith(list, from, to, nullptr);
}

KernelList* MoveNodeRange(KernelList* list, KernelListNode* from, KernelListNode* to, KernelList* destination)
{
    // Unlike MoveNodeToEndOf, the items are copied into new nodes of the destination and the old
    // nodes freed, so handles into the moved range stop being valid. If a node cannot be allocated
    // the walk stops: what moved stays in the destination and the rest stays in the source.
    if (destination == nullptr)
        destination = NewList();
    if (destination == nullptr || list == nullptr)
        return destination;
    KernelListNode* node = from != nullptr ? from : list->first;
    while (node != nullptr && node != to) {
        KernelListNode* next = node->next;
        if (AppendItem(destination, node->item) == nullptr)
            break;
        RemoveNode(list, node);
        node = next;
    }
    return destination;
}

void MoveNodeToEndOf(KernelList* list, KernelListNode* node, KernelList* destination)
{
    // No null checks. With the list and destination the same, this moves the node to its own
    // list's end.
    Unlink(list, node);
    LinkBefore(destination, nullptr, node);
}

void MoveNodeToFront(KernelList* list, KernelListNode* node)
{
    // The early return also covers a one-node list, where the node is already first.
    if (list == nullptr || node == nullptr || list->first == node)
        return;
    Unlink(list, node);
    LinkBefore(list, list->first, node);
}

void MoveNodeToBack(KernelList* list, KernelListNode* node)
{
    if (list == nullptr || node == nullptr || list->last == node)
        return;
    Unlink(list, node);
    LinkBefore(list, nullptr, node);
}

KernelList* ReverseList(KernelList* list)
{
    if (list == nullptr || list->count < 2)
        return list;
    // The saved next is the node's new prev. Example: A B C becomes C B A, after which only the
    // ends need swapping.
    for (KernelListNode* n = list->first; n != nullptr;) {
        KernelListNode* next = n->next;
        n->next = n->prev;
        n->prev = next;
        n = next;
    }
    KernelListNode* first = list->first;
    list->first = list->last;
    list->last = first;
    return list;
}

KernelList* RotateListToNode(KernelList* list, KernelListNode* node)
{
    // The list must be non-empty and hold the node. Example: A B C D rotated to C closes into a
    // ring, then cuts after B, giving C D A B.
    if (node == nullptr)
        return nullptr;
    if (list->first == node)
        return list;
    // Close the ring, then open it before the node.
    list->last->next = list->first;
    list->first->prev = list->last;
    list->last = node->prev;
    list->last->next = nullptr;
    node->prev = nullptr;
    list->first = node;
    return list;
}

void SwapNodeItems(KernelListNode* a, KernelListNode* b)
{
    // Only payloads move. Hints kept by the two items now fail NodeHolds, because node->item no
    // longer matches.
    void* item = a->item;
    a->item = b->item;
    b->item = item;
}

// A stable merge sort of the items (the nodes stay where they are). An item of the right run goes
// first only when the left one may not stand before it, so items the order holds equal keep
// their places, as they would under exchanges of neighbours.
template <class Order>
static void MergeSortItems(KernelList* list, Order inOrder)
{
    if (list->count < 2)
        return;
    // The items are copied out, sorted bottom-up by runs of doubling width, then written back into
    // the nodes in order.
    std::vector<void*> items;
    items.reserve(static_cast<size_t>(list->count));
    for (KernelListNode* n = list->first; n != nullptr; n = n->next)
        items.push_back(n->item);
    std::vector<void*> merged(items.size());
    size_t size = items.size();
    // Example with 5 items: width 1 merges [0,1], [2,3] and [4]; width 2 merges [0..3] and [4];
    // width 4 merges [0..4]. Each pass writes every slot, so after the swap `items` holds the
    // whole pass and the old array becomes the next pass's scratch.
    for (size_t width = 1; width < size; width *= 2) {
        for (size_t from = 0; from < size; from += 2 * width) {
            size_t middle = std::min(from + width, size);
            size_t to = std::min(from + 2 * width, size);
            size_t i = from;
            size_t j = middle;
            size_t k = from;
            while (i < middle && j < to)
                merged[k++] = inOrder(items[i], items[j]) ? items[i++] : items[j++];
            while (i < middle)
                merged[k++] = items[i++];
            while (j < to)
                merged[k++] = items[j++];
        }
        items.swap(merged);
    }
    size_t k = 0;
    for (KernelListNode* n = list->first; n != nullptr; n = n->next)
        n->item = items[k++];
}

void SortList(KernelList* list, ItemOrder order)
{
    // The lambdas give both entry points one template; the sort asks only whether the left item
    // may stand first.
    MergeSortItems(list, [order](void* a, void* b) { return order(a, b); });
}

void SortListWithData(KernelList* list, ItemOrderWith order, void* user)
{
    MergeSortItems(list, [order, user](void* a, void* b) { return order(a, b, user); });
}

void MoveNearestToNode(KernelList* list, KernelListNode* node, ItemDistance distance, void* reference)
{
    // Among start and the nodes after it, the item nearest the reference is swapped into start.
    // The strict `<` keeps the earliest of equally near items. A null list or reference does
    // nothing.
    if (reference == nullptr || list == nullptr)
        return;
    KernelListNode* start = node != nullptr ? node : list->first;
    if (start == nullptr)
        return;
    KernelListNode* best = start;
    double bestDistance = distance(reference, start->item);
    for (KernelListNode* n = start->next; n != nullptr; n = n->next) {
        double d = distance(reference, n->item);
        if (d < bestDistance) {
            bestDistance = d;
            best = n;
        }
    }
    if (best != start)
        SwapNodeItems(start, best);
}

// The list is not used. The result is the node after `node` whose item is nearest node's own item,
// the earliest on ties; it is null when `node` is last.
KernelListNode* FindNearestFollowing(KernelList* /*list*/, KernelListNode* node, ItemDistance distance)
{
    if (node == nullptr)
        return nullptr;
    KernelListNode* best = nullptr;
    double bestDistance = 0.0;
    for (KernelListNode* n = node->next; n != nullptr; n = n->next) {
        double d = distance(node->item, n->item);
        if (best == nullptr || d < bestDistance) {
            bestDistance = d;
            best = n;
        }
    }
    return best;
}

void OrderListByNearest(KernelList* list, KernelListNode* start, ItemDistance distance, void* reference)
{
    if (list == nullptr)
        return;
    // With a null start, the nearest item is still swapped to the front, but no chaining follows.
    MoveNearestToNode(list, start, distance, reference);
    if (start == nullptr || list->count <= 2)
        return;
    // A greedy chain: at each node, the nearest following item is swapped into the next node, so
    // every item ends up followed by the nearest of those after it. This costs about n²/2 distance
    // calls.
    for (KernelListNode* p = start; p != nullptr; p = p->next) {
        KernelListNode* nearest = FindNearestFollowing(list, p, distance);
        if (nearest != nullptr && nearest != p->next)
            SwapNodeItems(p->next, nearest);
    }
}

KernelList* MergeSortedLists(KernelList* list, KernelList* other, ItemOrder order)
{
    if (other == nullptr || other->first == nullptr)
        return list;
    // The other list's nodes are retagged first, while its own links still form one chain; the
    // merge below rewrites those links.
    for (KernelListNode* n = other->first; n != nullptr; n = n->next)
        n->list = list;
    int32_t added = other->count;
    KernelListNode* q = other->first;
    KernelListNode* p = list->first;
    // p only moves forward, and runs of other-list nodes go in before it, so both lists must
    // already be sorted. With a strict order, equal items of this list stay ahead. Example with
    // `<`: list 1 4 and other 2 3 5. 2 passes 1; at 4 the run 2 3 goes in; 5 does not go before 4,
    // so p runs out and 5 joins as the tail, giving 1 2 3 4 5.
    while (q != nullptr && p != nullptr) {
        if (!order(q->item, p->item)) {
            p = p->next;
            continue;
        }
        // The run of other-list nodes that may stand before p goes in as a block.
        KernelListNode* runFirst = q;
        KernelListNode* runLast = q;
        while (runLast->next != nullptr && order(runLast->next->item, p->item))
            runLast = runLast->next;
        q = runLast->next;
        runFirst->prev = p->prev;
        if (p->prev != nullptr)
            p->prev->next = runFirst;
        else
            list->first = runFirst;
        runLast->next = p;
        p->prev = runLast;
    }
    if (q != nullptr) {
        // The rest of the other list is already linked in order, so only its first node needs
        // joining to this list's end.
        q->prev = list->last;
        if (list->last != nullptr)
            list->last->next = q;
        else
            list->first = q;
        list->last = other->last;
    }
    list->count += added;
    other->first = nullptr;
    other->last = nullptr;
    other->count = 0;
    return list;
}

KernelList* CopyList(const KernelList* list)
{
    KernelList* copy = NewList();
    // A null source gives an empty list. If any node cannot be allocated, the partial copy is
    // freed and null returned.
    if (copy == nullptr || list == nullptr)
        return copy;
    for (KernelListNode* n = list->first; n != nullptr; n = n->next) {
        if (AppendItem(copy, n->item) == nullptr) {
            FreeList(copy);
            return nullptr;
        }
    }
    return copy;
}

KernelList* MapList(const KernelList* list, ItemMap function)
{
    // Unlike CopyList, a null source gives null rather than an empty list. Items returned by the
    // map, null ones included, are appended.
    if (list == nullptr)
        return nullptr;
    KernelList* mapped = NewList();
    if (mapped == nullptr)
        return nullptr;
    for (KernelListNode* n = list->first; n != nullptr; n = n->next) {
        if (AppendItem(mapped, function(n->item)) == nullptr) {
            FreeList(mapped);
            return nullptr;
        }
    }
    return mapped;
}

KernelList* FilterList(const KernelList* list, ItemPredicateWith predicate, void* user, OwnedList destination)
{
    if (!destination)
        destination.reset(NewList());
    if (!destination)
        return nullptr;
    if (list != nullptr) {
        for (KernelListNode* n = list->first; n != nullptr; n = n->next)
            if (predicate(n->item, user))
                AppendItem(destination.get(), n->item);
    }
    // A destination that already held items is returned even when nothing matched.
    if (destination->count == 0)
        return nullptr; // the destination is freed on leaving
    return destination.release();
}

KernelList* AppendItemsTo(const KernelList* list, KernelList* destination)
{
    // A null source gives null, even when a destination was passed; that destination is then left
    // untouched with the caller.
    if (list == nullptr)
        return nullptr;
    if (destination == nullptr)
        destination = NewList();
    if (destination == nullptr)
        return nullptr;
    for (KernelListNode* n = list->first; n != nullptr; n = n->next)
        AppendItem(destination, n->item);
    return destination;
}

KernelList* AppendItemsFrom(KernelList* list, const KernelList* other)
{
    if (other == nullptr)
        return list;
    // Walk by count so that appending a list to itself ends.
    KernelListNode* n = other->first;
    // Example: appending a two-item list to itself takes exactly two steps and ends with four
    // items.
    for (int32_t i = other->count; i > 0 && n != nullptr; --i, n = n->next)
        AppendItem(list, n->item);
    return list;
}

KernelList* ConcatLists(KernelList* list, KernelList* other)
{
    // Joining a list to itself is ignored. Afterwards the other header is empty and still belongs
    // to the caller.
    if (other == nullptr || other->first == nullptr || other == list)
        return list;
    for (KernelListNode* n = other->first; n != nullptr; n = n->next)
        n->list = list;
    other->first->prev = list->last;
    if (list->last != nullptr)
        list->last->next = other->first;
    else
        list->first = other->first;
    list->last = other->last;
    list->count += other->count;
    other->first = nullptr;
    other->last = nullptr;
    other->count = 0;
    return list;
}

void ForEachItem(const KernelList* list, ItemVisitor visitor)
{
    if (list == nullptr)
        return;
    for (KernelListNode* n = list->first; n != nullptr; n = n->next)
        visitor(n->item);
}

void ForEachItemWith(const KernelList* list, ItemVisitorWith visitor, void* user)
{
    if (list == nullptr)
        return;
    for (KernelListNode* n = list->first; n != nullptr; n = n->next)
        visitor(n->item, user);
}

bool AllItemsMatch(const KernelList* list, ItemPredicate predicate)
{
    // True for a null or empty list.
    if (list == nullptr)
        return true;
    for (KernelListNode* n = list->first; n != nullptr; n = n->next)
        if (!predicate(n->item))
            return false;
    return true;
}

KernelListNode* FindItemNode(const KernelList* list, const void* item)
{
    if (list == nullptr)
        return nullptr;
    // Compares pointers, not contents, and returns the first match.
    for (KernelListNode* n = list->first; n != nullptr; n = n->next)
        if (n->item == item)
            return n;
    return nullptr;
}

bool FindItemPair(const KernelList* list, const void* a, const void* b, KernelListNode** nodeA, KernelListNode** nodeB)
{
    bool firstIsA = false;
    bool seen = false;
    if (list == nullptr)
        return false;
    // Each out-pointer is written only when its item is found, and then with the last node holding
    // it. The result is true only when a is found with no a or b met before it; a equal to b
    // counts as a first.
    for (KernelListNode* n = list->first; n != nullptr; n = n->next) {
        if (n->item == a) {
            if (nodeA != nullptr)
                *nodeA = n;
            if (!seen)
                firstIsA = true;
            seen = true;
        }
        if (n->item == b) {
            if (nodeB != nullptr)
                *nodeB = n;
            seen = true;
        }
    }
    return firstIsA;
}
