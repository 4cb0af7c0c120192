// The storage behind the framework's arrays: a size within an allocation that grows by a grow-by
// step, or, with step 0, by size / 8 clamped to 4 .. 1024 elements.
#pragma once

#include <vector>

#include "platform/base/WinTypes.h"
#include "platform/framework/CObject.h"

namespace framework {

template <typename T> class ArrayStore : public CObject {
public:
    int GetSize() const { return m_nSize; }
    int GetCount() const { return m_nSize; }
    BOOL IsEmpty() const { return m_nSize == 0; }
    int GetUpperBound() const { return m_nSize - 1; }
    // nGrowBy -1 keeps the current step. New elements are zero (or empty).
    void SetSize(int nNewSize, int nGrowBy = -1);
    void FreeExtra();
    void RemoveAll() { SetSize(0); }

    const T& GetAt(int nIndex) const { return m_data[size_t(nIndex)]; }
    void SetAt(int nIndex, const T& newElement) { m_data[size_t(nIndex)] = newElement; }
    T& ElementAt(int nIndex) { return m_data[size_t(nIndex)]; }
    const T* GetData() const { return m_data.data(); }
    T* GetData() { return m_data.data(); }
    const T& operator[](int nIndex) const { return m_data[size_t(nIndex)]; }
    T& operator[](int nIndex) { return m_data[size_t(nIndex)]; }

    // Grows the array to reach nIndex when needed.
    void SetAtGrow(int nIndex, const T& newElement);
    // Answers the index of the new element.
    int Add(const T& newElement);
    // Answers the index of the first appended element.
    int Append(const ArrayStore& src);
    void Copy(const ArrayStore& src);
    // An index past the end grows the array to it.
    void InsertAt(int nIndex, const T& newElement, int nCount = 1);
    void InsertAt(int nStartIndex, const ArrayStore* pNewArray);
    void RemoveAt(int nIndex, int nCount = 1);

protected:
    ArrayStore() = default;

private:
    // Allocated elements; those from m_nSize on are spare.
    std::vector<T> m_data;
    int m_nSize = 0;
    int m_nGrowBy = 0;
};

} // namespace framework
