// The model's ordered, serializable list of object pointers (every group's children), and the
// holder object that carries one. The list adds no references and frees its elements only when
// told to.
#pragma once

#include <vector>

#include "platform/framework.h"

class ObjectList : public CObject {
    DECLARE_SERIAL(ObjectList)
public:
    ObjectList() = default;
    ~ObjectList() override;

    // Empties this list and copies other's elements in order.
    virtual void Assign(const ObjectList& other);
    // Same list, or the same pointer at every index.
    virtual BOOL Equals(const ObjectList& other) const;
    // Removes, for each element of other, the first equal element of this list.
    virtual void RemoveList(const ObjectList& other);
    // The elements of other that are also in this list, in other's order.
    virtual ObjectList Intersect(const ObjectList& other) const;

    ObjectList(const ObjectList& other);
    ObjectList& operator=(const ObjectList& other);

    int IndexOf(const CObject* element) const;
    // Index -1 gives null.
    CObject* GetAt(int index) const;
    int GetCount() const { return m_nCount; }
    void InsertAt(int index, CObject* element);
    void Add(CObject* element);
    void RemoveAt(int index);
    void RemoveAll();
    // Deletes every element through its destructor (not through a reference count), then empties.
    BOOL DeleteAll();

    // A 16-bit count, the elements as object references, then the count again as int32. Loading
    // fails when the two counts differ; a failed list keeps only its counted elements, and frees the
    // others that its reads made and no object read later took.
    void Serialize(CArchive& ar) override;
    // Frees the elements without a reference count that the last load made and no object read
    // later took, and forgets them: for a loaded list that no holder gets.
    void FreeMadeUncounted();

protected:
    // The class every loaded element must be of (null: any); another class fails the load before
    // the element is made.
    virtual const CRuntimeClass* ElementClass() const { return nullptr; }

private:
    CObArray m_elements;
    int m_nCount = 0;
    // What the last load made without a reference count; only valid until that load's end.
    std::vector<CObject*> m_madeUncounted;
};

// A group's children: an ObjectList with a class of its own.
class ChildList : public ObjectList {
    DECLARE_SERIAL(ChildList)
public:
    ChildList() = default;
    // A copy belongs to no group.
    ChildList(const ChildList& other)
        : ObjectList(other)
    {
    }
    ChildList& operator=(const ChildList& other)
    {
        ObjectList::operator=(other);
        return *this;
    }
    void Assign(const ObjectList& other) override;

    // A group's list is that group's alone: answers 0 when a group already took this one, or while
    // the list itself is still being read (an element naming it as its own children).
    BOOL TakeForGroup();
    void Serialize(CArchive& ar) override;

protected:
    // Children are timeline items.
    const CRuntimeClass* ElementClass() const override;

private:
    BOOL m_bTakenByGroup = FALSE;
    BOOL m_bBeingRead = FALSE;
};

// An object that carries one ObjectList; its stored form is the list's.
class ObjectListHolder : public CObject {
    DECLARE_SERIAL(ObjectListHolder)
public:
    ObjectListHolder() = default;
    void Serialize(CArchive& ar) override;

    ObjectList m_list;
};

// A cursor over an ObjectList, forwards from the first element or backwards from the last. The
// walk is First, then Next until null; a null element ends it like the end of the list.
class ObjectListIterator {
public:
    ObjectListIterator(const ObjectList* list, BOOL forward);

    // Starts the walk when it has not started; answers the current element.
    CObject* First();
    CObject* Next();

private:
    const ObjectList* m_pList;
    BOOL m_bForward;
    // -1 before the walk and after its end.
    int m_nIndex = -1;
};
