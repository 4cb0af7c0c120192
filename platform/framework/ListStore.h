// The storage behind the framework's lists: doubly linked nodes allocated in blocks of
// nBlockSize, reused through a free list; all blocks are released when the list empties.
#pragma once

#include <memory>
#include <vector>

#include "platform/base/WinTypes.h"
#include "platform/framework/CObject.h"
#include "platform/framework/Position.h"

namespace framework {

template <typename T> class ListStore : public CObject {
public:
    int GetCount() const { return m_nCount; }
    int GetSize() const { return m_nCount; }
    BOOL IsEmpty() const { return m_nCount == 0; }

    T& GetHead() { return m_pNodeHead->data; }
    const T& GetHead() const { return m_pNodeHead->data; }
    T& GetTail() { return m_pNodeTail->data; }
    const T& GetTail() const { return m_pNodeTail->data; }
    T RemoveHead();
    T RemoveTail();

    POSITION AddHead(const T& newElement);
    POSITION AddTail(const T& newElement);
    void AddHead(const ListStore* pNewList);
    void AddTail(const ListStore* pNewList);
    void RemoveAll();

    POSITION GetHeadPosition() const { return Position(m_pNodeHead); }
    POSITION GetTailPosition() const { return Position(m_pNodeTail); }
    // Answer the element at rPosition and move rPosition on (null past the end).
    T& GetNext(POSITION& rPosition);
    const T& GetNext(POSITION& rPosition) const;
    T& GetPrev(POSITION& rPosition);
    const T& GetPrev(POSITION& rPosition) const;
    T& GetAt(POSITION position) { return NodeAt(position)->data; }
    const T& GetAt(POSITION position) const { return NodeAt(position)->data; }
    void SetAt(POSITION position, const T& newElement) { NodeAt(position)->data = newElement; }
    void RemoveAt(POSITION position);
    // A null position inserts at the head (before) or the tail (after).
    POSITION InsertBefore(POSITION position, const T& newElement);
    POSITION InsertAfter(POSITION position, const T& newElement);

    // The first element equal to searchValue after startAfter (or from the head), or null.
    POSITION Find(const T& searchValue, POSITION startAfter = nullptr) const;
    // The position of the element at nIndex, or null when out of range.
    POSITION FindIndex(int nIndex) const;

protected:
    explicit ListStore(int nBlockSize)
        : m_nBlockSize(nBlockSize > 0 ? nBlockSize : 10)
    {
    }
    ~ListStore() override;

private:
    struct Node {
        Node* pNext;
        Node* pPrev;
        T data;
    };

    static POSITION Position(Node* node) { return reinterpret_cast<POSITION>(node); }
    static Node* NodeAt(POSITION position) { return reinterpret_cast<Node*>(position); }
    // The node at rPosition, rPosition moved on along link (null past the end).
    static Node* Step(POSITION& rPosition, Node* Node::*link);
    Node* NewNode(Node* pPrev, Node* pNext, const T& element);
    void FreeNode(Node* node);

    Node* m_pNodeHead = nullptr;
    Node* m_pNodeTail = nullptr;
    int m_nCount = 0;
    Node* m_pNodeFree = nullptr;
    std::vector<std::unique_ptr<Node[]>> m_blocks;
    int m_nBlockSize;
};

} // namespace framework
