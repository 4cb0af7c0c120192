/*
 * Implements a doubly linked list whose POSITION values are node addresses in disguise. Insertions
 * take a node from the free list and then link it to its neighbours; removals unlink a node first
 * and then give it back. Nodes stay at their address while in use, so a position remains valid
 * until its element is removed or the list is cleared. The list owns its nodes, but not the
 * objects that stored pointers refer to.
 */
#include "platform/framework/ListStore.h"

#include "platform/framework/CString.h"

namespace framework {

template <typename T> ListStore<T>::~ListStore()
{
    RemoveAll();
}

// Sets only the new node's own links; the caller must still update the neighbours and the head or
// tail.
template <typename T>
typename ListStore<T>::Node* ListStore<T>::NewNode(Node* pPrev, Node* pNext, const T& element)
{
    // A new block is allocated only when no free node is left. With a block size of 10, the
    // eleventh element brings in the second block.
    if (!m_pNodeFree) {
        m_blocks.push_back(std::make_unique<Node[]>(size_t(m_nBlockSize)));
        Node* block = m_blocks.back().get();
        // Chained so that the block's first node is handed out first.
        for (int i = m_nBlockSize - 1; i >= 0; --i) {
            block[i].pNext = m_pNodeFree;
            m_pNodeFree = &block[i];
        }
    }
    Node* node = m_pNodeFree;
    m_pNodeFree = node->pNext;
    node->pPrev = pPrev;
    node->pNext = pNext;
    node->data = element;
    ++m_nCount;
    return node;
}

// The node must already be unlinked, because it may be handed out again by the next insertion.
template <typename T> void ListStore<T>::FreeNode(Node* node)
{
    // Overwritten so that a string does not hold its text while the node waits for reuse.
    node->data = T();
    node->pNext = m_pNodeFree;
    m_pNodeFree = node;
    // Removing the last element releases the blocks too, so the node must not be touched after
    // this call.
    if (--m_nCount == 0)
        RemoveAll();
}

// Dropping the blocks destroys the nodes wholesale, so the head, tail and free pointers into them
// are reset together.
template <typename T> void ListStore<T>::RemoveAll()
{
    m_blocks.clear();
    m_pNodeHead = m_pNodeTail = m_pNodeFree = nullptr;
    m_nCount = 0;
}

template <typename T> POSITION ListStore<T>::AddHead(const T& newElement)
{
    Node* node = NewNode(nullptr, m_pNodeHead, newElement);
    if (m_pNodeHead)
        m_pNodeHead->pPrev = node;
    else
        m_pNodeTail = node;
    m_pNodeHead = node;
    return Position(node);
}

template <typename T> POSITION ListStore<T>::AddTail(const T& newElement)
{
    Node* node = NewNode(m_pNodeTail, nullptr, newElement);
    if (m_pNodeTail)
        m_pNodeTail->pNext = node;
    else
        m_pNodeHead = node;
    m_pNodeTail = node;
    return Position(node);
}

template <typename T> void ListStore<T>::AddHead(const ListStore* pNewList)
{
    // Walked from its tail so that the added elements keep their order.
    POSITION position = pNewList->GetTailPosition();
    int count = pNewList->GetCount();
    for (int i = 0; i < count; ++i)
        AddHead(pNewList->GetPrev(position));
}

template <typename T> void ListStore<T>::AddTail(const ListStore* pNewList)
{
    POSITION position = pNewList->GetHeadPosition();
    // Counted before the loop, so that appending a list to itself stops after the original
    // elements.
    int count = pNewList->GetCount();
    for (int i = 0; i < count; ++i)
        AddTail(pNewList->GetNext(position));
}

// The list must not be empty, as the head is read without a check. The element is copied out
// before FreeNode clears it.
template <typename T> T ListStore<T>::RemoveHead()
{
    Node* old = m_pNodeHead;
    T element = old->data;
    m_pNodeHead = old->pNext;
    if (m_pNodeHead)
        m_pNodeHead->pPrev = nullptr;
    else
        m_pNodeTail = nullptr;
    FreeNode(old);
    return element;
}

template <typename T> T ListStore<T>::RemoveTail()
{
    Node* old = m_pNodeTail;
    T element = old->data;
    m_pNodeTail = old->pPrev;
    if (m_pNodeTail)
        m_pNodeTail->pNext = nullptr;
    else
        m_pNodeHead = nullptr;
    FreeNode(old);
    return element;
}

// The link parameter picks the direction. rPosition is moved on before the element is returned, so
// the caller may remove that element and continue from rPosition.
template <typename T> typename ListStore<T>::Node* ListStore<T>::Step(POSITION& rPosition, Node* Node::*link)
{
    Node* node = NodeAt(rPosition);
    rPosition = Position(node->*link);
    return node;
}

template <typename T> T& ListStore<T>::GetNext(POSITION& rPosition)
{
    return Step(rPosition, &Node::pNext)->data;
}

template <typename T> const T& ListStore<T>::GetNext(POSITION& rPosition) const
{
    return Step(rPosition, &Node::pNext)->data;
}

template <typename T> T& ListStore<T>::GetPrev(POSITION& rPosition)
{
    return Step(rPosition, &Node::pPrev)->data;
}

template <typename T> const T& ListStore<T>::GetPrev(POSITION& rPosition) const
{
    return Step(rPosition, &Node::pPrev)->data;
}

// Position must belong to an element of this list and not be null. For a sole element both tests
// hold, and head and tail become null.
template <typename T> void ListStore<T>::RemoveAt(POSITION position)
{
    Node* node = NodeAt(position);
    if (node == m_pNodeHead)
        m_pNodeHead = node->pNext;
    else
        node->pPrev->pNext = node->pNext;
    if (node == m_pNodeTail)
        m_pNodeTail = node->pPrev;
    else
        node->pNext->pPrev = node->pPrev;
    FreeNode(node);
}

template <typename T> POSITION ListStore<T>::InsertBefore(POSITION position, const T& newElement)
{
    if (!position)
        return AddHead(newElement);
    Node* old = NodeAt(position);
    // Built with both links set; then the former predecessor, or the head, and old are pointed at
    // it.
    Node* node = NewNode(old->pPrev, old, newElement);
    if (old->pPrev)
        old->pPrev->pNext = node;
    else
        m_pNodeHead = node;
    old->pPrev = node;
    return Position(node);
}

template <typename T> POSITION ListStore<T>::InsertAfter(POSITION position, const T& newElement)
{
    if (!position)
        return AddTail(newElement);
    Node* old = NodeAt(position);
    Node* node = NewNode(old, old->pNext, newElement);
    if (old->pNext)
        old->pNext->pPrev = node;
    else
        m_pNodeTail = node;
    old->pNext = node;
    return Position(node);
}

template <typename T> POSITION ListStore<T>::Find(const T& searchValue, POSITION startAfter) const
{
    // The search skips startAfter itself, so passing the last hit finds the next one.
    Node* node = startAfter ? NodeAt(startAfter)->pNext : m_pNodeHead;
    for (; node; node = node->pNext) {
        if (node->data == searchValue)
            return Position(node);
    }
    return nullptr;
}

// Walks from the head, so the cost grows with nIndex; index 2 takes two steps.
template <typename T> POSITION ListStore<T>::FindIndex(int nIndex) const
{
    if (nIndex < 0 || nIndex >= m_nCount)
        return nullptr;
    Node* node = m_pNodeHead;
    while (nIndex--)
        node = node->pNext;
    return Position(node);
}

// The member bodies are in this source file, so an element type needs an instantiation here before
// other sources can link against them.
template class ListStore<CObject*>;
template class ListStore<void*>;
template class ListStore<CString>;

} // namespace framework
